/*
 * Helpers with no state of their own that the gallery's sections share: they time and compare the
 * two paths, make text fit for HTML or file names, and save frames.
 */
#include "host/gallery/gallery_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "host/png_io.h"

namespace host::gallery {

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

Comparison Compare(const Frame& a, const Frame& b, Frame* difference) {
  // The loops take their size from a, so b must be at least as large.
  difference->Allocate(a.width(), a.height(), kFormatBGRA8, RowOrder::kTopDown);
  Comparison result;
  int64_t close = 0, total = 0;
  for (int32_t y = 0; y < a.height(); ++y) {
    const uint8_t* pa = a.PictureRow(y);
    const uint8_t* pb = b.PictureRow(y);
    uint8_t* pd = difference->PictureRow(y);
    for (int32_t i = 0; i < 4 * a.width(); ++i) {
      const int d = std::abs(pa[i] - pb[i]);
      result.max_difference = std::max(result.max_difference, d);
      // Alpha counts in both figures, although the difference picture shows it as 255.
      close += d <= 2 ? 1 : 0;
      ++total;
      // A difference of 3 shows as 24; from 32 on the result is held at 255.
      pd[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(std::min(255, d * 8));
    }
  }
  result.within_2 = total > 0 ? 100.0 * static_cast<double>(close) / static_cast<double>(total) : 0;
  return result;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

std::string FileStem(const std::string& text) {
  std::string out;
  // The cast keeps bytes above 127 from reaching isalnum as negative values, which it does not
  // accept.
  for (char c : text)
    out += (std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-');
  return out;
}

bool Save(const std::filesystem::path& path, const Frame& frame) {
  std::string error;
  if (WritePng(path.string(), frame.ToHostFrame(), &error)) return true;
  std::fprintf(stderr, "gallery: %s\n", error.c_str());
  return false;
}

}  // namespace host::gallery
