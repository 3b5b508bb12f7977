/*
 * Runs the dialog that gives a general units, either from a city's reserve or, without a city,
 * bought with gold. All choices live in m_Plan: clicking a unit button or dragging the knob asks
 * the plan for a change, and the texts, knob and buttons are then redrawn from what the plan
 * holds. The plan may refuse a change, so the display follows it and not the mouse. Accept applies
 * the plan to the general and the city or purse; Cancel closes without applying it. Which units
 * are on offer is settled while building and recorded in the button sprites themselves.
 */
#include "city/RecruitmentDialog.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleRules.h"
#include "campaign/WorldArmy.h"
#include "city/CityLookups.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"
#include "ui/LabelValue.h"
#include "ui/Slider.h"
#include "ui/Texts.h"

namespace
{
constexpr const char* BACKGROUND = "images\\wrld\\dlgRecruit_bkgnd.bmp";
constexpr const char* TRACK_IMAGE = "images\\cmn\\cmn_Horizontal_sliding_bar.bmp";
constexpr const char* KNOB_IMAGE = "images\\cmn\\cmn_btn_Horizontal_Slider.BMP";
constexpr const char* NOT_ALLOWED_BACKGROUND = "images\\tctc\\tctc_bkgnd_DlgNeedMarshall.bmp";

struct SUnitButton
{
    const char* image;
    const char* tooltip;
};
// By reserve index: heavy infantry, light infantry, archers, cavalry, elephants, ships.
constexpr SUnitButton UNIT_BUTTONS[6] = {
    {"images\\wrld\\dlgRecruit_btn_HInf.bmp", "LOCALTEXT_TOOLTIP_HEAVY_INFANTRY"},
    {"images\\wrld\\dlgRecruit_btn_LInf.bmp", "LOCALTEXT_TOOLTIP_LIGHT_INFANTRY"},
    {"images\\wrld\\dlgRecruit_btn_Arc.bmp", "LOCALTEXT_TOOLTIP_ARCHERS"},
    {"images\\wrld\\dlgRecruit_btn_Cav.bmp", "LOCALTEXT_TOOLTIP_CAVALRY_UNIT"},
    {"images\\wrld\\dlgRecruit_btn_Elph.bmp", "LOCALTEXT_TOOLTIP_ELEPHANTS"},
    {"images\\wrld\\dlgRecruit_btn_Navy.bmp", "LOCALTEXT_TOOLTIP_SHIPS"},
};
// These are positions in UNIT_BUTTONS, in the plan's reserve and in RECRUITMENT_UNIT_TYPES, not
// unit types; RECRUITMENT_ReserveIndex turns a type into such a position.
constexpr int ELEPHANTS = 4, SHIPS = 5; // reserve indices

std::u16string Number(int32_t value) { return WLIB_FormatWString(u"%d", value); }

// The world army the general serves in, by his id: among his nation's armies.
const CWorldArmy* ArmyOf(const CPerson& general)
{
    // A general without a nation, or in none of its armies, gives null, which callers must expect.
    const CNation* nation = general.GetNation();
    if (!nation)
        return nullptr;
    for (const auto& e : nation->GetWorldArmies())
        if (e.pObject && e.pObject->m_Generals.FindById(general.GetId()))
            return e.pObject;
    return nullptr;
}
} // namespace

// The city decides the mode: with one, the plan draws on its reserve and the purse stays null even
// if the request carries a gold budget. Both ways of making the plan dereference the general, so
// he must not be null.
CRecruitmentDialog::CRecruitmentDialog(const SRecruitmentRequest& request)
    : CDDDlgRecruitment(request.position), m_pGeneral(request.general), m_pCity(request.city),
      m_pPurse(request.city ? nullptr : request.goldBudget),
      m_Plan(request.city ? SRecruitmentPlan::FromReserve(*request.general, *request.city)
                          : SRecruitmentPlan::Buying(*request.general, request.goldBudget, request.civilisation))
{
    Build(request);
}

