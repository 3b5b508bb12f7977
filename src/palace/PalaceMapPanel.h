// The palace's map of the world across the upper half of the screen: the panel picture with the map,
// four view buttons (nations, cities, governors, armies), three overlay buttons (trade routes, nation
// view, treaty view) over their layer images, a marker per city and per world army, the governors'
// tiny portraits, the hover box of the city under the mouse and the information box of the selection.
// It reads the palace's selection members and changes them on its clicks; the layers are painted by the
// PALACE_Draw* painters only when a layer is rebuilt (the routes on each selection change).
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <vector>

class CCastle;
class CDDImageSet;
class CDDSprite;
class CNation;
class CPalace;
class CWorldArmy;

class CPalaceMapPanel
{
public:
    // The map rectangle of the panel.
    static constexpr int MAP_LEFT = 44, MAP_TOP = 26, MAP_WIDTH = 933, MAP_HEIGHT = 271;
    // The world's size when the map lends none (the grids' 576 x 167 cells of 15 units).
    static constexpr int DEFAULT_WORLD_WIDTH = 8640, DEFAULT_WORLD_HEIGHT = 2505;
    static constexpr int MARKER_HALF = 8;
    // The information box.
    static constexpr CPt2i INFO_BOX_AT{62, 170};
    static constexpr int INFO_BOX_SET = 152079;

    explicit CPalaceMapPanel(CPalace& palace);

    // Builds every sprite of the panel, hidden (the palace's first build step).
    void Build();
    // The panel point of a world point.
    CPt2i WorldToMapPanel(const CPt2i& world) const;
    // Shows or hides the panel and brings every marker, layer and box in step with the selection.
    void ShowMapPanel(bool bShow);
    bool IsShown() const { return m_bShown; }
    // Rebuilds a layer (LAYER_TRADE, LAYER_NATION, LAYER_TREATY or -1 for all) and paints it.
    void RebuildMapLayers(int nLayer);
    // Paints the trade routes of the selection on their layer.
    void DrawTradeRoutes();
    // The map and list click of the list pages: true when the click was the map's.
    bool OnMapLButtonDown(const CPt2i& point, bool bClearAllowed);
    // Persons dragged from the personnel list dropped at the point: the city whose marker is hit there.
    void DropPersonsOnCity(const CPt2i& point);
    // The same for a city found (null: none).
    void DropPersonsOnCity(CCastle* city);

    // The information boxes of the selection.
    void ShowNationBox(bool bShow);
    void ShowCityBox(bool bShow);
    void ShowGovernorBox(bool bShow);
    void ShowArmyBox(bool bShow);
    void HideInfoBoxes();

    // The cities' markers and governors' portraits made again from the campaign.
    void RebuildCities();
    // The army leaves the campaign: the markers are made again without it (their ids follow the
    // campaign's list order, which its removal shifts).
    void ForgetArmy(const CWorldArmy* army);

    // The city marker hit at the point (transparent pixels miss); null when none.
    CCastle* CityAt(const CPt2i& point) const;

private:
    void BuildCity(CCastle& city);
    // The set's picture recoloured from purple to the nation's colour; the set itself is returned.
    CDDImageSet* InNationColour(CDDImageSet* set, const CNation* nation) const;
    // A fresh trade-route layer (shown as the old one was) with the routes of the selection.
    void PaintTradeLayer();
    void BuildArmyMarkers(const CWorldArmy* leaving);
    void ShowCities();
    void ShowArmies();
    void ShowLayers();
    void ShowHoverBox(CCastle& city, bool bShow);
    void SelectCity(CCastle& city);
    void SelectArmy(int nIndex);
    void ClearSelection();
    void SetView(int nView);
    void ToggleOverlay(int nButton);
    // The active list page shown again from the new selection (only the diplomacy and visitors pages'
    // panels with the flag).
    void RefreshActivePage(bool bPanelsOnly);
    bool IsCitySelected(const CCastle& city) const;
    // The box portrait of the person (-1: the placeholder) below a flag of that height, made again for
    // another person.
    CDDSprite* BoxPortrait(int nId, int nPersonId, int nFlagHeight);
    // The nation's flag over its background in the box (made on first use); returns its height.
    int ShowBoxFlag(const CNation* nation, int nEmblemSprite, int nBackgroundSprite, bool bShow);
    void ShowBoxRows(int nTitleText, const int* icons, const int* values, const char16_t* title,
                     const int* numbers, bool bShow);

    CPalace& m_Palace;
    bool m_bShown = false;
    int m_nArmyMarkerCount = 0;
    std::vector<int> m_BoxFlags; // the box flags made so far
};
