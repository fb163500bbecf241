#pragma once
// PNG files in and out of host frames. Reading gives a frame of format 0, 1, 3 or 4
// with the rows in the order asked for; writing takes any host frame of those formats
// and replaces the file only once the whole image is written.

#include <string>

#include "framework/effect_contract.h"
#include "host/frame.h"

namespace host {

// Reads path into out, samples as stored in the file: every colour type becomes colour
// and alpha, 16-bit samples are rounded to 8 bits, and no gamma or colour-space chunk
// changes them. False with a one-line reason in error for a missing or
// unreadable file, a format other than 0, 1, 3 and 4, or a picture too large for a
// frame.
bool ReadPng(const std::string& path, uint32_t format, RowOrder order, Frame* out,
             std::string* error);

// Writes frame as an 8-bit RGBA PNG. Float samples become bytes as trunc(clamp(f, 0, 1)
// x 255 + 0.5), NaN giving 0; 8-bit frames are written unchanged. The file is put in place
// as platform::ReplaceFile does it (replace_file.h): a regular file appears complete or
// not at all, a link is followed, a FIFO or character device is written directly; on
// failure path is left as it was.
bool WritePng(const std::string& path, const HostFrame& frame, std::string* error);

}  // namespace host
