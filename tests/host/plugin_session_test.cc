// The plug-in through a host's whole session, in a fresh process that has loaded nothing of
// the library before: every effect it hands out rendered on both paths at its defaults and
// at each preset, everything freed and the module unloaded (the sanitizer build checks
// that nothing leaks).

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/temporary_registry.h"
#include "tests/support/process.h"

namespace {

const std::string kPluginPath = std::string(KESTROVA_BIN_DIR) + "/libKestrova7.so";

TEST(PluginSession, EveryEffectRendersAndTheModuleUnloadsClean) {
  const TemporaryRegistry registry;
  const test_support::ProcessResult run =
      test_support::RunProcess({KESTROVA_SESSION_HOST, kPluginPath});
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  for (const char* effect : {"effect 0 \"Auto Pan\": ", "effect 4 \"Gamma Corrector\": "})
    EXPECT_NE(run.out.find(effect), std::string::npos) << run.out;
  if (const size_t no_gl = run.out.find("no GL context: "); no_gl != std::string::npos)
    GTEST_SKIP() << "the CPU path passed; " << run.out.substr(no_gl);
}

}  // namespace
