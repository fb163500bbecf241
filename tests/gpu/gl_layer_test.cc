// The GL entry points, the blend-state guard, the shader binder and the GPU helper against
// recording fakes of the host, where the calls made are the behaviour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu/gl_entry_points.h"
#include "gpu/gl_guard.h"
#include "gpu/gpu_helper.h"
#include "gpu/gpu_pass_helper.h"
#include "gpu/shader_param_helper.h"
#include "tests/gpu/gpu_fakes.h"

namespace gputest {
namespace {

// A hit counts only between spaces or the ends of the list, and a partial hit must not end the
// search. A null list answers like an empty one.
TEST(ExtensionTest, MatchesWholeWordsOnly) {
  struct Case {
    const char* list;
    bool found;
  };
  const Case cases[] = {
      {"GL_EXT_blend_color", true},
      {"GL_ARB_x GL_EXT_blend_color", true},
      {"GL_EXT_blend_colorX GL_EXT_blend_color", true},  // the second hit counts
      {"GL_EXT_blend_colorX", false},
      {"XGL_EXT_blend_color", false},
      {"GL_ARB_x XGL_EXT_blend_color GL_ARB_y", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionListHas(c.list, "GL_EXT_blend_color"), c.found)
        << (c.list != nullptr ? c.list : "(null)");
  }
}

// Only the address is used: a non-null value the tests can recognise in the entry table. It is an
// int, so nothing may call through it.
int fake_entry;
void* ResolveAll(const char*) {
  return &fake_entry;
}

// The list leaves out the extension of group 5, so that flag stays 0. Group 6 is still tried, and
// only then does LoadAll give up: group 7 keeps flag 0 although its extension is listed.
TEST(EntryPointTest, MissingSeparateBlendingFailsAfterAllFourBlendGroups) {
  const std::string extensions =
      "GL_ARB_shader_objects GL_EXT_framebuffer_object GL_ARB_multitexture "
      "GL_EXT_blend_color GL_EXT_blend_minmax GL_EXT_blend_equation_separate "
      "GL_EXT_framebuffer_blit";
  ARBHelper arb;
  EXPECT_FALSE(arb.LoadAll({extensions.c_str(), ResolveAll}));
  const uint8_t* flags = arb.block().group_flags;
  EXPECT_EQ(std::vector<int>(flags, flags + 8), (std::vector<int>{1, 1, 1, 1, 1, 0, 1, 0}));
  EXPECT_EQ(arb.block().entries[42], &fake_entry);  // group 6 was still loaded
  EXPECT_EQ(arb.block().entries[35], nullptr);      // group 7 was not
}

// Entries are stored as they are resolved, so a failed group keeps those before the missing name:
// entry 6 is filled while entry 8 is still null.
TEST(EntryPointTest, AMissingEntryStopsItsGroup) {
  ARBHelper arb;
  const GLProcSource source{"GL_ARB_shader_objects", [](const char* name) -> void* {
                              return std::string(name) == "glLinkProgramARB" ? nullptr
                                                                             : &fake_entry;
                            }};
  EXPECT_FALSE(arb.LoadGroup(kGroupShaderObjects, source));
  EXPECT_EQ(arb.block().entries[6], &fake_entry);
  EXPECT_EQ(arb.block().entries[8], nullptr);
  EXPECT_FALSE(arb.LoadAll(source));
  EXPECT_EQ(arb.block().group_flags[kGroupFramebufferObject], 0);
}

// Before Save the guard refuses to change blending, while Restore counts as done. Factor codes 0
// and 14 are out of range and give 0.
TEST(GLGuardTest, SavesAndRestoresTheBlendStateAndLeavesBlendingOff) {
  GLGuard guard;
  EXPECT_TRUE(guard.Restore());  // nothing saved: nothing happens
  EXPECT_EQ(GLGuard::BlendFactorToGL(0), 0u);
  EXPECT_EQ(GLGuard::BlendFactorToGL(14), 0u);
  EXPECT_EQ(GLGuard::BlendFactorToGL(7), 0x0303u);   // GL_ONE_MINUS_SRC_ALPHA
  EXPECT_EQ(GLGuard::BlendFactorToGL(13), 0x8004u);  // GL_ONE_MINUS_CONSTANT_ALPHA
  EXPECT_FALSE(guard.SetBlendFunc(1, 1));
  EXPECT_FALSE(guard.EnableAddBlending());

  FakeContext context;
  EXPECT_TRUE(guard.Save(&context));
  // The colour, the RGB and alpha equations, then the factors in the order source RGB, source
  // alpha, destination RGB, destination alpha. The enable state is not read, so Restore cannot
  // bring it back and ends by disabling blending.
  const std::vector<std::string> saved = {
      "GetFloatv 32773",   "GetIntegerv 32777", "GetIntegerv 34877", "GetIntegerv 32969",
      "GetIntegerv 32971", "GetIntegerv 32968", "GetIntegerv 32970"};
  EXPECT_EQ(context.calls, saved);
  context.calls.clear();
  EXPECT_TRUE(guard.SetBlendFunc(6, 7));
  EXPECT_TRUE(guard.EnableAddBlending());
  EXPECT_TRUE(guard.Restore());
  // Each value read back is its enum + 1 in the fake, so the order of the restored
  // arguments shows.
  const std::vector<std::string> restored = {"BlendFuncSeparate 770 771 770 771",
                                             "Enable 3042",
                                             "BlendEquationSeparate 32774 32774",
                                             "BlendColor 0.000000 0.250000 0.500000 0.750000",
                                             "BlendEquationSeparate 32778 34878",
                                             "BlendFuncSeparate 32970 32969 32972 32971",
                                             "Disable 3042"};
  // The first three calls come from the two setters, the rest from Restore. The factors go back as
  // an RGB pair and then an alpha pair, not in the order they were read: source RGB 32969 returns
  // as 32970, destination RGB 32968 as 32969.
  EXPECT_EQ(context.calls, restored);
  context.calls.clear();
  // The first Restore used up the saved state, so a second one makes no GL call.
  EXPECT_TRUE(guard.Restore());
  EXPECT_TRUE(context.calls.empty());
}

class BinderTest : public ::testing::Test {
 protected:
  // The host starts with one reference, the test's own, so a count of 2 means that a binder holds
  // it.
  FakeGPUHost host_;
  FakeContext context_;
  FakeTexture texture_;
};

TEST_F(BinderTest, RenderTargetUniformsAndSizesBelowOne) {
  FakeProgram program({"vRTSize", "vRT2NORM_Scale", "vRT2NORM_Shift"});
  ShaderParamHelper binder;
  binder.Attach(&host_, &context_, &program);
  EXPECT_EQ(host_.references, 2u);
  // Scale and shift take pixel centres to 0..1: with 5 rows they are 5/4 and -0.5/4, so the first
  // centre, 0.1, gives 0 and the last, 0.9, gives 1. A single column would divide by zero, so it
  // gets scale 0 and shift 0.5, the middle.
  ASSERT_TRUE(binder.BeginPass(1, 5));
  EXPECT_EQ(program.values["vRT2NORM_Scale"], (std::vector<float>{0.0f, 1.25f}));
  EXPECT_EQ(program.values["vRT2NORM_Shift"], (std::vector<float>{0.5f, -0.125f}));
  // Sizes below 1 are raised to 1.
  ASSERT_TRUE(binder.BeginPass(0, -3));
  EXPECT_EQ(program.values["vRTSize"], (std::vector<float>{1.0f, 1.0f}));
  binder.Reset();
  EXPECT_EQ(host_.references, 1u);
  EXPECT_EQ(host_.deleted, 1);
}

TEST_F(BinderTest, StageUniformsOncePerPassAndOnlyThoseTheProgramHas) {
  FakeProgram program({"Texture0_texture", "Texture0.vScale", "Texture0.vShift",
                       "Texture0.vRT2TEX_Scale", "Texture0.texelSize"});
  ShaderParamHelper binder;
  binder.Attach(&host_, &context_, &program);
  ASSERT_TRUE(binder.BeginPass(50, 25));
  // Scale and shift put 0..1 on the centres of the frame's first and last texels: 16.5/128 at 0
  // and (99 + 16.5)/128 = 115.5/128 at 1, where column 115 is 16 + 100 - 1.
  GPUFrame frame{&texture_, 0, 128, 64, 100, 50, 16, 8, 0, {}};
  const GPUFrame* const stages[3] = {&frame, nullptr, nullptr};
  binder.SetupStagesAutomatically(stages);
  // x: S = 99, C = 16.5, T = 128, R = 50.
  EXPECT_FLOAT_EQ(program.values["Texture0.vScale"][0], 99.0f / 128);
  EXPECT_FLOAT_EQ(program.values["Texture0.vShift"][0], 16.5f / 128);
  EXPECT_FLOAT_EQ(program.values["Texture0.vRT2TEX_Scale"][0], 50.0f * 99 / (49.0f * 100));
  EXPECT_FLOAT_EQ(program.values["Texture0.texelSize"][1], 1.0f / 49);
  EXPECT_FALSE(binder.MarkUniformSet("Texture0.roiWH"));
  GPUFrame other = frame;
  other.width = 10;
  const GPUFrame* const again[3] = {&other, nullptr, nullptr};
  // Within a pass the first value stays, so the frame of width 10 changes nothing here. BeginPass
  // forgets what was set, and the same call then writes (10 - 1)/128.
  binder.SetupStagesAutomatically(again);
  EXPECT_EQ(program.set_count["Texture0.vScale"], 1);
  ASSERT_TRUE(binder.BeginPass(50, 25));
  binder.SetupStagesAutomatically(again);
  EXPECT_EQ(program.set_count["Texture0.vScale"], 2);
  EXPECT_FLOAT_EQ(program.values["Texture0.vScale"][0], 9.0f / 128);
}

TEST_F(BinderTest, AnInvalidProgramIsNotTaken) {
  FakeProgram program({"vRTSize"}, false);
  ShaderParamHelper binder;
  // Neither the program nor a host reference is kept here, so no pass can begin.
  binder.Attach(&host_, &context_, &program);
  EXPECT_EQ(binder.program(), nullptr);
  EXPECT_EQ(host_.references, 1u);
  EXPECT_FALSE(binder.BeginPass(4, 4));
}

class HelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    block_.entries[0] = &fake_entry;
    context_.block = &block_;
    helper_.Attach(&host_, &context_);
  }
  // Runs while the fakes still exist. An attached helper adds nothing to the host's reference
  // count: the tests expect 1 before this point.
  void TearDown() override { helper_.Detach(); }

