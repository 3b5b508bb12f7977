// The city hall dialog: the city's tax rate, its personnel's payroll, every building's budget and, in
// the capital, the nation's tax rate, each on a slider whose knob writes the model while it moves (the
// model actions of campaign/CityControl.h), with the income, expenses and the balance the month would
// leave shown live. OK warns first when that balance is below 0; Cancel (and Escape) puts back what the
// dialog found (SCityBudgetSnapshot). The result the city screen reads is m_bAccepted.
#pragma once

#include "base/Pt2i.h"
#include "base/wlib_string.h"
#include "campaign/CityControl.h"
#include "engine/DDDialog.h"

class CCastle;
class CDDCmbSprite;

class CDDDlgCityHallManagement : public CDDDialog
{
public:
    static constexpr int OK_BUTTON = 0;
    static constexpr int CANCEL_BUTTON = 1;
    // Knobs; each knob's track is its id - 10.
    static constexpr int TAX_KNOB = 22;
    static constexpr int BARRACKS_KNOB = 23, STABLE_KNOB = 24, LIBRARY_KNOB = 25, SHIPYARD_KNOB = 26,
                         MARKET_KNOB = 27, ARENA_KNOB = 28;
    static constexpr int PAYROLL_KNOB = 29;
    static constexpr int NATIONAL_TAX_KNOB = 30;
    static constexpr int TRACK_OFFSET = 10;
    static constexpr int NOT_DRAGGING = -1;
    // Text blocks.
    static constexpr int TAX_PERCENT = 3, NATIONAL_TAX_PERCENT = 14, PAYROLL_AMOUNT = 16;
    static constexpr int EXPENSES = 19, CITY_TAX_INCOME = 21, TRADE_INCOME = 23, TOTAL_INCOME = 25,
                         NATIONAL_TAX_INCOME = 27, GOLD = 32, BALANCE = 34;
    static constexpr float DIMMED_TRACK_OPACITY = 0.4f;

    // The dialog at the position on the background, for the city. Takes the snapshot Cancel restores.
    CDDDlgCityHallManagement(const char* background, const CPt2i& position, CCastle& city);

    int HandleDialogClosing(CDDDialog* child) override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    bool m_bAccepted = false;

    int GetDraggedKnob() const { return m_nDraggedSlider; }
    // Whether the knob's row is drawn dimmed (a building not finished, or without a limit): it does not
    // move.
    bool IsDimmed(int knob) const;
    // Whether a press on the knob starts a drag (it exists, is not dimmed, and its building stands).
    bool CanDrag(int knob) const;
    const SCityBudgetSnapshot& GetSnapshot() const { return m_Snapshot; }

    struct SRow; // a building's row

private:
    void Build();
    void BuildBuildingRow(const SRow& row, int y);
    void PlaceKnob(int knob);
    void OnDragged(int knobX);
    void UpdateSummary();
    void OnLButtonDown(const CPt2i& point);
    void OnMouseMove(const CPt2i& point);
    void OnLButtonUp(const CPt2i& point);
    // What Cancel (and Escape) does: close without a change.
    void Cancel();
    void SetValue(int id, const std::u16string& text);

    CCastle& m_City;
    bool m_bCapital;
    SCityBudgetSnapshot m_Snapshot;
    int m_nDraggedSlider = NOT_DRAGGING;
    bool m_abDimmed[40] = {};
    CDDCmbSprite* m_pOk = nullptr;
    CDDCmbSprite* m_pCancel = nullptr;
    CPt2i m_ptMouse;
};
