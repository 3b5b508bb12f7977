/*
 * Paints the owners of the land grid into one map-sized picture, a tile per cell, and shows it as
 * a single translucent sprite with a legend beside it. A repaint first makes sure the picture is
 * big enough, then gives each nation a tile column from its colour or its relation to the player,
 * picks the tile row from the borders with the four neighbours, and ends by rebuilding the legend.
 * The legend takes its codes by the same rule and its visibility from the overlay sprite, so that
 * sprite has to exist and be shown or hidden before the legend is built.
 */
#include "worldmap/WrldInfluenceOverlay.h"

#include "base/MyImage.h"
#include "base/PathMapInformation.h"
#include "base/Profiler.h"
#include "base/UIntMap.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDImageSet.h"
#include "engine/DDRenderObject.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/GameHelpers.h"
#include "ui/Texts.h"
#include "worldmap/DDModeWrld.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The result, 0 to 15, is the row of the tile sheet to draw from. For owner 3 with 3 on the left,
// 5 above, 3 on the right and -1 (no owner) below, it is 4 + 1 = 5. An unowned neighbour differs
// like a foreign one, so coasts of a nation's area get a border too.
int CWrldInfluenceOverlay::GetInfluenceBorderBits(int32_t nOwner, int32_t nLeft, int32_t nUp, int32_t nRight,
                                                  int32_t nDown)
{
    return (nLeft != nOwner ? 8 : 0) | (nUp != nOwner ? 4 : 0) | (nRight != nOwner ? 2 : 0) |
           (nDown != nOwner ? 1 : 0);
}

// The result is a column of the tile sheet, used where the nations' view would use the nation's
// colour. The order of the tests matters: war is asked before the treaties, so a nation found in
// both lists gives 0 and not 11.
int CWrldInfluenceOverlay::GetRelationCode(const CNation& player, int32_t nNationId)
{
    if (nNationId == player.GetId())
        return 11;
    if (player.GetWars().Contains(nNationId))
        return 0;
    if (player.GetMilitaryTreaties().Contains(nNationId))
        return 11;
    return 10;
}

// The sprite names its picture by the set id 18107, so the set should be in the scene before this
// is called; PrepareOverlayPicture keeps to that order when it swaps the picture. Returns null
// without a scene.
CDDSprite* CWrldInfluenceOverlay::CreateOverlaySprite(bool bShown)
{
    CDDScrollScene* scene = Scene();
    if (!scene)
        return nullptr;
    CDDSprite* overlay = scene->NewWorldSprite1(18107, CWrldIdPlan::MARKER.Encode(0), 0, 0, 16383);
    if (overlay)
    {
        overlay->SetTranslucent(true);
        overlay->SetOpacity(0.25f);
        overlay->Show(bShown);
    }
    return overlay;
}

CDDImageSet* CWrldInfluenceOverlay::PrepareOverlayPicture()
{
    CDDScrollScene* scene = Scene();
    if (!scene || !Campaign())
        return nullptr;
    // The picture covers the whole land grid, one tile per cell. A shipped picture of that size is used
    // as it is; otherwise (the sample data ships a single tile) one is made in memory, cleared to the
    // colour key so that unpainted cells stay clear.
    const CPathMapInformation& grid = Campaign()->GetLandPathMap();
    // The cell size of the tile sheet fixes the scale of the picture; 15 by 15 stands in when the
    // sheet is absent or reports no size. A grid of 100 columns and 80 rows then needs 1500 by
    // 1200 pixels, with a pitch of 4500 bytes at three bytes a pixel.
    const CDDImageSet* tiles = scene->GetImageSet(18108);
    const int w = tiles && tiles->m_nCellWidth > 0 ? tiles->m_nCellWidth : 15;
    const int h = tiles && tiles->m_nCellHeight > 0 ? tiles->m_nCellHeight : 15;
    const int width = grid.GetNumColumns() * w, height = grid.GetNumRows() * h;
    // A picture made by an earlier call passes this test as well, so the sprite and the set are
    // replaced only when the grid needs more room than the present picture has.
    CDDImageSet* current = scene->GetImageSet(18107);
    if (current && current->GetImage() && current->GetImage()->GetWidth() >= width &&
        current->GetImage()->GetHeight() >= height)
        return current;
    if (width <= 0 || height <= 0)
        return nullptr;
    auto image = std::make_unique<CMyImage>();
    // The new image is created before anything old is removed: when there is no memory, the scene
    // keeps its present sprite and picture.
    if (FAILED(image->Create(height, width, width * 3, MYIMAGE_FORMAT_BGR)))
    {
        WLIB_Log(75, "CDDModeWrld::PrepareOverlayPicture - no memory for a %d x %d overlay\n", width, height);
        return nullptr;
    }
    image->Clear();
    image->SetColorKey(0);
    // The overlay sprite took its size from the old picture: it is made again over the new one, keeping
    // whether it is shown.
    const CDDSprite* old = scene->GetSprite(CWrldIdPlan::MARKER.Encode(0));
    // Visibility is read here because the sprite behind the pointer is gone after the next call.
    // The sprite is removed before the picture set it draws from.
    const bool shown = old && !old->IsHidden();
    scene->RemoveSprite(CWrldIdPlan::MARKER.Encode(0), true);
    if (current)
        scene->RemoveImageSet(18107, true);
    // The set takes the image over from the unique_ptr, and the scene takes the set. It has to be
    // added before the sprite is created, since the sprite asks for it by id.
    auto* set = new CDDImageSet(18107, 1, 1, width, height, true, false, image.release(), nullptr);
    scene->AddImageSet(set);
    CreateOverlaySprite(shown);
    return set;
}

