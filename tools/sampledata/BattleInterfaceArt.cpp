/*
 * Draws the pictures listed in BATTLE_INTERFACE_ART and saves them one by one.
 * WriteBattleInterfaceArt walks the list, MakeBattleArt chooses the drawing by the entry's kind,
 * and ArtSave writes it to the entry's path. Buttons and icons show the entry's label as text,
 * while bars have BarColour read it as a colour.
 */
#include "BattleInterfaceArt.h"

#include "ImageArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
uint32_t BarColour(const char* pszRgb)
{
    // Mid-grey stays for each component sscanf cannot read: "40,190" would give (40, 190, 128).
    unsigned r = 128, g = 128, b = 128;
    std::sscanf(pszRgb, "%u,%u,%u", &r, &g, &b);
    return ArtRgb(r, g, b);
}

CMyImage MakeBattleArt(const SBattleInterfaceArt& art)
{
    const int w = art.nCellWidth, h = art.nCellHeight;
    switch (art.eKind)
    {
    case EBattleArt::Panel:
    {
        ArtPanelStyle style;
        style.fill = ArtRgb(78, 62, 40);
        return ArtMakePanel(w, h, style);
    }
    case EBattleArt::Button:
        return ArtMakeButton(w, h, {}, art.pszLabel, false);
    case EBattleArt::Icon:
    {
        CMyImage image = ArtMakeImage(w, h);
        ArtFillRect(image, CRect(0, 0, w, h), ART_KEY_COLOR);
        ArtFillDisc(image, w / 2, h / 2, w / 2 - 1, ArtRgb(40, 60, 120));
        ArtDrawLabel(image, CRect(0, 0, w, h), art.pszLabel, ArtRgb(250, 240, 200));
        return image;
    }
    case EBattleArt::Bar:
    {
        CMyImage image = ArtMakeImage(w, h * art.nRows);
        const uint32_t colour = BarColour(art.pszLabel);
        for (int r = 0; r < art.nRows; ++r)
        {
            // Adding 0.5 before the floor rounds to the nearest pixel: at width 40, row 1 fills 1,
            // row 2 fills 3 and row 32 all 40.
            const int filled = static_cast<int>(std::floor(w * r / 32.0 + 0.5));
            ArtFillRect(image, CRect(0, r * h, w, (r + 1) * h), ArtRgb(30, 24, 18));
            ArtFillRect(image, CRect(0, r * h, filled, (r + 1) * h), colour);
        }
        return image;
    }
    case EBattleArt::Cross:
    {
        CMyImage image = ArtMakeImage(w, h);
        ArtFillRect(image, CRect(0, 0, w, h), ART_KEY_COLOR);
        for (int i = 0; i < w; ++i)
        {
            // Each column gets a stroke up to 5 pixels high, clipped at the cell's top and bottom.
            ArtFillRect(image, CRect(i, std::max(0, i - 2), i + 1, std::min(h, i + 3)), ArtRgb(210, 20, 20));
            ArtFillRect(image, CRect(w - 1 - i, std::max(0, i - 2), w - i, std::min(h, i + 3)),
                        ArtRgb(210, 20, 20));
        }
        return image;
    }
    case EBattleArt::Marker:
    {
        CMyImage image = ArtMakeImage(w, h);
        ArtFillRect(image, CRect(0, 0, w, h), ART_KEY_COLOR);
        for (int y = 0; y < h; ++y)
        {
            // A diamond: in a 9 x 9 cell half is 0, 4 and 0 at y 0, 4 and 8, so those rows are 1,
            // 9 and 1 pixels wide.
            const int half = h / 2 - std::abs(y - h / 2);
            ArtFillRect(image, CRect(w / 2 - half, y, w / 2 + half + 1, y + 1), ArtRgb(250, 220, 40));
        }
        return image;
    }
    case EBattleArt::Square:
    {
        ArtPanelStyle light;
        light.fill = ArtRgb(236, 226, 196);
        light.border = ArtRgb(96, 80, 56);
        return ArtMakeButton(w, h, light, "", false);
    }
    }
    return ArtMakeImage(w, h);
}
} // namespace

bool WriteBattleInterfaceArt(std::string& error)
{
    // The first failure ends the run; pictures saved before it stay on disk.
    for (const SBattleInterfaceArt& art : BATTLE_INTERFACE_ART)
        if (!ArtSave(MakeBattleArt(art), art.pszPath, &error))
            return false;
    return true;
}
