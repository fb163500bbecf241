/*
 * Builds the two raw icon files into the library's data through the assembler and hands each out
 * through a static descriptor.
 */
#include "effects/color/warning_icons.h"

#include "effects/color/embedded_bitmap.h"

// The generator's output (see warning_icon_generator.cc).
asm(KESTROVA_EMBED_BITMAP("kestrova_max_warn_icon", KESTROVA_WARNING_ICON_DIR "/max_warn_icon.bin")
        KESTROVA_EMBED_BITMAP("kestrova_min_warn_icon",
                              KESTROVA_WARNING_ICON_DIR "/min_warn_icon.bin"));

extern "C" {
extern const uint8_t kestrova_max_warn_icon[];
extern const uint8_t kestrova_min_warn_icon[];
}

const ScopeBackground& MaxWarnIcon() {
  // The symbol carries no size, so these must match the file: 284 pixels of 4 bytes give 1136 a
  // row.
  static constexpr ScopeBackground kIcon{kestrova_max_warn_icon, 284, 284, 1136, "MAX_WARN_ICON"};
  return kIcon;
}

const ScopeBackground& MinWarnIcon() {
  static constexpr ScopeBackground kIcon{kestrova_min_warn_icon, 284, 284, 1136, "MIN_WARN_ICON"};
  return kIcon;
}
