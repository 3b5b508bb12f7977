// The city screen: the full-screen management screen of one of the player's cities.
//
// A router over its parts: the civilisation's pictures and buttons (CityScreenArt), the information
// panel and page (CityInfoPanel, CityInfoPage), the buildings page (CityBuildings), the personnel page, city
// cycling (CityCycling). Each part owns its ids; the screen keeps the page switching, the messages, the
// reactions to its closing children and the results the world map reads (CDDDlgCityMain).
#pragma once

#include "city/CityBuildings.h"
#include "city/CityInfoPage.h"
#include "city/CityInfoPanel.h"
#include "city/CityPersonnelPage.h"
#include "shell/DDDlgCityMain.h"
#include "ui/DialogRouter.h"

#include <memory>
#include <vector>

class CCastle;
class CDDSprite;
class CWorldModeServices;
struct SCityScreenRequest;

class CCityMainScreen : public CDDDlgCityMain
{
public:
    // The page buttons, as m_nFirstPage names them.
    static constexpr int PAGE_BUILDINGS = 16;
    static constexpr int PAGE_PERSONNEL = 19;
    static constexpr int PAGE_INFO = 46;

    // The screen of the request's city (which must exist: CITY_MakeMainScreen checks), built at once.
    CCityMainScreen(CWorldModeServices& world, CCastle& city, const SCityScreenRequest& request);
    ~CCityMainScreen() override;

    HRESULT Init() override;
    int HandleDialogClosing(CDDDialog* child) override;
    HRESULT Update() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;
    void RemoveArmy(CWorldArmy* pArmy) override;
    void RefreshAfterPersonDied() override;

    // Hides the active page and asks to close.
    void Close();
    // Page switching: hides the active page, then shows the page of the button (16, 19, 46).
    void ShowPage(int pageButton);
    int GetActivePageButton() const { return m_nActivePageButton; }

    // The city's world armies: all (-1), land armies (0), fleets (1).
    const std::vector<CWorldArmy*>& GetArmyList(int nKind) const;
    void RefreshInfoPanel() { m_InfoPanel.Refresh(*this); }
    CCityPersonnelPage& GetPersonnelPage() { return m_PersonnelPage; }
    // The mouse moved: a portrait under it shows its icons that show on hover (the unit type), the one
    // it left hides them.
    void OnMouseMove(const CPt2i& point);
    int GetHoveredSpriteId() const { return m_nHoverSpriteId; }
    CCityBuildingsPage& GetBuildingsPage() { return m_BuildingsPage; }

private:
    void BuildArmyLists();
    void HideActivePage();
    void AddClosingRows();
    void OnLButtonDown(const CPt2i& point);
    void OnLButtonUp(const CPt2i& point);
    void CycleCity(bool forward);

    CWorldModeServices& m_World;
    CCastle& m_City;
    int m_nBackgroundFileId;
    bool m_bBuilt = false;
    int m_nActivePageButton = -1; // 16, 19, 46 or -1
    int m_nHoverSpriteId = -1;    // the sprite under the mouse, -1 none
    std::vector<CWorldArmy*> m_AllArmies, m_LandArmies, m_Fleets;
    CCityInfoPanel m_InfoPanel;
    CCityInfoPage m_InfoPage;
    CCityBuildingsPage m_BuildingsPage;
    CCityPersonnelPage m_PersonnelPage;
    CUiDialogRouter m_ClosingRows;
};

// The maker the shell registers: the screen of the request's city, or null (logged) when the city is not
// in the campaign.
std::unique_ptr<CDDDlgCityMain> CITY_MakeMainScreen(CWorldModeServices& world, const SCityScreenRequest& request);
