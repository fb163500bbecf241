/*
 * Renders the scopes into a GPU texture, with the per-pixel counting and dot plotting done on the
 * CPU. For vectorscopes and waveforms, pixels or position codes are read back, plotted into a grey
 * image and uploaded again; for the histogram only the counts are uploaded and a shader draws the
 * bars. The graticule is then composited over the plot, using work textures so that no pass reads
 * the texture it draws into. Textures and programs belong to local objects, so every early return
 * gives them back to the host.
 */
#include "effects/color/video_scope_gpu.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "effects/color/scope_backgrounds.h"
#include "effects/color/scope_panel.h"
#include "effects/color/scope_pixels.h"
#include "effects/color/scope_plots.h"
#include "effects/color/scope_programs.h"
#include "gpu/gpu_pass_helper.h"
#include "imageops/image_copies.h"

namespace {

// A texture of the helper's host, given back when it goes.
class ScopeTexture {
 public:
  explicit ScopeTexture(GPUHelper& helper) : helper_(helper) {}
  ~ScopeTexture() {
    // The helper is used here, so it has to outlive this object.
    if (frame_.texture != nullptr) helper_.ReleaseTexture(&frame_);
  }
  ScopeTexture(const ScopeTexture&) = delete;
  ScopeTexture& operator=(const ScopeTexture&) = delete;

  // Without pixels this only makes a texture to render into. An object is made once: nothing here
  // gives back an earlier texture before the frame is filled again.
  bool Make(int32_t width, int32_t height, uint32_t format, const void* pixels = nullptr,
            int32_t stride = 0) {
    return helper_.CreateTexture(&frame_, width, height, format, pixels, stride);
  }
  bool Make(const ImageBuffer& image) {
    return Make(image.width, image.height, image.format, image.data, image.stride);
  }
  bool MakeBackground(const ScopeBackground& background) {
    return helper_.CreateNamedTexture(&frame_, background.texture_name, background.width,
                                      background.height, kFormatBGRA8, background.pixels,
                                      background.stride);
  }
  // Doing nothing without a texture lets callers set filters without first checking whether Make
  // succeeded.
  void SetFilter(uint32_t filter) {
    if (frame_.texture != nullptr) frame_.texture->SetFilter(filter);
  }
  bool ok() const { return frame_.texture != nullptr; }
  GPUFrame& frame() { return frame_; }

