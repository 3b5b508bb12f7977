// The frame every building dialog of the city screen shares (barracks, stable, arena, library, market):
// the background, the title, OK (and Cancel where the building has one), and either the months left of
// a building under construction or the building's efficiency block and its own content. The market's
// content is its production line; the other buildings' content is theirs to add. The result the city
// screen reads is m_bAccepted.
#pragma once

#include "base/Pt2i.h"
#include "base/wlib_string.h"
#include "city/CityBuildings.h"
#include "engine/DDDialog.h"

#include <cstdint>

class CCastle;
class CDate;
class CDDCmbSprite;

class CCityBuildingDialog : public CDDDialog
{
public:
    static constexpr int OK_BUTTON = 0;
    static constexpr int CANCEL_BUTTON = 1;
    // Text blocks.
    static constexpr int TITLE = 0;
    static constexpr int UNDER_CONSTRUCTION = 1;
    static constexpr int MONTHS_LEFT = 2;
    // The efficiency block's ids lie above every building's own content (texts 6 .. 54).
    static constexpr int EFFICIENCY_HEADER = 60;
    static constexpr int GOVERNMENT_LABEL = 61, GOVERNMENT_VALUE = 62;
    static constexpr int BUDGET_LABEL = 63, BUDGET_VALUE = 64;
    static constexpr int OVERALL_LABEL = 65, OVERALL_VALUE = 66;
    static constexpr CPt2i DIALOG_AT{213, 171};
    static constexpr CPt2i TITLE_AT{300, 10};
    static constexpr CPt2i OWN_OK_AT{520, 300}; // the library's OK, and the barracks' and stable's while building

    // What sets one building's dialog apart.
    struct SKind
    {
        const char* className; // for the log
        int typeId;
        int slot;
        const char* titleKey;
        int efficiencyAspect; // of the government efficiency
        bool cancel;          // a Cancel button at the second point
        bool okAtOwnPlace;    // OK at OWN_OK_AT instead of the first point
        bool buildingOkAtOwnPlace; // under construction: OK at OWN_OK_AT
        CPt2i efficiencyAt;
        CPt2i constructionAt, monthsLeftAt;
    };

    // The dialog at `position` on the background, for the city; its OK and Cancel at the two points. The
    // months left of a building under construction count from its start to `today`.
    CCityBuildingDialog(const SKind& kind, const char* background, const CPt2i& position, const CPt2i& first,
                        const CPt2i& second, CCastle& city, const CDate& today);

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    bool m_bAccepted = false;
    bool IsUnderConstruction() const;
    CCastle& GetCity() const { return m_City; }

protected:
    // The building's own content in the normal state (after the efficiency block); none by default.
    virtual void BuildContent() {}
    // Whether the building's OK button is made in the normal state (the stable's depends on the city).
    virtual bool HasOk() const { return true; }
    // Completes the dialog: called by each building's constructor once its own members are set.
    void Build();

    // The frame's buttons (null where the dialog has none).
    CDDCmbSprite* GetOkButton() const { return m_pOk; }
    CDDCmbSprite* GetCancelButton() const { return m_pCancel; }

    const SKind& m_Kind;
    CCastle& m_City;

private:
    void BuildUnderConstruction();
    void BuildEfficiency();

    CPt2i m_First, m_Second;
    int32_t m_nMonthsLeft = 0;
    CDDCmbSprite* m_pOk = nullptr;
    CDDCmbSprite* m_pCancel = nullptr;
};

// The market: the frame and its production line (read, never stored).
class CDDDlgMarketManagement : public CCityBuildingDialog
{
public:
    static constexpr int PRODUCTION_LABEL = 10, PRODUCTION_VALUE = 11;
    CDDDlgMarketManagement(const char* background, const CPt2i& position, const CPt2i& first, const CPt2i& second,
                           CCastle& city, const CDate& today);

protected:
    void BuildContent() override;
};

// What sets the barracks, stable, arena and library apart (their dialogs: city/BuildingContent.h); the
// market's for ECityBuilding::Market. Null for the city hall.
const CCityBuildingDialog::SKind* CITY_BuildingDialogKind(ECityBuilding building);

// The dialog of a building other than the city hall as the buildings page opens it (at (213, 171) with
// the building's two points), or null for the city hall.
CCityBuildingDialog* CITY_NewBuildingDialog(ECityBuilding building, const char* background, CCastle& city,
                                            const CDate& today);
