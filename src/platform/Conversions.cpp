// Text and coordinate conversions of the platform layer: SDL speaks UTF-8 and window units, the
// game speaks Windows-1252 and frame pixels.
#include "platform/PlatformInternal.h"

#include <algorithm>
#include <cmath>

namespace
{

// The characters of Windows-1252 at 0x80..0x9F (0 where the code page has none).
constexpr char32_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Windows-1252 byte for a code point; 0 when the code page cannot hold it.
uint8_t ToWindows1252(char32_t cp)
{
    // Control codes and 0x7F fail this test and end up at 0, so line feeds and tabs vanish from
    // text converted by Utf8ToWindows1252.
    if (cp >= 0x20 && cp < 0x7F)
        return static_cast<uint8_t>(cp);
    if (cp >= 0xA0 && cp <= 0xFF)
        return static_cast<uint8_t>(cp);
    // The position in the table gives the byte: U+20AC sits at index 0 and becomes 0x80. The test
    // for 0 keeps code point 0 from matching an empty slot and coming out as 0x81.
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] != 0 && k1252High[i] == cp)
            return static_cast<uint8_t>(0x80 + i);
    return 0;
}

// Writes at most three bytes, so `cp` must not exceed 0xFFFF. The caller passes single bytes or
// k1252High entries, which stay below that.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        // Four, six and six bits from the top: 0x2122 becomes E2 84 A2.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

namespace plat::detail
{

// Decodes one sequence at a time and maps it through ToWindows1252. Malformed input is dropped
// without a substitute, so the result can be shorter than the text but never longer.
std::string Utf8ToWindows1252(std::string_view utf8, char substitute)
{
    std::string out;
    size_t i = 0;
    while (i < utf8.size())
    {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        size_t length = 0;
        char32_t cp = 0;
        if (lead < 0x80)
        {
            length = 1;
            cp = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            cp = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            cp = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            cp = lead & 0x07;
        }
        else
        {
            ++i; // a stray continuation byte or an invalid lead byte
            continue;
        }
        if (i + length > utf8.size())
            break; // truncated at the end
        bool valid = true;
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            // Each continuation byte adds six low bits: E2 82 AC goes 0x02, 0x82, 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            // Only the lead byte is skipped, because the byte that broke the sequence may start a
            // character itself: C3 41 still yields "A".
            ++i;
            continue;
        }
        // Overlong forms are not characters.
        static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp >= kMinimum[length] && (cp < 0xD800 || cp > 0xDFFF))
        {
            if (const uint8_t b = ToWindows1252(cp); b != 0)
                out += static_cast<char>(b);
            else if (substitute != 0 && cp > 0xFF && cp <= 0x10FFFF)
                out += substitute; // a character, but not one of the code page
        }
        i += length;
    }
    return out;
}

// Bytes outside 0x80..0x9F equal their code points, control codes included; the unassigned ones,
// such as 0x81, are left out.
std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
    {
        const auto b = static_cast<uint8_t>(c);
        if (b >= 0x80 && b <= 0x9F)
        {
            if (const char32_t cp = k1252High[b - 0x80]; cp != 0)
                AppendUtf8(out, cp);
        }
        else
            AppendUtf8(out, b);
    }
    return out;
}

Viewport FitFrame(int drawableWidth, int drawableHeight, int frameWidth, int frameHeight)
{
    if (drawableWidth <= 0 || drawableHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return Viewport{0, 0, std::max(0, drawableWidth), std::max(0, drawableHeight)};
    // A 640x480 frame in a 1920x1080 drawable compares 921600 with 691200, so the height limits:
    // the width becomes 1440 and the viewport starts at x = 240.
    int width = drawableWidth;
    int height = drawableHeight;
    // Compare the aspects exactly in integers; the limiting side fills the drawable.
    const int64_t across = int64_t{drawableWidth} * frameHeight;
    const int64_t down = int64_t{drawableHeight} * frameWidth;
    if (across > down)
        width = static_cast<int>(std::floor(double(drawableHeight) * frameWidth / frameHeight + 0.5));
    else if (across < down)
        height = static_cast<int>(std::floor(double(drawableWidth) * frameHeight / frameWidth + 0.5));
    // A very flat or narrow frame can round to 0; at least one pixel keeps WindowToFrame from
    // dividing by zero.
    width = std::clamp(width, 1, drawableWidth);
    height = std::clamp(height, 1, drawableHeight);
    return Viewport{(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height};
}

POINT WindowToFrame(int windowX, int windowY, int windowWidth, int windowHeight, int drawableWidth,
                    int drawableHeight, int frameWidth, int frameHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0 || frameWidth <= 0 ||
        frameHeight <= 0)
        return POINT{0, 0};
    const Viewport vp = FitFrame(drawableWidth, drawableHeight, frameWidth, frameHeight);
    // Window units to drawable pixels, then into the frame.
    const double px = double(windowX) * drawableWidth / windowWidth;
    const double py = double(windowY) * drawableHeight / windowHeight;
    // With that same viewport and a 960 wide window, window x 480 is drawable pixel 960 and frame
    // column (960 - 240) * 640 / 1440 = 320.
    const double fx = std::floor((px - vp.x) * frameWidth / vp.width);
    const double fy = std::floor((py - vp.y) * frameHeight / vp.height);
    POINT p;
    // Points on the bars or outside the window land on the nearest edge pixel; clamping before the
    // cast also keeps the value within LONG.
    p.x = static_cast<LONG>(std::clamp(fx, 0.0, double(frameWidth - 1)));
    p.y = static_cast<LONG>(std::clamp(fy, 0.0, double(frameHeight - 1)));
    return p;
}

} // namespace plat::detail
