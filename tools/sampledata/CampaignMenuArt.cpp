#include "CampaignMenuArt.h"

#include "ImageArt.h"
#include "PersonData.h"
#include "SampleWorldMap.h"

#include "base/MyImage.h"
#include "shell/DDModeCMenu.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"

#include <cstdio>

namespace
{
constexpr uint32_t PALE_GOLD = ArtRgb(244, 220, 150);
constexpr uint32_t PARCHMENT = ArtRgb(214, 196, 150);
constexpr uint32_t DARK_WOOD = ArtRgb(58, 44, 30);
constexpr int FLAG_WIDTH = 60, FLAG_HEIGHT = 44; // one cell of the large flags
constexpr int MINI_WIDTH = 24, MINI_HEIGHT = 30; // one cell of a small portrait

// The campaign menu: a dark frame, a parchment panel for the campaign description and the world map
// area (947 x 234 at (39, 291)) where the nation buttons sit on their capitals.
CMyImage MakeCampaignMenuBackground()
{
    CMyImage image = ArtMakeGradient(1024, 768, ArtRgb(70, 52, 34), ArtRgb(30, 22, 14));
    if (image.IsEmpty())
        return image;
    ArtFrameRect(image, CRect(0, 0, 1024, 768), DARK_WOOD, 6);
    ArtFillRect(image, CRect(580, 50, 990, 280), ArtShade(PARCHMENT, 0.45));
    ArtFrameRect(image, CRect(580, 50, 990, 280), PALE_GOLD, 2);
    // The world: the sample world's own continent and seas, scaled as the menu places the capitals
    // (CDDModeCMenu::MapToMenu: 0.10963186 and 0.0936 frame pixels per world unit, cells of 15 units),
    // so that every nation button stands on its land.
    const CRect map(39, 291, 39 + 947, 291 + 234);
    for (int y = map.top; y < map.bottom; ++y)
        for (int x = map.left; x < map.right; ++x)
        {
            const int cx = static_cast<int>((x - map.left + 0.5) / 0.10963186 / 15.0);
            const int cy = static_cast<int>((y - map.top + 0.5) / 0.0936 / 15.0);
            const bool water = IsSampleWater(cx, cy);
            // Land greener in the west, drier towards the east.
            const int dry = cx * 24 / 576;
            const uint32_t land = ArtRgb(110 + dry, 132 - dry / 2, 72);
            ArtFillRect(image, CRect(x, y, x + 1, y + 1), water ? ArtRgb(40, 70, 110) : land);
        }
    ArtFrameRect(image, map, PALE_GOLD, 2);
    // The ruler panel under the map.
    ArtFillRect(image, CRect(40, 526, 990, 680), ArtShade(PARCHMENT, 0.35));
    ArtFrameRect(image, CRect(40, 526, 990, 680), PALE_GOLD, 1);
    return image;
}

// The light plaque under the ruler's portrait (58, 530; 48 x 60) for its dark name, a picture of its own
// that the menu shows with the portrait (at (52, 592)), so the card has no empty plaque before a choice.
CMyImage MakeNamePlaque()
{
    return ArtMakeGradient(60, 18, PARCHMENT, PARCHMENT);
}

CMyImage MakeLoadBackground()
{
    CMyImage image = ArtMakeGradient(1024, 768, ArtRgb(52, 46, 70), ArtRgb(20, 18, 30));
    if (!image.IsEmpty())
        ArtFrameRect(image, CRect(0, 0, 1024, 768), DARK_WOOD, 6);
    return image;
}

// A small portrait: the common portrait's colours shrunk to a 1 x 2 sheet, the second cell framed as
// the chosen nation's button.
CMyImage MakeMiniPortrait(int index)
{
    CMyImage image = ArtMakeImage(2 * MINI_WIDTH, MINI_HEIGHT);
    if (image.IsEmpty())
        return image;
    const uint32_t colour = ArtPlayerColor((index * 5) % ART_PLAYER_COLORS);
    for (int cell = 0; cell < 2; ++cell)
    {
        const CRect r(cell * MINI_WIDTH, 0, (cell + 1) * MINI_WIDTH, MINI_HEIGHT);
        ArtFillRect(image, r, ArtShade(colour, 0.6));
        ArtFillDisc(image, r.left + MINI_WIDTH / 2, 11, 6, ArtRgb(226, 190, 150));
        ArtFillRect(image, CRect(r.left + 4, 19, r.left + MINI_WIDTH - 4, MINI_HEIGHT), ArtShade(colour, 1.2));
        if (index > 12)
        {
            // The portraits beyond the first twelve (menu rulers) wear a gold band over the head, so that
            // a mini of the same colour as one of the first twelve still looks its own.
            ArtFillRect(image, CRect(r.left + MINI_WIDTH / 2 - 6, 4, r.left + MINI_WIDTH / 2 + 6, 7), PALE_GOLD);
        }
        ArtFrameRect(image, r, cell == 0 ? DARK_WOOD : PALE_GOLD, cell == 0 ? 1 : 2);
    }
    return image;
}

CMyImage MakeFlag(int number)
{
    const bool none = number >= 120;
    const uint32_t colour = none ? ArtRgb(150, 150, 150) : ArtPlayerColor(number % ART_PLAYER_COLORS);
    const uint32_t emblem = none ? ArtRgb(110, 110, 110) : ArtPlayerColor((number * 7 + 3) % ART_PLAYER_COLORS);
    const ArtFlagPattern patterns[] = {ArtFlagPattern::Stripe, ArtFlagPattern::Cross, ArtFlagPattern::Disc,
                                       ArtFlagPattern::Plain};
    const ArtFlagPattern pattern = none ? ArtFlagPattern::Plain : patterns[(number / ART_PLAYER_COLORS) % 4];
    return ArtMakeFlag(FLAG_WIDTH, FLAG_HEIGHT, colour, emblem, pattern, true);
}

// The flag background: the colour with a gold frame, the flag's size, so that the flag drawn over it
// fills it (no colour key).
CMyImage MakeFlagBackground(int colour)
{
    CMyImage image = ArtMakeImage(2 * FLAG_WIDTH, FLAG_HEIGHT);
    if (image.IsEmpty())
        return image;
    const uint32_t base = ArtPlayerColor(colour);
    for (int cell = 0; cell < 2; ++cell)
    {
        const CRect r(cell * FLAG_WIDTH, 0, (cell + 1) * FLAG_WIDTH, FLAG_HEIGHT);
        ArtFillRect(image, r, cell == 0 ? ArtShade(base, 0.7) : base);
        ArtFrameRect(image, r, PALE_GOLD, 2);
    }
    return image;
}

bool Save(const CMyImage& image, const char* path, std::string& error)
{
    return ArtSave(image, path, &error);
}
} // namespace

