// The reserve panel of the personnel page, right of the army panel: the governor's holder with its
// caption, and the city's available generals on ten holders a page under their title, with the page
// arrows and the new-general button. The panel keeps the list of available generals and the reserve page;
// showing it shows the army flags with it.
#pragma once

#include "city/CityPersonnelPart.h"

#include <array>
#include <vector>

class CPerson;

class CCityReservePanel : public CCityPersonnelPart
{
public:
    static constexpr int RESERVE_PANEL = 9;
    static constexpr int NEW_GENERAL_BUTTON = 26;
    // The panel's two text blocks lie above the information panel's (8 .. 66) and page's (67 .. 172)
    // ranges: the panel shows and hides its whole range on every page, which would show these too.
    static constexpr int RESERVE_TITLE = 180;    // text block
    static constexpr int GOVERNOR_CAPTION = 181; // text block
    static constexpr int GOVERNOR_HOLDER = 82;
    static constexpr int RESERVE_HOLDER = 84; // 84 .. 93
    static constexpr int RESERVE_PER_PAGE = 10;
    static constexpr int RESERVE_BACK = 900338;
    static constexpr int RESERVE_FORWARD = 900339;
    static constexpr std::array<IdRange, 5> SPRITE_IDS = {
        IdRange{RESERVE_PANEL, 1}, IdRange{NEW_GENERAL_BUTTON, 1}, IdRange{GOVERNOR_HOLDER, 1},
        IdRange{RESERVE_HOLDER, RESERVE_PER_PAGE}, IdRange{RESERVE_BACK, 2}};

    CCityReservePanel(CCityPersonnelPage& page, SCityPersonnelHost& host)
        : CCityPersonnelPart(page, host, SPRITE_IDS)
    {
    }

    // The panel, the holders, the titles, the new-general button and the page arrows, hidden. The army
    // panel is built first: the reserve panel and its holders are sprites of its image sets.
    void Build();
    // Shows or hides the panel with the available generals (collected again) of the reserve page, then the
    // army flags and the governor's holder.
    void Show(bool show);
    // Shows or hides the governor's holder with his portrait (a ghost while he serves in a city army) and
    // its caption, then the army flags.
    void ShowGovernorSlot(bool show);
    bool IsGovernorSlotShown() const { return m_bGovernorSlotShown; }
    // The city's available generals again (CCastle::CollectAvailableGenerals).
    void CollectAvailableGenerals();
    const std::vector<CPerson*>& GetAvailableGenerals() const { return m_AvailableGenerals; }
    // The arrows wrap over count / 10 + 1 pages.
    void TurnPage(bool forward);
    int GetPage() const { return m_nPage; }
    void SetPage(int page) { m_nPage = page; }

    // The panel's buttons: pressed on the press, their command on the release over the pressed one.
    void OnLButtonDown(CDDSprite& sprite);
    void OnLButtonUp(int spriteId);
    // The panel's buttons back to their normal look.
    void ReleaseButtons();

private:
    int m_nPage = 0;
    bool m_bGovernorSlotShown = false;
    std::vector<CPerson*> m_AvailableGenerals;
    // The portrait sprites the reserve holders show now, by sprite id: they are hidden before the list is
    // shown again, so a person who died or left takes his portrait with him.
    std::vector<int> m_ReservePortraits;
};
