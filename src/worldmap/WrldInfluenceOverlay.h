// The nations' areas as a translucent wash over the world map (the marker sprite 82048), in the
// nations' colours (view 1) or in the player's relations (view 2), with its legend in the top left
// corner. The wash is painted only while the influence or treaty button shows it pressed, and never
// catches a click (GetSpriteAtPointIgnoringMarker).
#pragma once

#include "base/Pt2i.h"
#include "worldmap/WrldIdPlan.h"
#include "worldmap/WrldPanel.h"

#include <array>
#include <cstdint>

class CDDImageSet;
class CNation;

class CWrldInfluenceOverlay : public CWrldPanel
{
public:
    static constexpr std::array<IdRange, 2> SPRITE_IDS = {CWrldIdPlan::MARKER, CWrldIdPlan::OVERLAY_LEGEND};
    // The legend's sprite (its box with the swatches) and its text blocks: the title, then one per row.
    static constexpr int LEGEND_IMAGE_SET_ID = 20720;
    static constexpr int LEGEND_TEXT_FIRST_ID = CWrldIdPlan::LEGEND_TEXTS.base;
    static constexpr int LEGEND_MAX_ROWS = CWrldIdPlan::LEGEND_MAX_ROWS;
    static constexpr CPt2i LEGEND_POS{8, 8};

    explicit CWrldInfluenceOverlay(CDDModeWrld& mode) : CWrldPanel(mode, "influence overlay", SPRITE_IDS) {}

    // The overlay sprite, hidden until one of the two overlay buttons shows it (its field-sized picture
    // is made the first time the overlay is painted).
    void Build() override { CreateOverlaySprite(false); }

    // The overlay's border bits of a cell: 8 left, 4 up, 2 right, 1 down, set where the neighbour's
    // owner nation differs from the cell's.
    static int GetInfluenceBorderBits(int32_t nOwner, int32_t nLeft, int32_t nUp, int32_t nRight, int32_t nDown);
    // The relations view's colour code of a nation, seen from the player's nation: 11 own, 0 at war
    // (even with a military treaty), 11 military treaty, 10 any other.
    static int GetRelationCode(const CNation& player, int32_t nNationId);

    // Repaints the overlay when the influence or treaty button is pressed; nothing otherwise.
    void UpdateInfluenceMap();
    // The influence overlay's sprite (82048), translucent at 0.25, shown or hidden.
    CDDSprite* CreateOverlaySprite(bool bShown);
    // The overlay's field-sized picture, made on first use (the overlay sprite is made again over it).
    CDDImageSet* PrepareOverlayPicture();
    // The overlay and its legend shown or hidden.
    void ShowMarkerSprite(bool bShow);
    // The legend: in the nations' view a colour swatch and the name of every nation that owns a city, in
    // list order; in the relations view the three relation colours with their meaning. Rebuilt by
    // every repaint of the overlay.
    void UpdateOverlayLegend();
    // The sprite under a screen point as if the overlay were not there.
    CDDSprite* GetSpriteAtPointIgnoringMarker(const CPt2i& point);

    int GetInfluenceView() const { return m_nInfluenceView; }
    void SetInfluenceView(int nView) { m_nInfluenceView = nView; }
    int GetInfluenceRepaintCount() const { return m_nInfluenceRepaints; }
    int GetLegendRowCount() const { return m_nLegendRows; }

private:
    int m_nInfluenceView = 1;
    int m_nInfluenceRepaints = 0;
    int m_nLegendRows = 0; // the rows the legend shows
};
