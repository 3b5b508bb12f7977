// The deterministic maths module: every entry of the reference table (correctly rounded values made by
// tools/detmath/make_reference.py) within 1 ulp, the special values, symmetry, and the exact bits of a
// few results, so that any change to the implementation's output shows.
#include "base/DetMath.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

// The values are the function ids stored in the table's records, so they cannot be renumbered
// alone. They must also stay contiguous: ReadReference accepts the whole range from Sin to Log.
enum class Fn : uint32_t
{
    Sin = 1,
    Cos = 2,
    Atan = 3,
    Atan2 = 4,
    Log = 5,
};

const char* Name(Fn fn)
{
    switch (fn)
    {
    case Fn::Sin:
        return "Sin";
    case Fn::Cos:
        return "Cos";
    case Fn::Atan:
        return "Atan";
    case Fn::Atan2:
        return "Atan2";
    case Fn::Log:
        return "Log";
    }
    return "?";
}

// Gives all five functions one signature, so that a single loop can run a mixed table. Only Atan2
// uses b. The final return is for values outside the enum, which ReadReference refuses before they
// are cast.
double Call(Fn fn, double a, double b)
{
    switch (fn)
    {
    case Fn::Sin:
        return detmath::Sin(a);
    case Fn::Cos:
        return detmath::Cos(a);
    case Fn::Atan:
        return detmath::Atan(a);
    case Fn::Atan2:
        return detmath::Atan2(a, b);
    case Fn::Log:
        return detmath::Log(a);
    }
    return 0.0;
}

// One decoded record. It is filled field by field, not copied as a block, because the file packs
// its fields without padding.
struct Reference
{
    Fn fn;
    double a; // y for Atan2
    double b; // x for Atan2, 0 otherwise
    double result;
};

// Spelled as single characters so that the array has no terminating zero: sizeof is exactly the 8
// bytes that the file starts with.
constexpr char REFERENCE_MAGIC[8] = {'D', 'M', 'R', 'E', 'F', '0', '0', '1'};
// 8 bytes of magic, then the record count at offset 8 and the record size at offset 12, 4 bytes
// each.
constexpr size_t REFERENCE_HEADER = 16;
// A 4-byte function id and three 8-byte doubles: 4 + 3 * 8 = 28.
constexpr uint32_t REFERENCE_RECORD = 28;

// Copies instead of casting the pointer, because the fields are not aligned for their types: the
// first record's a sits at offset 16 + 4 = 20, which is no multiple of 8.
template <typename T> T Load(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v); // the table is little-endian, as the machines this runs on
    return v;
}