// Lays out both modes. The order matters: the prices are placed from the buttons' final positions,
// and the last four calls need the sprites and text blocks to exist.
void CRecruitmentDialog::Build(const SRecruitmentRequest& request)
{
    NewBackground(BACKGROUND);
    const bool buying = m_Plan.bBuying;
    const int z = 2;
    m_pOk = NewCmb3(FILE_GetFileName(FILEID_OK_BUTTON_SMALL), OK_BUTTON, OK_BUTTON, request.okPosition.x,
                    request.okPosition.y, z, true);
    m_pCancel = NewCmb3(FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), CANCEL_BUTTON, CANCEL_BUTTON,
                        request.cancelPosition.x, request.cancelPosition.y, z, true);
    const CPt2i shift = buying ? CPt2i(15, 30) : CPt2i(20, 20);
    int cellW = 0, cellH = 0;
    for (int k = 0; k < 6; ++k)
    {
        // When drawing on a reserve, elephants and ships stand 50 further right, apart from the
        // other four. With a cell width of 40, elephants are at 100 + 60 * 4 + 50 + 20 = 410; when
        // buying, at 100 + 240 + 15 = 355.
        const int x = 100 + (cellW + 20) * k + (!buying && k >= ELEPHANTS ? 50 : 0) + shift.x;
        CDDSprite* button = NewCmb3(UNIT_BUTTONS[k].image, UNIT_BUTTON + k, UNIT_BUTTON + k, x, shift.y, z, true);
        if (!button)
            continue;
        if (cellW == 0)
        {
            // The row is laid out by the first button's cell: place it again now that its width is known.
            cellW = button->GetWidth();
            cellH = button->GetHeight();
        }
        NewToolTip(button, UI_GetLocalBlock(UNIT_BUTTONS[k].tooltip));
    }
    // Places the buttons again with the final width, because one made while cellW was still 0
    // (when the first image failed to load) would sit too far left. SetX counts from the screen's
    // edge, so the dialog's left is added.
    for (int k = 1; k < 6; ++k)
        if (CDDSprite* button = GetSprite(UNIT_BUTTON + k))
            button->SetX(GetDialogRect().left + 100 + (cellW + 20) * k + (!buying && k >= ELEPHANTS ? 50 : 0) + shift.x);

    const CPt2i label = buying ? CPt2i(110, 110) : CPt2i(110, 130);
    UI_AddTitle(*this, COUNT_LABEL, "LOCALTEXT_RECRUITMENT_UNITS", label);
    NewImageSetAndSprite(TRACK_IMAGE, TRACK, TRACK, 1, 1, label.x + 75, label.y + 32, 15, true);
    NewCmb3(KNOB_IMAGE, KNOB, KNOB, label.x + 75, label.y + 22, 16, true);
    UI_AddValue(*this, COUNT_TEXT, COUNT_LABEL, Number(m_Plan.nCount), CPt2i(label.x + 75, label.y));

    if (!buying)
    {
        UI_AddTitle(*this, RESERVE_TITLE, "LOCALTEXT_RECRUITMENT_AVAL_UNITS", CPt2i(10, cellH + 30));
        // The localized block supplies the style of the counts; without it they fall back to plain
        // blocks in font 0.
        const CTextBlock* style = UI_GetLocalBlock("LOCALTEXT_V_INFO_NUM_UNITS_TITLE");
        for (int k = 0; k < 6; ++k)
        {
            const CPt2i at(100 + (cellW + 20) * k + (k >= ELEPHANTS ? 50 : 0) + cellW / 2, cellH + 45);
            if (style)
            {
                if (CTextBlock* count = NewLocalTextBlock(RESERVE_COUNT + k, style, at))
                    count->SetText(Number(m_Plan.reserve[static_cast<size_t>(k)]));
            }
            else
                NewTextBlock(RESERVE_COUNT + k, 0, Number(m_Plan.reserve[static_cast<size_t>(k)]).c_str(), at);
        }
    }
    else
    {
        UI_AddTitle(*this, GOLD_LABEL, "LOCALTEXT_V_INFO_GOLD_TITLE", CPt2i(112, 10));
        // Left empty here; RefreshTexts below writes the gold.
        UI_AddValue(*this, GOLD_TEXT, GOLD_LABEL, u"", CPt2i(300, 10));
        UI_AddTitle(*this, PRICE_LABEL, "LOCALTEXT_RECRUITMENT_COST_PER_UNIT", CPt2i(10, 60));
        for (int k = 0; k < 6; ++k)
        {
            const CDDSprite* button = GetSprite(UNIT_BUTTON + k);
            if (!button)
                continue;
            const int32_t type = RECRUITMENT_UNIT_TYPES[static_cast<size_t>(k)];
            // Turns the button's screen position back into one within the dialog, 8 below the
            // cell.
            const CPt2i at(button->GetX() - GetDialogRect().left, button->GetY() - GetDialogRect().top + cellH + 8);
            // A price is made for each button found but hidden for ships and for types the
            // civilisation cannot recruit.
            if (CTextBlock* price = UI_AddValue(*this, PRICE_TEXT + k, PRICE_LABEL, Number(m_Plan.Price(type)), at))
                price->SetVisible(k != SHIPS &&
                            CASTLE_CanRecruitUnitType(type, m_Plan.nCivilization, false));
        }
        if (CDDSprite* ships = GetSprite(UNIT_BUTTON + SHIPS))
            ships->Show(false);
    }
    DimUnavailableButtons();
    RefreshTexts();
    PlaceKnob();
    SelectUnitTypeButton();
}

