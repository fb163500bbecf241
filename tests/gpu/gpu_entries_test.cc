// The shared GPU entries on the real GL stack: what they refuse before asking the host,
// what the effect finds attached, one GPU frame end to end with its two monitor messages,
// and the GPU support report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/library_object.h"
#include "gpu/gpu_support_report.h"
#include "tests/gpu/copy_effect.h"
#include "tests/gpu/gl_test_env.h"
#include "tests/gpu/monitor_sink.h"

namespace gputest {
namespace {

constexpr FrameInfo kInfo{};

class GPUEntriesTest : public EffectGLTest<CopyEffect> {
 protected:
  bool Process(IVideoHost* host, const GPUFrame* source, GPUFrame* destination,
               const FrameInfo* info = &kInfo) {
    return effect_->ProcessFrameGPU(0, host, context_.get(), source, nullptr, destination, info);
  }

  MonitorSink sink_;
};

TEST_F(GPUEntriesTest, BadFramesAreRefusedWithoutAskingTheHost) {
  GPUFrame source = EmptyTexture(8, 4, kFormatBGRA8);
  GPUFrame destination = EmptyTexture(8, 4, kFormatBGRA8);
  struct Case {
    const char* what;
    uint32_t source_format;
    uint32_t destination_format;
    bool with_info;
  };
  const Case cases[] = {
      {"source code 2", 2, kFormatBGRA8, true},
      {"source code 5", 5, kFormatBGRA8, true},
      {"source code -1", static_cast<uint32_t>(-1), kFormatBGRA8, true},
      {"source code 8", kFormatGPUBGRA, kFormatBGRA8, true},
      {"destination code 2", kFormatBGRA8, 2, true},
      {"destination code 5", kFormatBGRA8, 5, true},
      {"no frame information", kFormatBGRA8, kFormatBGRA8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The codes are changed on copies, so the originals can be released with the format they were
    // created with.
    GPUFrame in = source;
    GPUFrame out = destination;
    in.format = c.source_format;
    out.format = c.destination_format;
    // Reset for each case: a count still at 0 afterwards shows that the entry refused before it
    // asked the host for GPU services.
    video_host_->queries = 0;
    EXPECT_FALSE(Process(video_host_.get(), &in, &out, c.with_info ? &kInfo : nullptr));
    EXPECT_EQ(video_host_->queries, 0);
  }
  EXPECT_FALSE(Process(nullptr, &source, &destination));
  EXPECT_FALSE(Process(video_host_.get(), nullptr, &destination));
  EXPECT_FALSE(Process(video_host_.get(), &source, nullptr));
  // None of the refusals reached the effect or sent a monitor message, the null arguments
  // included.
  EXPECT_EQ(effect_->calls, 0);
  EXPECT_TRUE(sink_.Receive().empty());
  gpu_host_->ReleaseTexture(&source);
  gpu_host_->ReleaseTexture(&destination);
}

TEST_F(GPUEntriesTest, AHostWithoutGPUServicesGetsFalseAndUntouchedCaps) {
  TestVideoHost cpu_only(nullptr);
  // The three values are non-zero, so clearing the caps would show up as well as setting them.
  GPUCaps caps{7, 7, 1};
  EXPECT_FALSE(effect_->InitializeGPU(&cpu_only, context_.get(), &caps, 0));
  EXPECT_EQ(caps.value, 7u);
  EXPECT_EQ(caps.bits, 7u);
  EXPECT_EQ(caps.cpu_forced, 1);
  GPUFrame source = EmptyTexture(8, 4, kFormatBGRA8);
  GPUFrame destination = EmptyTexture(8, 4, kFormatBGRA8);
  EXPECT_FALSE(Process(&cpu_only, &source, &destination));
  EXPECT_EQ(effect_->calls, 0);
  EXPECT_TRUE(sink_.Receive().empty());
  gpu_host_->ReleaseTexture(&source);
  gpu_host_->ReleaseTexture(&destination);
}

TEST_F(GPUEntriesTest, InitializeAttachesForTheEffectAndDetachesAfter) {
  GPUCaps caps{};
  ASSERT_TRUE(effect_->InitializeGPU(video_host_.get(), context_.get(), &caps, 0));
  EXPECT_EQ(caps.bits & kGPUCapsProgramsReady, kGPUCapsProgramsReady);
  EXPECT_EQ(effect_->calls, 1);
  // The effect noted these during its own operation. By the time the entry returns it has detached
  // both and given back the reference that QueryInterface took.
  EXPECT_TRUE(effect_->saw_context);
  EXPECT_TRUE(effect_->saw_services);
  EXPECT_EQ(effect_->context(), nullptr);
  EXPECT_EQ(effect_->host(), nullptr);
  EXPECT_EQ(gpu_host_->references(), 1u);
  // Initialisation is not a frame: nothing goes to the monitor.
  EXPECT_TRUE(sink_.Receive().empty());
}

TEST_F(GPUEntriesTest, AFrameRendersAndIsReportedAtItsStartAndEnd) {
  for (const uint32_t format : {kFormatBGRA8, kFormatARGB8, kFormatBGRAF, kFormatARGBF}) {
    SCOPED_TRACE(format);
    // Unequal sides would show swapped axes, and the seed changes with the format.
    const Image image = RandomImage(33, 17, format, format + 1);
    GPUFrame source = Upload(image);
    GPUFrame destination = EmptyTexture(33, 17, format);
    ASSERT_TRUE(Process(video_host_.get(), &source, &destination));
    EXPECT_TRUE(effect_->saw_context && effect_->saw_services);
    EXPECT_EQ(effect_->context(), nullptr);
    // Float formats must come back exactly; 8-bit ones may be off by one step of 1/255.
    EXPECT_LE(MaxDifference(Download(destination), image), IsFloatFormat(format) ? 0 : 1 / 255.f);
    gpu_host_->ReleaseTexture(&source);
    gpu_host_->ReleaseTexture(&destination);

    // Read inside the loop, so each format is held to its own two messages. The last part tells
    // the start, 1, from the end, 2, and the 36-character part before it is the same in both,
    // which ties them to one frame.
    const std::vector<std::string> messages = sink_.Receive();
    ASSERT_EQ(messages.size(), 2u);
    const std::vector<std::string> start = MessageParts(messages[0]);
    const std::vector<std::string> end = MessageParts(messages[1]);
    ASSERT_EQ(start.size(), 5u);
    ASSERT_EQ(end.size(), 5u);
    EXPECT_STREQ(start[0].c_str(), GetGPUMonitorNames(nullptr).host_name);
    EXPECT_EQ(start[1], kLibraryName);
    EXPECT_EQ(start[2], kCopyEffectName);
    EXPECT_EQ(start[3].size(), 36u);
    EXPECT_EQ(start[4], "1");
    EXPECT_EQ(end[3], start[3]);
    EXPECT_EQ(end[4], "2");
  }
  EXPECT_EQ(gpu_host_->live_textures(), 0);
}

// A library of the tests' own for the report: a given list of effects.
class ReportLibrary final : public IEffectLibrary {
 public:
  // Borrows the effects without taking references, so they must outlive the library.
  explicit ReportLibrary(std::vector<IVideoGPUEffect*> effects) : effects_(std::move(effects)) {}
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the library lives on the stack and is never deleted through
  // them.
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
  const char* GetName() override { return "Report Library"; }
  // The added reference belongs to the caller, who can release it without ending the test's
  // effect. An index past the list gives null, at once for an empty library.
  IVideoGPUEffect* CreateEffect(uint32_t index) override {
    if (index >= effects_.size()) return nullptr;
    effects_[index]->AddRef();
    return effects_[index];
  }
  void ShowHelp(HWND, uint32_t) override {}
  IProductManager* GetProductManager() override { return nullptr; }
  IFrameProcessor* CreateFrameProcessor() override { return nullptr; }
  IPresetSaver* CreatePresetSaver() override { return nullptr; }

 private:
  std::vector<IVideoGPUEffect*> effects_;
};

// The copy effect on a host whose programs never compile.
class NoProgramsHost : public host::VideoGPUHost {
 public:
  using host::VideoGPUHost::VideoGPUHost;
  // Only program creation is overridden, so the rest, the host text included, works as in the real
  // host. The failure makes CheckCopyPrograms return false, and the effect then leaves out the
  // ready bit.
  bool CreateProgram(IGLContext*, IGPUProgram** out, const char*, const char*, const char*,
                     uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint64_t, uint64_t,
                     uint64_t) override {
    *out = nullptr;
    return false;
  }
};

std::wstring HostText(IVideoGPUHost* services) {
  // The first call, without a buffer, returns the length; the second passes one character more for
  // the terminator, which lands on the string's own closing null.
  std::wstring text(services->GetText(kGPUHostInfoText, nullptr, 0), L'\0');
  services->GetText(kGPUHostInfoText, text.data(), static_cast<uint32_t>(text.size() + 1));
  return text;
}

std::wstring Report(IEffectLibrary* library, IVideoHost* host) {
  // Starts with text in it, so an exact match also shows that the report replaces it rather than
  // adding to it.
  ZVUnicodeString out(L"left over");
  BuildGPUSupportReport(out, library, host);
  return std::wstring(out.c_str());
}

TEST_F(GPUEntriesTest, SupportReportListsEachEffectThenTheHostText) {
  const std::wstring rule = L"=================\r\n";
  const std::wstring host_text = HostText(gpu_host_.get());
  ASSERT_FALSE(host_text.empty());

  // With no effects the host text still follows, between two rules.
  ReportLibrary empty({});
  EXPECT_EQ(Report(&empty, video_host_.get()),
            L"Testing Report Library:\r\n" + rule + host_text + rule);

  // The same effect stands at both indexes and gets a line for each.
  ReportLibrary two({effect_.get(), effect_.get()});
  EXPECT_EQ(Report(&two, video_host_.get()),
            L"Testing Report Library:\r\nGPU Test Copy supports OpenGL.\r\n"
            L"GPU Test Copy supports OpenGL.\r\n" +
                rule + host_text + rule);

  // Built on the same context, so its host text is the one read from gpu_host_ above.
  NoProgramsHost failing(context_.get());
  TestVideoHost failing_host(&failing);
  failing.set_video_host(&failing_host);
  EXPECT_EQ(Report(&two, &failing_host),
            L"Testing Report Library:\r\nGPU Test Copy doesn`t support OpenGL.\r\n"
            L"GPU Test Copy doesn`t support OpenGL.\r\n" +
                rule + host_text + rule);
  // The report gave back what it took from either host, in the failing case too.
  EXPECT_EQ(failing.references(), 1u);
  EXPECT_EQ(gpu_host_->references(), 1u);
}

TEST_F(GPUEntriesTest, SupportReportOnMissingPieces) {
  ReportLibrary empty({});
  TestVideoHost cpu_only(nullptr);
  EXPECT_EQ(Report(&empty, nullptr), L"Video host is empty.\r\n");
  // With both missing it is the host that is reported. Each of these messages is the whole report,
  // with no heading and no rules.
  EXPECT_EQ(Report(nullptr, nullptr), L"Video host is empty.\r\n");
  EXPECT_EQ(Report(nullptr, video_host_.get()), L"Effect library is empty.\r\n");
  EXPECT_EQ(Report(&empty, &cpu_only), L"Video host does not support GPU.\r\n");
}

}  // namespace
}  // namespace gputest