 private:
  GPUHelper& helper_;
  // Zeroed, so that the texture pointer is null until something is made; ok(), SetFilter and the
  // destructor rely on that.
  GPUFrame frame_{};
};

bool IsFloatSource(const GPUFrame& frame) {
  return frame.format == kFormatBGRAF || frame.format == kFormatARGBF;
}

// The frame's region read into a new image in format 0 (8-bit) or 3 (float); false, with
// the image empty, when it cannot be allocated or read.
bool ReadBack(GPUHelper& helper, const GPUFrame& frame, bool as_float, MemoryAllocator* allocator,
              ImageBuffer& image) {
  // The order counts: the frame is checked before its size is used, and the image is allocated
  // before its stride and data are handed to the read. A pixel takes 16 bytes as four floats or 4
  // bytes as four 8-bit channels.
  if (!GPUPassHelper::IsUsable(&frame) ||
      !image.Allocate(frame.width, frame.height, as_float ? 16 : 4, allocator,
                      as_float ? kFormatBGRAF : kFormatBGRA8, 0) ||
      !helper.ReadTexture(&frame, frame.width, frame.height, image.stride, image.data)) {
    image.Release();
    return false;
  }
  return true;
}

// Binds the target and clears it to the colour.
void BindAndClear(GPUHelper& helper, GPUFrame& target, float grey, float alpha) {
  // The target stays bound afterwards, and callers draw into it without binding it again.
  helper.SetRenderTarget(&target);
  glClearColor(grey, grey, grey, alpha);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The 0x34 of kScopeGrey as a fraction, so cleared textures match the grey of the plot images.
constexpr float kGrey = 52.0f / 255.0f;

void DisableBlending(GPUHelper& helper) {
  // The composite program works out the blend in its shader, so fixed blending on top would apply
  // alpha twice. The host may have no blend context.
  if (IGLContext* blend = helper.blend_context(); blend != nullptr) blend->Disable(GL_BLEND);
}

// The dots of the colour vectorscopes from the position codes (blue byte: vertical, green
// byte: horizontal) and, for VectorColor, the colour image of the same size.
template <class Sample>
void PlotEncodedVectorDots(ImageBuffer& dots, const ImageBuffer& codes, const ImageBuffer* colours,
                           ScopeType type) {
  // Only the area both images share is walked, so neither row is read past its end.
  const int32_t width = colours != nullptr ? std::min(codes.width, colours->width) : codes.width;
  const int32_t height =
      colours != nullptr ? std::min(codes.height, colours->height) : codes.height;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* c = codes.Row(y);
    const Sample* p =
        colours != nullptr ? reinterpret_cast<const Sample*>(colours->Row(y)) : nullptr;
    for (int32_t x = 0; x < width; ++x, c += 4) {
      // Codes 0..255 land on 13..212, inside the 225 x 225 image, so no bounds check is needed.
      // Pure blue has the codes 106 (vertical) and 217 (horizontal): -21 * 200 / 255 truncates to
      // -16 and 90 * 200 / 255 to 70, which gives row 96 and column 182.
      const int32_t row = kDotCentre + (c[0] - 127) * 200 / 255;
      const int32_t column = kDotCentre + (c[1] - 127) * 200 / 255;
      uint8_t* dot = dots.Row(row) + 4 * column;
      if (type == ScopeType::VectorClassic || p == nullptr) {
        PlotWhiteDot(dot);
      } else {
        // Four samples per pixel in the order blue, green, red, alpha. Sample has to match the
        // format the colours were read back in, or the pixel step is wrong.
        const Sample* q = p + 4 * x;
        PlotBrighterDot(dot, scope::ColourByte(q[2]), scope::ColourByte(q[1]),
                        scope::ColourByte(q[0]));
      }
    }
  }
}

// A dot coordinate from a float offset, held inside the dot image.
int32_t DotCoordinate(float offset) {
  // Saturation passes 1 when a float colour has a negative channel: a maximum of 1 and a minimum
  // of -1 give 2, a radius of 200 and an offset of up to 200. 112 + 200 = 312 is held to 224, the
  // last row or column.
  return static_cast<int32_t>(
      scope::Held(static_cast<float>(kDotCentre) + offset, 0.0f, kDotImageSize - 1));
}

// The saturation dots from the read-back of VectorSatCoordsProgram's output.
void PlotSaturationCodes(ImageBuffer& dots, const ImageBuffer& codes) {
  for (int32_t y = 0; y < codes.height; ++y) {
    const auto* f = reinterpret_cast<const float*>(codes.Row(y));
    for (int32_t x = 0; x < codes.width; ++x, f += 4) {
      // Floats come back as blue, green, red, alpha, so f[0] is the packed R + 256 G, f[1] is B,
      // f[2] the horizontal and f[3] the vertical offset. R = 200 and G = 100 arrive as 25800,
      // whose low byte is 200 and high byte 100.
      const auto rg = static_cast<uint32_t>(scope::Held(f[0], 0.0f, 65535.0f));
      const auto b = static_cast<uint32_t>(scope::Held(f[1], 0.0f, 255.0f));
      uint8_t* dot = dots.Row(DotCoordinate(f[3])) + 4 * DotCoordinate(f[2]);
      PlotBrighterDot(dot, static_cast<uint8_t>(rg & 0xFF), static_cast<uint8_t>(rg >> 8 & 0xFF),
                      static_cast<uint8_t>(b));
    }
  }
}

// The dot image of a vectorscope from the source, through the coordinate programs.
void PlotVectorDotsGPU(GPUHelper& helper, const GPUFrame& source, MemoryAllocator* allocator,
                       ScopeType type, VectorSatCoordsProgram& sat_program,
                       VectorCoordsProgram& coords_program, ImageBuffer& dots) {
  // Any return from here on before plotting leaves the dot image as it came in, and the caller
  // goes on with it.
  ScopeTexture coded(helper);
  const bool saturation = type == ScopeType::VectorSat;
  // One texel per source pixel. The saturation codes need a float target, since their offsets can
  // be negative and the packed colour reaches 65535.
  if (!coded.Make(source.width, source.height, saturation ? kFormatBGRAF : kFormatBGRA8)) return;
  helper.SetRenderTarget(&coded.frame());
  ImageBuffer codes;
  if (saturation) {
    if (!sat_program.Begin()) return;
    // About one full turn, negative so that the angle runs backwards as hue grows. With a factor
    // of 200 full saturation has radius 100: pure blue (hue 0) lands at column 212, row 112, and
    // pure green (hue 1/3) at column 62, row 25.
    sat_program.binder().SetFloat("fConvertHue", -6.283f);
    sat_program.binder().SetFloat("fConvertSat", 200.0f);
    helper.DrawQuad(&source);
    helper.set_bound_binder(nullptr);
    if (ReadBack(helper, coded.frame(), true, allocator, codes)) PlotSaturationCodes(dots, codes);
    return;
  }
  if (!coords_program.Begin()) return;
  helper.DrawQuad(&source);
  helper.set_bound_binder(nullptr);
  if (!ReadBack(helper, coded.frame(), false, allocator, codes)) return;
  // White dots need positions only, so the source itself is not read back.
  if (type == ScopeType::VectorClassic) {
    PlotEncodedVectorDots<uint8_t>(dots, codes, nullptr, type);
    return;
  }
  const bool as_float = IsFloatSource(source);
  if (!as_float && source.format != kFormatBGRA8 && source.format != kFormatARGB8) return;
  ImageBuffer colours;
  if (!ReadBack(helper, source, as_float, allocator, colours)) return;
  // The sample type follows the as_float that ReadBack was given.
  if (as_float) {
    PlotEncodedVectorDots<float>(dots, codes, &colours, type);
  } else {
    PlotEncodedVectorDots<uint8_t>(dots, codes, &colours, type);
  }
}

}  // namespace

