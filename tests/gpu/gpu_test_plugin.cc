// A plug-in of the GPU tests with the exports of the real one and one effect over the
// shared GPU entries, so that kestrova7-host render --gpu runs end to end.

#include <atomic>
#include <new>

#include "framework/exports.h"
#include "tests/gpu/copy_effect.h"
#include "tests/support/single_effect_library.h"

namespace {

std::atomic<int> live_libraries{0};

}  // namespace

IEffectLibrary* GetEffectsLibrary() noexcept {
  return new (std::nothrow)
      test_support::SingleEffectLibrary<gputest::CopyEffect>("GPU Test Library", &live_libraries);
}

bool CanUnloadDLLNow() noexcept {
  return live_libraries == 0;
}
