/*
 * Holds the definition text and presets of a composite with two mask entries, handed to the base
 * class through kTables. Both entries have the same layout, except that the second one's effect
 * list starts with a Touch Up. Its Detail Enhancer is therefore effect 1 in the mapping targets,
 * where the first entry's is effect 0. The public parameters include four of type 5 that open and
 * close the Highlights and Shadows groups; they have no mappings but take an index each, so the
 * header's enum has to count them too.
 */
#include "overlay/detail_by_luma.h"

namespace {

// Mask 0 sharpens the highlights and mask 1, after a cleaning Touch Up, the shadows; each
// keeps its result where its Luma Key's mask, inverted by the entry, lets it through. The
// highlights' threshold runs against its slider.
constexpr char kDefinition[] = R"xml(<?xml version="1.0" standalone="no" ?>
<!-- Overlay Params -->
<OverlayFilter>
  <EffectMasks>
    <EffectMask>
      <parameter type="11">
        <parameter LibraryName="Zorvane Kestrova" EffectName="Detail Enhancer" Visible="1">
          <parameter type="2" value="0" />
          <parameter type="2" value="0" />
        </parameter>
      </parameter>
      <parameter type="1" value="1" />
      <parameter type="7" value="" />
      <parameter type="4" value="1" />
      <parameter type="11">
        <parameter LibraryName="Zorvane Kestrova IV" EffectName="Luma Key" Visible="1">
          <parameter type="2" value="1" />
          <parameter type="2" value="1" />
          <parameter type="2" value="0.2" />
          <parameter type="4" value="1" />
          <parameter type="4" value="0" />
        </parameter>
      </parameter>
      <parameter type="2" value="1" />
      <parameter type="1" value="0" />
      <parameter type="4" value="0" />
    </EffectMask>
    <EffectMask>
      <parameter type="11">
        <parameter LibraryName="Zorvane Kestrova" EffectName="Touch Up" Visible="1">
          <parameter type="2" value="0.2" />
        </parameter>
        <parameter LibraryName="Zorvane Kestrova" EffectName="Detail Enhancer" Visible="1">
          <parameter type="2" value="0" />
          <parameter type="2" value="0" />
        </parameter>
      </parameter>
      <parameter type="1" value="1" />
      <parameter type="7" value="" />
      <parameter type="4" value="1" />
      <parameter type="11">
        <parameter LibraryName="Zorvane Kestrova IV" EffectName="Luma Key" Visible="1">
          <parameter type="2" value="1" />
          <parameter type="2" value="1" />
          <parameter type="2" value="0.2" />
          <parameter type="4" value="0" />
          <parameter type="4" value="0" />
        </parameter>
      </parameter>
      <parameter type="2" value="1" />
      <parameter type="1" value="0" />
      <parameter type="4" value="0" />
    </EffectMask>
  </EffectMasks>
  <Parameters>
    <parameter name="Highlights" type="5" end="0" xPos="0" yPos="0" width="0" height="30" />
    <parameter name="Strength" type="2" min="0" max="100" value="0" xPos="11" yPos="15" width="66" height="30">
      <mapping target="mask/0/effectlist/0/effect/0/2/1" min="0" max="1" />
    </parameter>
    <parameter name="Halo" type="2" min="0" max="100" value="0" xPos="72" yPos="15" width="66" height="30">
      <mapping target="mask/0/effectlist/0/effect/0/2/0" min="0" max="1" />
    </parameter>
    <parameter name="Threshold" type="2" min="0" max="100" value="0.45" xPos="132" yPos="15" width="66" height="30">
      <mapping target="mask/0/effectlist/4/effect/0/2/0" min="1" max="0" />
    </parameter>
    <parameter name="Highlights" type="5" end="1" xPos="0" yPos="0" width="253" height="105" />
    <parameter name="Shadows" type="5" end="0" xPos="0" yPos="90" width="0" height="30" />
    <parameter name="Strength" type="2" min="0" max="100" value="0" xPos="11" yPos="125" width="66" height="30">
      <mapping target="mask/1/effectlist/0/effect/1/2/1" min="0" max="1" />
    </parameter>
    <parameter name="Halo" type="2" min="0" max="100" value="0" xPos="72" yPos="125" width="66" height="30">
      <mapping target="mask/1/effectlist/0/effect/1/2/0" min="0" max="1" />
    </parameter>
    <parameter name="Threshold" type="2" min="0" max="100" value="0.25" xPos="132" yPos="125" width="66" height="30">
      <mapping target="mask/1/effectlist/4/effect/0/2/0" min="0" max="1" />
    </parameter>
    <parameter name="Cleanup" type="2" min="0" max="100" value="0" xPos="193" yPos="125" width="66" height="30">
      <mapping target="mask/1/effectlist/0/effect/0/2/0" min="0" max="1" />
    </parameter>
    <parameter name="Shadows" type="5" end="1" xPos="0" yPos="110" width="253" height="105" />
    <parameter name="Show Mask" type="1" choices="None;Highlight Mask;Shadow Mask" value="0" xPos="0" yPos="220" width="126" height="24">
      <mapping target="mask/0/4/7">
        <preset type="4" value="0" />
        <preset type="4" value="1" />
        <preset type="4" value="0" />
      </mapping>
      <mapping target="mask/1/4/7">
        <preset type="4" value="0" />
        <preset type="4" value="0" />
        <preset type="4" value="1" />
      </mapping>
    </parameter>
  </Parameters>
</OverlayFilter>)xml";

