// A plug-in of the tests' own with the exports of the real one and one effect, so that
// the tool's render path and its parameter errors can be run end to end.

#include <atomic>
#include <new>

#include "framework/exports.h"
#include "tests/host/fake_effect.h"
#include "tests/support/single_effect_library.h"

namespace {

std::atomic<int> live_libraries{0};

}  // namespace

IEffectLibrary* GetEffectsLibrary() noexcept {
  return new (std::nothrow)
      test_support::SingleEffectLibrary<test_support::FakeEffect>("Test Library", &live_libraries);
}

bool CanUnloadDLLNow() noexcept {
  return live_libraries == 0;
}