  // Zeroed apart from entry 0, so the multitexture group counts as missing; the tests that expect
  // a draw to fail depend on that.
  GLEntryPointBlock block_{};
  FakeGPUHost host_;
  FakeContext context_;
  FakeTexture texture_;
  GPUHelper helper_;
};

TEST_F(HelperTest, MultisampleCountsStartBelowEightAndHalve) {
  GPUFrame target{&texture_, 0, 64, 64, 64, 64, 0, 0, 0, {}};
  struct Case {
    int32_t max_samples;
    int64_t accepted;
    std::vector<int64_t> tried;
    bool result;
  };
  // A limit of 16 starts at 4 and halves down to 1 before giving up; 7 is already below eight and
  // is tried as it is; 0 is tried once and can succeed.
  const Case cases[] = {
      {16, 0, {4, 2, 1}, false},
      {16, 2, {4, 2}, true},
      {0, 0, {0}, true},
      {7, 100, {7}, true},
  };
  for (const Case& c : cases) {
    context_.max_samples = c.max_samples;
    host_.accepted_samples = c.accepted;
    host_.samples_tried.clear();
    EXPECT_EQ(helper_.BindRenderTarget(&target, true), c.result) << c.max_samples;
    EXPECT_EQ(host_.samples_tried, c.tried) << c.max_samples;
    // The flag is set even after every count was refused.
    EXPECT_EQ(helper_.multisampled(), true);
  }
  EXPECT_EQ(helper_.target_width(), 64u);
}

