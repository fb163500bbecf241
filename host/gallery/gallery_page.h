#pragma once
// What every part of the gallery page shares: frame timing, the comparison of a CPU and a
// GPU frame, file names and the page's text, and saving a frame as PNG.

#include <chrono>
#include <filesystem>
#include <string>

#include "host/frame.h"

namespace host::gallery {

double Milliseconds(std::chrono::steady_clock::duration d);

struct Comparison {
  int max_difference = 0;  // largest per-channel difference, 0..255
  double within_2 = 0;     // share of samples within 2/255
};

// The absolute difference of two frames, scaled by 8 so that small errors show, opaque.
Comparison Compare(const Frame& a, const Frame& b, Frame* difference);

// text with the characters HTML gives meaning escaped.
std::string Escape(const std::string& text);
// text in lower case with everything but letters and digits turned into '-'.
std::string FileStem(const std::string& text);

// Writes frame as PNG; false (with the reason on standard error) when it cannot.
bool Save(const std::filesystem::path& path, const Frame& frame);

}  // namespace host::gallery
