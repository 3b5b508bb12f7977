/*
 * Draws a loading screen with a versus text and one bar per player, and fills the bars as progress
 * arrives. Init creates every segment of every bar up front, hidden, and SetProgress only reveals
 * them. The two share the rule that turns a player and a segment number into a sprite id, and the
 * player count that Init stores.
 */
#include "shell/DDDlgLoading.h"

#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "shell/gamedefs.h"

#include <algorithm>

namespace
{
constexpr const char* BACKGROUND = "images\\cmn\\dlgloading_bkgnd.jpg";
constexpr const char* BAR_IMAGE = "images\\cmn\\dlgLoading_icon_bar.bmp";
// Segment pictures of colours 0 .. 10, then the one of every other colour.
constexpr const char* SEGMENT_IMAGES[12] = {
    "images\\cmn\\dlgLoading_icon_redSlot.bmp",       "images\\cmn\\dlgLoading_icon_orangeSlot.bmp",
    "images\\cmn\\dlgLoading_icon_yellowSlot.bmp",    "images\\cmn\\dlgLoading_icon_greenCyanSlot.bmp",
    "images\\cmn\\dlgLoading_icon_blueSlot.bmp",      "images\\cmn\\dlgLoading_icon_purpleSlot.bmp",
    "images\\cmn\\dlgLoading_icon_pinkSlot.bmp",      "images\\cmn\\dlgLoading_icon_brownSlot.bmp",
    "images\\cmn\\dlgLoading_icon_cyanSlot.bmp",      "images\\cmn\\dlgLoading_icon_blackSlot.bmp",
    "images\\cmn\\dlgLoading_icon_whiteSlot.bmp",     "images\\cmn\\dlgLoading_icon_greenSlot.bmp",
};

int FontOf(const char* key)
{
    const CTextBlock* block = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(key) : nullptr;
    // Without a text manager or a block for the key, font 0 is used.
    return block ? block->m_nFont : 0;
}
} // namespace

int CDDDlgLoading::SegmentImageSetId(int32_t nColour)
{
    // Set ids are one above the index into SEGMENT_IMAGES: colour 0 gives set 1 and picture 0,
    // colour 10 gives set 11 and picture 10. Other values, such as -1 or 11, give set 12 and
    // picture 11.
    return nColour >= 0 && nColour <= 10 ? nColour + 1 : 12;
}

CDDDlgLoading::CDDDlgLoading(const CPt2i& barPosition, int32_t nPlayers, const char16_t* versusText,
                             const CPt2i& versusPosition, const char16_t* const* names, const int32_t* colours)
    : CDDDialog(CPt2i(0, 0), DDDLG_TYPE_LOADING, true)
{
    Init(barPosition, nPlayers, versusText, versusPosition, names, colours);
}

HRESULT CDDDlgLoading::Init(const CPt2i& barPosition, int32_t nPlayers, const char16_t* versusText,
                            const CPt2i& versusPosition, const char16_t* const* names, const int32_t* colours)
{
    WLIB_Log(25, "Entering CDDDlgLoading::Init\n");
    NewBackground(BACKGROUND);
    NewTextBlock(VERSUS_BLOCK_ID, FontOf("LOCALTEXT_MULTISETUP_VERSUS"), versusText ? versusText : u"",
                 versusPosition);
    CDDImageSet* bar = NewImageSet(BAR_IMAGE, BAR_IMAGE_SET_ID, 1, 1, true);

    // Bars and segments share one id space: more than six players would overwrite segments.
    if (nPlayers < 0 || nPlayers > MAX_PLAYERS || (nPlayers > 0 && (!names || !colours)))
    {
        WLIB_Log(75, "CDDDlgLoading::Init - %d players cannot be shown; at most %d are\n", nPlayers, MAX_PLAYERS);
        // Too many players are cut to the maximum and a negative count becomes 0. If either array
        // is missing no bars are built, because the loop below reads both.
        nPlayers = (names && colours) ? std::clamp(nPlayers, 0, MAX_PLAYERS) : 0;
    }
    // The corrected count is stored, since SetProgress checks player numbers against it.
    m_nPlayers = nPlayers;
    const int nameFont = FontOf("LOCALTEXT_OPTIONS_SAVED_SLOT_3_UP");
    for (int b = 0; b < nPlayers; ++b)
    {
        const int barX = barPosition.x;
        // Bars stand 100 pixels apart: with a start of y 50 the third bar is at 250.
        const int barY = barPosition.y + 100 * b;
        CDDSprite* barSprite = NewSprite2(bar, b, barX, barY, -1);
        // The size is used to place the name near the middle of the bar: a bar at x 40 that is 200
        // wide puts it at 40 + 100 - 10 = 130. A missing bar counts as size 0.
        const int barWidth = barSprite ? barSprite->GetWidth() : 0;
        const int barHeight = barSprite ? barSprite->GetHeight() : 0;
        if (CTextBlock* name =
                NewTextBlock(b + 1, nameFont, names[b] ? names[b] : u"",
                             CPt2i(barX + barWidth / 2 - 10, barY + barHeight / 2 - 10)))
            name->m_nZ = 10;

        const int setId = SegmentImageSetId(colours[b]);
        // Two players of one colour share the colour's image set.
        CDDImageSet* segments = GetImageSet(setId);
        if (!segments)
            segments = NewImageSet(SEGMENT_IMAGES[setId - 1], setId, 1, 1, false);
        const int segmentWidth = segments ? segments->GetCellWidth() : 0;
        // Each player owns a run of SEGMENTS consecutive ids, and SetProgress uses the same
        // formula, so change both together. Segments sit side by side from 12 pixels inside the
        // bar: with the bar at x 40 and a width of 3, segment 5 is at 67. Depth 5 lies between the
        // bar's -1 and the name's 10.
        for (int i = 0; i < SEGMENTS; ++i)
            if (CDDSprite* segment =
                    NewSprite2(segments, FIRST_SEGMENT_ID + SEGMENTS * b + i, barX + 12 + i * segmentWidth, barY + 2, 5))
                segment->Show(false);
    }
    return S_OK;
}

LRESULT CDDDlgLoading::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "Entering CDDDlgLoading::HandleMessage\n");
    if (passOn)
        *passOn = false;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDDlgLoading::SetProgress(int32_t nPlayer, int32_t nPercent)
{
    // Players without a bar are ignored.
    if (nPlayer < 0 || nPlayer >= m_nPlayers)
        return;
    // The value is used directly as a number of segments: 30 shows segments 0 to 29, and anything
    // above SEGMENTS fills the bar.
    const int shown = std::clamp(nPercent, 0, SEGMENTS);
    // Segments are only shown, never hidden, so a bar cannot shrink: 40 followed by 30 still shows
    // 40.
    for (int i = 0; i < shown; ++i)
        if (CDDSprite* segment = GetSprite(FIRST_SEGMENT_ID + SEGMENTS * nPlayer + i))
            segment->Show(true);
}
