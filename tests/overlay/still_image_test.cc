// Still pictures: PNG, BMP and the formats of the system's picture loader, all in one
// stored layout, and every kind of file they must refuse without harm.

#include "overlay/still_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace {

using test_support::TemporaryFolder;

// Widens byte by byte, so only ASCII survives: a two-byte UTF-8 letter would become two wide
// characters. NonAsciiPaths therefore spells its file name as a wide literal and passes only the
// folder through here.
std::wstring Wide(const std::string& path) {
  return std::wstring(path.begin(), path.end());
}

// A picture of w x h in B, G, R, A, top row first: pixel (x, y) is (x, y, 9, alpha).
std::vector<uint8_t> Picture(int w, int h, uint8_t alpha) {
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(size_t(y) * w + x) * 4];
      // Coordinates are stored modulo 256 while ExpectPicture compares them with the plain x and
      // y, so pictures used with it must stay within 256 pixels a side.
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 9;
      p[3] = alpha;
    }
  }
  return pixels;
}

// Returns path so that the call can stand inside a load expression. The failure check is an EXPECT
// because gtest's ASSERT macros need a function returning void.
std::string WritePng(const std::string& path, int w, int h, uint8_t alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_BGRA;
  const std::vector<uint8_t> pixels = Picture(w, h, alpha);
  // A row stride of 0 tells libpng that the rows are packed without padding, top row first, which
  // is how Picture lays them out.
  EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
  return path;
}

// Checks the stored layout: picture row y (from the top) at memory row h - 1 - y.
void ExpectPicture(const ImageBuffer& image, int w, int h, int alpha) {
  // The assertion keeps the loops below from reading through a null buffer, but it leaves only
  // this function; the calling test goes on.
  ASSERT_NE(image.data, nullptr);
  EXPECT_EQ(image.width, w);
  EXPECT_EQ(image.height, h);
  EXPECT_EQ(image.bytes_per_pixel, 4);
  EXPECT_EQ(image.format, kFormatBGRA8);
  EXPECT_EQ(image.top_down, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // With h = 7, picture row 0 is looked up at memory row 6 and picture row 6 at memory row 0.
      // Colours may differ by up to 3, while alpha has to match exactly.
      const uint8_t* p = image.Row(h - 1 - y) + x * 4;
      ASSERT_NEAR(p[0], x, 3) << x << "," << y;
      ASSERT_NEAR(p[1], y, 3) << x << "," << y;
      ASSERT_NEAR(p[2], 9, 3) << x << "," << y;
      ASSERT_EQ(p[3], alpha) << x << "," << y;
    }
  }
}

TEST(HasExtension, ComparesTheTextFromTheLastDotExactly) {
  EXPECT_TRUE(HasExtension(L"/a/b.png", L".png"));
  EXPECT_TRUE(HasExtension(L"b.bmp.png", L".png"));
  EXPECT_FALSE(HasExtension(L"b.png.bmp", L".png"));
  EXPECT_FALSE(HasExtension(L"b.PNG", L".png"));
  EXPECT_FALSE(HasExtension(L"png", L".png"));
  // The last dot belongs to the directory name here, so the text compared is ".png/file", not
  // ".png".
  EXPECT_FALSE(HasExtension(L"dir.png/file", L".png"));
  EXPECT_FALSE(HasExtension(nullptr, L".png"));
}

TEST(StillImage, PngKeepsItsAlphaAndComesBottomRowFirst) {
  TemporaryFolder folder;
  ImageBuffer image;
  // Width and height differ, so swapped dimensions or a missing flip show up. The same buffer
  // takes the second load as well, which has to replace the picture it already holds.
  ASSERT_TRUE(LoadStillImage(Wide(WritePng(folder.File("a.png"), 13, 7, 100)).c_str(), &image));
  ExpectPicture(image, 13, 7, 100);
  // Upper case goes to the system's picture loader, which gives alpha 255.
  ASSERT_TRUE(LoadStillImage(Wide(WritePng(folder.File("b.PNG"), 13, 7, 100)).c_str(), &image));
  // Both files were written with alpha 100, so the different result comes from the spelling of the
  // extension alone.
  ExpectPicture(image, 13, 7, 255);
}

