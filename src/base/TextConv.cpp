/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, and formats printf-style directives into
 * bounded UTF-16 output. Both conversions from UTF-16 walk the text through one code point loop,
 * so surrogate pairs are joined the same way for either target. The formatter parses a directive
 * into a Spec, fetches the matching argument and passes it to an Emit function, and these all end
 * in EmitPadded, which writes to a WideSink. The sink counts units it has no room to store, which
 * lets the string-returning formatter measure first and write second. Nothing but constant tables
 * is kept between calls.
 */
#include "base/TextConv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{

// Bytes 0x80-0x9F of Windows-1252. The five undefined bytes map to the C1 control of the same value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Walks UTF-16 text code point by code point; a lone surrogate is returned as itself.
template <typename Fn>
void ForEachCodePoint(std::u16string_view wide, Fn&& fn)
{
    for (size_t i = 0; i < wide.size(); ++i)
    {
        char32_t u = wide[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end of
        // the text falls through and is passed on as itself.
        if (IsHighSurrogate(u) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]))
        {
            // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
            ++i;
        }
        fn(u);
    }
}

// The reverse of the joining above: 0x1F600 less 0x10000 is 0xF600, which splits into 0xD800 +
// 0x3D and 0xDC00 + 0x200. The caller must have ruled out values above 0x10FFFF, whose upper part
// would leave the high surrogate range.
void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000)
    {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
    else
    {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// ---------------------------------------------------------------------------------------------------
// The formatter's bounded output.
class WideSink
{
public:
    // A null destination forces the size to 0, so the other methods need to test only the size
    // before they touch memory.
    WideSink(char16_t* dest, size_t size) : m_dest(dest), m_size(dest ? size : 0) {}

    void Put(char16_t u)
    {
        // One slot stays free for the terminator: with size 4 only indexes 0 to 2 are filled.
        // Written as a sum because m_size - 1 would wrap around at size 0.
        if (m_count + 1 < m_size)
            m_dest[m_count] = u;
        // Units that did not fit are counted too, so Count gives the length the whole result
        // needs.
        ++m_count;
    }
    void Repeat(char16_t u, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            Put(u);
    }
    void Finish()
    {
        // The terminator follows the last stored unit: with size 4, a count of 2 puts it at index
        // 2 and a count of 9 at index 3.
        if (m_size > 0)
            m_dest[std::min(m_count, m_size - 1)] = 0;
    }
    size_t Count() const { return m_count; }

private:
    char16_t* m_dest;
    size_t m_size;
    size_t m_count = 0;
};

// One directive's flags, width and precision.
struct Spec
{
    bool left = false;
    bool zero = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    int width = 0;
    int precision = -1; // -1: none
};

// Emits prefix, zeros, body with the width applied. The body is already converted to UTF-16.
void EmitPadded(WideSink& out, const Spec& spec, std::u16string_view prefix, size_t zeros,
                std::u16string_view body, bool zeroPadAllowed)
{
    size_t len = prefix.size() + zeros + body.size();
    // The comparison comes before the subtraction because the lengths are unsigned; a body longer
    // than the width would otherwise give a huge pad.
    size_t pad = spec.width > 0 && static_cast<size_t>(spec.width) > len ? spec.width - len : 0;
    // The pad goes to exactly one of three places: spaces before the prefix, zeros between prefix
    // and body, or spaces at the end. Left-justify overrides the zero flag. For %05d with -42 the
    // length is 3 and the pad 2, and the zeros go after the sign: -0042.
    if (!spec.left && !(spec.zero && zeroPadAllowed))
        out.Repeat(u' ', pad);
    for (char16_t u : prefix)
        out.Put(u);
    if (!spec.left && spec.zero && zeroPadAllowed)
        out.Repeat(u'0', pad);
    out.Repeat(u'0', zeros);
    for (char16_t u : body)
        out.Put(u);
    if (spec.left)
        out.Repeat(u' ', pad);
}

// Builds the digits, the sign or base prefix and the precision's leading zeros separately, so that
// EmitPadded can put width padding between them. The 64 slots suffice for 64 bits in any base from
// 2 up.
void EmitInteger(WideSink& out, const Spec& spec, bool negative, uint64_t magnitude, unsigned base,
                 bool upper, bool isSigned)
{
    char16_t digits[64];
    size_t n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    while (magnitude != 0)
    {
        // The lowest digit comes out first, so the array is reversed after the loop. Zero never
        // enters the loop and leaves n at 0.
        digits[n++] = static_cast<char16_t>(set[magnitude % base]);
        magnitude /= base;
    }
    // Taken before the lone 0 digit is added, since n no longer tells a zero value afterwards and
    // the alternate form below depends on it.
    bool valueIsZero = n == 0;
    if (valueIsZero && spec.precision != 0)
        digits[n++] = u'0'; // precision 0 with the value 0 prints no digits
    std::reverse(digits, digits + n);

    std::u16string prefix;
    if (isSigned)
    {
        if (negative)
            prefix = u"-";
        else if (spec.plus)
            prefix = u"+";
        else if (spec.space)
            prefix = u" ";
    }
    // Precision is the least number of digits: %.5d with 42 has n = 2 and gets 3 zeros, 00042.
    size_t zeros = spec.precision > 0 && static_cast<size_t>(spec.precision) > n ? spec.precision - n : 0;
    // Hexadecimal zero gets no 0x. Octal needs just one leading zero, so none is added when the
    // precision already supplies some: 8 prints as 010 with %#o and as 00010 with %#.5o.
    if (spec.alt && !valueIsZero)
    {
        if (base == 16)
            prefix += upper ? u"0X" : u"0x";
        else if (base == 8 && zeros == 0)
            zeros = 1;
    }
    // An explicit precision switches the zero flag off, as in C: %08.3d with 5 gives five spaces
    // and 005.
    EmitPadded(out, spec, prefix, zeros, std::u16string_view(digits, n), spec.precision < 0);
}

// For text the precision is a maximum, counted in UTF-16 units, and the zero flag has no effect:
// padding is made of spaces.
void EmitText(WideSink& out, const Spec& spec, std::u16string_view text)
{
    if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < text.size())
        text = text.substr(0, spec.precision);
    EmitPadded(out, spec, u"", 0, text, false);
}

void EmitDouble(WideSink& out, const Spec& spec, double value, char conversion)
{
    // The C library formats the number (sign, digits, exponent); width and padding are applied here so
    // that no width can overflow the narrow buffer.
    char fmt[16];
    // Rebuilds a narrow format holding only the sign and alternate flags, with the precision
    // passed through '*'. At its longest it takes 7 of the 16 bytes, terminator included.
    size_t f = 0;
    fmt[f++] = '%';
    if (spec.plus)
        fmt[f++] = '+';
    else if (spec.space)
        fmt[f++] = ' ';
    if (spec.alt)
        fmt[f++] = '#';
    fmt[f++] = '.';
    fmt[f++] = '*';
    fmt[f++] = conversion;
    fmt[f] = 0;
    // The cap keeps the longest result inside the buffer: the largest double under %f has 309
    // digits before the point, so sign, point and 100 decimals make 411 characters.
    int precision = spec.precision < 0 ? 6 : std::min(spec.precision, 100);
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, fmt, precision, value);
    if (n < 0)
        n = 0;
    // snprintf returns the length it wanted, not the length it stored, so the count is limited to
    // what the buffer can hold.
    size_t len = std::min(static_cast<size_t>(n), sizeof buffer - 1);

    std::u16string prefix;
    size_t start = 0;
    // The sign is split off so that zero padding lands behind it: -3.5 with %08.2f becomes prefix
    // "-" and body "3.50", and prints as -0003.50.
    if (len > 0 && (buffer[0] == '-' || buffer[0] == '+' || buffer[0] == ' '))
    {
        prefix.push_back(static_cast<char16_t>(buffer[0]));
        start = 1;
    }
    std::u16string body;
    for (size_t i = start; i < len; ++i)
        body.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i])));
    // Infinity minus itself and NaN minus itself are NaN, which equals nothing, so this is false
    // for both and they are padded with spaces even when the zero flag is set.
    bool finite = value - value == 0.0;
    EmitPadded(out, spec, prefix, 0, body, finite);
}