TEST_F(HelperTest, PrecompileStopsAtTheFirstMissingFragment) {
  const ProgramDescriptor a = PlainProgram("A"), b = PlainProgram("B"), c = PlainProgram("C");
  // The two lists are walked in step: A pairs with C, then B meets the null in the fragment list
  // and the walk ends without an error. The one program made is deleted again, not kept.
  const ProgramDescriptor* const vertex[] = {&a, &b, nullptr};
  const ProgramDescriptor* const fragment[] = {&c, nullptr};
  EXPECT_TRUE(helper_.PrecompileShaders(&host_, vertex, fragment));
  EXPECT_EQ(host_.created, (std::vector<std::string>{"A+C"}));
  EXPECT_EQ(host_.deleted, 1);
  host_.create_succeeds = false;
  EXPECT_FALSE(helper_.PrecompileShaders(&host_, vertex, fragment));
  // With no vertex program nothing is created, so the result is true even though creation would
  // fail.
  const ProgramDescriptor* const none[] = {nullptr};
  EXPECT_TRUE(helper_.PrecompileShaders(&host_, none, fragment));
  EXPECT_FALSE(helper_.PrecompileShaders(nullptr, vertex, fragment));
  EXPECT_EQ(host_.references, 1u);
}

TEST_F(HelperTest, OutputCopyUniforms) {
  host_.uniforms = {"SwapChannelsDst", "Tex", "texCoordScale0", "texCoordShift0"};
  GPUFrame source{&texture_, 0, 128, 64, 100, 50, 16, 8, 0, {}};
  // Formats 4 and 9 ask for swapped channels, 3 and 0 do not. Scale and shift are plain ratios to
  // the texture, 100/128 = 0.78125 and 16/128 = 0.125, without the half-texel inset of the stage
  // uniforms.
  for (const auto& [format, swap] : {std::pair{4u, 1.0f}, {3u, 0.0f}, {9u, 1.0f}, {0u, 0.0f}}) {
    GPUFrame destination{&texture_, format, 100, 50, 100, 50, 0, 0, 0, {}};
    ASSERT_TRUE(helper_.OutputCopy(&source, &destination));
    FakeProgram& program = *host_.programs.back();
    EXPECT_EQ(program.values["SwapChannelsDst"], (std::vector<float>{swap})) << format;
    EXPECT_EQ(program.values["texCoordScale0"], (std::vector<float>{0.78125f, 0.78125f}));
    EXPECT_EQ(program.values["texCoordShift0"], (std::vector<float>{0.125f, 0.125f}));
  }
  EXPECT_EQ(host_.deleted, 4);
  EXPECT_EQ(host_.references, 1u);
  host_.create_succeeds = false;
  GPUFrame destination{&texture_, 0, 100, 50, 100, 50, 0, 0, 0, {}};
  EXPECT_FALSE(helper_.OutputCopy(&source, &destination));
}

