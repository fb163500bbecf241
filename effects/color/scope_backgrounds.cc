/*
 * Embeds the three background pictures in the binary through assembler directives and describes
 * each with a constant record. The extern "C" declarations name the embedded bytes, and each
 * function returns a reference to its own static record, so callers share one copy and never free
 * it.
 */
#include "effects/color/scope_backgrounds.h"

#include "effects/color/embedded_bitmap.h"

// The generator's output (see scope_background_generator.cc).
asm(KESTROVA_EMBED_BITMAP("kestrova_waveform_background",
                          KESTROVA_SCOPE_BACKGROUND_DIR "/waveform_background.bin")
        KESTROVA_EMBED_BITMAP("kestrova_vector_scope_background",
                              KESTROVA_SCOPE_BACKGROUND_DIR "/vector_scope_background.bin")
            KESTROVA_EMBED_BITMAP("kestrova_histogram_background",
                                  KESTROVA_SCOPE_BACKGROUND_DIR "/histogram_background.bin"));

extern "C" {
// These arrays carry no size, so the dimensions and strides written below must change together
// with the generator's pictures.
extern const uint8_t kestrova_waveform_background[];
extern const uint8_t kestrova_vector_scope_background[];
extern const uint8_t kestrova_histogram_background[];
}

const ScopeBackground& WaveformBackground() {
  static constexpr ScopeBackground kBackground{kestrova_waveform_background, 828, 726, 3312,
                                               "WAVEFORM_BACKGROUND"};
  return kBackground;
}

const ScopeBackground& VectorScopeBackground() {
  static constexpr ScopeBackground kBackground{kestrova_vector_scope_background, 800, 596, 3200,
                                               "VECTOR_SCOPE_BACKGROUND"};
  return kBackground;
}

const ScopeBackground& HistogramBackground() {
  // A row holds 771 x 4 = 3084 bytes of pixels and 228 of padding, so step by the stride, not the
  // width.
  static constexpr ScopeBackground kBackground{kestrova_histogram_background, 771, 669, 3312,
                                               "HISTOGRAM_BACKGROUND"};
  return kBackground;
}