TEST(StillImage, SystemPictureLoaderReadsOtherFormatsWithAlpha255) {
  TemporaryFolder folder;
  // Alpha 0 is never copied into rgb; an alpha of 255 in the result can therefore come only from
  // the loader.
  const std::vector<uint8_t> bgra = Picture(24, 16, 0);
  std::vector<uint8_t> rgb(24 * 16 * 3);
  for (size_t i = 0; i < 24 * 16; ++i) {
    // GdkPixbuf wants R, G, B, so the outer two channels trade places: a pixel (x, y, 9) is stored
    // as (9, y, x).
    rgb[i * 3] = bgra[i * 4 + 2];
    rgb[i * 3 + 1] = bgra[i * 4 + 1];
    rgb[i * 3 + 2] = bgra[i * 4];
  }
  // The pixbuf borrows the bytes of rgb without copying them, and no destroy callback is given, so
  // rgb must outlive every save below. The stride is 24 * 3 = 72 bytes, without padding.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, 24, 16,
                                               24 * 3, nullptr, nullptr);
  for (const char* type : {"tiff", "jpeg"}) {
    const std::string path = folder.File(std::string("picture.") + type);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, path.c_str(), type, nullptr, nullptr)) << type;
    ImageBuffer image;
    ASSERT_TRUE(LoadStillImage(Wide(path).c_str(), &image)) << type;
    if (std::strcmp(type, "tiff") == 0) {
      ExpectPicture(image, 24, 16, 255);
    } else {
      // JPEG is lossy, so the colours are left out and only the size and the alpha are compared.
      EXPECT_EQ(image.width, 24);
      EXPECT_EQ(image.height, 16);
      EXPECT_EQ(image.Row(0)[3], 255);
    }
    // Any prefix of the file either decodes to the same size or is refused.
    const std::string bytes = test_support::ReadText(path);
    // The cuts give an empty file, one that ends within its first bytes, one with half its data
    // and one lacking just its last byte. A decoder may tolerate the last, hence no fixed verdict.
    for (size_t cut : {size_t{0}, size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
      const std::string part = folder.Write(std::string("part.") + type, bytes.substr(0, cut));
      if (LoadStillImage(Wide(part).c_str(), &image)) {
        EXPECT_EQ(image.width, 24);
      }
    }
  }
  g_object_unref(pixbuf);
}

TEST(StillImage, NonAsciiPaths) {
  TemporaryFolder folder;
  // The bytes C3 BC and E2 82 AC are the UTF-8 forms of U+00FC and U+20AC. The file is created
  // under its bytes and opened by its code points, so the loader has to encode the wide path as
  // UTF-8 to find it.
  const std::string path = WritePng(folder.File("bild-\xC3\xBC-\xE2\x82\xAC.png"), 4, 3, 7);
  ImageBuffer image;
  ASSERT_TRUE(LoadStillImage((Wide(folder.path()) + L"/bild-\u00FC-\u20AC.png").c_str(), &image));
  ExpectPicture(image, 4, 3, 7);
}

TEST(StillImage, RefusesWhatIsNoReadablePicture) {
  TemporaryFolder folder;
  const std::string png = test_support::ReadText(WritePng(folder.File("good.png"), 40, 30, 1));
  const std::string fifo = folder.File("fifo");
  // Nothing ever writes to this pipe. An ordinary blocking open for reading would wait for a
  // writer, so a loader that opens before looking at the file type would hang the test instead of
  // failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> paths = {folder.File("missing.png"), folder.path()};
  // The extension takes part in choosing the decoder, so the same bad inputs are offered under
  // several names. The links let one pipe appear under each of them.
  for (const char* ext : {".png", ".bmp", ".jpg", ""}) {
    paths.push_back(folder.Write(std::string("empty") + ext, ""));
    paths.push_back(folder.Write(std::string("text") + ext, std::string(3000, 'x')));
    const std::string linked = folder.File(std::string("fifo") + ext);
    symlink(fifo.c_str(), linked.c_str());
    paths.push_back(linked);
    const std::string dir = folder.File(std::string("dir") + ext);
    mkdir(dir.c_str(), 0700);
    paths.push_back(dir);
  }
  paths.push_back(folder.Write("half.png", png.substr(0, png.size() / 2)));
  std::string corrupt = png;
  // The PNG signature and the IHDR chunk fill the first 33 bytes and stay intact, so the declared
  // size still reads well and the damage is met only in what follows.
  for (size_t i = 60; i < corrupt.size(); i += 7) corrupt[i] = char(corrupt[i] ^ 0x5A);
  paths.push_back(folder.Write("corrupt.png", corrupt));
  for (const std::string& path : paths) {
    // A fresh buffer for every path makes the null check below meaningful: a refused file must
    // leave no pixels behind.
    ImageBuffer image;
    EXPECT_FALSE(LoadStillImage(Wide(path).c_str(), &image)) << path;
    EXPECT_EQ(image.data, nullptr);
  }
  ImageBuffer image;
  EXPECT_FALSE(LoadStillImage(nullptr, &image));
  EXPECT_FALSE(LoadStillImage(L"x.png", nullptr));
}

