// Sine and cosine by short polynomials after folding the angle into
// a quarter turn: fast, bit-reproducible on every machine, accurate to about
// 2e-5. Both are exact at 0 (sine 0, cosine 1), which callers test for.
#pragma once

namespace Math {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

float Sin(float angle);
float Cos(float angle);
// Both values by the rules of Sin and Cos; the sine is written first.
void SinCos(float angle, float* sine, float* cosine);

// The same angle brought into (-pi, pi].
float WrapAnglePi(float angle);

}  // namespace Math
