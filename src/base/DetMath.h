#pragma once
// Deterministic elementary functions: sine, cosine, arc tangent and natural logarithm computed from
// IEEE-754 basic operations only (+ - * /, sqrt, integer work on the bits of a double). Peers in a
// lockstep battle may run different C libraries, whose sin/cos/atan2/log differ in the last bit; these
// give the same bits on every machine, compiler and C library, provided the build keeps the project's
// floating-point flags (-ffp-contract=off, no fast-math, SSE2 doubles).
//
// Accuracy: within 1 ulp of the correctly rounded result over the whole range (the test checks 8,442
// results computed with 1600-bit arithmetic by tools/detmath/make_reference.py, edge and hard cases
// included); about 98 % of them are the correctly rounded ones. The polynomial kernels use the classical published
// minimax coefficients for these reductions (those distributed with fdlibm; polynomial error below
// 2^-58 on the reduced interval).
//
// Ranges and special values:
// - Sin, Cos: any finite x. For |x| <= 2^20 * pi/2 (about 1.6e6) the argument is reduced by a
//   three-part pi/2 (33 + 33 + 53 bits, the Cody-Waite scheme, exact products); beyond, by an exact
//   multiplication with 1280 bits of 2/pi held as integers, so huge arguments are reduced correctly
//   too. Sin(+-0) = +-0 and tiny x give x itself; +-inf and NaN give NaN.
// - Atan: any x; Atan(+-inf) = +-pi/2, Atan(+-0) = +-0.
// - Atan2(y, x): all four quadrants, as the C standard library documents it: Atan2(+-0, +0) = +-0,
//   Atan2(+-0, -0) = +-pi, Atan2(+-0, x<0) = +-pi, Atan2(+-0, x>0) = +-0, Atan2(y, +-0) = +-pi/2 for
//   y != 0, Atan2(+-y, -inf) = +-pi and Atan2(+-y, +inf) = +-0 for finite y, Atan2(+-inf, x) = +-pi/2
//   for finite x, Atan2(+-inf, -inf) = +-3pi/4, Atan2(+-inf, +inf) = +-pi/4, NaN in either -> NaN.
// - Log: every positive double including subnormals; Log(+-0) = -inf, Log(x < 0) = NaN,
//   Log(+inf) = +inf, Log(1) = +0, Log(NaN) = NaN.
//
// Speed: the same order as the C library's (see bench/wlib_math_bench.cpp).

namespace detmath
{
double Sin(double x);
double Cos(double x);
double Atan(double x);
double Atan2(double y, double x);
double Log(double x);
} // namespace detmath