const char16_t kNullText[] = u"(null)";

// Reads the format once from left to right and takes arguments from the list in the same order:
// width, precision, then the value. The list is used up by this, so callers pass one they no
// longer need. A null format produces no output.
void FormatInto(WideSink& out, const char16_t* format, va_list args)
{
    if (!format)
        return;
    const char16_t* p = format;
    while (*p)
    {
        if (*p != u'%')
        {
            out.Put(*p++);
            continue;
        }
        // Kept so that a cut-off or unknown directive can be copied literally from its percent
        // sign on.
        const char16_t* directive = p;
        ++p;
        if (*p == u'%')
        {
            out.Put(u'%');
            ++p;
            continue;
        }

        Spec spec;
        // Flags may come in any order and may repeat. A 0 here is a flag, not part of the width,
        // so %08d sets zero and then reads the width 8.
        for (;; ++p)
        {
            if (*p == u'-')
                spec.left = true;
            else if (*p == u'0')
                spec.zero = true;
            else if (*p == u'+')
                spec.plus = true;
            else if (*p == u' ')
                spec.space = true;
            else if (*p == u'#')
                spec.alt = true;
            else
                break;
        }
        // Widths and precisions are capped so that their arithmetic cannot overflow; the output is
        // bounded by the destination anyway.
        constexpr int kMaxField = 1 << 20;
        if (*p == u'*')
        {
            int w = va_arg(args, int);
            if (w < 0)
            {
                spec.left = true;
                // The most negative int has no positive counterpart, so negating it would
                // overflow; it goes straight to the cap.
                w = w == INT32_MIN ? kMaxField : -w;
            }
            spec.width = std::min(w, kMaxField);
            ++p;
        }
        else
        {
            // For %12d the width goes from 0 to 1 to 12. The cap is applied after each digit, so
            // the next multiplication starts from at most 1,048,576 and stays within an int.
            while (*p >= u'0' && *p <= u'9')
                spec.width = std::min(spec.width * 10 + (*p++ - u'0'), kMaxField);
        }
        if (*p == u'.')
        {
            ++p;
            // A point without digits means precision 0, which differs from -1: %.0d prints nothing
            // for 0, while %d prints 0.
            spec.precision = 0;
            if (*p == u'*')
            {
                int prec = va_arg(args, int);
                // A negative precision argument counts as no precision given.
                spec.precision = prec < 0 ? -1 : std::min(prec, kMaxField);
                ++p;
            }
            else
            {
                while (*p >= u'0' && *p <= u'9')
                    spec.precision = std::min(spec.precision * 10 + (*p++ - u'0'), kMaxField);
            }
        }

        enum class Len { None, Char, Short, Long, LongLong } length = Len::None;
        if (*p == u'h')
        {
            ++p;
            length = Len::Short;
            if (*p == u'h')
            {
                ++p;
                length = Len::Char;
            }
        }
        else if (*p == u'l')
        {
            ++p;
            length = Len::Long;
            if (*p == u'l')
            {
                ++p;
                length = Len::LongLong;
            }
        }
        else if (*p == u'w')
        {
            ++p;
            length = Len::Long;
        }
        else if (*p == u'I' && p[1] == u'6' && p[2] == u'4')
        {
            p += 3;
            length = Len::LongLong;
        }
        else if (*p == u'L')
        {
            // The L is skipped and the length stays None, so a floating conversion still reads a
            // plain double.
            ++p;
        }

        char16_t conversion = *p;
        if (conversion == 0)
        {
            // A directive cut off by the end of the format is copied as it stands.
            for (const char16_t* q = directive; q < p; ++q)
                out.Put(*q);
            break;
        }
        ++p;

        switch (conversion)
        {
        case u'd':
        case u'i':
        {
            int64_t v;
            if (length == Len::LongLong)
                v = va_arg(args, long long);
            else
            {
                // Types narrower than int arrive promoted to int, so they must be fetched as int
                // and cut down here: 70000 prints as 4464 with %hd, and 200 as -56 with %hhd.
                int32_t v32 = static_cast<int32_t>(va_arg(args, int));
                if (length == Len::Short)
                    v32 = static_cast<int16_t>(v32);
                else if (length == Len::Char)
                    v32 = static_cast<signed char>(v32);
                v = v32;
            }
            // The negation is done on the unsigned value because the most negative 64-bit number
            // cannot be negated as a signed one; this way it yields 2 to the power 63.
            uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            EmitInteger(out, spec, v < 0, magnitude, 10, false, true);
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o':
        {
            uint64_t v;
            if (length == Len::LongLong)
                v = va_arg(args, unsigned long long);
            else
            {
                // The cut to the short or char width also removes sign-extended bits: -1 passed
                // for %hhx prints ff.
                uint32_t v32 = va_arg(args, unsigned int);
                if (length == Len::Short)
                    v32 = static_cast<uint16_t>(v32);
                else if (length == Len::Char)
                    v32 = static_cast<uint8_t>(v32);
                v = v32;
            }
            unsigned base = conversion == u'u' ? 10 : conversion == u'o' ? 8 : 16;
            EmitInteger(out, spec, false, v, base, conversion == u'X', false);
            break;
        }
        case u'p':
        {
            auto v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
            Spec pointerSpec = spec;
            // Two digits per byte through the precision, so with 8-byte pointers 0x1234 prints as
            // 0000000000001234 and a null pointer as sixteen zeros. A precision given in the
            // format is overridden, and a wider width pads with spaces.
            pointerSpec.precision = static_cast<int>(2 * sizeof(void*));
            pointerSpec.alt = false;
            EmitInteger(out, pointerSpec, false, v, 16, true, false);
            break;
        }
        case u'c':
        case u'C':
        {
            int v = va_arg(args, int);
            // The lower-case conversion is wide unless h is given, the upper-case one narrow
            // unless l or w is given; the text conversions below follow the same rule.
            bool narrow = conversion == u'C' ? length != Len::Long : length == Len::Short;
            char16_t u = narrow ? WLIB_AnsiCharToWide(static_cast<unsigned char>(v)) : static_cast<char16_t>(v);
            Spec charSpec = spec;
            // EmitText would cut the character away at precision 0, so a precision has no effect
            // on characters.
            charSpec.precision = -1;
            EmitText(out, charSpec, std::u16string_view(&u, 1));
            break;
        }
        case u's':
        case u'S':
        {
            bool narrow = conversion == u'S' ? length != Len::Long : length == Len::Short;
            if (narrow)
            {
                const char* text = va_arg(args, const char*);
                if (!text)
                {
                    // The substitute passes through EmitText like real text, so width and
                    // precision apply: %.3s prints "(nu".
                    EmitText(out, spec, kNullText);
                    break;
                }
                // Convert only what the precision lets through.
                size_t n = spec.precision >= 0 ? strnlen(text, static_cast<size_t>(spec.precision))
                                               : std::strlen(text);
                // Each byte becomes one UTF-16 unit, so a precision counted in bytes above means
                // the same count of units in EmitText.
                std::u16string wide = WLIB_AnsiToWideString(std::string_view(text, n));
                EmitText(out, spec, wide);
            }
            else
            {
                const char16_t* text = va_arg(args, const char16_t*);
                if (!text)
                {
                    EmitText(out, spec, kNullText);
                    break;
                }
                size_t n = 0;
                while (text[n] && (spec.precision < 0 || n < static_cast<size_t>(spec.precision)))
                    ++n;
                EmitText(out, spec, std::u16string_view(text, n));
            }
            break;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        {
            double v = va_arg(args, double);
            EmitDouble(out, spec, v, static_cast<char>(conversion));
            break;
        }
        default:
            // Unknown directives (and %n, which would write through an argument) are copied literally.
            for (const char16_t* q = directive; q < p; ++q)
                out.Put(*q);
            break;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
char16_t WLIB_AnsiCharToWide(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F)
        return kCp1252High[c - 0x80];
    return static_cast<char16_t>(c);
}

char WLIB_WideCharToAnsi(char32_t cp)
{
    // 0x80 to 0x9F are left out on purpose and go to the table search. U+0081 is found there and
    // gives byte 0x81, but U+0080 gives '?' because byte 0x80 stands for U+20AC.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(static_cast<unsigned char>(cp));
    if (cp <= 0xFFFF)
    {
        for (size_t i = 0; i < kCp1252High.size(); ++i)
        {
            // The index is the byte's offset from 0x80: U+2122 stands at index 25, which gives
            // 0x99.
            if (kCp1252High[i] == cp)
                return static_cast<char>(static_cast<unsigned char>(0x80 + i));
        }
    }
    return '?';
}

std::u16string WLIB_AnsiToWideString(std::string_view ansi)
{
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi)
        out.push_back(WLIB_AnsiCharToWide(static_cast<unsigned char>(c)));
    return out;
}

std::string WLIB_WideToAnsiString(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    ForEachCodePoint(wide, [&](char32_t cp) { out.push_back(WLIB_WideCharToAnsi(cp)); });
    return out;
}

std::u16string WLIB_Utf8ToWideString(std::string_view utf8)
{
    std::u16string out;
    // Enough for the whole result: a sequence of one to three bytes gives one unit, one of four
    // bytes gives two, and a replacement uses up at least one byte.
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size())
    {
        auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80)
        {
            out.push_back(b0);
            ++i;
            continue;
        }
        size_t need;
        char32_t cp;
        char32_t min;
        // The lead ranges leave out 0xC0 and 0xC1, which could only start overlong forms, and 0xF5
        // upwards, which would exceed U+10FFFF. Those bytes and stray continuation bytes are
        // replaced one at a time.
        if (b0 >= 0xC2 && b0 <= 0xDF)
        {
            need = 1;
            cp = b0 & 0x1F;
            min = 0x80;
        }
        else if (b0 >= 0xE0 && b0 <= 0xEF)
        {
            need = 2;
            cp = b0 & 0x0F;
            min = 0x800;
        }
        else if (b0 >= 0xF0 && b0 <= 0xF4)
        {
            need = 3;
            cp = b0 & 0x07;
            min = 0x10000;
        }
        else
        {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // j ends at need + 1 only when every continuation byte was there. In E2 82 41 the loop
        // stops at j = 2, so two bytes become one replacement and 0x41 is then read as a letter of
        // its own.
        size_t j = 1;
        for (; j <= need && i + j < utf8.size(); ++j)
        {
            auto b = static_cast<unsigned char>(utf8[i + j]);
            if ((b & 0xC0) != 0x80)
                break;
            // Adds six bits per byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        // Complete sequences can still be invalid: E0 80 80 gives 0, below its minimum 0x800; ED
        // A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (j <= need || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            // A bad sequence: one replacement, then carry on after the bytes that belonged to it.
            out.push_back(kReplacement);
            i += std::max<size_t>(j, 1);
            continue;
        }
        AppendUtf16(out, cp);
        i += need + 1;
    }
    return out;
}

std::string WLIB_WideToUtf8String(std::u16string_view wide)
{
    std::string out;
    out.reserve(wide.size());
    ForEachCodePoint(wide, [&](char32_t cp) {
        // Replaced before the length is chosen; a surrogate would otherwise be written as three
        // bytes that the reader above rejects.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = kReplacement;
        if (cp < 0x80)
            out.push_back(static_cast<char>(cp));
        else if (cp < 0x800)
        {
            // U+00E9 splits into 3 and 0x29, giving C3 A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        else
        {
            // U+1F600 splits into 0, 0x1F, 0x18 and 0, giving F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    });
    return out;
}

size_t WLIB_WideLen(const char16_t* text)
{
    if (!text)
        return 0;
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

size_t WLIB_WideCopy(char16_t* dest, size_t size, const char16_t* source)
{
    if (!dest || size == 0)
        return 0;
    size_t n = 0;
    if (source)
    {
        // Room is tested before the source is read, and n never passes size - 1, so the terminator
        // below has its slot. With size 4, "hello" is copied as "hel" and 3 is returned.
        while (n + 1 < size && source[n])
        {
            dest[n] = source[n];
            ++n;
        }
    }
    dest[n] = 0;
    return n;
}

int WLIB_VFormatW(char16_t* dest, size_t size, const char16_t* format, va_list args)
{
    WideSink out(dest, size);
    va_list copy;
    // The formatter uses up a copy, so the caller's list still stands at its first argument
    // afterwards.
    va_copy(copy, args);
    FormatInto(out, format, copy);
    va_end(copy);
    out.Finish();
    // A count beyond the int range is reported as INT32_MAX instead of turning negative.
    return static_cast<int>(std::min<size_t>(out.Count(), INT32_MAX));
}

int WLIB_FormatW(char16_t* dest, size_t size, const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = WLIB_VFormatW(dest, size, format, args);
    va_end(args);
    return n;
}

// Formats twice: the first pass only measures, the second writes. For %d with 42 it measures 2,
// allocates 3 units so that the terminator fits, and then drops the terminator by resizing to 2.
std::u16string WLIB_FormatWString(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int n = WLIB_VFormatW(nullptr, 0, format, measure);
    va_end(measure);
    std::u16string out(static_cast<size_t>(n) + 1, u'\0');
    WLIB_VFormatW(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<size_t>(n));
    return out;
}

namespace
{
// Sums the sizes first so that a single reservation covers all the appends. Lengths come from the
// views, so 0 units inside a piece are kept.
template <class String, class View> String JoinPieces(std::initializer_list<View> pieces)
{
    size_t size = 0;
    for (const View piece : pieces)
        size += piece.size();
    String out;
    out.reserve(size);
    for (const View piece : pieces)
        out.append(piece);
    return out;
}
} // namespace

std::u16string WLIB_JoinWide(std::initializer_list<std::u16string_view> pieces)
{
    return JoinPieces<std::u16string>(pieces);
}

std::string WLIB_Join(std::initializer_list<std::string_view> pieces)
{
    return JoinPieces<std::string>(pieces);
}