void RenderWaveformScopeGPU(const GPUFrame* source, GPUFrame* scope, GPUHelper* helper,
                            MemoryAllocator* allocator, ScopeType type, int32_t lower_mark,
                            int32_t upper_mark) {
  if (source == nullptr || scope == nullptr || helper == nullptr) return;
  const bool parade = type == ScopeType::RgbParade;
  // The parade sets three plots side by side, each as wide as the source.
  const int32_t width = parade ? 3 * source->width : source->width;
  ImageBuffer plot;
  if (!scope::AllocateGrey(plot, width, kWaveformPlotRows, allocator)) return;
  // Marks first, as on the CPU, so that the dots go on top of the lines.
  for (const int32_t mark : {lower_mark, upper_mark}) MarkWaveformLevel(plot, mark);
  ImageBuffer picture;
  if (IsFloatSource(*source) || source->format == kFormatBGRA8 || source->format == kFormatARGB8) {
    if (ReadBack(*helper, *source, IsFloatSource(*source), allocator, picture))
      PlotWaveform(plot, picture, type);
  }
  ScopeTexture dots(*helper);
  if (!dots.Make(plot)) return;
  ScopeCompositeProgram composite(*helper);
  if (!composite.ok()) return;
  ScopeTexture background(*helper), a(*helper), b(*helper);
  // Everything that can fail to be created is made before the first clear, so each return up to
  // here leaves the scope untouched.
  if (!background.MakeBackground(WaveformBackground()) ||
      !a.Make(scope->texture_width, scope->texture_height, kFormatBGRA8) ||
      !b.Make(scope->texture_width, scope->texture_height, kFormatBGRA8)) {
    return;
  }
  DisableBlending(*helper);
  BindAndClear(*helper, a.frame(), kGrey, 1.0f);
  background.SetFilter(GL_LINEAR);
  b.SetFilter(GL_LINEAR);
  a.SetFilter(GL_LINEAR);
  const float wt = static_cast<float>(background.frame().texture_width);
  const float ht = static_cast<float>(background.frame().texture_height);
  // Left, bottom, right and top as fractions of the graticule texture. Because they are fractions,
  // the plot lands under the graticule's plot area whatever the size of the scope.
  const float area[4] = {40.0f / wt, 50.0f / ht, 828.0f / wt, 630.0f / ht};
  BindAndClear(*helper, b.frame(), kGrey, 1.0f);
  // The dots go over the plain grey of a into b; outside the area b keeps its own clear colour.
  composite.Draw(dots.frame(), a.frame(), kFormatBGRA8, false, area);
  // The roles change here: b is now read and a drawn into, so the graticule covers the finished
  // plot.
  helper->SetRenderTarget(&a.frame());
  composite.Draw(background.frame(), b.frame(), kFormatBGRA8, source->orientation != 0, nullptr);
  helper->SetRenderTarget(scope);
  GPUPassHelper(helper).DrawCopy(&a.frame(), 0);
}