TEST_F(HelperTest, SeparableBlurSplitsEachSize) {
  FakeProgram first({"blurSize", "isOdd"}), second({"blurSize"});
  ShaderParamHelper first_pass, second_pass;
  first_pass.Attach(&host_, &context_, &first);
  second_pass.Attach(&host_, &context_, &second);
  GPUFrame frame{&texture_, 0, 16, 16, 16, 16, 0, 0, 0, {}};
  // Size 4 goes to the binder passed first and 5 to the other. Each is halved rounding down and
  // the remainder goes into isOdd, so 5 gives 2 and 1. A program without isOdd is not an error.
  EXPECT_TRUE(helper_.SeparableBlur(4, 5, &frame, &frame, &frame, &second_pass, &first_pass));
  EXPECT_EQ(first.values["blurSize"], (std::vector<float>{2}));
  EXPECT_EQ(first.values["isOdd"], (std::vector<float>{1}));
  EXPECT_EQ(second.values["blurSize"], (std::vector<float>{2}));
  EXPECT_EQ(second.set_count.count("isOdd"), 0u);
}

TEST_F(HelperTest, ADrawNeedingMultitextureFailsWithoutIt) {
  GPUFrame frame{&texture_, 0, 16, 16, 16, 16, 0, 0, 0, {}};
  EXPECT_FALSE(helper_.DrawQuad2(&frame, &frame));
  EXPECT_FALSE(helper_.DrawQuad3(&frame, &frame, &frame));
}