// Build calls this once, and the translucency it sets is then the record that IsUnitAvailable and
// the mouse handling test. Later changes to the plan do not update it.
void CRecruitmentDialog::DimUnavailableButtons()
{
    const CWorldArmy* army = m_pCity && m_pGeneral ? ArmyOf(*m_pGeneral) : nullptr;
    for (int k = 0; k < 6; ++k)
    {
        const int32_t type = RECRUITMENT_UNIT_TYPES[static_cast<size_t>(k)];
        bool available;
        if (m_pCity)
        {
            // A type needs both the city's permission and at least one unit in reserve. The army
            // then narrows it: a general in a fleet may take ships alone, one in another army
            // anything but ships, and one in no army is not limited by this. Ships also need a
            // harbour.
            available = m_pCity->CanRecruitUnitType(type) && m_pCity->GetReserveCount(type) >= 1;
            if (army && army->m_nKind == CWorldArmy::KIND_FLEET && k != SHIPS)
                available = false;
            if (army && army->m_nKind != CWorldArmy::KIND_FLEET && k == SHIPS)
                available = false;
            if (k == SHIPS && !m_pCity->HasHarbour())
                available = false;
        }
        else
            available = k != SHIPS && CASTLE_CanRecruitUnitType(type, m_Plan.nCivilization, false);
        if (!available)
            GAME_DimSprite(GetSprite(UNIT_BUTTON + k), UNAVAILABLE_OPACITY);
    }
}

// Reads the answer from the sprite, so a missing, hidden or dimmed button counts as unavailable.
// When buying, ships fail because Build hides their button.
bool CRecruitmentDialog::IsUnitAvailable(int32_t unitType) const
{
    const CDDSprite* button = GetSprite(UNIT_BUTTON + RECRUITMENT_ReserveIndex(unitType));
    return button && !button->IsHidden() && !GAME_IsSpriteTranslucent(button);
}

void CRecruitmentDialog::RefreshTexts()
{
    if (CTextBlock* count = GetTextBlock(COUNT_TEXT))
        count->SetText(Number(m_Plan.nCount));
    if (m_Plan.bBuying)
    {
        if (CTextBlock* gold = GetTextBlock(GOLD_TEXT))
            gold->SetText(WLIB_FormatWString(u"%9ld", static_cast<long>(m_Plan.nGold)));
        // The reserve counts below are not created when buying.
        return;
    }
    for (int k = 0; k < 6; ++k)
        if (CTextBlock* reserve = GetTextBlock(RESERVE_COUNT + k))
            reserve->SetText(Number(m_Plan.reserve[static_cast<size_t>(k)]));
}

void CRecruitmentDialog::SelectUnitTypeButton()
{
    // A negative type means none is chosen yet; -1 matches no button, so all six show cell 0.
    const int selected = m_Plan.nType >= 0 ? RECRUITMENT_ReserveIndex(m_Plan.nType) : -1;
    for (int k = 0; k < 6; ++k)
        if (CDDSprite* button = GetSprite(UNIT_BUTTON + k))
            button->SetCol(k == selected ? 1 : 0);
}

// Made afresh from the track and knob sprites on each call, so it keeps no state between calls and
// the current count must come from the plan. The range runs from 1 to SLIDER_MAX.
static CUiSlider CountSlider(const CDDDialog& d)
{
    return CUiSlider(UI_RightEdgeSlider(1, CRecruitmentDialog::SLIDER_MAX, EUiRounding::HalfUp, false),
                     UI_SliderGeometry(d.GetSprite(CRecruitmentDialog::TRACK), d.GetSprite(CRecruitmentDialog::KNOB)));
}

int CRecruitmentDialog::KnobXFor(int32_t count) const
{
    return CountSlider(*this).KnobPos(count).value_or(0);
}

void CRecruitmentDialog::PlaceKnob()
{
    CDDSprite* knob = GetSprite(KNOB);
    if (!knob)
        return;
    // Without a position for this count the knob stays where it is, unlike KnobXFor, which answers
    // 0.
    if (const auto x = CountSlider(*this).KnobPos(m_Plan.nCount))
        knob->SetX(*x);
}

// A refusal from the reserve opens a notice, while the result of a change when buying is not
// looked at. The display is redrawn either way, so it shows what the plan holds after the attempt.
void CRecruitmentDialog::ChooseUnitType(int32_t unitType)
{
    if (m_Plan.bBuying)
    {
        m_Plan.ChangeUnitTypeBuying(unitType);
    }
    else if (m_Plan.ChangeUnitTypeFromReserve(unitType) == ERecruitmentChange::NOT_ALLOWED)
    {
        auto* notice = new CDDDlgNotice(NOT_ALLOWED_BACKGROUND, CPt2i(362, 294));
        UI_AddTitle(*notice, NOTICE_TEXT, "LOCALTEXT_RECRUITMENT_NOT_ALLOWED", CPt2i(70, 65));
        // SetChild takes the notice and hands back the child it replaces, which is deleted here;
        // deleting null does nothing.
        delete SetChild(notice);
    }
    RefreshTexts();
    PlaceKnob();
    SelectUnitTypeButton();
}

