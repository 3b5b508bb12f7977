/*
 * Builds one labelled panel per row of a table, in memory, and feeds both the path list and the
 * saving from that same build, so the paths a test loads cannot drift from those written.
 */
#include "PalaceVisitorsArt.h"

#include "ImageArt.h"

namespace
{
using SPicture = SArtPicture;

struct SService
{
    const char* path;
    const char* label;
    uint32_t colour;
};
// The order of a guest's row; the picture names as the page asks for them.
const SService SERVICES[] = {
    {"images\\wrld\\dlgPalace_btn_GuestActionTheif.bmp", "Thief", ArtRgb(70, 70, 90)},
    {"images\\wrld\\dlgPalace_btn_GuestActionAssassian.bmp", "Blade", ArtRgb(130, 30, 30)},
    {"images\\wrld\\dlgPalace_btn_GuestActionBeauty.bmp", "Charm", ArtRgb(170, 60, 120)},
    {"images\\wrld\\dlgPalace_btn_GuestActionTaxCollector.bmp", "Taxes", ArtRgb(150, 120, 30)},
    {"images\\wrld\\dlgPalace_btn_GuestActionNegotiator.bmp", "Talks", ArtRgb(40, 100, 150)},
    {"images\\wrld\\dlgPalace_btn_GuestActionPhilosopher.bmp", "Teach", ArtRgb(60, 120, 70)},
};

std::vector<SPicture> Pictures()
{
    std::vector<SPicture> out;
    for (const SService& s : SERVICES)
    {
        ArtPanelStyle style;
        style.fill = s.colour;
        // The border is derived from the fill, so a new service needs just one colour in the
        // table.
        style.border = ArtShade(s.colour, 0.4);
        style.borderWidth = 1;
        out.push_back({s.path, ArtMakePanel(PALACE_SERVICE_WIDTH, PALACE_SERVICE_HEIGHT, style, s.label)});
    }
    return out;
}
} // namespace

std::vector<std::string> PalaceVisitorsArtPaths()
{
    // Draws the pictures as well, though only their paths are returned.
    return ArtPicturePaths(Pictures());
}

bool WritePalaceVisitorsArt(std::string& error)
{
    return ArtSaveAll(Pictures(), error);
}