TEST(StillImage, HugeDeclaredSizesAreRefusedBeforeAllocating) {
  TemporaryFolder folder;
  // A PNG header of 100000 x 100000 pixels with no pixel data behind it.
  {
    FILE* file = std::fopen(folder.File("huge.png").c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // At 4 bytes a pixel this size stands for 40,000,000,000 bytes, far beyond what 32 bits can
    // count.
    png_set_IHDR(png, info, 100000, 100000, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Writes the signature and the header chunks only; no row and no end chunk follow.
    png_write_info(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
  }
  // A GIF whose screen and picture are 60000 x 60000 pixels.
  const std::string gif = std::string("GIF89a\x60\xEA\x60\xEA\x00\x00\x00", 13) +
                          std::string(",\0\0\0\0\x60\xEA\x60\xEA\0\x02\x02\x4C\x01\0;", 16);
  // The explicit lengths 13 and 16 in the strings above keep their zero bytes, which would
  // otherwise end the literals early. 60000 is 0xEA60, stored low byte first as 60 EA.
  folder.Write("huge.gif", gif);
  for (const char* name : {"huge.png", "huge.gif"}) {
    ImageBuffer image;
    EXPECT_FALSE(LoadStillImage(Wide(folder.File(name)).c_str(), &image)) << name;
  }
}

// A BMP file of w x h pixels of p bytes, rows padded to 4 bytes, bottom row first, with
// header fields as given.
struct Bmp {
  int32_t width = 5;
  int32_t height = 3;
  uint16_t bits = 24;
  int64_t image_size = -1;  // -1: the true size
  // 54 is the 14-byte file header plus the 40-byte info header. Bytes() also places the pixels
  // here, so a changed offset moves them along with the field.
  uint32_t offset = 54;
  size_t extra = 0;     // bytes after the pixels
  int64_t length = -1;  // -1: the whole file; else cut to this length

  // Lays out a consistent file from the absolute dimensions, but writes the header fields as
  // given, so that a test can make one field disagree with the bytes. The cut to length comes
  // last.
  std::string Bytes() const {
    const int p = bits / 8;
    // Five pixels of 3 bytes take 15 bytes, padded to 16; three such rows make 48, and the default
    // file is 102 bytes long.
    const size_t stride = (size_t(std::abs(width)) * p + 3) / 4 * 4;
    const size_t pixels = stride * size_t(std::abs(height));
    const size_t whole = size_t{offset} + pixels + extra;
    // The limit also bounds the allocation: an offset of 0xFFFFFFF0 would otherwise ask for about
    // 4 GB.
    const size_t size = length < 0 ? whole : std::min(whole, size_t(length));
    // At least 54 bytes are kept for now so that the header writes below stay in bounds even for a
    // shorter file; the final resize trims it.
    std::string file(std::max<size_t>(size, 54), '\0');
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) file[at + i] = char(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(10, offset);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    file[26] = 1;
    file[28] = char(bits);
    put32(34, uint32_t(image_size < 0 ? pixels : image_size));
    for (size_t r = 0; r < size_t(std::abs(height)); ++r) {
      for (size_t x = 0; x < size_t(std::abs(width)); ++x) {
        const size_t at = offset + r * stride + x * p;
        // Pixels beyond a shortened file are skipped. The break ends just the current row, and
        // later rows stop at their first pixel in the same way.
        if (at + p > file.size()) break;
        file[at] = char(x);
        file[at + 1] = char(r);
        file[at + 2] = 9;
        // Alpha differs from row to row, so a constant put in its place would be noticed.
        if (p == 4) file[at + 3] = char(50 + r);
      }
    }
    file.resize(size);
    return file;
  }
};

TEST(BmpImage, ReadsRowsInFileOrderWithAlphaFromTheFourthByte) {
  for (uint16_t bits : {24, 32}) {
    Bmp bmp;
    bmp.bits = bits;
    bmp.extra = 17;  // bytes after the pixel data are no fault
    const std::string bytes = bmp.Bytes();
    ImageBuffer image;
    ASSERT_TRUE(
        DecodeBmpImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image));
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.format, kFormatBGRA8);
    EXPECT_EQ(image.top_down, 0);
    for (int r = 0; r < 3; ++r) {
      for (int x = 0; x < 5; ++x) {
        // BMP and ImageBuffer both put the bottom row first, so file row r is memory row r,
        // without a flip. At 24 bits the one padding byte after each row must be skipped.
        const uint8_t* p = image.Row(r) + x * 4;
        EXPECT_EQ(p[0], x);
        EXPECT_EQ(p[1], r);
        EXPECT_EQ(p[2], 9);
        EXPECT_EQ(p[3], bits == 32 ? 50 + r : 255);
      }
    }
  }
  TemporaryFolder folder;
  ImageBuffer image;
  EXPECT_TRUE(ReadBmpImage(Wide(folder.Write("a.bmp", Bmp().Bytes())).c_str(), &image));
  EXPECT_FALSE(ReadBmpImage(Wide(folder.File("none.bmp")).c_str(), &image));
}

TEST(BmpImage, RefusesHeadersThatLie) {
  // Each case starts from the default Bmp, which the test above reads successfully, and changes
  // only the fields that matter.
  const struct {
    const char* what;
    Bmp bmp;
  } cases[] = {
      {"image size 0",
       [] {
         Bmp b;
         b.image_size = 0;
         return b;
       }()},
      {"shorter than its pixel data",
       [] {
         Bmp b;
         b.length = 54 + 20;
         return b;
       }()},
      {"shorter than its header",
       [] {
         Bmp b;
         // The file ends inside the image size field, which occupies bytes 34 to 37.
         b.length = 37;
         return b;
       }()},
      {"image size past the end",
       [] {
         Bmp b;
         b.image_size = 1000;
         return b;
       }()},
      {"offset past the end",
       [] {
         Bmp b;
         // In 32 bits, 0xFFFFFFF0 + 48 wraps to 32, which would seem to lie within the 100 bytes.
         b.offset = 0xFFFFFFF0u;
         b.length = 100;
         return b;
       }()},
      {"16 bits",
       [] {
         Bmp b;
         b.bits = 16;
         return b;
       }()},
      {"8 bits",
       [] {
         Bmp b;
         b.bits = 8;
         return b;
       }()},
      {"height 0",
       [] {
         Bmp b;
         b.height = 0;
         b.image_size = 48;
         return b;
       }()},
      {"top-down (negative height)",
       [] {
         Bmp b;
         b.height = -3;
         return b;
       }()},
      {"negative width",
       [] {
         Bmp b;
         // With both signs negative the product is a positive 15, so a check of the product alone
         // would let this pass.
         b.width = -5;
         b.height = -3;
         return b;
       }()},
      {"width larger than its rows",
       [] {
         Bmp b;
         b.width = 5;
         // Three rows of 16 bytes need 48, though the file itself does contain them all.
         b.image_size = 30;
         return b;
       }()},
      {"size product beyond 32 bits",
       [] {
         Bmp b;
         // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits and would then fit any file. The
         // length of 200 spares the test from building about 12 GB.
         b.width = 65536;
         b.height = 65536;
         b.length = 200;
         b.image_size = 64;
         return b;
       }()},
      {"wider than the media limits",
       [] {
         Bmp b;
         // The 60000 pixel bytes are all present and the header agrees with them, so the width is
         // the sole reason to refuse.
         b.width = 20000;
         b.height = 1;
         return b;
       }()},
  };
  for (const auto& c : cases) {
    const std::string bytes = c.bmp.Bytes();
    ImageBuffer image;
    EXPECT_FALSE(
        DecodeBmpImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &image))
        << c.what;
    EXPECT_EQ(image.data, nullptr) << c.what;
  }
}

}  // namespace
