#pragma once
// A 5 x 5 colour matrix in row-vector form, as the colour correction builds it: a colour
// (c0, c1, c2) becomes out_j = c0 M[0][j] + c1 M[1][j] + c2 M[2][j] + M[4][j], so row i
// holds what input channel i gives each output channel and row 4 the offsets. Channels
// 0, 1, 2 are the colour channels of an alpha-last pixel in memory order. Every elementary
// matrix starts from the identity; products write columns 0 to 3 and keep column 4 of
// the matrix they change.

struct ColorMatrix {
  float m[5][5];
};

ColorMatrix IdentityColorMatrix();
// target := x . target
void PreMultiplyColorMatrix(ColorMatrix& target, const ColorMatrix& x);
// target := target . x
void PostMultiplyColorMatrix(ColorMatrix& target, const ColorMatrix& x);

// Row 4 = (v, v, v).
ColorMatrix OffsetColorMatrix(float v);
// [0][0], [1][1], [2][2] = k.
ColorMatrix ScaleColorMatrix(float k);
// [i][j] = w_i (1 - s), plus s on the diagonal, with the luminance weights w.
ColorMatrix SaturateColorMatrix(float s);
// [a][a] = [b][b] = cos, [b][a] = sin, [a][b] = -sin of the angle in degrees.
ColorMatrix RotateColorMatrix(float degrees, int a, int b);
// [1][0] = z: channel 0 gains z times channel 1.
ColorMatrix ShearColorMatrix(float z);
// Rotation of the hue by the angle in degrees about the grey axis, with the luminance
// plane kept level.
void HueRotateColorMatrix(ColorMatrix& target, float degrees);
// p'_i = sum over j of p_j M[j][i] + M[4][i], four components.
void TransformColorPoint(const ColorMatrix& matrix, const float p[4], float out[4]);

// The 3 x 4 colour twist of the matrix: t[i][j] = M[j][i] for j < 3, t[i][3] = M[4][i].
void ColorTwistOf(const ColorMatrix& matrix, float t[3][4]);
