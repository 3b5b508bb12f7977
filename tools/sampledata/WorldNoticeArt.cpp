#include "WorldNoticeArt.h"

#include "ImageArt.h"

#include "base/PathResolver.h"
#include "shell/filedefs.h"
#include "ui/DlgHelp.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
struct SNoticePanel
{
    const char* path;
    int width, height;
    uint32_t fill;
};

// The notice backgrounds, each large enough for everything its dialog places on it.
const SNoticePanel NOTICE_PANELS[] = {
    {"images\\cmn\\cmn_dlgClickableImage_talk1_bkgnd.bmp", 600, 300, ArtRgb(92, 78, 56)},
    {"images\\wrld\\dlgRetreatArmy_bkgnd.bmp", 600, 300, ArtRgb(84, 70, 60)},
    {"images\\wrld\\dlgEventWithOptions_bkgndRiseNation.bmp", 600, 260, ArtRgb(70, 84, 64)},
    {"images\\wrld\\dlgWarning_bkgnd.bmp", 600, 300, ArtRgb(96, 82, 52)},
    {"images\\wrld\\dlgEventWithOptions_BkgndElimination.bmp", 600, 300, ArtRgb(96, 58, 50)},
    {"images\\wrld\\dlgEventWithOptions_bkgndCivilWar.bmp", 600, 330, ArtRgb(88, 60, 66)},
    {"images\\wrld\\dlgEventWithOptions_bkgndBabyBorn.bmp", 600, 300, ArtRgb(70, 80, 100)},
    {"images\\wrld\\dlgEventWithOptions_bkgndGuestComing.bmp", 600, 320, ArtRgb(76, 88, 96)},
    {"images\\bttl\\bttl_bkgnd_dlgPopup.bmp", 180, 120, ArtRgb(60, 60, 66)},
    {"images\\wrld\\dlgEventWithOptions_bkgndGuestConversation.bmp", 600, 340, ArtRgb(80, 76, 98)},
    {"images\\wrld\\dlgEventWithOptions_bkgndMarriage.bmp", 600, 340, ArtRgb(100, 70, 86)},
    // The captured city's question: the card at the upper left, the options below, OK at the right.
    {"images\\wrld\\dlgEventWithOptions_bkgndEliminationPersonnel.bmp", 600, 340, ArtRgb(90, 62, 58)},
};

const char* const NOTICE_HELP_TITLES[3] = {"World map help", "Palace help", "City help"};
const uint32_t NOTICE_HELP_TINTS[3] = {ArtRgb(226, 208, 164), ArtRgb(220, 200, 190), ArtRgb(204, 214, 176)};
// The help's pages stand at (112, 0), 800 x 600. The world map's help pages are 586 high: they end above
// the map's button bar (the top of its Inf button is at y 587), which they would otherwise hide while the
// help is open; the page counter (at y 575) then stands on the page's lower edge.
constexpr int NOTICE_HELP_WIDTH = 800, NOTICE_HELP_HEIGHT = 600, NOTICE_WORLD_HELP_HEIGHT = 586;

const uint32_t NOTICE_CITY_TINTS[8] = {ArtRgb(200, 170, 100), ArtRgb(170, 60, 50),  ArtRgb(70, 120, 70),
                                       ArtRgb(180, 60, 40),   ArtRgb(200, 120, 40), ArtRgb(90, 80, 150),
                                       ArtRgb(120, 110, 80),  ArtRgb(60, 100, 140)};

bool SaveNoticeArt(const CMyImage& image, const std::string& path, std::string& error, int quality = 90)
{
    return ArtSave(image, path, &error, quality);
}