// Does its work only while at least one of the two buttons stands in a column other than 0, the
// pressed look. It returns early, without counting a repaint, when a picture or a usable tile size
// is missing.
void CWrldInfluenceOverlay::UpdateInfluenceMap()
{
    CDDScrollScene* scene = Scene();
    CCampaignData* campaign = Campaign();
    if (!scene || !campaign)
        return;
    const CDDSprite* influence = scene->GetSprite(CWrldButtonBar::BTN_INFLUENCE);
    const CDDSprite* treaty = scene->GetSprite(CWrldButtonBar::BTN_TREATY);
    if (!(influence && influence->GetCol() != 0) && !(treaty && treaty->GetCol() != 0))
        return;
    CDDImageSet* overlaySet = PrepareOverlayPicture();
    CDDImageSet* tiles = scene->GetImageSet(18108);
    if (!overlaySet || !overlaySet->GetImage() || !tiles || !tiles->GetImage())
        return;
    const int w = tiles->m_nCellWidth, h = tiles->m_nCellHeight;
    if (w <= 0 || h <= 0)
        return;
    PROFILER_StartTimer("UpdateInfluenceMap:Total");
    // Nation id to tile column, worked out once per nation so that the loop over the cells only
    // looks it up. View 2 without a player nation falls back to the nations' colours, under the
    // same condition the legend uses.
    CUIntMap codes;
    const CNation* player = campaign->GetNations().FindById(campaign->GetPlayerNationId());
    for (const CNation* nation : campaign->GetNations())
        if (nation)
            codes.Set(static_cast<uint32_t>(nation->GetId()),
                      m_nInfluenceView == 2 && player ? GetRelationCode(*player, nation->GetId())
                                                      : m_Mode.GetArt().GetNationColor(nation->GetId()));
    const CWrldInfluenceMap& map = campaign->GetInfluenceMap();
    // Gives -1 both for a cell that belongs to no city and for a city whose owner id is -1, so the
    // two are treated alike in the painting and in the border test.
    auto owner = [&](int x, int y) -> int32_t
    {
        const CCastle* city = map.GetCityAt(CPt2i(x, y));
        return city ? city->GetOwnerNationId() : -1;
    };
    const CPathMapInformation& grid = campaign->GetLandPathMap();
    const int columns = grid.GetNumColumns(), rows = grid.GetNumRows();
    CMyImage* target = overlaySet->GetImage();
    CMyImage* source = tiles->GetImage();
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y)
        {
            const int32_t n = owner(x, y);
            int32_t code = 0;
            // A cell whose city has no owner (or an owner outside the list) is left unpainted.
            if (n == -1 || !codes.Find(static_cast<uint32_t>(n), code))
                continue;
            // Neighbours are clamped to the grid, so a cell at the edge is compared with itself
            // and gets no border there: at x = 0 the left neighbour is the cell, the owners are
            // equal and bit 8 stays clear.
            const int bits = GetInfluenceBorderBits(n, owner(std::max(x - 1, 0), y), owner(x, std::max(y - 1, 0)),
                                                    owner(std::min(x + 1, columns - 1), y),
                                                    owner(x, std::min(y + 1, rows - 1)));
            // Tiles outside the sheet or cells outside the picture are skipped.
            if ((code + 1) * w > source->GetWidth() || (bits + 1) * h > source->GetHeight() ||
                (x + 1) * w > target->GetWidth() || (y + 1) * h > target->GetHeight())
                continue;
            // The column comes from the code and the row from the border bits: code 11 with bits 5
            // and 15-pixel tiles copies the 15 by 15 block at (165, 75) of the sheet to the cell's
            // place in the picture.
            source->Draw(target->GetPixelAddress(x * w, y * h), target->GetFormat(), target->GetPitch(), code * w,
                         bits * h, w, h, 0, nullptr);
        }
    ++m_nInfluenceRepaints;
    UpdateOverlayLegend();
    PROFILER_StopTimer("UpdateInfluenceMap:Total");
}

