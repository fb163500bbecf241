#pragma once
// The contract between a host and the effects of this library: the effect interfaces,
// the host's callback interfaces as far as the library calls them, and the plain records
// that travel through them. Layouts and slot orders are binding: hosts are built
// against them.

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

// Pixel format codes. Channel n is the n-th sample of a pixel in memory.
enum PixelFormat : uint32_t {
  kFormatBGRA8 = 0,    // blue, green, red, alpha bytes
  kFormatARGB8 = 1,    // alpha, red, green, blue bytes
  kFormatBGRAF = 3,    // blue, green, red, alpha floats (0..1)
  kFormatARGBF = 4,    // alpha, red, green, blue floats
  kFormatGray8 = 6,    // one byte (gray or a mask)
  kFormatGrayF = 7,    // one float
  kFormatGPUBGRA = 8,  // GPU destinations only, written like 0 and 3
  kFormatGPUARGB = 9,  // GPU destinations only, written like 1 and 4
};

// Channel index of alpha: 3 for the alpha-last codes 0, 3 and 8, 0 for every other code.
constexpr int AlphaChannelOf(uint32_t format) {
  return (format == kFormatBGRA8 || format == kFormatBGRAF || format == kFormatGPUBGRA) ? 3 : 0;
}

// Bytes per pixel of the four-channel memory codes: 4 for 0 and 1, 16 for 3 and 4, 0 for
// every other code.
constexpr int32_t FourChannelPixelBytes(uint32_t format) {
  switch (format) {
    case kFormatBGRA8:
    case kFormatARGB8:
      return 4;
    case kFormatBGRAF:
    case kFormatARGBF:
      return 16;
    default:
      return 0;
  }
}

enum ParamType : uint32_t {
  kParamPoint = 0,
  kParamChoice = 1,
  kParamFloat = 2,
  kParamColour = 3,
  kParamBool = 4,
  kParamGroup = 5,
  kParamText = 6,
  kParamWideText = 7,  // wide text or media file path
  kParamTypeOnly8 = 8,
  kParamEffectLink = 9,
  kParamTypeOnly10 = 10,
  kParamEffectList = 11,
};

#pragma pack(push, 4)

// The 8-byte value of a parameter; which member holds it depends on the ParamType.
// Bytes a type does not name carry no meaning.
union ParamPayload {
  struct BlockRef {
    int32_t index;  // block in the host's block store
    uint32_t size;
  };
  uint8_t bytes[8];
  float point[2];   // point: x, y
  int32_t choice;   // choice index
  float slider;     // float, normalised 0..1
  uint32_t colour;  // 0x00BBGGRR
  uint8_t flag;     // bool: 0 or 1
  BlockRef block;   // texts, media paths, effect links and lists
};
static_assert(sizeof(ParamPayload) == 8);

// A parameter value as it travels between host and effect.
struct ParamValue {
  ParamPayload payload;
  uint32_t type;
};
static_assert(sizeof(ParamValue) == 12);

#pragma pack(pop)

// The description of one parameter. Callers zero-fill it before they hand it in; one that
// asks for several rows may do so once, before the first. An effect that runs only inside
// a composite writes just its row's fields; every other effect writes the whole record,
// zero where its row has nothing (a composite may keep the caller's control rectangle), so
// a reused record carries nothing of an earlier row.
struct ParamInfo {
  ParamPayload default_value;
  uint32_t type;
  union TypeData {
    struct Range {
      float minimum;  // display range of a slider
      float maximum;
      uint32_t display_format;
    } range;
    struct Choice {
      int32_t count;
      char names[10][20];
    } choice;
    uint8_t group_end;  // group: 0 begins a group, 1 ends it
    uint8_t raw[204];
  } data;
  char name[40];
  int32_t x, y, width, height;  // control rectangle in the host's panel
  uint8_t visible;
};
static_assert(sizeof(ParamInfo::TypeData) == 204);
static_assert(offsetof(ParamInfo, name) == 216);
static_assert(sizeof(ParamInfo) == 276);  // 4-byte aligned: no member is wider

// A frame in memory. A negative stride means the next row lies lower in memory, with
// pixels pointing at the row with the highest address. top_down is set when the row at
// pixels is the top row of the picture; a point parameter's y counts down from the top.
struct HostFrame {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t stride;
  int32_t bytes_per_pixel;
  uint8_t reserved[8];
  uint32_t format;
  uint8_t top_down;
};
static_assert(sizeof(HostFrame) == 40);

enum FrameInfoFlags : uint32_t {
  kFrameRateValid = 0x8,
  kFrameFieldBased = 0x20,
  kFramePixelAspectValid = 0x40,
};

// The host's per-frame record; read only.
struct FrameInfo {
  uint32_t host_value0;
  uint32_t flags;
  double progress;  // 0..1 through the effect, used when duration <= 0
  double time;      // seconds from the start of the effect
  double duration;  // seconds
  double
      frame_rate;  // frames per unit of time (one frame lasts 1 / rate), valid with kFrameRateValid
  double pixel_aspect;  // pixel width / height, valid with kFramePixelAspectValid
  uint32_t host_value2;
  int16_t field_code;  // 3: a whole frame; 1 and 2: one field
};
static_assert(sizeof(FrameInfo) == 56);