CMyImage NoticeHelpPage(int kind, int page)
{
    const int height = kind == 0 ? NOTICE_WORLD_HELP_HEIGHT : NOTICE_HELP_HEIGHT;
    CMyImage image = ArtMakeGradient(NOTICE_HELP_WIDTH, height, NOTICE_HELP_TINTS[kind],
                                     ArtShade(NOTICE_HELP_TINTS[kind], 0.85));
    ArtFrameRect(image, CRect(0, 0, NOTICE_HELP_WIDTH, height), ArtRgb(90, 64, 30), 6);
    ArtFillRect(image, CRect(6, 6, NOTICE_HELP_WIDTH - 6, 36), ArtRgb(90, 64, 30));
    char title[64];
    std::snprintf(title, sizeof(title), "%s - page %d", NOTICE_HELP_TITLES[kind], page);
    ArtDrawLabel(image, CRect(6, 6, 460, 36), title, ArtRgb(255, 250, 230));
    return image;
}

// The city screen behind the city dialogs: a sky and the civilisation's colour. No name: the screen
// writes the city's name over it, and the figures row lies where a title would be.
CMyImage NoticeCityScreen(int index)
{
    CMyImage image = ArtMakeGradient(1024, 768, ArtRgb(120, 150, 190), NOTICE_CITY_TINTS[index]);
    ArtFillRect(image, CRect(0, 600, 1024, 768), ArtShade(NOTICE_CITY_TINTS[index], 0.5));
    return image;
}

// A bitmap path with the extension ".jpg" in place of ".bmp".
std::string NoticeAsJpeg(const char* path)
{
    std::string jpeg = path;
    const size_t dot = jpeg.rfind('.');
    return (dot == std::string::npos ? jpeg : jpeg.substr(0, dot)) + ".jpg";
}
} // namespace

bool WriteWorldNoticeArt(std::string& error)
{
    for (const SNoticePanel& panel : NOTICE_PANELS)
    {
        ArtPanelStyle style;
        style.fill = panel.fill;
        if (!SaveNoticeArt(ArtMakePanel(panel.width, panel.height, style), panel.path, error))
            return false;
    }
    // The speech bubble beside a person card: a light box on the colour key.
    CMyImage bubble = ArtMakeImage(300, 90);
    ArtFillRect(bubble, CRect(0, 0, 300, 90), ART_KEY_COLOR);
    ArtFillRect(bubble, CRect(10, 0, 300, 90), ArtRgb(240, 236, 220));
    ArtFrameRect(bubble, CRect(10, 0, 300, 90), ArtRgb(60, 50, 40), 2);
    if (!SaveNoticeArt(bubble, "images\\wrld\\dlgEventWithOptions_DialogRightBig.bmp", error))
        return false;
    // The minister's smaller bubble.
    CMyImage small = ArtMakeImage(300, 60);
    ArtFillRect(small, CRect(0, 0, 300, 60), ART_KEY_COLOR);
    ArtFillRect(small, CRect(10, 0, 300, 60), ArtRgb(58, 50, 44));
    ArtFrameRect(small, CRect(10, 0, 300, 60), ArtRgb(200, 180, 140), 2);
    if (!SaveNoticeArt(small, "images\\wrld\\dlgEventWithOptions_DialogRight.bmp", error))
        return false;
    // One picture per page of texts, so that no page of the help is blank; pictures beyond them (a tree
    // written when the helps had more pictures than texts) are removed.
    for (int kind = 0; kind < 3; ++kind)
    {
        const int pages = static_cast<int>(CDlgHelp::GetParagraphKeys(kind).size());
        for (int page = 1; page <= CDlgHelp::MAX_PAGES; ++page)
        {
            char path[96];
            std::snprintf(path, sizeof(path), "images\\help\\%s%d.jpg", CDlgHelp::GetPrefix(kind), page);
            if (page > pages)
            {
                std::error_code ignored;
                std::filesystem::remove(CPathResolver::Get().Resolve(path), ignored);
            }
            else if (!SaveNoticeArt(NoticeHelpPage(kind, page), path, error, 60))
                return false;
        }
    }
    for (int i = 0; i < 8; ++i)
        if (!SaveNoticeArt(NoticeCityScreen(i), NoticeAsJpeg(FILE_GetFileName(2843 + i)), error, 60))
            return false;
    return true;
}
