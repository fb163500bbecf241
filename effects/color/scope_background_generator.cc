// scope_background_generator OUTDIR: draws the three scope backgrounds (graticule and
// labels) and writes each as raw pixels in the layout the library stores: blue, green,
// red, alpha bytes with straight alpha, transparent where nothing is drawn, the bottom row
// of the picture first, rows padded to the stored stride.
//
// Only integer arithmetic, the basic operations and square roots go into the pictures, so
// every build writes the same bytes. The labels use the small bitmap font below.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Colour {
  uint8_t blue, green, red, alpha;
};

constexpr Colour kBrown{0, 74, 123, 173};
constexpr Colour kGreen{0, 255, 63, 255};
constexpr Colour kOrange{0, 129, 220, 127};
// Behind every label pixel, so that labels stay legible over bright dots.
constexpr Colour kShadow{0, 0, 0, 200};

// A 5 x 7 font of the characters the labels use; each row a 5-bit mask, bit 4 leftmost.
struct Glyph {
  char character;
  uint8_t rows[7];
};

constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
};

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kFont)
    if (g.character == c) return &g;
  return nullptr;
}

// A picture addressed from its top row down, as the labels are read.
class Picture {
 public:
  Picture(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

  void Set(int x, int y, Colour c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[Index(x, y)] = c;
  }
  void FillRect(int x, int y, int w, int h, Colour c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  // The outline of a w x h box, thickness pixels wide.
  void Box(int x, int y, int w, int h, int thickness, Colour c) {
    FillRect(x, y, w, thickness, c);
    FillRect(x, y + h - thickness, w, thickness, c);
    FillRect(x, y, thickness, h, c);
    FillRect(x + w - thickness, y, thickness, h, c);
  }
  // A ring of the given radius and thickness around (cx, cy), in pixel centres.
  void Ring(double cx, double cy, double radius, double thickness, Colour c) {
    const int reach = static_cast<int>(radius + thickness) + 1;
    for (int y = static_cast<int>(cy) - reach; y <= static_cast<int>(cy) + reach; ++y) {
      for (int x = static_cast<int>(cx) - reach; x <= static_cast<int>(cx) + reach; ++x) {
        const double dx = x - cx, dy = y - cy;
        const double d = __builtin_sqrt(dx * dx + dy * dy) - radius;
        if (d >= -thickness * 0.5 && d < thickness * 0.5) Set(x, y, c);
      }
    }
  }
  // A line thickness pixels wide from (x0, y0) to (x1, y1), stepped along its longer axis.
  void Line(double x0, double y0, double x1, double y1, int thickness, Colour c) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int steps = static_cast<int>(adx > ady ? adx : ady);
    for (int s = 0; s <= steps; ++s) {
      const double t = steps > 0 ? static_cast<double>(s) / steps : 0.0;
      const int x = static_cast<int>(x0 + dx * t + 0.5) - thickness / 2;
      const int y = static_cast<int>(y0 + dy * t + 0.5) - thickness / 2;
      FillRect(x, y, thickness, thickness, c);
    }
  }
  // Text with its top-left corner at (x, y), each font pixel scale x scale, over a
  // one-pixel shadow.
  void Text(int x, int y, const std::string& text, int scale, Colour c) {
    for (int pass = 0; pass < 2; ++pass) {
      int left = x;
      for (char ch : text) {
        if (const Glyph* g = FindGlyph(ch); g != nullptr) {
          for (int row = 0; row < kGlyphHeight; ++row) {
            for (int col = 0; col < kGlyphWidth; ++col) {
              if ((g->rows[row] >> (kGlyphWidth - 1 - col) & 1) == 0) continue;
              const int px = left + col * scale, py = y + row * scale;
              if (pass == 0) {
                FillRect(px - 1, py - 1, scale + 2, scale + 2, kShadow);
              } else {
                FillRect(px, py, scale, scale, c);
              }
            }
          }
        }
        left += TextAdvance(scale);
      }
    }
  }
  static int TextAdvance(int scale) { return (kGlyphWidth + 1) * scale; }
  static int TextWidth(const std::string& text, int scale) {
    return static_cast<int>(text.size()) * TextAdvance(scale) - scale;
  }

  // The picture bottom row first, each row padded with transparent pixels to stride bytes.
  bool Write(const std::string& path, int stride) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
    bool ok = true;
    for (int y = height_ - 1; y >= 0 && ok; --y) {
      for (int x = 0; x < width_; ++x) {
        const Colour& c = pixels_[Index(x, y)];
        uint8_t* p = &row[static_cast<size_t>(x) * 4];
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
        p[3] = c.alpha;
      }
      ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    }
    return std::fclose(file) == 0 && ok;
  }

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  int width_, height_;
  std::vector<Colour> pixels_;
};

