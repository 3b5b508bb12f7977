// The recruitment dialog: one general's unit type and division size, from his city's reserves (reserve
// mode) or, outside a campaign, bought with gold from the opener's purse (buying mode). Six unit buttons,
// a count slider of 1 .. 80, the reserve counts or the prices and the gold, OK and Cancel.
//
// The dialog works on a recruitment plan (campaign/RecruitmentPlan.h), the model's arithmetic; OK applies
// the plan through CAMPAIGN_ApplyRecruitment (the general, then the city's reserves or the purse; a null
// purse is read as 0 gold and never written), Cancel (and Escape) changes nothing.
#pragma once

#include "campaign/RecruitmentPlan.h"
#include "shell/DDDlgRecruitment.h"
#include "shell/ScreenRegistry.h"

#include <memory>

class CCastle;
class CDDCmbSprite;
class CPerson;

class CRecruitmentDialog : public CDDDlgRecruitment
{
public:
    static constexpr int OK_BUTTON = 0;
    static constexpr int CANCEL_BUTTON = 1;
    static constexpr int UNIT_BUTTON = 2; // 2 .. 7, by reserve index
    static constexpr int TRACK = 9;
    static constexpr int KNOB = 12;
    // Text blocks.
    static constexpr int RESERVE_TITLE = 0;
    static constexpr int RESERVE_COUNT = 1; // 1 .. 6, by reserve index
    static constexpr int COUNT_LABEL = 16;
    static constexpr int COUNT_TEXT = 17;
    static constexpr int GOLD_LABEL = 20;
    static constexpr int GOLD_TEXT = 21;
    static constexpr int PRICE_LABEL = 24;
    static constexpr int PRICE_TEXT = 25; // 25 .. 30: the button's id + 23
    static constexpr int NOTICE_TEXT = 10;
    static constexpr int SLIDER_MAX = 80;
    static constexpr float UNAVAILABLE_OPACITY = 0.5f;

    // Reserve mode when the request names a city, else buying mode (the request's purse and prices).
    explicit CRecruitmentDialog(const SRecruitmentRequest& request);

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;
    int HandleDialogClosing(CDDDialog*) override { return 0; }

    // The choices of the mouse (tests call them too); the mouse offers only the available unit types.
    void ChooseUnitType(int32_t unitType);
    // The knob dragged to the screen x: the count at it, or the most the reserve or the gold allows.
    void DragTo(int x);
    void Accept();
    void Cancel();

    const SRecruitmentPlan& GetPlan() const { return m_Plan; }
    bool IsBuying() const { return m_Plan.bBuying; }
    // Whether the unit button can be chosen (present and drawn at full opacity).
    bool IsUnitAvailable(int32_t unitType) const;
    // The knob's x for the count (the slider's right edge marks it).
    int KnobXFor(int32_t count) const;

private:
    void Build(const SRecruitmentRequest& request);
    void DimUnavailableButtons();
    void RefreshTexts();
    void SelectUnitTypeButton();
    void PlaceKnob();

    CPerson* m_pGeneral;
    CCastle* m_pCity;
    int32_t* m_pPurse;
    SRecruitmentPlan m_Plan;
    CDDCmbSprite* m_pOk = nullptr;
    CDDCmbSprite* m_pCancel = nullptr;
    bool m_bDragging = false;
};

// The maker the shell registers: the dialog of the request's general, or null (logged) without one.
std::unique_ptr<CDDDialog> CITY_MakeRecruitment(CWorldModeServices* world, const SRecruitmentRequest& request);
