/*
 * Holds the data of one composite effect: a definition text with one mask entry, its public
 * parameters and its presets, handed to the base class through kTables. A mapping target addresses
 * a value by position: mask/0/effectlist/4/effect/0/2/1 is mask 0, its value 4, the first effect
 * there and that effect's parameter 1, of type 2. Moving a value within the text therefore means
 * changing the targets that point at it. The public parameters must stay in the order of the
 * header's enum, because preset slots are filled by those constants.
 */
#include "overlay/detail_by_chroma.h"

namespace {

// The Chroma Key's mask is where the colour is not (its key makes the colour
// transparent), so the public "Invert" reaches the entry turned around: checked, the
// sharpened picture is kept away from the colour.
constexpr char kDefinition[] = R"xml(<?xml version="1.0" standalone="no" ?>
<!-- Overlay Params -->
<OverlayFilter>
  <EffectMasks>
    <EffectMask>
      <parameter type="11">
        <parameter LibraryName="Zorvane Kestrova" EffectName="Detail Enhancer" Visible="1">
          <parameter type="2" value="0.91" />
          <parameter type="2" value="1" />
        </parameter>
      </parameter>
      <parameter type="1" value="1" />
      <parameter type="7" value="" />
      <parameter type="4" value="0" />
      <parameter type="11">
        <parameter LibraryName="Zorvane Kestrova II" EffectName="Chroma Key" Visible="1">
          <parameter type="3" value="8697584" />
          <parameter type="2" value="1" />
          <parameter type="2" value="0.565" />
          <parameter type="2" value="0" />
          <parameter type="2" value="0.245" />
          <parameter type="2" value="0.21" />
          <parameter type="4" value="0" />
        </parameter>
      </parameter>
      <parameter type="2" value="1" />
      <parameter type="1" value="0" />
      <parameter type="4" value="0" />
    </EffectMask>
  </EffectMasks>
  <Parameters>
    <parameter name="Color" type="3" value="6318232" xPos="0" yPos="0" width="66" height="30">
      <mapping target="mask/0/effectlist/4/effect/0/3/0" />
    </parameter>
    <parameter name="Range" type="2" min="0" max="100" value="0.41" xPos="66" yPos="0" width="66" height="30">
      <mapping target="mask/0/effectlist/4/effect/0/2/1" min="0" max="1" />
      <mapping target="mask/0/effectlist/4/effect/0/2/2" min="0" max="0.565" />
    </parameter>
    <parameter name="Invert" type="4" value="1" xPos="0" yPos="90" width="132" height="10">
      <mapping target="mask/0/4/3" invert="1" />
    </parameter>
    <parameter name="Show Mask" type="4" value="0" xPos="0" yPos="112" width="132" height="10">
      <mapping target="mask/0/4/7" />
    </parameter>
    <parameter name="Strength" type="2" min="0" max="100" value="0.4" xPos="0" yPos="140" width="66" height="30">
      <mapping target="mask/0/effectlist/0/effect/0/2/1" min="0" max="1" />
    </parameter>
    <parameter name="Definition" type="2" min="0" max="100" value="0.25" xPos="66" yPos="140" width="66" height="30">
      <mapping target="mask/0/effectlist/0/effect/0/2/0" min="0" max="1" />
    </parameter>
  </Parameters>
</OverlayFilter>)xml";

// Name n belongs to row n of kPresetRows, so a preset is added, removed or moved in both arrays
// together.
constexpr const char* kPresetNames[] = {
    "Avoid Skin",    "Better Blue Contrast", "Better Contrast", "Crisp Reds",
    "Crispy Greens", "Detail Greens",        "Detail Skin",     "Gritty Skin",
    "Pump Up Blues", "Pump Up Greens",       "Reset to None",
};

// Slider fields use the 0 to 1 scale of the text's value attributes, not the 0 to 100 of its min
// and max.
struct PresetRow {
  uint32_t color;
  float range;
  bool invert, show_mask;
  float strength, definition;
};

// The first row repeats the defaults of the definition text: 0x606898 is Color's 6318232, then
// come 0.41, 1, 0, 0.4 and 0.25.
constexpr PresetRow kPresetRows[] = {
    {0x606898, 0.41f, true, false, 0.4f, 0.25f},  {0x7C663C, 0.46f, false, false, 0.3f, 1.0f},
    {0x4F558A, 0.83f, false, false, 0.19f, 1.0f}, {0x4943D0, 0.58f, false, false, 0.14f, 1.0f},
    {0x488174, 0.46f, false, false, 0.25f, 1.0f}, {0x149089, 0.58f, false, false, 0.5f, 0.0f},
    {0x7B94C4, 0.45f, false, false, 0.5f, 0.0f},  {0x83A9D9, 0.4f, false, false, 1.0f, 0.31f},
    {0xAA8167, 0.49f, false, false, 0.5f, 0.75f}, {0x149089, 0.58f, false, false, 0.5f, 0.5f},
    {0x5C6B9C, 0.5f, false, false, 0.0f, 0.0f},
};

// Six slots per row, one row after another: Strength of preset 3 is slot 3 x 6 + 4 = 22.
constexpr auto kPresets = effect_shell::MakePresetTable<kDetailbyChromaParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      // The kind of value has to fit the parameter's type in the text: colour for 3, slider for 2,
      // flag for 4.
      slot[kChromaColor] = ColourValue(row.color);
      slot[kChromaRange] = SliderValue(row.range);
      slot[kChromaInvert] = FlagValue(row.invert);
      slot[kChromaShowMask] = FlagValue(row.show_mask);
      slot[kChromaStrength] = SliderValue(row.strength);
      slot[kChromaDefinition] = SliderValue(row.definition);
    });

}  // namespace

// The members point into the constants above, which have static storage and so outlive every
// effect.
const CompositeTables CSelectiveDetail::kTables = {
    effect_identity::kSelectiveDetail.name,
    kDefinition,
    kPresetNames,
    kDetailbyChromaParams,
    kPresets.values,
};