// The overlay sprite is switched first, because UpdateOverlayLegend reads its state to decide
// whether the new box and texts start visible.
void CWrldInfluenceOverlay::ShowMarkerSprite(bool bShow)
{
    CDDScrollScene* scene = Scene();
    if (!scene)
        return;
    ShowSprite(scene->GetSprite(CWrldIdPlan::MARKER.Encode(0)), bShow);
    // The legend goes with the overlay; an overlay shown before its first repaint gets its legend now.
    if (bShow && !scene->GetSprite(CWrldIdPlan::OVERLAY_LEGEND.Encode(0)))
        UpdateOverlayLegend();
    ShowSprite(scene->GetSprite(CWrldIdPlan::OVERLAY_LEGEND.Encode(0)), bShow);
    // The bound is inclusive: index 0 is the title and 1 to m_nLegendRows are the rows. Ids
    // without a text block are passed over.
    for (int i = 0; i <= m_nLegendRows; ++i)
        if (CTextBlock* block = scene->GetTextBlock(LEGEND_TEXT_FIRST_ID + i))
            block->SetVisible(bShow);
}

void CWrldInfluenceOverlay::UpdateOverlayLegend()
{
    CDDScrollScene* scene = Scene();
    CCampaignData* campaign = Campaign();
    if (!scene || !campaign)
        return;
    // The rows: a colour code of the tile sheet and its text.
    struct SRow
    {
        int code;
        std::u16string text;
    };
    std::vector<SRow> rows;
    const char* titleKey = "LOCALTEXT_WRLD_LEGEND_NATIONS";
    const CNation* player = campaign->GetNations().FindById(campaign->GetPlayerNationId());
    if (m_nInfluenceView == 2 && player)
    {
        titleKey = "LOCALTEXT_WRLD_LEGEND_RELATIONS";
        // The player's own id is put through GetRelationCode to get the code that allies share, so
        // this swatch follows the painting. The codes 0 and 10 below are written out and have to
        // be kept equal to what that method returns.
        rows.push_back({GetRelationCode(*player, player->GetId()), UI_GetLocalText("LOCALTEXT_WRLD_LEGEND_OWN_AND_ALLIES")});
        rows.push_back({0, UI_GetLocalText("LOCALTEXT_WRLD_LEGEND_AT_WAR")});
        rows.push_back({10, UI_GetLocalText("LOCALTEXT_WRLD_LEGEND_OTHERS")});
    }
    else
    {
        // Owners are gathered with repeats and are only searched, so a nation with many cities
        // still gets one row. Walking the nations, not the castles, is what gives the rows their
        // list order.
        std::vector<int32_t> owners;
        for (const CCastle* castle : campaign->GetCastles())
            if (castle)
                owners.push_back(castle->GetOwnerNationId());
        for (const CNation* nation : campaign->GetNations())
            if (nation && static_cast<int>(rows.size()) < LEGEND_MAX_ROWS &&
                std::find(owners.begin(), owners.end(), nation->GetId()) != owners.end())
                rows.push_back({m_Mode.GetArt().GetNationColor(nation->GetId()), UI_NationName(nation)});
    }

    // The old legend goes.
    for (int i = 0; i <= LEGEND_MAX_ROWS; ++i)
        scene->RemoveTextBlock(LEGEND_TEXT_FIRST_ID + i, true);
    scene->RemoveSprite(CWrldIdPlan::OVERLAY_LEGEND.Encode(0), true);
    scene->RemoveImageSet(LEGEND_IMAGE_SET_ID, true);
    m_nLegendRows = static_cast<int>(rows.size());

    constexpr int MARGIN = 8, SWATCH = 12, ROW_STEP = 16, TITLE_STEP = 22, TEXT_GAP = 6;
    constexpr int ROW_FONT = 0;
    const CTextBlock* title = UI_GetLocalBlock(titleKey);
    int textWidth = title ? GAME_GetTextWidth(title->m_nFont, title->GetText()) : 0;
    for (const SRow& row : rows)
        textWidth = std::max(textWidth, SWATCH + TEXT_GAP + GAME_GetTextWidth(ROW_FONT, row.text));
    const int width = 2 * MARGIN + textWidth;
    // The last row needs no gap below its swatch, so the 4 pixels between swatch and row step are
    // taken off. Three rows give 16 + 22 + 48 - 4 = 82: the last swatch starts at 62, ends at 74,
    // and the margin of 8 follows.
    const int height = 2 * MARGIN + TITLE_STEP + ROW_STEP * m_nLegendRows - (ROW_STEP - SWATCH);

    // The box: the bottom panel's brown with a light frame, a swatch per row in the wash's colour (the
    // middle of the tile sheet's borderless tile of the row's code).
    auto image = std::make_unique<CMyImage>();
    if (FAILED(image->Create(height, width, width * 3, MYIMAGE_FORMAT_BGR)))
        return;
    constexpr uint32_t FILL = 0x00283848u, FRAME = 0x0078B4D2u, SWATCH_FRAME = 0x00101010u; // 0x00BBGGRR
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(x, y, x == 0 || y == 0 || x == width - 1 || y == height - 1 ? FRAME : FILL);
    const CDDImageSet* tiles = scene->GetImageSet(18108);
    const CMyImage* sheet = tiles ? tiles->GetImage() : nullptr;
    for (int r = 0; r < m_nLegendRows; ++r)
    {
        // White is the swatch colour when there is no usable tile sheet. Otherwise one pixel is
        // sampled from row 0, the row for border bits 0: code 11 with 15-pixel tiles reads the
        // pixel at (172, 7).
        uint32_t colour = 0x00FFFFFFu;
        if (sheet && tiles->m_nCellWidth > 0 && tiles->m_nCellHeight > 0)
            colour = sheet->GetPixelRGB(rows[static_cast<size_t>(r)].code * tiles->m_nCellWidth + tiles->m_nCellWidth / 2,
                                        tiles->m_nCellHeight / 2);
        const int top = MARGIN + TITLE_STEP + ROW_STEP * r;
        for (int y = 0; y < SWATCH; ++y)
            for (int x = 0; x < SWATCH; ++x)
                image->SetPixel(MARGIN + x, top + y,
                                x == 0 || y == 0 || x == SWATCH - 1 || y == SWATCH - 1 ? SWATCH_FRAME : colour);
    }
    auto* set = new CDDImageSet(LEGEND_IMAGE_SET_ID, 1, 1, width, height, false, false, image.release(), nullptr);
    scene->AddImageSet(set);
    // The box gets a z one lower than its texts, and both stay below BUTTON_Z.
    CDDSprite* box = scene->NewOverlaySprite2(set, CWrldIdPlan::OVERLAY_LEGEND.Encode(0), LEGEND_POS.x, LEGEND_POS.y,
                                              BUTTON_Z - 2);
    const bool shown = scene->GetSprite(CWrldIdPlan::MARKER.Encode(0)) &&
                       !scene->GetSprite(CWrldIdPlan::MARKER.Encode(0))->IsHidden();
    if (box)
        box->Show(shown);
    // The texts over the box.
    const auto place = [&](CTextBlock* block)
    {
        if (!block)
            return;
        block->m_dwFlags |= DDRO_OVERLAY;
        block->m_nZ = BUTTON_Z - 1;
        block->SetVisible(shown);
    };
    if (title)
        place(scene->NewLocalTextBlock(LEGEND_TEXT_FIRST_ID, title, LEGEND_POS + CPt2i(MARGIN, MARGIN - 2)));
    // Row r has the text id one past the title plus r, which is the numbering ShowMarkerSprite and
    // the removal loop rely on. Its left edge lies 8 + 12 + 6 = 26 pixels into the box, clear of
    // the swatch.
    for (int r = 0; r < m_nLegendRows; ++r)
        place(scene->NewTextBlock(LEGEND_TEXT_FIRST_ID + 1 + r, ROW_FONT, rows[static_cast<size_t>(r)].text.c_str(),
                                  LEGEND_POS + CPt2i(MARGIN + SWATCH + TEXT_GAP, MARGIN + TITLE_STEP + ROW_STEP * r - 2)));
}

// Hides the overlay for the length of the search, since it lies over the map and would otherwise
// be the sprite found. Only an overlay that was visible is hidden and shown again, so a hidden one
// stays hidden; any new exit between the two steps would have to restore it.
CDDSprite* CWrldInfluenceOverlay::GetSpriteAtPointIgnoringMarker(const CPt2i& point)
{
    CDDScrollScene* scene = Scene();
    if (!scene)
        return nullptr;
    CDDSprite* marker = scene->GetSprite(CWrldIdPlan::MARKER.Encode(0));
    const bool visible = marker && !marker->IsHidden();
    if (visible)
        marker->Show(false);
    CDDSprite* found = scene->GetSpriteAtPoint(point, false);
    if (visible)
        marker->Show(true);
    return found;
}
