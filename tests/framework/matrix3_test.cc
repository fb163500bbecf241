/*
 * Pushes points through matrices with Apply to pin down the order in which factors act, and
 * compares elements directly where a result must be exact. The other tests hold FastCos and
 * FastSin to a table of 628 steps per turn, including how angles beyond one turn or below zero are
 * brought back into it.
 */
#include "framework/matrix3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Takes the point as a row vector (x, y, 1), so m[6] and m[7] hold the translation.
void Apply(const Matrix3& m, float x, float y, float* ox, float* oy) {
  *ox = x * m.m[0] + y * m.m[3] + m.m[6];
  *oy = x * m.m[1] + y * m.m[4] + m.m[7];
}

TEST(Matrix3, RotationThenTranslation) {
  Matrix3 m;
  m.SetRotation(1.5707964f);
  float x, y;
  Apply(m, 1, 0, &x, &y);
  EXPECT_NEAR(x, 0, 1e-6);
  EXPECT_NEAR(y, 1, 1e-6);
  // The translation acts after the rotation already in m: (1, 0) turns to (0, 1) and moves to (2,
  // 4). The other order would turn (3, 3) to (-3, 3).
  m.PreTranslate(2, 3);
  Apply(m, 1, 0, &x, &y);
  EXPECT_NEAR(x, 2, 1e-6);
  EXPECT_NEAR(y, 4, 1e-6);
  EXPECT_EQ(m.m[3], -m.m[1]);
}

TEST(Matrix3, ProductAppliesLeftFactorFirst) {
  Matrix3 a;
  a.SetScale(2, 3);
  Matrix3 b;
  b.SetTranslation(5, -1);
  // (1, 1) is scaled to (2, 3), then moved to (7, 2). With b first it goes to (6, 0), then (12,
  // 0).
  Matrix3 ab = a;
  ab.Multiply(b);
  float x, y;
  Apply(ab, 1, 1, &x, &y);
  EXPECT_FLOAT_EQ(x, 7);
  EXPECT_FLOAT_EQ(y, 2);
  Matrix3 ba = b;
  ba.Multiply(a);
  Apply(ba, 1, 1, &x, &y);
  EXPECT_FLOAT_EQ(x, 12);
  EXPECT_FLOAT_EQ(y, 0);
}

TEST(Matrix3, MultiplyBySelfSquares) {
  Matrix3 m;
  m.SetRotation(0.3f);
  m.PreScale(2);
  m.PreTranslate(1, 2);
  Matrix3 expected = m;
  const Matrix3 copy = m;
  expected.Multiply(copy);
  // The argument is the matrix being overwritten, so the result must match the one made from a
  // separate copy.
  m.Multiply(m);
  EXPECT_EQ(std::memcmp(m.m, expected.m, sizeof m.m), 0);
}

TEST(Matrix3, InverseTransformsCancel) {
  Matrix3 m;
  m.SetTranslation(3, 4);
  m.PreRotate(0.7f);
  m.PreScale(2);
  m.PreScale(0.5f);
  m.PreRotate(-0.7f);
  m.PreTranslate(-3, -4);
  const Matrix3 identity;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.m[i], identity.m[i], 1e-5) << i;
}

TEST(Matrix3, SettersStartFromIdentity) {
  Matrix3 m;
  m.SetTranslation(9, 9);
  m.SetUniformScale(4);
  const float expected[9] = {4, 0, 0, 0, 4, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(m.m, expected, sizeof expected), 0);
}

// Angles and the table entry they must read: k gives cos/sin(2 pi k / 628).
TEST(FastTrig, ReadsTheExpectedEntry) {
  struct Case {
    float angle;
    int entry;
  };
  const Case cases[] = {
      {0.0f, 0},         {-0.0f, 0},    {6.2831855f, 628}, {1.5707964f, 157}, {0.004f, 0},
      {0.0049f, 0},      {0.005f, 1},   {-0.01f, 627},     {7.0f, 72},        {-6.2831855f, 0},
      {3.1415927f, 314}, {-100.0f, 53}, {1000.0f, 97},
  };
  for (const Case& c : cases) {
    // 7.0 is about 699.6 steps, read as entry 700 - 628 = 72.
    const double a = 2.0 * M_PI * c.entry / 628.0;
    EXPECT_NEAR(FastCos(c.angle), std::cos(a), 6e-7) << c.angle;
    EXPECT_NEAR(FastSin(c.angle), std::sin(a), 6e-7) << c.angle;
  }
}

TEST(FastTrig, ExactEntries) {
  EXPECT_EQ(FastCos(0), 1.0f);
  EXPECT_EQ(FastSin(0), 0.0f);
  EXPECT_EQ(FastCos(6.2831855f), 1.0f);
  EXPECT_EQ(FastSin(1.5707964f), 1.0f);
  EXPECT_EQ(FastCos(3.1415927f), -1.0f);
  EXPECT_TRUE(std::signbit(FastCos(1.5707964f)));
  EXPECT_EQ(FastSin(-0.01f), -FastSin(0.01f));
}

TEST(FastTrig, HugeAnglesStayInsideTheTable) {
  for (float a : {1e30f, -1e30f, 3.4e38f, -3.4e38f, INFINITY, -INFINITY}) {
    // This also fails on a NaN.
    EXPECT_LE(std::fabs(FastCos(a)), 1.0f);
    EXPECT_LE(std::fabs(FastSin(a)), 1.0f);
  }
}

}  // namespace