bool RenderVectorScopeGPU(const GPUFrame* source, GPUFrame* scope, GPUHelper* helper,
                          MemoryAllocator* allocator, ScopeType type, const FrameInfo* info,
                          const float* aspect) {
  if (source == nullptr || scope == nullptr || helper == nullptr) return false;
  ImageBuffer dots;
  if (!scope::AllocateGrey(dots, kDotImageSize, kDotImageSize, allocator)) return false;
  // The programs are made and checked before anything is drawn, so a false up to here means the
  // scope was not touched.
  VectorSatCoordsProgram sat_program(*helper);
  if (!sat_program.ok()) return false;
  VectorCoordsProgram coords_program(*helper);
  if (!coords_program.ok()) return false;
  ScopeCopyProgram copy(*helper);
  if (!copy.ok()) return false;
  ScopeCompositeProgram composite(*helper);
  if (!composite.ok()) return false;
  DisableBlending(*helper);
  if (GPUPassHelper::IsUsable(source))
    PlotVectorDotsGPU(*helper, *source, allocator, type, sat_program, coords_program, dots);

  ScopeTexture dot_texture(*helper);
  // The result is not needed here, since ok() is tested before each use.
  dot_texture.Make(dots);
  ScopeTexture background(*helper);
  const bool made = background.MakeBackground(VectorScopeBackground());
  // Without its texture the square keeps the bitmap's size, so the dots are still shown.
  GPUFrame bg = background.frame();
  if (!made) {
    bg.texture_width = VectorScopeBackground().width;
    bg.texture_height = VectorScopeBackground().height;
    bg.format = kFormatBGRA8;
  }
  // The largest centred square of the graticule is used: a texture of 800 x 600 would give side
  // 600 at x = 100, y = 0.
  const int32_t side = std::min(bg.texture_width, bg.texture_height);
  GPUFrame square = bg;
  square.width = square.height = side;
  square.x = static_cast<int32_t>(std::abs(side - bg.texture_width) * 0.5f);
  square.y = static_cast<int32_t>(std::abs(side - bg.texture_height) * 0.5f);
  const bool whole = info == nullptr || info->field_code == 3;
  // A field gets an even number of rows: 597 becomes 596.
  const int32_t work_height = whole ? side : side & ~1;
  ScopeTexture a(*helper), b(*helper);
  if (side > 0 && work_height > 0) {
    a.Make(side, work_height, bg.format);
    b.Make(side, work_height, bg.format);
  }
  if (dot_texture.ok() && a.ok() && b.ok()) {
    // a serves first as the grey ground under the dots and then as the target of the graticule
    // pass, which reads b.
    BindAndClear(*helper, a.frame(), kGrey, 1.0f);
    dot_texture.SetFilter(GL_LINEAR);
    background.SetFilter(GL_LINEAR);
    helper->SetRenderTarget(&b.frame());
    composite.Draw(dot_texture.frame(), a.frame(), b.frame().format, false, nullptr);
    helper->SetRenderTarget(&a.frame());
    if (background.ok()) composite.Draw(square, b.frame(), a.frame().format, false, nullptr);
  }
  // The scope is cleared even when a work texture is missing, so it never keeps its former picture
  // from here on.
  BindAndClear(*helper, *scope, kGrey, 1.0f);
  if (a.ok() && b.ok() && dot_texture.ok()) {
    const float w = static_cast<float>(scope->texture_width);
    const float h = static_cast<float>(scope->texture_height);
    const float m = std::min(w, h);
    const float factor = aspect != nullptr ? *aspect : 1.0f;
    // Half of the unused width and height goes to each side. For a 400 x 300 scope without an
    // aspect m is 300, so x0 = 100 / 400 * 0.5 = 0.125 and y0 = 0, a centred 300 x 300 square. An
    // aspect of 1.33 widens it to 399.
    const float x0 = std::abs(factor * m - w) / w * 0.5f;
    const float y0 = std::abs(m - h) / h * 0.5f;
    const float rect[4] = {x0, y0, 1.0f - x0, 1.0f - y0};
    a.SetFilter(GL_LINEAR);
    copy.Draw(a.frame(), source->orientation != 0, rect);
  }
  // Tells whether the graticule texture was made, not whether dots were plotted.
  return made;
}

