#include "base/DetMath.h"

// Only + - * /, comparisons and integer work on the bits of doubles: no C library function is called,
// so the results do not depend on which C library the program runs with. The build's -ffp-contract=off
// keeps the compiler from fusing a multiply and an add, which would change the last bits.

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

// Guards for what would change the bits silently: fast-math reassociates, and excess precision (x87)
// rounds intermediate results differently. Fused multiply-adds are kept out by -ffp-contract=off, which
// the build gives every file (also when the project is embedded in another CMake project).
#if defined(__FAST_MATH__)
#error "DetMath.cpp must not be built with -ffast-math"
#endif
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
#error "DetMath.cpp needs doubles evaluated in double precision (SSE2), not with excess precision"
#endif

namespace detmath
{
namespace impl
{

inline uint64_t Bits(double x)
{
    return std::bit_cast<uint64_t>(x);
}

inline double FromBits(uint64_t n)
{
    return std::bit_cast<double>(n);
}

// The upper 32 bits (sign, exponent, top 20 bits of the significand): cheap range tests.
inline uint32_t High(double x)
{
    return static_cast<uint32_t>(Bits(x) >> 32);
}

// The biased exponent field.
inline int Exponent(double x)
{
    return static_cast<int>((Bits(x) >> 52) & 0x7ff);
}

// 2^-k for 0 <= k < 1022, exactly.
inline double TwoToMinus(int k)
{
    return FromBits(static_cast<uint64_t>(1023 - k) << 52);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// pi/2 in parts. PIO2_1, PIO2_2 and PIO2_3 have 33 significant bits each, so n * PIO2_k is exact for
// |n| < 2^20; PIO2_kT is what is left of pi/2 after the parts up to k, rounded.
constexpr double PIO2_1 = 0x1.921fb54400000p+0;
constexpr double PIO2_1T = 0x1.0b4611a626331p-34;
constexpr double PIO2_2 = 0x1.0b4611a600000p-34;
constexpr double PIO2_2T = 0x1.3198a2e037073p-69;
constexpr double PIO2_3 = 0x1.3198a2e000000p-69;
constexpr double PIO2_3T = 0x1.b839a252049c1p-104;
constexpr double INV_PIO2 = 0x1.45f306dc9c883p-1; // 2/pi
constexpr double PIO2_HI = 0x1.921fb54442d18p+0;  // pi/2 = PIO2_HI + PIO2_LO
constexpr double PIO2_LO = 0x1.1a62633145c07p-54;
constexpr double PI_HI = 0x1.921fb54442d18p+1; // pi = PI_HI + PI_LO
constexpr double PI_LO = 0x1.1a62633145c07p-53;
constexpr double PIO4_HI = 0x1.921fb54442d18p-1;

// 2/pi in binary, 1280 bits after the point, most significant first.
constexpr uint64_t TWO_OVER_PI[20] = {
    0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull, 0xdb6295993c439041ull, 0xfe5163abdebbc561ull,
    0xb7246e3a424dd2e0ull, 0x06492eea09d1921cull, 0xfe1deb1cb129a73eull, 0xe88235f52ebb4484ull,
    0xe99c7026b45f7e41ull, 0x3991d639835339f4ull, 0x9c845f8bbdf9283bull, 0x1ff897ffde05980full,
    0xef2f118b5a0a6d1full, 0x6d367ecf27cb09b7ull, 0x4f463f669e5fea2dull, 0x7527bac7ebe5f17bull,
    0x3d0739f78a5292eaull, 0x6bfb5fb11f8d5d08ull, 0x56033046fc7b6babull, 0xf0cfbc209af4361dull,
};

// Minimax polynomials: sin(x) = x + x^3 * (S1 + x^2 * (S2 + ...)) and
// cos(x) = 1 - x^2/2 + x^4 * (C1 + x^2 * (C2 + ...)) on [-pi/4, pi/4].
constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

// sin(x + y) for |x| <= about pi/4, y a tail below half an ulp of x.
double KernelSin(double x, double y)
{
    const double z = x * x;
    const double w = z * z;
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    if (y == 0.0)
        return x + v * (S1 + z * r);
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= about pi/4. 1 - x^2/2 is formed so that its rounding error is kept.
double KernelCos(double x, double y)
{
    const double z = x * x;
    double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// The exact product a * b = p + TwoProductError(a, b, p), by Dekker's splitting (no fused multiply-add).
double TwoProductError(double a, double b, double p)
{
    const double kSplit = 134217729.0; // 2^27 + 1
    double c = kSplit * a;
    const double ah = c - (c - a);
    const double al = a - ah;
    c = kSplit * b;
    const double bh = c - (c - b);
    const double bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// x - n * pi/2 = r0 + r1 for |x| <= 2^20 * pi/2, |r0| about pi/4 at most; returns n. The second and third
// parts of pi/2 are only brought in when the first subtraction cancelled many bits (x near a multiple
// of pi/2).
int ReduceMedium(double x, double& r0, double& r1)
{
    const double kRound = 0x1.8p52; // adding and removing it rounds to an integer, ties to even
    const double fn = (x * INV_PIO2 + kRound) - kRound;
    const int n = static_cast<int>(fn);
    double r = x - fn * PIO2_1; // exact
    double w = fn * PIO2_1T;
    r0 = r - w;
    const int e = Exponent(x);
    if (e - Exponent(r0) > 16)
    {
        double t = r;
        w = fn * PIO2_2;
        r = t - w;
        w = fn * PIO2_2T - ((t - r) - w);
        r0 = r - w;
        if (e - Exponent(r0) > 49)
        {
            t = r;
            w = fn * PIO2_3;
            r = t - w;
            w = fn * PIO2_3T - ((t - r) - w);
            r0 = r - w;
        }
    }
    r1 = (r - r0) - w;
    return n;
}

// 256-bit unsigned integers as four words, least significant first.
struct U256
{
    uint64_t w[4];
};

U256 ShiftLeft(const U256& a, int k)
{
    U256 out{};
    const int nWords = k / 64;
    const int nBits = k % 64;
    for (int i = 3; i >= nWords; --i)
    {
        uint64_t v = a.w[i - nWords] << nBits;
        if (nBits != 0 && i - nWords - 1 >= 0)
            v |= a.w[i - nWords - 1] >> (64 - nBits);
        out.w[i] = v;
    }
    return out;
}

// The same reduction for finite |x| > 2^20 * pi/2: x * 2/pi modulo 4 computed exactly from the bits of
// 2/pi that matter (Payne and Hanek's method). x = m * 2^e with m an integer of 53 bits; bits of 2/pi
// whose product with x is a multiple of 4 are skipped, 192 bits are used after them, and the bits
// beyond contribute less than 2^-135 to the fraction, whose first 63 bits at most can cancel.
int ReduceLarge(double x, double& r0, double& r1)
{
    const uint64_t bits = Bits(x);
    const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
    const uint64_t m = (bits & 0x000fffffffffffffull) | 0x0010000000000000ull;

    // Bits of 2/pi are numbered from 1 after the point; bit i weighs m * 2^(e - i) in the product.
    const int nFirst = e >= 2 ? e - 1 : 1;
    const int nOffset = nFirst - 1;
    const int nWord = nOffset / 64;
    const int nShift = nOffset % 64;
    uint64_t window[3]; // 192 bits from bit nFirst on, most significant first
    for (int k = 0; k < 3; ++k)
    {
        window[k] = TWO_OVER_PI[nWord + k] << nShift;
        if (nShift != 0)
            window[k] |= TWO_OVER_PI[nWord + k + 1] >> (64 - nShift);
    }

    // P = m * window; x * 2/pi = P / 2^nFraction (mod 4).
    U256 p{};
    unsigned __int128 t = static_cast<unsigned __int128>(m) * window[2];
    p.w[0] = static_cast<uint64_t>(t);
    t = static_cast<unsigned __int128>(m) * window[1] + (t >> 64);
    p.w[1] = static_cast<uint64_t>(t);
    t = static_cast<unsigned __int128>(m) * window[0] + (t >> 64);
    p.w[2] = static_cast<uint64_t>(t);
    p.w[3] = static_cast<uint64_t>(t >> 64);
    const int nFraction = nFirst + 191 - e; // 190 .. 224

    int n = static_cast<int>((p.w[nFraction / 64] >> (nFraction % 64)) & 1u);
    const int nBit1 = nFraction + 1;
    n |= static_cast<int>(((p.w[nBit1 / 64] >> (nBit1 % 64)) & 1u) << 1);

    // The fraction, its first bit at the top of the 256 bits.
    U256 f = ShiftLeft(p, 256 - nFraction);
    bool bNegative = false;
    if (f.w[3] >> 63)
    {
        // At least a half: round n up and take the fraction minus one (two's complement).
        n += 1;
        bNegative = true;
        unsigned carry = 1;
        for (uint64_t& word : f.w)
        {
            word = ~word + carry;
            carry = carry != 0 && word == 0 ? 1 : 0;
        }
    }
    int nZeros = 0;
    int nTop = 3;
    while (nTop >= 0 && f.w[nTop] == 0)
    {
        nZeros += 64;
        --nTop;
    }
    if (nTop < 0)
    {
        r0 = 0.0;
        r1 = 0.0;
        return (bits >> 63) ? -n : n;
    }
    const int nLead = std::countl_zero(f.w[nTop]);
    nZeros += nLead;
    f = ShiftLeft(f, nZeros);
    const uint64_t hi = f.w[3];
    const uint64_t lo = f.w[2];
    const double dHi = static_cast<double>(hi >> 11) * TwoToMinus(53 + nZeros);
    const double dLo = static_cast<double>(((hi & 0x7ffull) << 42) | (lo >> 22)) * TwoToMinus(106 + nZeros);

    // (dHi + dLo) * pi/2 as a double-double.
    const double prod = dHi * PIO2_HI;
    const double tail = TwoProductError(dHi, PIO2_HI, prod) + (dHi * PIO2_LO + dLo * PIO2_HI);
    r0 = prod + tail;
    r1 = tail - (r0 - prod);
    if (bNegative != static_cast<bool>(bits >> 63))
    {
        r0 = -r0;
        r1 = -r1;
    }
    return (bits >> 63) ? -n : n;
}

// x - n * pi/2 = r0 + r1 for finite x; returns n (only n modulo 4 matters).
int Reduce(double x, double& r0, double& r1)
{
    if ((High(x) & 0x7fffffff) < 0x413921fb) // |x| < 2^20 * pi/2
        return ReduceMedium(x, r0, r1);
    return ReduceLarge(x, r0, r1);
}

// Arc tangents of the break points of the reduction in Atan, in two parts each.
constexpr double ATAN_HI[4] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1,
                               0x1.921fb54442d18p+0};
constexpr double ATAN_LO[4] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55, 0x1.007887af0cbbdp-56,
                               0x1.1a62633145c07p-54};
// atan(x) = x - x^3 * (T0 + x^2 * (T1 + ...)) for |x| <= 7/16.
constexpr double AT[11] = {
    3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
    -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
    6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
    -3.65315727442169155270e-02, 1.62858201153657823623e-02,
};

// ln 2 in two parts; LN2_HI has 33 significant bits, so k * LN2_HI is exact for every exponent k.
constexpr double LN2_HI = 0x1.62e42fee00000p-1;
constexpr double LN2_LO = 0x1.a39ef35793c76p-33;
// log(1+f) = f - f^2/2 + s * (f^2/2 + R(s^2)) with s = f / (2 + f), R a minimax polynomial.
constexpr double LG1 = 6.666666666666735130e-01;
constexpr double LG2 = 3.999999999940941908e-01;
constexpr double LG3 = 2.857142874366239149e-01;
constexpr double LG4 = 2.222219843214978396e-01;
constexpr double LG5 = 1.818357216161805012e-01;
constexpr double LG6 = 1.531383769920937332e-01;
constexpr double LG7 = 1.479819860511658591e-01;

} // namespace impl

double Sin(double x)
{
    using namespace impl;
    const uint32_t ix = High(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb) // |x| <= about pi/4
    {
        if (ix < 0x3e400000) // |x| < 2^-27: sin x rounds to x
            return x;
        return KernelSin(x, 0.0);
    }
    if (ix >= 0x7ff00000)
        return x - x; // inf or NaN: NaN
    double r0 = 0.0;
    double r1 = 0.0;
    switch (Reduce(x, r0, r1) & 3)
    {
    case 0:
        return KernelSin(r0, r1);
    case 1:
        return KernelCos(r0, r1);
    case 2:
        return -KernelSin(r0, r1);
    default:
        return -KernelCos(r0, r1);
    }
}

double Cos(double x)
{
    using namespace impl;
    const uint32_t ix = High(x) & 0x7fffffff;
    if (ix <= 0x3fe921fb)
    {
        if (ix < 0x3e400000) // |x| < 2^-27: cos x rounds to 1
            return 1.0;
        return KernelCos(x, 0.0);
    }
    if (ix >= 0x7ff00000)
        return x - x;
    double r0 = 0.0;
    double r1 = 0.0;
    switch (Reduce(x, r0, r1) & 3)
    {
    case 0:
        return KernelCos(r0, r1);
    case 1:
        return -KernelSin(r0, r1);
    case 2:
        return -KernelCos(r0, r1);
    default:
        return KernelSin(r0, r1);
    }
}

namespace impl
{

// A value as an unevaluated sum hi + lo, |lo| far below an ulp of hi.
struct Sum
{
    double hi;
    double lo;
};

// atan(x) + c as hi + lo for 2^-27 <= x < 2^66, where c is a correction far below an ulp of the result
// (the rounding error of a quotient whose arc tangent is wanted). Rounding hi + lo gives the result;
// keeping the parts apart lets Atan2 subtract the angle from pi without a second rounding.
Sum AtanParts(double x, double c)
{
    const uint32_t ix = High(x);
    int id = -1;
    if (ix >= 0x3fdc0000) // x >= 7/16: move the argument next to 0, 1/2, 1, 3/2 or infinity
    {
        if (ix < 0x3ff30000) // x < 19/16
        {
            if (ix < 0x3fe60000) // 7/16 <= x < 11/16
            {
                id = 0;
                x = (2.0 * x - 1.0) / (2.0 + x);
            }
            else // 11/16 <= x < 19/16
            {
                id = 1;
                x = (x - 1.0) / (x + 1.0);
            }
        }
        else if (ix < 0x40038000) // 19/16 <= x < 39/16
        {
            id = 2;
            x = (x - 1.5) / (1.0 + 1.5 * x);
        }
        else // 39/16 <= x < 2^66
        {
            id = 3;
            x = -1.0 / x;
        }
    }
    const double z = x * x;
    const double w = z * z;
    const double s1 = z * (AT[0] + w * (AT[2] + w * (AT[4] + w * (AT[6] + w * (AT[8] + w * AT[10])))));
    const double s2 = w * (AT[1] + w * (AT[3] + w * (AT[5] + w * (AT[7] + w * AT[9]))));
    if (id < 0)
        return {x, -(x * (s1 + s2) - c)};
    return {ATAN_HI[id], -(((x * (s1 + s2) - ATAN_LO[id]) - x) - c)};
}

} // namespace impl

double Atan(double x)
{
    using namespace impl;
    const uint32_t hx = High(x);
    const uint32_t ix = hx & 0x7fffffff;
    const bool bNegative = (hx >> 31) != 0;
    if (ix >= 0x44100000) // |x| >= 2^66, inf or NaN
    {
        if (x != x)
            return x + x;
        return bNegative ? -(ATAN_HI[3] + ATAN_LO[3]) : ATAN_HI[3] + ATAN_LO[3];
    }
    if (ix < 0x3e400000) // |x| < 2^-27: atan x rounds to x (keeps the sign of zero)
        return x;
    const Sum s = AtanParts(bNegative ? -x : x, 0.0);
    const double r = s.hi + s.lo;
    return bNegative ? -r : r;
}

double Atan2(double y, double x)
{
    using namespace impl;
    if (x != x || y != y)
        return x + y;
    if (x == 1.0)
        return Atan(y);
    const bool bYNegative = (High(y) >> 31) != 0;
    const bool bXNegative = (High(x) >> 31) != 0;
    const uint32_t ix = High(x) & 0x7fffffff;
    const uint32_t iy = High(y) & 0x7fffffff;
    const double dPi = PI_HI;     // pi rounded
    const double dPiO2 = PIO2_HI; // pi/2 rounded

    if (y == 0.0)
        return bXNegative ? (bYNegative ? -dPi : dPi) : y; // +-0 for x >= +0, +-pi for x <= -0
    if (x == 0.0)
        return bYNegative ? -dPiO2 : dPiO2;
    if (ix == 0x7ff00000) // x infinite
    {
        if (iy == 0x7ff00000)
        {
            const double a = bXNegative ? 3.0 * PIO4_HI : PIO4_HI;
            return bYNegative ? -a : a;
        }
        const double a = bXNegative ? dPi : 0.0;
        return bYNegative ? -a : a;
    }
    if (iy == 0x7ff00000)
        return bYNegative ? -dPiO2 : dPiO2;

    // |y/x| and its arc tangent, 0 <= z <= pi/2.
    const int k = static_cast<int>(iy >> 20) - static_cast<int>(ix >> 20);
    double z = 0.0;
    bool bHuge = false;
    if (k > 60) // |y/x| > 2^60: pi/2
    {
        z = PIO2_HI;
        bHuge = true;
    }
    else if (bXNegative && k < -60) // |y/x| < 2^-60 with x < 0: pi - tiny rounds to pi
        z = 0.0;
    else
    {
        const double ay = bYNegative ? -y : y;
        const double ax = bXNegative ? -x : x;
        const double q = ay / ax;
        double c = 0.0;
        // Where no product below can overflow or lose bits to underflow, the quotient's rounding error
        // is recovered exactly (ay - q * ax, with q * ax split exactly) and its effect on the angle,
        // (ay/ax - q) / (1 + q^2), is added before the arc tangent's last rounding.
        auto moderate = [](double v) { return Exponent(v) > 200 && Exponent(v) < 1800; }; // 2^-822 .. 2^777
        if (moderate(ax) && moderate(ay) && moderate(q) && q < 0x1p27)
        {
            const double p = q * ax;
            const double r = (ay - p) - TwoProductError(q, ax, p);
            c = (r / ax) / (1.0 + q * q);
        }
        if (q < 0x1p-27) // atan q rounds to q
            z = q + c;
        else
        {
            const Sum parts = AtanParts(q, c);
            if (bXNegative)
            {
                // pi - (hi + lo): the difference of the large parts with its rounding error (PI_HI > hi),
                // then the small parts, then one rounding.
                const double d = PI_HI - parts.hi;
                const double err = -parts.hi - (d - PI_HI);
                const double a = d + (err + (PI_LO - parts.lo));
                return bYNegative ? -a : a;
            }
            z = parts.hi + parts.lo;
        }
    }
    if (bHuge)
        return bYNegative ? -z : z;
    if (!bXNegative)
        return bYNegative ? -z : z;
    const double a = PI_HI - (z - PI_LO);
    return bYNegative ? -a : a;
}

double Log(double x)
{
    using namespace impl;
    uint64_t bits = Bits(x);
    int k = 0;
    if (bits >= 0x7ff0000000000000ull) // negative (including -0), inf or NaN
    {
        if ((bits & 0x7fffffffffffffffull) == 0)
            return -kInf; // -0
        if (bits == 0x7ff0000000000000ull)
            return x; // +inf
        if (x != x)
            return x + x;
        return kNaN; // negative
    }
    if (bits < 0x0010000000000000ull) // +0 or subnormal
    {
        if (bits == 0)
            return -kInf;
        x *= 0x1p54; // exact: scale into the normal range
        k -= 54;
        bits = Bits(x);
    }
    uint32_t hx = static_cast<uint32_t>(bits >> 32);
    k += static_cast<int>(hx >> 20) - 1023;
    hx &= 0x000fffff;
    // Put the significand into [sqrt(2)/2, sqrt(2)): i is 0x100000 when it is at least sqrt(2).
    const uint32_t i = (hx + 0x95f64) & 0x100000;
    x = FromBits((static_cast<uint64_t>(hx | (i ^ 0x3ff00000)) << 32) | (bits & 0xffffffffull));
    k += static_cast<int>(i >> 20);
    const double f = x - 1.0;
    const double dk = static_cast<double>(k);

    if ((0x000fffff & (2 + hx)) < 3) // |f| < 2^-20
    {
        if (f == 0.0)
            return k == 0 ? 0.0 : dk * LN2_HI + dk * LN2_LO;
        const double r = f * f * (0.5 - 0.33333333333333333 * f);
        if (k == 0)
            return f - r;
        return dk * LN2_HI - ((r - dk * LN2_LO) - f);
    }
    // log(1+f) = f - f^2/2 + s * (f^2/2 + R), s = f / (2 + f). The large terms k ln2, f and f^2/2 are
    // summed exactly (f^2 split exactly, each sum with its rounding error), the small ones after.
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (LG2 + w * (LG4 + w * LG6));
    const double t2 = z * (LG1 + w * (LG3 + w * (LG5 + w * LG7)));
    const double r = t2 + t1;
    const double ff = f * f;
    const double hh = 0.5 * ff;
    const double hl = 0.5 * TwoProductError(f, f, ff);
    const double t = s * (hh + r);
    const double kh = dk * LN2_HI;
    const double a = kh + f;
    double bb = a - kh;
    const double ea = (kh - (a - bb)) + (f - bb);
    const double b = a - hh;
    bb = b - a;
    const double eb = (a - (b - bb)) + (-hh - bb);
    return b + ((((ea + eb) - hl) + t) + dk * LN2_LO);
}

} // namespace detmath
