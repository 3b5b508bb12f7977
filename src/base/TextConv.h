// Text encodings and wide-text helpers of the base library.
//
// Narrow text in this program is Windows-1252; wide text is UTF-16 (char16_t). The conversions here use
// fixed tables, never the C locale or the host's code page, so they give the same result on every
// machine. UTF-8 is offered for the few places that meet the outside world (tools, the host's own
// messages).
//
// The wide formatter replaces the wide printf family: it formats UTF-16 text into a bounded buffer.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------------
// Windows-1252 <-> UTF-16, one character at a time.
//
// Bytes 0x00-0x7F and 0xA0-0xFF map to the same code points. 0x80-0x9F map to the typographic
// characters of the code page (0x80 is U+20AC, 0x99 is U+2122 ...); the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so every byte has
// exactly one UTF-16 form and converting back gives the byte again.
char16_t WLIB_AnsiCharToWide(unsigned char c);

// The Windows-1252 byte of a Unicode code point, or '?' when the code page has none.
char WLIB_WideCharToAnsi(char32_t codePoint);

// Whole texts. A surrogate pair counts as one code point (and so becomes one '?'); a lone surrogate
// becomes '?' as well.
std::u16string WLIB_AnsiToWideString(std::string_view ansi);
std::string WLIB_WideToAnsiString(std::u16string_view wide);

// UTF-8 <-> UTF-16. Malformed UTF-8 (bad lead or continuation bytes, overlong forms, surrogates, values
// above U+10FFFF) gives one U+FFFD per bad sequence; a lone surrogate in UTF-16 gives U+FFFD.
std::u16string WLIB_Utf8ToWideString(std::string_view utf8);
std::string WLIB_WideToUtf8String(std::u16string_view wide);

// ---------------------------------------------------------------------------------------------------
// Plain wide-text helpers in place of the wcs* functions.

// Units before the first 0 unit; 0 for a null pointer.
size_t WLIB_WideLen(const char16_t* text);

// The pieces one after another in one string, each appended once. Texts are built this way where a
// chain of + would start with a literal: `u"x" + temporary` builds by inserting at the temporary's
// front, which GCC 12 wrongly reports as overlapping copies (-Wrestrict) once it is inlined.
std::u16string WLIB_JoinWide(std::initializer_list<std::u16string_view> pieces);
std::string WLIB_Join(std::initializer_list<std::string_view> pieces);

// Copies at most size - 1 units of the source and always terminates the destination (when size > 0).
// A null source copies an empty text. Returns the number of units copied, without the terminator.
size_t WLIB_WideCopy(char16_t* dest, size_t size, const char16_t* source);

// ---------------------------------------------------------------------------------------------------
// The wide formatter.
//
// Formats into dest, storing at most size - 1 units and always a terminating 0 unit (when size > 0).
// Returns the number of units the whole result needs, without the terminator, as snprintf does: the
// output was cut when the result is size or more. A null dest with size 0 only measures.
//
// Directives: %[flags][width][.precision][length]conversion
//   flags      '-' left-justify, '0' pad with zeros, '+' and ' ' sign, '#' alternate form (0x, 0)
//   width and precision: decimal digits or '*' (an int argument; a negative width means '-')
//   length     h  short / narrow text and character      l, w  32-bit / wide text and character
//              hh char        ll, I64  64-bit (long long)  L  (ignored)
//   s  wide text (const char16_t*); with h: narrow Windows-1252 text (const char*)
//   S  narrow Windows-1252 text (const char*); with l or w: wide text
//   c  wide character (char16_t, passed as int); with h: narrow character
//   C  narrow character (passed as int)
//   d i  signed     u  unsigned     x X  hexadecimal     o  octal
//   f F e E g G  double (the C locale's form, '.' as the decimal point)
//   p  pointer as zero-padded upper-case hexadecimal
//   %%  a percent sign
// Integer arguments without a length are 32-bit (int / unsigned int), as on the original platform;
// 'l' is 32-bit too, so callers pass int32_t/uint32_t for %d and %ld alike and use ll for 64-bit.
// A null text pointer prints "(null)". An unknown directive (including %n) is copied as it stands and
// consumes no argument.
int WLIB_FormatW(char16_t* dest, size_t size, const char16_t* format, ...);
int WLIB_VFormatW(char16_t* dest, size_t size, const char16_t* format, va_list args);

// The same into a string of any length.
std::u16string WLIB_FormatWString(const char16_t* format, ...);
