// The city popup: the small window a click on a city opens on the map. It lists the city's figures
// (a foreign city's, without a political treaty with its owner, hidden as " ?"), shows its picture by
// civilisation and size, and offers the make-treaty button for a foreign city or the control-mode list
// for one of the player's cities. A city in unrest shows only that.
#pragma once

#include "city/CityTextGroup.h"
#include "shell/DDDlgCityPopup.h"

#include <memory>

class CCastle;
class CDDSprite;
class CWorldModeServices;
struct SCityPopupRequest;

class CCityPopup : public CDDDlgCityPopup
{
public:
    static constexpr IdRange TEXTS{5, 63}; // text blocks 5 .. 67
    static constexpr int TREATY_BUTTON = 0;
    static constexpr int CITY_PICTURE = 2;
    static constexpr int CONTROL_BUTTON = 3;
    static constexpr int CITY_NAME = 5;
    static constexpr int UNREST_TEXT = 6;
    static constexpr int CONTROL_TEXT = 67;
    static constexpr int POLICY_TEXT = 28;

    // The popup of the request's city (which must exist: CITY_MakePopup checks), built at once.
    CCityPopup(CWorldModeServices& world, CCastle& city, const SCityPopupRequest& request);

    HRESULT Init() override;
    int HandleDialogClosing(CDDDialog* child) override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // Whether the player may see the city's figures: his own city, or an owner he has a political
    // treaty with.
    bool ShowsFigures() const;
    // The options the control list offers: five, or six (self control) for a city under direct control
    // that is not the capital.
    int ControlOptionCount() const;
    bool IsForeign() const { return m_bForeign; }

private:
    void BuildRows();
    void OpenControlList();
    void Finish(bool treaty);

    CWorldModeServices& m_World;
    CCastle& m_City;
    bool m_bForeign;
    int m_nBackgroundFileId;
    bool m_bBuilt = false;
    CCityTextGroup m_Rows{TEXTS, -1};
};

// The maker the shell registers: the popup of the request's city, or null (logged) when the city is not in
// the campaign.
std::unique_ptr<CDDDlgCityPopup> CITY_MakePopup(CWorldModeServices& world, const SCityPopupRequest& request);