// The host's identity.
struct HostInfo {
  const char* host_name;
  const wchar_t* help;  // help file or address
  uint32_t host_number0;
  uint32_t host_number1;
};
static_assert(sizeof(HostInfo) == 24);

// Result of InitializeGPU.
struct GPUCaps {
  uint32_t value;
  uint32_t bits;  // bit 0: the effect's GPU programs are ready
  uint8_t cpu_forced;
};
static_assert(sizeof(GPUCaps) == 12);

constexpr uint32_t kGPUCapsProgramsReady = 1;

// GPU records and interfaces of the host (GPU layer).
struct GPUFrame;
class IGLContext;

inline constexpr IID IID_IVideoEffect = {
    0x0BCF7FCD, 0x6BE5, 0x4A40, {0x9A, 0x49, 0xA6, 0x8D, 0x6B, 0xF6, 0x60, 0x26}};
inline constexpr IID IID_IVideoGPUEffect = {
    0x418A60D9, 0xFCA6, 0x434F, {0x9F, 0xE8, 0xEB, 0x6B, 0xC1, 0x1C, 0x5C, 0x13}};
inline constexpr IID IID_IParamToolTip = {
    0xC40A4523, 0xECE1, 0x493B, {0xA7, 0x3D, 0xEC, 0xF1, 0x15, 0x38, 0xF6, 0x00}};
inline constexpr IID IID_IVideoHost = {
    0x4ABCB36F, 0x7FDC, 0x43E6, {0xB4, 0x5D, 0xFA, 0xD4, 0xD7, 0xAA, 0x80, 0xDD}};
inline constexpr IID IID_IEffectData = {
    0x87D531D9, 0xA471, 0x40FA, {0x83, 0xE7, 0x46, 0x00, 0x11, 0x99, 0x54, 0x1A}};
inline constexpr IID IID_IMemoryAllocator = {
    0x9F635B81, 0x506A, 0x4DEE, {0x9D, 0xC7, 0x9E, 0x0B, 0xAB, 0xA2, 0xD5, 0xA2}};

// Memory the host may offer for temporaries; the library implements it too.
class IMemoryAllocator : public IUnknown {
 public:
  virtual bool Allocate(void** out, uint64_t size) = 0;
  virtual void Free(void* block) = 0;
  virtual bool AllocateImage(void** out, int32_t width, int32_t height, int32_t bytes_per_pixel,
                             int32_t* stride) = 0;
  virtual void FreeImage(void* block) = 0;

 protected:
  ~IMemoryAllocator() = default;
};

// The host's callback interface, handed to every effect call.
class IVideoHost : public IUnknown {
 public:
  virtual bool GetParamValue(uint32_t index, ParamValue* out, uint32_t expected_type) = 0;
  virtual bool SetParamValue(uint32_t index, const ParamValue* value, uint8_t flag) = 0;
  virtual uint32_t Reserved5() = 0;
  virtual bool Reserved6() = 0;
  virtual void Reserved7() = 0;
  virtual HostInfo GetHostInfo() = 0;

 protected:
  ~IVideoHost() = default;
};

// The host's store of byte blocks, addressed by index.
class IEffectData : public IUnknown {
 public:
  virtual int32_t AllocBlock(int32_t size, IMemoryAllocator* owner) = 0;
  virtual void* GetBlockData(int32_t index) = 0;
  virtual uint32_t GetBlockSize(int32_t index) = 0;
  virtual bool ResizeBlock(int32_t index, int32_t size) = 0;
  virtual bool FreeBlock(int32_t index) = 0;

 protected:
  ~IEffectData() = default;
};

// Every effect of the library.
class IVideoEffect : public IUnknown {
 public:
  virtual const char* GetName() = 0;
  virtual uint32_t GetFlags() = 0;
  virtual bool GetParamInfo(uint32_t index, ParamInfo* out) = 0;
  virtual bool ProcessFrame(IVideoHost* host, const HostFrame* source, const HostFrame* reserved,
                            HostFrame* destination, const FrameInfo* info) = 0;
  virtual const char* GetPresetName(uint32_t preset) = 0;
  virtual bool GetPresetValue(uint32_t preset, uint32_t parameter, void* out) = 0;

 protected:
  ~IVideoEffect() = default;
};

// The GPU slots, continuing IVideoEffect's table.
class IVideoGPUEffect : public IVideoEffect {
 public:
  virtual bool InitializeGPU(IVideoHost* host, IGLContext* context, GPUCaps* out,
                             uint32_t option) = 0;
  virtual bool ProcessFrameGPU(uint32_t unused, IVideoHost* host, IGLContext* context,
                               const GPUFrame* source, const GPUFrame* reserved,
                               GPUFrame* destination, const FrameInfo* info) = 0;

 protected:
  ~IVideoGPUEffect() = default;
};

// Per-parameter tool tips, a sub-object of the effect sharing its reference count.
class IParamToolTip : public IUnknown {
 public:
  virtual const char* GetToolTip(uint32_t parameter) = 0;

 protected:
  ~IParamToolTip() = default;
};
