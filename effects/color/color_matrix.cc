/*
 * Builds one colour transform from products of simple matrices. A colour is a row vector on the
 * left, so a pre-multiplied matrix acts before what target already holds and a post-multiplied one
 * after it. The hue turn chains such products, and ColorTwistOf reorders the finished matrix by
 * output channel.
 */
#include "effects/color/color_matrix.h"

#include <cmath>

namespace {

constexpr float kLuminance[3] = {0.3086f, 0.6094f, 0.0820f};
constexpr float kRadiansPerDegree = 0.017453292f;

// a . b into out, columns 0 to 3; column 4 from keep.
ColorMatrix Product(const ColorMatrix& a, const ColorMatrix& b, const ColorMatrix& keep) {
  // Built apart from the inputs, because callers pass target both as a factor and as keep.
  ColorMatrix out = keep;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      // Offsets travel through row 4: an offset of 10 in a, then a scale of 2 in b, gives 20; b's
      // own offsets enter through a.m[4][4] = 1.
      for (int k = 0; k < 5; ++k) sum += a.m[i][k] * b.m[k][j];
      out.m[i][j] = sum;
    }
  return out;
}

}  // namespace

ColorMatrix IdentityColorMatrix() {
  ColorMatrix out{};
  for (int i = 0; i < 5; ++i) out.m[i][i] = 1.0f;
  return out;
}

void PreMultiplyColorMatrix(ColorMatrix& target, const ColorMatrix& x) {
  target = Product(x, target, target);
}

void PostMultiplyColorMatrix(ColorMatrix& target, const ColorMatrix& x) {
  target = Product(target, x, target);
}

ColorMatrix OffsetColorMatrix(float v) {
  ColorMatrix out = IdentityColorMatrix();
  for (int j = 0; j < 3; ++j) out.m[4][j] = v;
  return out;
}

ColorMatrix ScaleColorMatrix(float k) {
  ColorMatrix out = IdentityColorMatrix();
  for (int i = 0; i < 3; ++i) out.m[i][i] = k;
  return out;
}

ColorMatrix SaturateColorMatrix(float s) {
  ColorMatrix out = IdentityColorMatrix();
  // The weights add up to 1, so every column does too and greys keep their value at any s; 0 makes
  // the three outputs equal, 1 gives the identity.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out.m[i][j] = kLuminance[i] * (1.0f - s) + (i == j ? s : 0.0f);
  return out;
}

ColorMatrix RotateColorMatrix(float degrees, int a, int b) {
  const float theta = degrees * kRadiansPerDegree;
  const float c = std::cos(theta), s = std::sin(theta);
  ColorMatrix out = IdentityColorMatrix();
  out.m[a][a] = c;
  out.m[b][b] = c;
  out.m[b][a] = s;
  out.m[a][b] = -s;
  return out;
}

ColorMatrix ShearColorMatrix(float z) {
  ColorMatrix out = IdentityColorMatrix();
  out.m[1][0] = z;
  return out;
}

void TransformColorPoint(const ColorMatrix& matrix, const float p[4], float out[4]) {
  for (int i = 0; i < 4; ++i) {
    float sum = 0.0f;
    // out must not overlap p, whose components are all read again for each output.
    for (int j = 0; j < 4; ++j) sum += p[j] * matrix.m[j][i];
    out[i] = sum + matrix.m[4][i];
  }
}

// The grey axis is turned onto channel 2 (45 degrees in the 0-1 plane, then 35 in the
// 0-2 plane), a shear levels the luminance plane, the hue turns about channel 2, and the
// shear and the two turns are undone.
void HueRotateColorMatrix(ColorMatrix& target, float degrees) {
  ColorMatrix p = IdentityColorMatrix();
  ColorMatrix q = IdentityColorMatrix();
  PostMultiplyColorMatrix(p, RotateColorMatrix(45.0f, 1, 0));
  PreMultiplyColorMatrix(p, RotateColorMatrix(-35.0f, 0, 2));
  const float white[4] = {kLuminance[2], kLuminance[1], kLuminance[0], 1.0f};
  float turned[4];
  TransformColorPoint(p, white, turned);
  const float z = turned[0] / turned[2];
  PreMultiplyColorMatrix(p, ShearColorMatrix(z));
  // q undoes p step by step in reverse order, so the two are inverses.
  PostMultiplyColorMatrix(q, ShearColorMatrix(-z));
  PreMultiplyColorMatrix(q, RotateColorMatrix(35.0f, 0, 2));
  PreMultiplyColorMatrix(q, RotateColorMatrix(-45.0f, 1, 0));
  // target ends as q . turn . p . target; at 0 degrees q and p cancel and it stays the same up to
  // rounding.
  PreMultiplyColorMatrix(target, p);
  PreMultiplyColorMatrix(target, RotateColorMatrix(degrees, 2, 1));
  PreMultiplyColorMatrix(target, q);
}

void ColorTwistOf(const ColorMatrix& matrix, float t[3][4]) {
  for (int i = 0; i < 3; ++i) {
    // Row 3, alpha's share in the colours, is dropped.
    for (int j = 0; j < 3; ++j) t[i][j] = matrix.m[j][i];
    t[i][3] = matrix.m[4][i];
  }
}