// Rows below count from the bottom of the picture (the first row stored), as the scope
// renderer places its plot areas; the picture's own y counts from the top.
int FromBottom(const Picture& p, int row) {
  return p.height() - 1 - row;
}

// Scale lines for 0 %, 10 % ... 100 % and one beyond, about 56 rows apart from the 0 line
// on row 54 to the 100 line on row 615, with their labels at the left; a dashed line
// between 0 and 10 marks the set-up level.
Picture Waveform() {
  Picture p(828, 726);
  constexpr int kScale = 3;
  for (int k = 0; k <= 11; ++k) {
    const int centre = 54 + (k * 561 + 5) / 10;
    const int y = FromBottom(p, centre);
    const int thickness = k % 5 == 0 ? 5 : 3;
    p.FillRect(0, y - thickness / 2, p.width(), thickness, kBrown);
    if (k <= 10) {
      const std::string label = std::to_string(k * 10);
      p.Text(3, y - 4 - kGlyphHeight * kScale, label, kScale, kGreen);
    }
  }
  const int dashed = FromBottom(p, 103);
  for (int x = 0; x < p.width(); x += 16) p.FillRect(x, dashed - 1, 10, 2, kGreen);
  return p;
}

// Rings, axes and the skin-tone line around the centre, and a target box for each primary
// and secondary colour at 75 % amplitude (colour bars' usual level), where the renderer
// puts those colours' dots.
Picture VectorScope() {
  Picture p(800, 596);
  const double cx = 400, cy = FromBottom(p, 298);
  constexpr double kOuter = 296;
  for (int k = 1; k <= 5; ++k) p.Ring(cx, cy, kOuter * k / 5, k == 5 ? 3 : 2, kOrange);
  p.FillRect(static_cast<int>(cx - kOuter), static_cast<int>(cy) - 1, 2 * static_cast<int>(kOuter),
             2, kOrange);
  p.FillRect(static_cast<int>(cx) - 1, static_cast<int>(cy - kOuter), 2,
             2 * static_cast<int>(kOuter), kOrange);
  // 123 degrees from the +u axis, up and to the left as the scope is shown.
  constexpr double kSkinCos = -0.544639, kSkinSin = 0.838671;
  p.Line(cx, cy, cx + kSkinCos * kOuter, cy - kSkinSin * kOuter, 2, kOrange);

  struct Target {
    const char* label;
    int red, green, blue;
  };
  constexpr Target kTargets[] = {{"R", 191, 0, 0},    {"MG", 191, 0, 191}, {"B", 0, 0, 191},
                                 {"CY", 0, 191, 191}, {"G", 0, 191, 0},    {"YL", 191, 191, 0}};
  constexpr int kScale = 3, kBox = 26;
  for (const Target& t : kTargets) {
    // The dot position of the colour in the 225 x 225 dot image, scaled into the 596-pixel
    // plot square at column 102.
    const double y = 0.299 * t.red + 0.587 * t.green + 0.114 * t.blue;
    const double u = (t.blue - y) * 0.492 * 0.8121019 * 200 / 255;
    const double v = (t.red - y) * 0.877 * 0.8121019 * 200 / 255;
    const double col = 102 + (112.5 + u) * 596 / 225 - 0.5;
    const double row = (112.5 + v) * 596 / 225 - 0.5;
    const int bx = static_cast<int>(col + 0.5), by = FromBottom(p, static_cast<int>(row + 0.5));
    p.Box(bx - kBox / 2, by - kBox / 2, kBox, kBox, 2, kGreen);
    // The label beside the box, on the side away from the vertical axis.
    const std::string label = t.label;
    const int width = Picture::TextWidth(label, kScale), gap = 8;
    const int lx = bx < cx ? bx - kBox / 2 - gap - width : bx + kBox / 2 + gap;
    p.Text(lx, by - kGlyphHeight * kScale / 2, label, kScale, kGreen);
  }
  return p;
}

// Vertical lines at 10 % ... 90 % of the plot's width, labelled in the rows above the
// 640-row plot area.
Picture Histogram() {
  Picture p(771, 669);
  constexpr int kScale = 3;
  const int plot_top = FromBottom(p, 639);
  for (int k = 1; k <= 9; ++k) {
    const int x = (k * p.width() + 5) / 10;
    p.FillRect(x - 1, plot_top, 3, 640, kBrown);
    const std::string label = std::to_string(k * 10);
    p.Text(x - Picture::TextWidth(label, kScale) / 2, plot_top - 4 - kGlyphHeight * kScale, label,
           kScale, kGreen);
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scope_background_generator OUTDIR\n");
    return 2;
  }
  const std::string folder = argv[1];
  const bool ok = Waveform().Write(folder + "/waveform_background.bin", 3312) &&
                  VectorScope().Write(folder + "/vector_scope_background.bin", 3200) &&
                  Histogram().Write(folder + "/histogram_background.bin", 3312);
  if (!ok) std::fprintf(stderr, "scope_background_generator: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
