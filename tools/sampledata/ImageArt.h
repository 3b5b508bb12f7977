// Placeholder art for the sample data tree: plain pictures of the documented sizes, built as CMyImage
// and saved as bitmaps, "bvi" or JPEG files.
//
// Everything here is deterministic: the same arguments give the same bytes on every run (the JPEG
// encoder runs with fixed settings). Colours are packed 0x00BBGGRR (red in the low byte), as
// everywhere in the engine. Pictures are 24-bit (format 25) with rows padded to 4 bytes unless a
// function says otherwise.
//
// Text on pictures (button labels, panel titles) needs the fonts, which come later: the builders call
// a text painter that the generator installs with ArtSetTextPainter once it can draw text. Until then
// labels are left out and the pictures are otherwise complete.
#pragma once

#include "base/MyImage.h"
#include "base/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Colours

constexpr uint32_t ArtRgb(uint32_t r, uint32_t g, uint32_t b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// Magenta: the colour key of keyed pictures (a sprite sheet takes its key from pixel (0, 0)).
constexpr uint32_t ART_KEY_COLOR = ArtRgb(255, 0, 255);

// Number of player colours; ArtPlayerColor(i) for i = 0 .. 17 in the order of the colour names
// (red, orange, yellow, green_cyan, blue, purple, pink, brown, cyan, black, white, green, army_green,
// turquoise, rusty_red, faded_green, beige, pale_blue). Any other index gives a neutral grey.
constexpr int ART_PLAYER_COLORS = 18;
uint32_t ArtPlayerColor(int nIndex);

// a scaled towards black (f < 1) or white (f > 1), each channel kept within 0 .. 255.
uint32_t ArtShade(uint32_t dwColor, double f);

// ---------------------------------------------------------------------------------------------------
// Text hook

// Draws `text` in `color` into `area` of `image` (centred, as a button label is). Installed by the
// generator when fonts exist.
using ArtTextPainter =
    std::function<void(CMyImage& image, const CRect& area, const std::string& text, uint32_t color)>;
void ArtSetTextPainter(ArtTextPainter painter); // an empty function removes it
bool ArtHasTextPainter();
// Calls the installed painter; does nothing without one or for an empty text.
void ArtDrawLabel(CMyImage& image, const CRect& area, const std::string& text, uint32_t color);

// ---------------------------------------------------------------------------------------------------
// Drawing on 24- and 32-bit pictures (parts outside the picture are skipped)

// A zeroed picture of the format (25 unless given), pitch padded to 4 bytes. Empty on bad sizes.
CMyImage ArtMakeImage(int nWidth, int nHeight, int32_t nFormat = MYIMAGE_FORMAT_BGR);
void ArtFillRect(CMyImage& image, const CRect& rect, uint32_t dwColor);
// A frame `nThickness` pixels wide along the inside of `rect`.
void ArtFrameRect(CMyImage& image, const CRect& rect, uint32_t dwColor, int nThickness);
// A raised (or, with bSunken, lowered) edge: light top and left, dark bottom and right.
void ArtBevel(CMyImage& image, const CRect& rect, uint32_t dwLight, uint32_t dwDark, int nThickness,
              bool bSunken);
// From `dwFrom` at the top (or left) to `dwTo` at the bottom (or right).
void ArtFillGradient(CMyImage& image, const CRect& rect, uint32_t dwFrom, uint32_t dwTo, bool bVertical);
void ArtFillDisc(CMyImage& image, int cx, int cy, int nRadius, uint32_t dwColor);
// floor(v + 0.5) kept within 0 .. 255.
int ArtClamp255(double v);
// The colour `t` of the way from `a` to `b` (0 gives a, 1 gives b), channel by channel.
uint32_t ArtMix(uint32_t a, uint32_t b, double t);
// Blends every pixel of the rectangle toward the colour by `amount` (0 keeps the picture).
void ArtTint(CMyImage& image, const CRect& rect, uint32_t dwColor, double amount);
// Darkens the picture toward its edges.
void ArtVignette(CMyImage& image, double strength);
// A soft glow: discs from the outer colour to the inner one.
void ArtGlow(CMyImage& image, int cx, int cy, int nRadius, uint32_t dwOuter, uint32_t dwInner, int nSteps);
// A mountain ridge: from its height profile (a height per column) down to `bottom`, in one colour.
template <typename Profile> void ArtRidge(CMyImage& image, int bottom, uint32_t dwColor, Profile profile)
{
    for (int x = 0; x < image.GetWidth(); ++x)
    {
        const int top = std::clamp(static_cast<int>(std::floor(profile(x) + 0.5)), 0, bottom);
        ArtFillRect(image, CRect(x, top, x + 1, bottom), dwColor);
    }
}

// ---------------------------------------------------------------------------------------------------
// Pictures

struct ArtPanelStyle
{
    uint32_t fill = ArtRgb(96, 80, 56);
    uint32_t border = ArtRgb(40, 32, 24);
    int borderWidth = 2;
    bool bevel = true; // a lighter and a darker edge inside the border
    uint32_t textColor = ArtRgb(240, 230, 200);
};

// A solid panel with a border (dialog backgrounds, frames, bars); the label, if any, centred.
CMyImage ArtMakePanel(int nWidth, int nHeight, const ArtPanelStyle& style = {},
                      const std::string& label = "");

// A push button: one row of two cells of nCellWidth x nCellHeight, released in column 0 and pressed
// in column 1 (darker, sunken, label moved one pixel down and right). With bKeyedCorners the corner
// pixels of both cells are ART_KEY_COLOR, so that a sheet loaded with a colour key shows rounded
// corners (pixel (0, 0) is the key).
CMyImage ArtMakeButton(int nCellWidth, int nCellHeight, const ArtPanelStyle& style = {},
                       const std::string& label = "", bool bKeyedCorners = true);

// A gradient picture (backgrounds, sky and loading screens).
CMyImage ArtMakeGradient(int nWidth, int nHeight, uint32_t dwFrom, uint32_t dwTo, bool bVertical = true);

enum class ArtFlagPattern
{
    Plain,
    Stripe, // a horizontal band in the emblem colour
    Cross,  // an upright cross
    Disc,   // a disc in the middle
};

// A flag of one colour with a border and a simple emblem. With bTwoCells the picture is a 1 x 2 sheet
// (released, pressed) of two nWidth x nHeight cells, as the flag buttons use.
CMyImage ArtMakeFlag(int nWidth, int nHeight, uint32_t dwColor, uint32_t dwEmblem,
                     ArtFlagPattern pattern = ArtFlagPattern::Plain, bool bTwoCells = false);

// ---------------------------------------------------------------------------------------------------
// Saving

// Writes the picture by the path's extension (any case): "jpg" through the JPEG encoder (formats 25
// and 30, alpha dropped; quality 1 .. 100), anything else with CMyImage::Save ("bvi" or a bitmap).
// The path is a game path (backslashes allowed; missing folders are created). False, with a message
// in `error` when given, on failure.
bool ArtSave(const CMyImage& image, const std::string& path, std::string* error = nullptr,
             int nJpegQuality = 90);

// One picture of a screen's sample set: its game path and what it shows.
struct SArtPicture
{
    std::string path;
    CMyImage image;
};
// The set's paths in order (the tests load each one as the game does).
std::vector<std::string> ArtPicturePaths(const std::vector<SArtPicture>& pictures);
// Writes every picture of the set; false, with the message in `error`, at the first that fails.
bool ArtSaveAll(const std::vector<SArtPicture>& pictures, std::string& error);
