/*
 * Describes a small set of parameters to a host and renders frames on the CPU. A frame first reads
 * its parameter values through the host, then wraps the host's source and destination in image
 * views, and draws in two passes: source to a scratch image, then scratch to destination. The
 * object is reference counted, starts with one reference and deletes itself when the last is
 * released.
 */
#include "tests/host/fake_effect.h"

#include <cmath>
#include <cstring>

#include "framework/allocators.h"
#include "framework/image_buffer.h"

namespace test_support {
namespace {

// Relies on the caller's ParamInfo being zeroed: strncpy adds no terminator when the name fills
// all the bytes it may copy.
void SetName(ParamInfo* info, const char* name) {
  std::strncpy(info->name, name, sizeof info->name - 1);
}

template <class Sample>
void Render(const ImageBuffer& source, ImageBuffer& target, bool invert, float amount,
            Sample maximum) {
  const int alpha = source.AlphaIndex();
  // The amount is a fraction: 0.25 becomes lround(63.75) = 64 in bytes and stays 0.25 in floats.
  const Sample alpha_value = sizeof(Sample) == 1 ? static_cast<Sample>(std::lround(amount * 255.0f))
                                                 : static_cast<Sample>(amount);
  for (int32_t y = 0; y < source.height; ++y) {
    // Rows are matched by their place in the picture, whatever each view's order.
    const int32_t source_row = source.top_down ? y : source.height - 1 - y;
    // In a bottom-up view 4 rows high, the picture's top row is Row(3).
    const int32_t target_row = target.top_down ? y : target.height - 1 - y;
    const auto* in = reinterpret_cast<const Sample*>(source.Row(source_row));
    auto* out = reinterpret_cast<Sample*>(target.Row(target_row));
    for (int32_t i = 0; i < source.width * 4; ++i) {
      const bool is_alpha = i % 4 == alpha;
      out[i] = is_alpha ? alpha_value : invert ? static_cast<Sample>(maximum - in[i]) : in[i];
    }
  }
}

// Render steps through four samples per pixel, so only these four-channel formats may reach it.
bool IsSupported(const ImageBuffer& view) {
  return view.IsUsable() && (view.format == kFormatBGRA8 || view.format == kFormatARGB8 ||
                             view.format == kFormatBGRAF || view.format == kFormatARGBF);
}

}  // namespace

HRESULT FakeEffect::QueryInterface(REFIID iid, void** out) {
  if (iid == IID_IUnknown || iid == IID_IVideoEffect) {
    *out = static_cast<IVideoEffect*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

uint32_t FakeEffect::AddRef() {
  return references_.fetch_add(1) + 1;
}

uint32_t FakeEffect::Release() {
  // The count is kept in a local because no member may be read after the delete.
  const uint32_t count = references_.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

bool FakeEffect::GetParamInfo(uint32_t index, ParamInfo* out) {
  if (out == nullptr || index >= kFakeParameterCount) return false;
  switch (index) {
    case kAmount:
      SetName(out, "Amount");
      out->type = kParamFloat;
      // The slider holds a fraction of the range: 0.25 of 0 to 100 is 25.
      out->default_value.slider = 0.25f;
      out->data.range = {0.0f, 100.0f, 0};
      break;
    case kInvert:
      SetName(out, "Invert");
      out->type = kParamBool;
      out->default_value.flag = 1;
      break;
    case kTint:
      SetName(out, "Tint");
      out->type = kParamColour;
      // Red sits in the low byte, so this is #FF8000.
      out->default_value.colour = 0x000080FF;
      break;
    case kCentre:
      SetName(out, "Centre");
      out->type = kParamPoint;
      out->default_value.point[0] = 0.5f;
      out->default_value.point[1] = 0.25f;
      break;
    case kMode:
      SetName(out, "Mode");
      out->type = kParamChoice;
      out->default_value.choice = 1;
      out->data.choice.count = 2;
      std::strcpy(out->data.choice.names[0], "Soft");
      std::strcpy(out->data.choice.names[1], "Hard");
      break;
    case kExtrasBegin:
    case kExtrasEnd:
      SetName(out, "Extras");
      out->type = kParamGroup;
      out->data.group_end = index == kExtrasEnd ? 1 : 0;
      break;
    case kLabel:
      SetName(out, "Label");
      out->type = kParamText;
      break;
  }
  out->visible = 1;
  return true;
}

bool FakeEffect::ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame*,
                              HostFrame* destination, const FrameInfo* info) {
  if (host == nullptr || info == nullptr) return false;
  // The parameters before the group are the ones read from the host; kExtrasBegin is 5, which is
  // also their count.
  std::vector<ParamValue> values(kExtrasBegin);
  for (uint32_t i = 0; i < kExtrasBegin; ++i) {
    ParamInfo description{};
    GetParamInfo(i, &description);
    if (!host->GetParamValue(i, &values[i], description.type)) return false;
  }
  // Stored before the images are checked, so a frame refused below still updates it, while a
  // failed read above leaves the earlier values.
  last_values = values;

  ImageBuffer in, out;
  if (!in.AttachHostFrame(source) || !out.AttachHostFrame(destination)) return false;
  // Render takes its loop bounds from the source alone, so a smaller target would be overrun.
  if (!IsSupported(in) || !IsSupported(out) || in.format != out.format || in.width != out.width ||
      in.height != out.height)
    return false;
  // Declared before scratch so that it is destroyed after it and outlives the image that uses it.
  MemoryAllocator holder(host);
  ImageBuffer scratch;
  if (!scratch.Allocate(in.width, in.height, in.bytes_per_pixel, &holder, in.format, 0))
    return false;
  const bool invert = values[kInvert].payload.flag != 0;
  const float amount = values[kAmount].payload.slider;
  const bool is_float = in.bytes_per_pixel == 16;
  if (is_float) {
    Render<float>(in, scratch, invert, amount, 1.0f);
    // The second pass must not invert, or it would undo the first. Alpha is written again with the
    // same value.
    Render<float>(scratch, out, false, amount, 1.0f);
  } else {
    Render<uint8_t>(in, scratch, invert, amount, 255);
    Render<uint8_t>(scratch, out, false, amount, 255);
  }
  return true;
}

}  // namespace test_support
