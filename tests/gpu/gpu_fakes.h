/*
 * Implements the GPU interfaces of the host in plain memory, so that code calling them can run
 * without a GPU and be checked by what it asked for. The host fake builds a program from its
 * current uniform list at CreateProgram, and the caller then sets values on that program, which
 * keeps the last value and a count by name. A test fills in the public settings before the calls
 * that read them and looks at the public records afterwards. Reference counts are plain numbers:
 * no Release here frees an object, so lifetimes belong to the test or to the host fake's list of
 * programs.
 */
#pragma once
// Recording stand-ins for the host's GPU objects, for the parts of the GPU layer whose
// calls to the host are the behaviour under test.

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gpu/host_gpu_interfaces.h"

namespace gputest {

// A program with a fixed list of uniforms that records every value set.
class FakeProgram final : public IGPUProgram {
 public:
  // valid feeds IsValid alone; a program made with false still records values.
  explicit FakeProgram(std::vector<std::string> uniforms, bool valid = true)
      : uniforms_(std::move(uniforms)), valid_(valid) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  uint32_t AddRef() override { return ++references; }
  // The count starts at 1 and is unsigned, so one Release too many after reaching 0 shows as
  // 4294967295.
  uint32_t Release() override { return --references; }
  void Use() override { ++uses; }
  // Integers are stored as float so that one map holds every kind of value; they stay exact up to
  // 16777216.
  bool SetInt(const char* name, int32_t v) override { return Record(name, {float(v)}); }
  bool SetInt2(const char* name, int32_t x, int32_t y) override {
    return Record(name, {float(x), float(y)});
  }
  void Reserved6() override {}
  void Reserved7() override {}
  bool SetFloat(const char* name, float v) override { return Record(name, {v}); }
  bool SetFloat2(const char* name, float x, float y) override { return Record(name, {x, y}); }
  bool SetFloat3(const char* name, float x, float y, float z) override {
    return Record(name, {x, y, z});
  }
  bool SetFloat4(const char* name, float x, float y, float z, float w) override {
    return Record(name, {x, y, z, w});
  }
  void Reserved12() override {}
  void Reserved13() override {}
  void Reserved14() override {}
  // The texture itself is dropped. The name gets an empty value list, so a test can see that a
  // texture was set under it but not which one.
  bool SetTexture(const char* name, IGPUTexture*) override { return Record(name, {}); }
  // With a null array this gives just the count; otherwise the array must have room for that many
  // entries.
  uint32_t GetUniforms(GPUUniformInfo* out) override {
    if (out != nullptr) {
      for (size_t i = 0; i < uniforms_.size(); ++i) {
        // Clearing the entry first leaves the last byte of the name zero, so a name cut by strncpy
        // is still terminated.
        std::memset(&out[i], 0, sizeof out[i]);
        std::strncpy(out[i].name, uniforms_[i].c_str(), sizeof out[i].name - 1);
      }
    }
    return static_cast<uint32_t>(uniforms_.size());
  }
  void Reserved17() override {}
  void Reserved18() override {}
  bool IsValid() override { return valid_; }

  std::map<std::string, std::vector<float>> values;  // last value set per name
  std::map<std::string, int> set_count;
  int uses = 0;
  uint32_t references = 1;