// Reads the table; false with a message when the header, the count, the length or a function id is wrong.
bool ReadReference(const std::vector<uint8_t>& bytes, std::vector<Reference>& out, std::string& error)
{
    // Cleared before the first check, so that every early return leaves the caller with an empty
    // table.
    out.clear();
    // Must come before the header is read and before the size is subtracted below: the subtraction
    // is unsigned and would wrap for a shorter input.
    if (bytes.size() < REFERENCE_HEADER)
    {
        error = "shorter than its header";
        return false;
    }
    if (std::memcmp(bytes.data(), REFERENCE_MAGIC, sizeof REFERENCE_MAGIC) != 0)
    {
        error = "wrong magic";
        return false;
    }
    const auto nCount = Load<uint32_t>(bytes.data() + 8);
    const auto nRecord = Load<uint32_t>(bytes.data() + 12);
    if (nRecord != REFERENCE_RECORD)
    {
        error = "record size " + std::to_string(nRecord);
        return false;
    }
    // Divides the length instead of multiplying the count, so a huge count cannot overflow into a
    // match. The remainder matters too: one stray byte after the last record leaves the quotient
    // right and shows only there.
    if ((bytes.size() - REFERENCE_HEADER) / REFERENCE_RECORD != nCount ||
        (bytes.size() - REFERENCE_HEADER) % REFERENCE_RECORD != 0)
    {
        error = "count " + std::to_string(nCount) + " does not match " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    out.reserve(nCount);
    for (uint32_t i = 0; i < nCount; ++i)
    {
        // i is widened first, so that the offset is not computed in 32 bits.
        const uint8_t* p = bytes.data() + REFERENCE_HEADER + size_t{i} * REFERENCE_RECORD;
        const auto nFn = Load<uint32_t>(p);
        // Checked before the cast, since the id later serves as an index into anSeen.
        if (nFn < static_cast<uint32_t>(Fn::Sin) || nFn > static_cast<uint32_t>(Fn::Log))
        {
            error = "record " + std::to_string(i) + ": function " + std::to_string(nFn);
            // Records before the bad one are already in the table; a refused file must not leave
            // part of its contents behind.
            out.clear();
            return false;
        }
        out.push_back({static_cast<Fn>(nFn), std::bit_cast<double>(Load<uint64_t>(p + 4)),
                       std::bit_cast<double>(Load<uint64_t>(p + 12)), std::bit_cast<double>(Load<uint64_t>(p + 20))});
    }
    return true;
}

// Distance in representable doubles (a and b finite): 0 when equal, 1 for neighbours; +0 and -0 are one.
uint64_t UlpDistance(double a, double b)
{
    // Maps a double's bits to integers that sort as the doubles do. Read as an integer, a negative
    // double grows with its magnitude, so the negative half is turned round: -0.0 has the bits of
    // the minimum and becomes 0, and the smallest negative subnormal, minimum + 1, becomes -1.
    auto ordered = [](double d) {
        const auto n = std::bit_cast<int64_t>(d);
        return n < 0 ? std::numeric_limits<int64_t>::min() - n : n;
    };
    const int64_t x = ordered(a);
    const int64_t y = ordered(b);
    // Subtracts as unsigned because the distance between large values of opposite sign does not
    // fit in int64_t. The larger one goes first, so the result is the true distance.
    return x > y ? static_cast<uint64_t>(x) - static_cast<uint64_t>(y)
                 : static_cast<uint64_t>(y) - static_cast<uint64_t>(x);
}

// %a prints the exact value of an argument, so a failing case can be repeated from its message
// without rounding.
std::string Describe(Fn fn, double a, double b)
{
    char text[96];
    if (fn == Fn::Atan2)
        std::snprintf(text, sizeof text, "Atan2(%a, %a)", a, b);
    else
        std::snprintf(text, sizeof text, "%s(%a)", Name(fn), a);
    return text;
}

std::vector<uint8_t> ReferenceBytes()
{
    return rt::ReadAll(std::string(VELLGARD_FIXTURES) + "/detmath/reference.bin");
}

} // namespace

TEST(DetMathTest, EveryReferenceValueWithinOneUlp)
{
    std::vector<Reference> table;
    std::string error;
    ASSERT_TRUE(ReadReference(ReferenceBytes(), table, error)) << error;
    // Indexed by function id, 1 to 5, so slot 0 stays unused.
    int anSeen[6] = {};
    for (const Reference& r : table)
    {
        ++anSeen[static_cast<int>(r.fn)];
        // A quiet NaN fails the check below as well: its bits lie more than 2^51 steps past the
        // largest finite double.
        const double got = Call(r.fn, r.a, r.b);
        EXPECT_LE(UlpDistance(got, r.result), 1u)
            << Describe(r.fn, r.a, r.b) << " = " << std::hexfloat << got << ", correctly rounded " << r.result;
    }
    // A bare header with count 0 is a valid table to ReadReference, and the loop above would then
    // check nothing. This makes a table that lost its contents fail.
    for (Fn fn : {Fn::Sin, Fn::Cos, Fn::Atan, Fn::Atan2, Fn::Log})
        EXPECT_GT(anSeen[static_cast<int>(fn)], 100) << Name(fn) << " has too few reference values";
}

