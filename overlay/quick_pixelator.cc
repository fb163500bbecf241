/*
 * Supplies the constant data behind one composite: an XML definition of its inner effects and a
 * preset table laid out by public parameter index. In the XML, each mapping target is a path whose
 * last two numbers are the inner parameter's type and index, so "effect/0/2/3" means effect 0, a
 * type 2 slider, index 3. The public Parameters stand in the order of the QuickPixelatorParam
 * enum, and the presets rely on that order too. One public slider may drive several inner ones:
 * Range at 0.25 gives 0.25 * 0.59 = 0.1475 and 0.25 * 0.495 = 0.12375.
 */
#include "overlay/quick_pixelator.h"

namespace {

// The Pixelator covers the whole frame with its centre a hair off the middle; the mask
// chain decides where its blocks show.
constexpr char kDefinition[] = R"xml(<?xml version="1.0" standalone="no" ?>
<!-- Overlay Params -->
<OverlayFilter>
  <EffectMasks>
    <EffectMask>
      <parameter type="11">
        <parameter LibraryName="Zorvane Kestrova" EffectName="Pixelator" Visible="1">
          <parameter type="0" x="0.50005" y="0.49995" />
          <parameter type="2" value="1" />
          <parameter type="2" value="1" />
          <parameter type="2" value="0.48" />
        </parameter>
      </parameter>
      <parameter type="1" value="1" />
      <parameter type="7" value="" />
      <parameter type="4" value="0" />
      <parameter type="11">
        <parameter LibraryName="Zorvane Kestrova II" EffectName="Chroma Key" Visible="1">
          <parameter type="3" value="14281727" />
          <parameter type="2" value="0" />
          <parameter type="2" value="0" />
          <parameter type="2" value="0" />
          <parameter type="2" value="0.36" />
          <parameter type="2" value="1" />
          <parameter type="4" value="0" />
        </parameter>
        <parameter LibraryName="Zorvane Kestrova V" EffectName="Alpha Processor" Visible="1">
          <parameter type="2" value="0" />
          <parameter type="2" value="0" />
          <parameter type="4" value="1" />
          <parameter type="4" value="0" />
          <parameter type="4" value="0" />
        </parameter>
        <parameter LibraryName="Zorvane Kestrova VI" EffectName="Garbage Matte" Visible="1">
          <parameter type="5" />
          <parameter type="0" x="0" y="0" />
          <parameter type="0" x="1" y="0" />
          <parameter type="0" x="0" y="1" />
          <parameter type="0" x="1" y="1" />
          <parameter type="2" value="0" />
          <parameter type="2" value="0" />
          <parameter type="4" value="0" />
          <parameter type="4" value="0" />
          <parameter type="5" />
        </parameter>
      </parameter>
      <parameter type="2" value="1" />
      <parameter type="1" value="0" />
      <parameter type="4" value="0" />
    </EffectMask>
  </EffectMasks>
  <Parameters>
    <parameter name="Pixelate Color" type="5" end="0" xPos="0" yPos="0" width="300" height="100" />
    <parameter name="Color" type="3" value="8429009" xPos="11" yPos="15" width="66" height="30">
      <mapping target="mask/0/effectlist/4/effect/0/3/0" />
    </parameter>
    <parameter name="Range" type="2" min="0" max="100" value="0.25" xPos="72" yPos="15" width="66" height="30">
      <mapping target="mask/0/effectlist/4/effect/0/2/1" min="0" max="0.59" />
      <mapping target="mask/0/effectlist/4/effect/0/2/2" min="0" max="0.495" />
    </parameter>
    <parameter name="Block Size" type="2" min="0" max="100" value="0.25" xPos="132" yPos="15" width="66" height="30">
      <mapping target="mask/0/effectlist/0/effect/0/2/3" min="0.07" max="0.48" />
    </parameter>
    <parameter name="Pixelate Color" type="5" end="1" xPos="0" yPos="0" width="220" height="110" />
    <parameter name="4-point Region Mask" type="5" end="0" xPos="0" yPos="0" width="0" height="30" />
    <parameter name="Top Left" type="0" x="0" y="0" xPos="11" yPos="130" width="198" height="30">
      <mapping target="mask/0/effectlist/4/effect/2/0/1" />
    </parameter>
    <parameter name="Top Right" type="0" x="1" y="0" xPos="198" yPos="130" width="198" height="30">
      <mapping target="mask/0/effectlist/4/effect/2/0/2" />
    </parameter>
    <parameter name="Bottom Left" type="0" x="0" y="1" xPos="11" yPos="215" width="198" height="30">
      <mapping target="mask/0/effectlist/4/effect/2/0/3" />
    </parameter>
    <parameter name="Bottom Right" type="0" x="1" y="1" xPos="198" yPos="215" width="198" height="30">
      <mapping target="mask/0/effectlist/4/effect/2/0/4" />
    </parameter>
    <parameter name="Curve" type="2" min="0" max="100" value="0" xPos="11" yPos="300" width="66" height="30">
      <mapping target="mask/0/effectlist/4/effect/2/2/5" min="0" max="1" />
    </parameter>
    <parameter name="Feather" type="2" min="0" max="100" value="0" xPos="72" yPos="300" width="66" height="30">
      <mapping target="mask/0/effectlist/4/effect/2/2/6" min="0" max="1" />
    </parameter>
    <parameter name="Invert" type="4" value="0" xPos="132" yPos="300" width="132" height="10">
      <mapping target="mask/0/effectlist/4/effect/2/4/7" />
    </parameter>
    <parameter name="4-point Region Mask" type="5" end="1" xPos="0" yPos="115" width="385" height="280" />
  </Parameters>
</OverlayFilter>)xml";