TEST_F(HelperTest, BilateralBlurUniforms) {
  host_.uniforms = {"SwapChannelsSrc", "iKernelSize", "inValSigma", "inPosSigma", "AlpaProcMode"};
  GPUPassHelper passes(&helper_);
  GPUFrame source{&texture_, 1, 1920, 1080, 1920, 1080, 0, 0, 0, {}};
  GPUFrame destination{&texture_, 0, 1920, 1080, 1920, 1080, 0, 0, 0, {}};
  ASSERT_TRUE(passes.BilateralBlur(&source, &destination, 0.5f, 0.25f, 0, 7));
  FakeProgram& program = *host_.programs.back();
  EXPECT_EQ(program.values["iKernelSize"], (std::vector<float>{13, 13}));
  EXPECT_EQ(program.values["SwapChannelsSrc"], (std::vector<float>{1}));
  EXPECT_EQ(program.values["AlpaProcMode"], (std::vector<float>{2}));
  ASSERT_EQ(program.values["inValSigma"].size(), 1u);
  EXPECT_NEAR(program.values["inValSigma"][0], -80.876, 1e-3);
  // The factor has the form -0.5/sigma^2, as in the exponent of a Gaussian: a sigma of 10.05 gives
  // about -0.00495.
  EXPECT_FLOAT_EQ(program.values["inPosSigma"][0], -0.5f / (10.05f * 10.05f));
  EXPECT_EQ(host_.deleted, 1);
  // A program without one of the uniforms fails the pass, and is released all the same.
  host_.uniforms.pop_back();
  EXPECT_FALSE(passes.BilateralBlur(&source, &destination, 0.5f, 0.25f, 0, 7));
  EXPECT_EQ(host_.deleted, 2);
  EXPECT_EQ(host_.references, 1u);
}

TEST_F(HelperTest, OnlyColourDodgeSetsMonochrome) {
  host_.uniforms = {"SwapChannelsSrc0", "SwapChannelsSrc1", "SwapChannelsDst", "Monochrome"};
  GPUPassHelper passes(&helper_);
  GPUFrame a{&texture_, 4, 16, 16, 16, 16, 0, 0, 0, {}};
  GPUFrame b{&texture_, 3, 16, 16, 16, 16, 0, 0, 0, {}};
  GPUFrame destination{&texture_, 1, 16, 16, 16, 16, 0, 0, 0, {}};
  // Mode 6 writes Monochrome although the value is 0; mode 1 must not touch it even though the
  // program has it.
  for (int32_t mode : {6, 1}) {
    // Without the multitexture entry the draw fails; the uniforms are set before it.
    EXPECT_FALSE(passes.Blend(&a, &b, &destination, mode));
    FakeProgram& program = *host_.programs.back();
    EXPECT_EQ(program.values["SwapChannelsSrc0"], (std::vector<float>{1})) << mode;
    EXPECT_EQ(program.values["SwapChannelsSrc1"], (std::vector<float>{0})) << mode;
    EXPECT_EQ(program.values["SwapChannelsDst"], (std::vector<float>{1})) << mode;
    EXPECT_EQ(program.set_count.count("Monochrome"), mode == 6 ? 1u : 0u) << mode;
    if (mode == 6) {
      EXPECT_EQ(program.values["Monochrome"], (std::vector<float>{0}));
    }
  }
  EXPECT_EQ(host_.deleted, 2);
}

}  // namespace
}  // namespace gputest