TEST(DetMathTest, ReferenceReaderRefusesDamagedTables)
{
    const std::vector<uint8_t> good = ReferenceBytes();
    // The patches below reach into the second record, and the copy in `with` has no bounds check
    // of its own.
    ASSERT_GT(good.size(), REFERENCE_HEADER + 2 * REFERENCE_RECORD);
    auto with = [&](size_t nOffset, std::vector<uint8_t> patch) {
        std::vector<uint8_t> bytes = good;
        std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(nOffset));
        return bytes;
    };
    // The number patches are little-endian. "count one more" changes just the lowest byte; if that
    // byte were 255 it would wrap to 0, which still mismatches the length.
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 12)},
        {"wrong magic", with(0, {'D', 'M', 'R', 'E', 'F', '0', '0', '2'})},
        {"wrong record size", with(12, {27, 0, 0, 0})},
        {"count one more", with(8, {static_cast<uint8_t>(good[8] + 1)})},
        {"count huge", with(8, {0xff, 0xff, 0xff, 0xff})},
        {"last record cut", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"a record too many", [&] {
             // The added record is a copy of the last one and valid in itself, so nothing but the
             // count can give it away.
             std::vector<uint8_t> b = good;
             b.insert(b.end(), good.end() - REFERENCE_RECORD, good.end());
             return b;
         }()},
        {"unknown function", with(REFERENCE_HEADER + REFERENCE_RECORD, {6, 0, 0, 0})},
        {"function zero", with(REFERENCE_HEADER, {0, 0, 0, 0})},
    };
    for (const auto& c : cases)
    {
        // Starts with three entries, so that the check for an empty table proves that a failed
        // read clears old contents.
        std::vector<Reference> table(3);
        std::string error;
        EXPECT_FALSE(ReadReference(c.bytes, table, error)) << c.name;
        EXPECT_TRUE(table.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(DetMathTest, SpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Hex literals fix the exact bits. pi, pi/2 and pi/4 share one significand and differ only in
    // the exponent.
    const double pi = 0x1.921fb54442d18p+1;
    const double pio2 = 0x1.921fb54442d18p+0;
    const double pio4 = 0x1.921fb54442d18p-1;
    const double pi3o4 = 0x1.2d97c7f3321d2p+1;
    // The smallest positive subnormal: Sin has to return it unchanged, not flush it to zero.
    const double tiny = 0x1p-1074;
    const struct
    {
        Fn fn;
        double a;
        double b;
        double expected; // NaN: any NaN; otherwise the exact bits (the sign of zero counts)
    } cases[] = {
        {Fn::Sin, 0.0, 0, 0.0},       {Fn::Sin, -0.0, 0, -0.0},      {Fn::Sin, tiny, 0, tiny},
        {Fn::Sin, -1e-10, 0, -1e-10}, {Fn::Sin, inf, 0, nan},        {Fn::Sin, -inf, 0, nan},
        {Fn::Sin, nan, 0, nan},       {Fn::Cos, 0.0, 0, 1.0},        {Fn::Cos, -0.0, 0, 1.0},
        {Fn::Cos, tiny, 0, 1.0},      {Fn::Cos, inf, 0, nan},        {Fn::Cos, nan, 0, nan},
        {Fn::Atan, 0.0, 0, 0.0},      {Fn::Atan, -0.0, 0, -0.0},     {Fn::Atan, inf, 0, pio2},
        {Fn::Atan, -inf, 0, -pio2},   {Fn::Atan, nan, 0, nan},       {Fn::Atan, 1.0, 0, pio4},
        {Fn::Log, 1.0, 0, 0.0},       {Fn::Log, 0.0, 0, -inf},       {Fn::Log, -0.0, 0, -inf},
        {Fn::Log, -1.0, 0, nan},      {Fn::Log, -tiny, 0, nan},      {Fn::Log, -inf, 0, nan},
        {Fn::Log, inf, 0, inf},       {Fn::Log, nan, 0, nan},
        // Atan2(y, x): zeros, axes and infinities in every quadrant.
        {Fn::Atan2, 0.0, 0.0, 0.0},   {Fn::Atan2, -0.0, 0.0, -0.0},  {Fn::Atan2, 0.0, -0.0, pi},
        {Fn::Atan2, -0.0, -0.0, -pi}, {Fn::Atan2, 0.0, 5.0, 0.0},    {Fn::Atan2, -0.0, 5.0, -0.0},
        {Fn::Atan2, 0.0, -5.0, pi},   {Fn::Atan2, -0.0, -5.0, -pi},  {Fn::Atan2, 5.0, 0.0, pio2},
        {Fn::Atan2, 5.0, -0.0, pio2}, {Fn::Atan2, -5.0, 0.0, -pio2}, {Fn::Atan2, -5.0, -0.0, -pio2},
        {Fn::Atan2, 1.0, 1.0, pio4},  {Fn::Atan2, 1.0, -1.0, pi3o4}, {Fn::Atan2, -1.0, -1.0, -pi3o4},
        {Fn::Atan2, 3.0, inf, 0.0},   {Fn::Atan2, -3.0, inf, -0.0},  {Fn::Atan2, 3.0, -inf, pi},
        {Fn::Atan2, -3.0, -inf, -pi}, {Fn::Atan2, inf, 3.0, pio2},   {Fn::Atan2, inf, -3.0, pio2},
        {Fn::Atan2, -inf, 3.0, -pio2}, {Fn::Atan2, inf, inf, pio4},   {Fn::Atan2, -inf, inf, -pio4},
        {Fn::Atan2, inf, -inf, pi3o4}, {Fn::Atan2, -inf, -inf, -pi3o4}, {Fn::Atan2, nan, 1.0, nan},
        {Fn::Atan2, 1.0, nan, nan},   {Fn::Atan2, inf, nan, nan},
    };
    for (const auto& c : cases)
    {
        const double got = Call(c.fn, c.a, c.b);
        // Only a NaN differs from itself, and NaNs have many bit patterns, so these cases test
        // that property. The others compare bits because == would take 0.0 and -0.0 for equal.
        if (c.expected != c.expected)
            EXPECT_NE(got, got) << Describe(c.fn, c.a, c.b) << " = " << got;
        else
            EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(c.expected))
                << Describe(c.fn, c.a, c.b) << " = " << std::hexfloat << got << ", expected " << c.expected;
    }
}

// Takes just the arguments from the table and compares the functions with themselves. A mirrored
// result that is one ulp off would pass the reference test but fails here.
TEST(DetMathTest, OddAndEvenSymmetryHoldsBitForBit)
{
    // Every reduction works on the magnitude, so mirrored arguments give mirrored results exactly.
    std::vector<Reference> table;
    std::string error;
    ASSERT_TRUE(ReadReference(ReferenceBytes(), table, error)) << error;
    for (const Reference& r : table)
    {
        const double a = r.a;
        switch (r.fn)
        {
        case Fn::Sin:
            EXPECT_EQ(std::bit_cast<uint64_t>(detmath::Sin(-a)), std::bit_cast<uint64_t>(-detmath::Sin(a))) << a;
            break;
        case Fn::Cos:
            EXPECT_EQ(std::bit_cast<uint64_t>(detmath::Cos(-a)), std::bit_cast<uint64_t>(detmath::Cos(a))) << a;
            break;
        case Fn::Atan:
            EXPECT_EQ(std::bit_cast<uint64_t>(detmath::Atan(-a)), std::bit_cast<uint64_t>(-detmath::Atan(a))) << a;
            break;
        // Only y is mirrored, with x kept: Atan2(0.0, -5.0) is pi and Atan2(-0.0, -5.0) is -pi.
        case Fn::Atan2:
            EXPECT_EQ(std::bit_cast<uint64_t>(detmath::Atan2(-a, r.b)), std::bit_cast<uint64_t>(-detmath::Atan2(a, r.b)))
                << Describe(r.fn, a, r.b);
            break;
        // Log of a negative number is NaN, so there is no mirrored value to compare.
        case Fn::Log:
            break;
        }
    }
}

// The reference test accepts either neighbour of the correct value, so output can change there
// unnoticed. These cases compare all 64 bits and fail on a single ulp.
TEST(DetMathTest, PinnedBits)
{
    // The exact results of today's implementation. A change here changes every battle replay and every
    // pinned campaign figure: re-record only together with those.
    const struct
    {
        Fn fn;
        double a;
        double b;
        uint64_t bits;
    } cases[] = {
        {Fn::Sin, 0x1p+0, 0, 0x3feaed548f090ceeull},                    // 0.8414709848078965
        {Fn::Cos, 0x1p+0, 0, 0x3fe14a280fb5068cull},                    // 0.54030230586813977
        {Fn::Sin, 0x1.e848p+19, 0, 0xbfd6664b2568d867ull},              // sin(1e6)
        {Fn::Cos, 0x1.0f0cf064dd592p+73, 0, 0x3fe0be2cef01c8f4ull},     // cos(1e22)
        {Fn::Sin, 0x1.6ac5b262ca1ffp+849, 0, 0x3ff0000000000000ull},    // near an odd multiple of pi/2
        {Fn::Cos, 0x1.921fb54442d18p-1, 0, 0x3fe6a09e667f3bcdull},      // cos(pi/4)
        {Fn::Atan, 0x1p-1, 0, 0x3fddac670561bb4full},                   // 0.46364760900080609
        {Fn::Atan2, 0x1.8p+1, -0x1p+2, 0x4003fc176b7a8560ull},          // atan2(3, -4)
        {Fn::Atan2, -0x1p+0, -0x1.cp+2, 0xc007ff6067fcc98aull},         // atan2(-1, -7)
        {Fn::Log, 0x1.3333333333333p-3, 0, 0xbffe5a9a7c3ac418ull},      // log(0.15)
        {Fn::Log, 0x0.012688b70e62bp-1022, 0, 0xc0864e69394d9508ull},   // log(1e-310), subnormal
        {Fn::Log, 0x1.7e43c8800759cp+996, 0, 0x4085963447f87fb5ull},    // log(1e300)
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::bit_cast<uint64_t>(Call(c.fn, c.a, c.b)), c.bits) << Describe(c.fn, c.a, c.b);
}