// Matched to kPresetRows by position alone: "Fat Crossover" is name 6 and takes row 6, so both
// arrays have to be edited together.
constexpr const char* kPresetNames[] = {
    "Clean Mids",    "Crisp the Highs",   "Crisp the Lows", "Crispen",
    "Define Clouds", "Define Darks",      "Fat Crossover",  "Reset to None",
    "Silky Lows",    "Smooth Definition", "Strong Shadows",
};

// Strength stands before halo, as in the public parameters. The Detail Enhancer takes them the
// other way round, and the mapping targets make the switch: Strength goes to its parameter 1, Halo
// to its parameter 0.
struct PresetRow {
  float high_strength, high_halo, high_threshold;
  float low_strength, low_halo, low_threshold, cleanup;
  // The index of a choice, not a flag. Both mappings of "Show Mask" list one value per choice:
  // choice 1 has 1 for mask 0 and 0 for mask 1, choice 2 the reverse, and choice 0 has 0 for both.
  int32_t show_mask;
};

// Row 7, "Reset to None", repeats the defaults of the definition text: strengths, halos and
// cleanup at 0, thresholds at 0.45 and 0.25, no mask shown. A change to those defaults has to be
// made here as well.
constexpr PresetRow kPresetRows[] = {
    {0.75f, 0.0f, 0.45f, 0.75f, 0.0f, 0.2f, 0.1f, kLumaShowNone},
    {0.5f, 0.25f, 0.5f, 0.0f, 0.0f, 0.25f, 0.0f, kLumaShowNone},
    {0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.3f, 0.0f, kLumaShowNone},
    {0.75f, 0.0f, 0.35f, 0.5f, 0.0f, 0.25f, 0.0f, kLumaShowNone},
    {0.8f, 0.1f, 0.45f, 0.0f, 0.0f, 0.25f, 0.0f, kLumaShowNone},
    {0.0f, 0.0f, 0.45f, 0.75f, 0.0f, 0.25f, 0.1f, kLumaShowNone},
    {0.32f, 0.0f, 1.0f, 0.46f, 0.0f, 1.0f, 0.25f, kLumaShowNone},
    {0.0f, 0.0f, 0.45f, 0.0f, 0.0f, 0.25f, 0.0f, kLumaShowNone},
    {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.3f, 0.25f, kLumaShowNone},
    {0.0f, 0.0f, 0.0f, 0.75f, 0.0f, 1.0f, 0.15f, kLumaShowNone},
    {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.25f, 0.0f, kLumaShowNone},
};

// Twelve slots per row, the group markers included: Cleanup of preset 2 is slot 2 x 12 + 9 = 33.
constexpr auto kPresets = effect_shell::MakePresetTable<kDetailbyLumaParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      // Filling starts at slot 1, because slot 0 is the marker that opens the Highlights group.
      // The lambda writes none of the four marker slots.
      slot[kLumaHighlightsStrength] = SliderValue(row.high_strength);
      slot[kLumaHighlightsHalo] = SliderValue(row.high_halo);
      // Stored as the slider stands. The reversal lies in the mapping, whose min is 1 and max 0,
      // so turning the value around here as well would cancel it.
      slot[kLumaHighlightsThreshold] = SliderValue(row.high_threshold);
      // Goes from slot 3 to slot 6, past the markers that close Highlights and open Shadows.
      slot[kLumaShadowsStrength] = SliderValue(row.low_strength);
      slot[kLumaShadowsHalo] = SliderValue(row.low_halo);
      slot[kLumaShadowsThreshold] = SliderValue(row.low_threshold);
      // Drives the Touch Up at the head of the second entry's list, not the Detail Enhancer that
      // the other shadow sliders of strength and halo reach.
      slot[kLumaShadowsCleanup] = SliderValue(row.cleanup);
      // The public parameter has type 1, a choice, though the entry values its mappings set have
      // type 4.
      slot[kLumaShowMask] = ChoiceValue(row.show_mask);
    });

}  // namespace

// Parameter count and preset table have to come from the same enum, since a preset value is found
// at preset x params + parameter.
const CompositeTables CDetailbyLuma::kTables = {
    effect_identity::kDetailbyLuma.name,
    kDefinition,
    kPresetNames,
    kDetailbyLumaParams,
    kPresets.values,
};