 private:
  // A name outside the list returns false and leaves both maps untouched, so set_count holds
  // accepted names only. The name must not be null, as it is compared as text.
  bool Record(const char* name, std::vector<float> v) {
    for (const std::string& u : uniforms_) {
      if (u == name) {
        values[name] = std::move(v);
        ++set_count[name];
        return true;
      }
    }
    return false;
  }
  std::vector<std::string> uniforms_;
  bool valid_;
};

class FakeTexture : public IGPUTexture {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Constant answers: unlike the program's, this count cannot reveal a missing or extra Release.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  void Reserved3() override {}
  bool SetFilter(uint32_t) override { return true; }
  void Reserved5() override {}
  int32_t GetKind() override { return 1; }
  void Reserved7() override {}
  void Reserved8() override {}
  bool IsValid() override { return true; }
};

// A context that records its blend calls and answers GL_MAX_SAMPLES_EXT as told.
class FakeContext : public IGLContext {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  void Reserved3() override {}
  void Reserved4() override {}
  const void* GetEntryPoints() override { return block; }
  // Any other name answers itself plus one, 10 giving 11, so a test can tell which query a saved
  // value came from. One integer is written whatever count was passed.
  void GetIntegerv(uint32_t name, int32_t* out, uint32_t) override {
    calls.push_back("GetIntegerv " + std::to_string(name));
    if (name == 0x8D57)
      *out = max_samples;  // GL_MAX_SAMPLES_EXT
    else
      *out = static_cast<int32_t>(name) + 1;
  }
  void GetFloatv(uint32_t name, float* out, uint32_t count) override {
    calls.push_back("GetFloatv " + std::to_string(name));
    // A count of 4 gives 0, 0.25, 0.5 and 0.75: all different and exact in binary, so swapped
    // components show.
    for (uint32_t i = 0; i < count; ++i) out[i] = 0.25f * static_cast<float>(i);
  }
  bool Enable(uint32_t c) override {
    calls.push_back("Enable " + std::to_string(c));
    return true;
  }
  bool Disable(uint32_t c) override {
    calls.push_back("Disable " + std::to_string(c));
    return true;
  }
  void BlendColor(float r, float g, float b, float a) override {
    // std::to_string prints six decimals, so 0.25 is logged as "0.250000".
    calls.push_back("BlendColor " + std::to_string(r) + " " + std::to_string(g) + " " +
                    std::to_string(b) + " " + std::to_string(a));
  }
  bool BlendEquationSeparate(uint32_t c, uint32_t a) override {
    calls.push_back("BlendEquationSeparate " + std::to_string(c) + " " + std::to_string(a));
    return true;
  }
  bool BlendFuncSeparate(uint32_t sc, uint32_t dc, uint32_t sa, uint32_t da) override {
    calls.push_back("BlendFuncSeparate " + std::to_string(sc) + " " + std::to_string(dc) + " " +
                    std::to_string(sa) + " " + std::to_string(da));
    return true;
  }
  void EndDrawing(int32_t) override {}

  const void* block = nullptr;
  int32_t max_samples = 0;
  // One log for queries and changes together, so their relative order can be checked as well.
  std::vector<std::string> calls;
};

// GPU services that hand out one fake program per CreateProgram and record render targets.
class FakeGPUHost : public IVideoGPUHost {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  uint32_t AddRef() override { return ++references; }
  uint32_t Release() override { return --references; }
  void Reserved3() override {}
  void Reserved4() override {}
  void Reserved5() override {}
  void Reserved6() override {}
  void Reserved7() override {}
  void Reserved8() override {}
  bool CreateTexture(IGLContext*, GPUFrame*, const char*, int32_t, int32_t, uint32_t, const void*,
                     int32_t, int32_t) override {
    return false;
  }
  void Reserved10() override {}
  void Reserved11() override {}
  bool CreateProgram(IGLContext*, IGPUProgram** out, const char* vertex, const char* fragment,
                     const char*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                     uint64_t, uint64_t, uint64_t) override {
    // Logged before the success check, so failed attempts appear here but not in programs. Both
    // sources must be non-null; "v" and "f" give "v+f".
    created.push_back(std::string(vertex) + "+" + fragment);
    if (!create_succeeds) return false;
    // The program copies the uniform list as it is now. The caller gets a borrowed pointer, which
    // stays valid while the vector grows because the programs are held by unique_ptr.
    programs.push_back(std::make_unique<FakeProgram>(uniforms));
    *out = programs.back().get();
    return true;
  }
  void Reserved13() override {}
  void ReleaseTexture(GPUFrame*) override {}
  void Reserved15() override {}
  // Just counted: the program lives on in programs, so its values can still be read after
  // deletion.
  void DeleteProgram(IGPUProgram*) override { ++deleted; }
  bool SetRenderTarget(IGLContext*, GPUFrame*, int64_t samples, uint8_t, uint8_t) override {
    // Refused counts are logged too. With accepted_samples at 4, tries of 16, 8 and 4 answer
    // false, false and true and leave {16, 8, 4}.
    samples_tried.push_back(samples);
    return samples <= accepted_samples;
  }
  void ResolveMultisample(IGLContext*, GPUFrame*) override {}
  bool ReadTexture(IGLContext*, const GPUFrame*, int32_t, int32_t, int32_t, void*) override {
    return false;
  }
  bool TestEffect(IVideoGPUEffect*, GPUCaps*) override { return false; }
  void Reserved21() override {}
  void Reserved22() override {}
  void Reserved23() override {}
  uint32_t GetText(uint32_t, wchar_t*, uint32_t) override { return 0; }

  std::vector<std::string> uniforms;
  bool create_succeeds = true;
  std::vector<std::unique_ptr<FakeProgram>> programs;
  std::vector<std::string> created;
  int deleted = 0;
  std::vector<int64_t> samples_tried;
  int64_t accepted_samples = 1000;
  uint32_t references = 1;
};

}  // namespace gputest
