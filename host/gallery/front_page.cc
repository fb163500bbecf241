/*
 * Collects one thumbnail for each effect while the sections are being made, and later writes them
 * as a list of links. Add reads a picture already saved, scales it and stores the result beside
 * it; Write uses the collected names, so it has to run after the sections. Links and headings meet
 * because both build the anchor with FileStem.
 */
#include "host/gallery/front_page.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "host/frame.h"
#include "host/gallery/gallery_page.h"
#include "host/png_io.h"
#include "kit/resize.h"

namespace host::gallery {
namespace {

constexpr int32_t kThumbnailWidth = 160;

// picture scaled to the thumbnail's width, its aspect kept; false when it cannot be.
bool Thumbnail(const Frame& picture, Frame* thumbnail) {
  // Adding half the width rounds to the nearest row: 480 x 270 gives (270 * 160 + 240) / 480 = 90.
  // The 64-bit product cannot overflow, and the width must not be zero. A very flat picture would
  // round to 0 rows, so the height is held to at least 1.
  const int64_t height =
      (int64_t{picture.height()} * kThumbnailWidth + picture.width() / 2) / picture.width();
  return thumbnail->Allocate(kThumbnailWidth, static_cast<int32_t>(std::max<int64_t>(1, height)),
                             kFormatBGRA8, RowOrder::kTopDown) &&
         kit::Resize8u4(picture.PictureRow(0), picture.stride(), picture.width(), picture.height(),
                        thumbnail->PictureRow(0), thumbnail->stride(), thumbnail->width(),
                        thumbnail->height(),
                        static_cast<double>(thumbnail->width()) / picture.width(),
                        static_cast<double>(thumbnail->height()) / picture.height(),
                        kit::ResizeKernel::kLinear) == kit::kOk;
}

}  // namespace

std::string SectionHeading(const std::string& effect) {
  return "<h2 id=\"" + FileStem(effect) + "\">" + Escape(effect) + "</h2>\n";
}

bool FrontPage::Add(const std::string& effect, const std::filesystem::path& shown) {
  if (std::any_of(listed_.begin(), listed_.end(),
                  [&](const Listed& listed) { return listed.effect == effect; })) {
    return true;
  }
  Frame picture, thumbnail;
  std::string error;
  if (!ReadPng(shown.string(), kFormatBGRA8, RowOrder::kTopDown, &picture, &error)) {
    std::fprintf(stderr, "gallery: %s\n", error.c_str());
    return false;
  }
  if (!Thumbnail(picture, &thumbnail)) {
    std::fprintf(stderr, "gallery: cannot scale %s to a thumbnail\n", shown.c_str());
    return false;
  }
  const std::string name = "thumb-" + FileStem(effect) + ".png";
  if (!Save(shown.parent_path() / name, thumbnail)) return false;
  // Listed only once the thumbnail is on disk, and by file name alone, as the page lies in the
  // same folder.
  listed_.push_back({effect, name});
  return true;
}

void FrontPage::Write(std::ostream& page) const {
  page << "<h2>Effects</h2>\n<nav style=\"display:flex;flex-wrap:wrap;gap:12px\">\n";
  for (const Listed& listed : listed_) {
    page << "<a href=\"#" << FileStem(listed.effect) << "\" style=\"text-align:center\"><img "
         << "style=\"width:auto\" src=\"" << listed.thumbnail << "\" alt=\""
         << Escape(listed.effect) << "\"><br>" << Escape(listed.effect) << "</a>\n";
  }
  page << "</nav>\n";
}

}  // namespace host::gallery