void CRecruitmentDialog::DragTo(int x)
{
    CUiSlider slider = CountSlider(*this);
    const SUiKnobClamp clamp =
        slider.ClampDragged(GetSprite(TRACK), x, "CDDDlgRecruitment::HorizSliderIsDraggedOutOfRange", KNOB - 12);
    if (!clamp.trackFound || !slider.IsUsable())
        return;
    // Truncated, so the knob must reach a whole count before it takes effect: 7.9 is still 7.
    // Moves within the same count return early and leave the knob in place.
    const int32_t n = static_cast<int32_t>(WLIB_Trunc(slider.ValueAt(clamp.mouse)));
    if (n == m_Plan.nCount)
        return;
    CDDSprite* knob = GetSprite(KNOB);
    const bool taken = m_Plan.bBuying ? m_Plan.BuyCount(n, true) : m_Plan.TakeFromReserve(n);
    if (taken)
    {
        if (knob)
            knob->SetX(clamp.knob);
    }
    else if (n >= 1)
    {
        // When the plan refuses the count, it gets the most it can take instead. Dragging to 12
        // when 7 is the most takes 7 and sets the knob back to the place for 7, not under the
        // mouse. A count below 1 is not replaced, and neither is one when the most is 0.
        const int32_t most = m_Plan.bBuying ? m_Plan.GetMaxAffordableCount(true) : m_Plan.GetMaxReserveCount();
        if (most > 0)
        {
            if (m_Plan.bBuying)
                m_Plan.BuyCount(most, true);
            else
                m_Plan.TakeFromReserve(most);
            PlaceKnob();
        }
    }
    RefreshTexts();
}

// The one place in the dialog where the plan is applied. The members are still read after
// RequestClose, so that call must not destroy the dialog at once.
void CRecruitmentDialog::Accept()
{
    m_bAccepted = true;
    RequestClose();
    if (m_pGeneral)
        CAMPAIGN_ApplyRecruitment(m_Plan, *m_pGeneral, m_pCity, m_pPurse);
}

void CRecruitmentDialog::Cancel()
{
    m_bAccepted = false;
    RequestClose();
}

LRESULT CRecruitmentDialog::HandleMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "CDDDlgRecruitment::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = CITY_PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        // The topmost sprite decides which unit button was hit, so one covered by another sprite
        // does not react.
        CDDSprite* top = GetSpriteAtPoint(point, true);
        const int id = top ? top->GetID() : -1;
        // Buying never offers ships.
        const int last = m_Plan.bBuying ? UNIT_BUTTON + SHIPS - 1 : UNIT_BUTTON + SHIPS;
        // Dimmed buttons ignore the click, so a type ruled out while building cannot be chosen
        // here.
        if (id >= UNIT_BUTTON && id <= last && !GAME_IsSpriteTranslucent(top))
            ChooseUnitType(RECRUITMENT_UNIT_TYPES[static_cast<size_t>(id - UNIT_BUTTON)]);
        const CDDSprite* knob = GetSprite(KNOB);
        if (knob && knob->HitTest(point, true))
            m_bDragging = true;
        DD_PressButtonsAt({m_pOk, m_pCancel}, point);
        break;
    }
    case WM_MOUSEMOVE:
        if (m_bDragging)
            DragTo(point.x);
        break;
    case WM_LBUTTONUP:
    {
        const int released = DD_ReleaseButtonsAt({m_pOk, m_pCancel}, point);
        if (released == OK_BUTTON)
            Accept();
        else if (released == CANCEL_BUTTON)
            Cancel();
        // Ends the drag wherever the mouse button is released, even off the knob; otherwise later
        // moves would go on changing the count.
        m_bDragging = false;
        break;
    }
    case WM_KEYDOWN:
        // Escape does what Cancel does.
        if (wParam == VK_ESCAPE)
        {
            m_bDragging = false;
            Cancel();
        }
        break;
    default:
        break;
    }
    return 0;
}

std::unique_ptr<CDDDialog> CITY_MakeRecruitment(CWorldModeServices*, const SRecruitmentRequest& request)
{
    // Checked before construction, since the constructor dereferences the general at once; the
    // caller gets null and must handle it.
    if (!request.general)
    {
        WLIB_Log(75, "CITY_MakeRecruitment: no general to recruit for\n");
        return nullptr;
    }
    return std::make_unique<CRecruitmentDialog>(request);
}