bool WriteCampaignMenuSampleData(std::string& error)
{
    ArtPanelStyle title;
    title.fill = ArtRgb(120, 96, 60);
    // Load beside Delete on the load screen: the same size and look as the save page's slot buttons.
    ArtPanelStyle slotButton;
    slotButton.fill = ArtRgb(120, 84, 44);
    slotButton.border = ArtRgb(58, 38, 22);
    ArtPanelStyle notice;
    notice.fill = ArtShade(PARCHMENT, 0.5);
    if (!Save(MakeCampaignMenuBackground(), FILE_GetFileName(FILEID_CMENU_BACKGROUND), error) ||
        !Save(ArtMakeButton(310, 26, title), "images\\cmenu\\cmenu_btn_CTitleBtn.bmp", error) ||
        !Save(ArtMakeButton(88, 40, {}, "OK"), FILE_GetFileName(FILEID_OK_BUTTON_BIG), error) ||
        !Save(ArtMakeButton(88, 40, {}, "Back"), FILE_GetFileName(FILEID_NO_BUTTON_BIG), error) ||
        !Save(ArtMakePanel(400, 160, notice), FILE_GetFileName(FILEID_ERROR_NOTICE_BACKGROUND), error) ||
        !Save(MakeLoadBackground(), FILE_GetFileName(FILEID_CLOAD_BACKGROUND), error) ||
        !Save(MakeNamePlaque(), CDDModeCMenu::PLAQUE_FILE, error) ||
        !Save(ArtMakeButton(90, 30, slotButton, "Load"), "images\\cmn\\cmn_btn_loadSavedSlot.bmp", error))
        return false;

    char path[300];
    for (int colour = 0; colour < ART_PLAYER_COLORS; ++colour)
    {
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%s.bmp",
                      GAME_GetColorName(colour));
        if (!Save(MakeFlagBackground(colour), path, error))
            return false;
    }
    for (int number = 0; number <= 120; ++number)
    {
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3d.bmp", number);
        if (!Save(MakeFlag(number), path, error))
            return false;
    }
    for (int i = 1; i <= SAMPLE_PORTRAIT_COUNT; ++i)
    {
        std::snprintf(path, sizeof(path), "images\\cmn\\portraits\\cmn_icon_Portrait%dMini.bmp", i);
        if (!Save(MakeMiniPortrait(i), path, error))
            return false;
    }
    return Save(MakeMiniPortrait(0), "images\\cmn\\portraits\\cmn_icon_PortraitChildMini.bmp", error);
}