void RenderHistogramScopeGPU(const GPUFrame* source, GPUFrame* scope, GPUHelper* helper,
                             MemoryAllocator* allocator) {
  if (source == nullptr || scope == nullptr || helper == nullptr) return;
  uint32_t counts[4][256] = {};
  int32_t maxima[4] = {};
  ImageBuffer picture;
  // If the read fails, counts and maxima stay 0; the shader draws no bar for a maximum of 0, so
  // the bands appear empty.
  if (ReadBack(*helper, *source, IsFloatSource(*source), allocator, picture)) {
    CountHistogram(picture, counts[0], counts[1], counts[2], counts[3], &maxima[0], &maxima[1],
                   &maxima[2], &maxima[3]);
  }
  // Texel i: blue, green, red and luma counts, so that red, green, blue and alpha read the
  // red, green, blue and luma counts.
  float texels[256][4];
  for (int i = 0; i < 256; ++i) {
    texels[i][0] = static_cast<float>(counts[2][i]);
    texels[i][1] = static_cast<float>(counts[1][i]);
    texels[i][2] = static_cast<float>(counts[0][i]);
    texels[i][3] = static_cast<float>(counts[3][i]);
  }
  ScopeTexture counts_texture(*helper), work(*helper);
  // The counts form a single row, so the stride is the size of the whole array: 256 texels of 16
  // bytes.
  if (!counts_texture.Make(256, 1, kFormatBGRAF, texels, sizeof texels) ||
      !work.Make(scope->texture_width, scope->texture_height, scope->format)) {
    return;
  }
  HistogramDrawProgram draw(*helper);
  if (!draw.ok()) return;
  ScopeCompositeProgram composite(*helper);
  if (!composite.ok()) return;
  DisableBlending(*helper);
  // Each bar has to show the count of one level; linear filtering could mix in its neighbours.
  counts_texture.SetFilter(GL_NEAREST);
  BindAndClear(*helper, work.frame(), kGrey, 1.0f);
  // Begin comes after BindAndClear because it takes the size of the bound target.
  if (draw.Begin()) {
    draw.binder().program()->SetFloat3("vBackgroundColor", kGrey, kGrey, kGrey);
    draw.binder().program()->SetFloat4("vMaxValues", static_cast<float>(maxima[0]),
                                       static_cast<float>(maxima[1]), static_cast<float>(maxima[2]),
                                       static_cast<float>(maxima[3]));
    // Keeps the top 20 rows free. The histogram shader subtracts the same 20 from the target
    // height, so the two numbers have to change together; at 420 rows the quad ends at 400 / 420 =
    // 0.952.
    const float rect[4] = {0.0f, 0.0f, 1.0f,
                           1.0f - 20.0f / static_cast<float>(scope->texture_height)};
    helper->DrawQuad(&counts_texture.frame(), false, rect);
    helper->set_bound_binder(nullptr);
  }
  ScopeTexture background(*helper);
  background.MakeBackground(HistogramBackground());
  background.SetFilter(GL_LINEAR);
  // Unlike the other scopes, this one is cleared to transparent black, which is what remains if
  // the graticule texture could not be made.
  BindAndClear(*helper, *scope, 0.0f, 0.0f);
  if (background.ok())
    composite.Draw(background.frame(), work.frame(), scope->format, source->orientation != 0,
                   nullptr);
  background.SetFilter(GL_NEAREST);
}
