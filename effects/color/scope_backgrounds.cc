#include "effects/color/scope_backgrounds.h"

// The generator's output (see scope_background_generator.cc), included by the assembler
// as it lies, so the pictures are stored once and never copied.
#define KESTROVA_SCOPE_BACKGROUND(symbol, file)   \
  ".pushsection .rodata\n"                        \
  ".balign 64\n"                                  \
  ".globl " symbol                                \
  "\n"                                            \
  ".hidden " symbol "\n" symbol                   \
  ":\n"                                           \
  ".incbin \"" KESTROVA_SCOPE_BACKGROUND_DIR file \
  "\"\n"                                          \
  ".popsection\n"

asm(KESTROVA_SCOPE_BACKGROUND("kestrova_waveform_background", "/waveform_background.bin")
        KESTROVA_SCOPE_BACKGROUND("kestrova_vector_scope_background",
                                  "/vector_scope_background.bin")
            KESTROVA_SCOPE_BACKGROUND("kestrova_histogram_background",
                                      "/histogram_background.bin"));
#undef KESTROVA_SCOPE_BACKGROUND

extern "C" {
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
  static constexpr ScopeBackground kBackground{kestrova_histogram_background, 771, 669, 3312,
                                               "HISTOGRAM_BACKGROUND"};
  return kBackground;
}
