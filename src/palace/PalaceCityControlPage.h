// The palace's city control page (tab 10): the cities of the map's selection in thirteen sortable
// columns under the map, with the row buttons to give gold, set the tax rate, choose the promoted
// philosophy and the control mode, and two buttons that close the palace onto the selected city (the
// world map centres on it, or opens its screen).
//
// The row buttons only open their dialogs, tagged as the palace's reactions expect them (the amount
// selection for gold and for the tax rate, the philosophy choice, the control modes' option list); the
// reactions move the gold and set the figures. The page holds its rows and sprites only.
#pragma once

#include "palace/PalacePage.h"

#include <array>
#include <cstdint>
#include <vector>

class CCastle;
class CDDSprite;
class CPalace;

// The gold a city may be given: up to 10,000 in its treasury, no more than the capital holds.
int PALACE_GoldOfferMaximum(int32_t nCityGold, int32_t nCapitalGold);
// The notice a give-gold press gives instead of the amount selection (0: none): a capital without gold,
// or a city already at 10,000.
int PALACE_GiveGoldNotice(int32_t nCityGold, int32_t nCapitalGold);
// The city sort of a header (0 name ... 12 building completion), and the cities sorted by it through the
// model's sorted views: with the flag ascending, without it descending; the name always ascending.
int PALACE_CityHeaderSortType(int nHeaderId);
void PALACE_SortCities(std::vector<CCastle*>& cities, int nType, bool bFlip);

class CPalaceCityControlPage : public CPalacePage
{
public:
    static constexpr int CAPTION = 51084, COUNT_CAPTION = 51085, EMPTY_HINT = 763758;
    static constexpr int JUMP_TO_CITY = 309135, OPEN_CITY = 309136;
    static constexpr int FIRST_HEADER = 767218, LAST_HEADER = 767230;
    // A city's sprites and blocks: city id + these.
    static constexpr int ROW = 1538, CAPITAL_ICON = 2548470, PHILOSOPHY_ICON = 2548971;
    static constexpr int GIVE_GOLD = 2546465, TAX_RATE = 2546966, PHILOSOPHY = 2547467, CONTROL_MODE = 2547968;
    static constexpr std::array<int, 11> VALUE_BLOCKS = {758197, 758698, 759199, 759700, 760201, 760702,
                                                         761203, 761704, 762205, 762706, 763207};
    static constexpr int ROW_SET = 28, ROW_TOP = 343, HEADER_Y = 325;
    static constexpr int ROW_FONT = 20, CAPTION_FONT = 21;
    // Texts and tags of the row buttons' dialogs.
    static constexpr int GOLD_QUESTION = 20681, TAX_QUESTION = 21187, CONTROL_QUESTION = 21217;
    static constexpr int NO_CAPITAL_GOLD = 21631, CITY_GOLD_FULL = 21231, NOT_DIRECT_TAX = 21634,
                         NOT_DIRECT_PHILOSOPHY = 21733;
    static constexpr int CITY_GOLD_LIMIT = 10000;

    explicit CPalaceCityControlPage(CPalace& palace);

    // InitCityModeImagesAndSprites.
    void Build() override;
    // ShowCityControlPage: shown, the list is built again from the map's selection in the current sort.
    void Show(bool bShow) override;
    void OnLButtonDown(const CPt2i& point, bool bClearAllowed) override;
    void OnLButtonUp(const CPt2i& point) override;

    void BuildCityRows(int nType);
    void RefreshCityRows(bool bShow);
    CDDSprite* CreateCityRow(CCastle* city);
    void HideCityRow(const CCastle* city);

    bool GetSortFlip(int nType) const { return m_abCitySortFlip[static_cast<size_t>(nType)]; }
    const std::array<int, 12>& GetColumnX() const { return m_anCityColumnX; }
    // Own: the player's; known: own or of a nation the player has a political treaty with.
    bool IsOwn(const CCastle& city) const;
    bool IsKnown(const CCastle& city) const;

private:
    CPalace& Palace() const;
    bool SelectionIsPlayers() const;
    void ShowCaptions(bool bShow);
    void OnRowButton(int nKind, CCastle& city);

    std::array<bool, 13> m_abCitySortFlip{true};
    std::array<int, 12> m_anCityColumnX{};
    bool m_bCityListShown = false;
};