// Names and rows are matched by position, so name i must describe row i of kPresetRows; insert,
// remove or reorder in both lists together.
constexpr const char* kPresetNames[] = {
    "Block Skin",         "Blocky Center",     "Blocky Vignette",
    "Cover the Table",    "Obscure Left Side", "Obscure License Plate",
    "Obscure Right Side", "Reset to None",     "Wall Art Be Gone",
};

// A position as a fraction of the frame, with y growing downwards: the definition puts Top Left at
// 0, 0 and Bottom Left at 0, 1.
struct Corner {
  float x, y;
};

// One preset as a person would write it, before it is spread over parameter slots. The rows are
// initialized by position, so a change in member order silently changes the meaning of the numbers
// in each row.
struct PresetRow {
  uint32_t color;
  // Both are public 0..1 values, taken before the definition's mapping ranges apply. The inner
  // block size is 0.41 * value + 0.07, so 0.01 arrives as 0.0741 and 0 still arrives as 0.07.
  float range, block_size;
  // The order is left to right, then top to bottom, as in the enum. It does not run around the
  // outline, so a clockwise list of points needs its last two swapped.
  Corner top_left, top_right, bottom_left, bottom_right;
  // Their mapping range is 0..1, so these reach the Garbage Matte unchanged.
  float curve, feather;
  bool invert;
};

// The first row repeats the starting values of the definition, where 0x809DD1 is written in
// decimal as 8429009; keep the two in step. The second and third rows share colour, range, region,
// curve and feather, and differ in block size and in invert, which swaps the side of the region
// that is kept.
constexpr PresetRow kPresetRows[] = {
    {0x809DD1, 0.25f, 0.25f, {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, 0, false},
    {0x000000, 1, 0.75f, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}, 1, 0.5f, false},
    {0x000000, 1, 1, {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.9f}, 1, 0.5f, true},
    {0x898989, 1, 0.3f, {0, 0.7f}, {1, 0.7f}, {0, 1}, {1, 1}, 0, 0.18f, false},
    {0x3E3E88, 1, 0.63f, {0, 0}, {0.35f, 0}, {0, 1}, {0.35f, 1}, 0, 0, false},
    {0x000000,
     1,
     0.01f,
     {0.396881f, 0.594437f},
     {0.550003f, 0.555557f},
     {0.409378f, 0.724075f},
     {0.565628f, 0.683334f},
     0,
     0.05f,
     false},
    {0x3E3E88, 1, 0.63f, {0.65f, 0}, {1, 0}, {0.65f, 1}, {1, 1}, 0, 0, false},
    {0xFFFFFF, 0, 0, {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, 0, false},
    {0x000000,
     1,
     0.17f,
     {0.275f, 0.033333f},
     {0.452083f, 0.116667f},
     {0.273958f, 0.701852f},
     {0.451042f, 0.67963f},
     0,
     0.05f,
     false},
};

// The table is constexpr, so it is built at compile time and the value helpers must be usable
// there. The function fills ten of the fourteen slots; the other four, indices 0, 4, 5 and 13, are
// the begin and end markers of the two parameter groups and have no preset value to set.
constexpr auto kPresets = effect_shell::MakePresetTable<kQuickPixelatorParams>(
    kPresetRows, kPresetNames, [](const PresetRow& row, ParamPayload* slot) {
      // Slots are addressed by enum name rather than by row order, because the group markers shift
      // the indices: colour is the first member of a row but slot 1.
      slot[kPixelateColor] = ColourValue(row.color);
      slot[kPixelateRange] = SliderValue(row.range);
      slot[kPixelateBlockSize] = SliderValue(row.block_size);
      // A corner is a single point parameter, so both coordinates share one slot.
      slot[kPixelateTopLeft] = PointValue(row.top_left.x, row.top_left.y);
      slot[kPixelateTopRight] = PointValue(row.top_right.x, row.top_right.y);
      slot[kPixelateBottomLeft] = PointValue(row.bottom_left.x, row.bottom_left.y);
      slot[kPixelateBottomRight] = PointValue(row.bottom_right.x, row.bottom_right.y);
      slot[kPixelateCurve] = SliderValue(row.curve);
      slot[kPixelateFeather] = SliderValue(row.feather);
      slot[kPixelateInvert] = FlagValue(row.invert);
    });

}  // namespace

// The members are set by position. The parameter count here is also the width of each preset row,
// so a new parameter needs the enum, the definition and the row function changed together.
const CompositeTables CQuickPixelator::kTables = {
    effect_identity::kQuickPixelator.name,
    kDefinition,
    kPresetNames,
    kQuickPixelatorParams,
    kPresets.values,
};
