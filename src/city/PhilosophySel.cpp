/*
 * Lays out and runs the dialog in which one of eleven philosophies is picked for a city. Build
 * makes the sprites and texts and ends by selecting the city's promoted philosophy. From then on a
 * mouse press shows a button's pressed cell, and the release reads that cell to decide whether the
 * click counts. Each change of selection goes through Select, which keeps one button in the
 * selected cell and refills the info box. The city is read but not written: OK copies the
 * selection into m_nPhilosophy, while Cancel leaves that member as it was.
 */
#include "city/PhilosophySel.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "city/BuildingContent.h"
#include "city/CityLookups.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgConfirm.h"
#include "ui/LabelValue.h"
#include "ui/Texts.h"

namespace
{
using PsDialog = CDDDlgPhilosophySel;
constexpr const char* PS_OK_IMAGE = "images\\cmn\\cmn_btn_OkSmall.bmp";
constexpr const char* PS_CANCEL_IMAGE = "images\\cmn\\cmn_btn_cancelSmall.bmp";
constexpr const char* PS_INFO_BOX_IMAGE = "images\\wrld\\dlgPhilosophySel_infoBox.bmp";
constexpr CPt2i PS_TITLE_AT(175, 10);
constexpr CPt2i PS_INFO_BOX_AT(365, 50);
constexpr int PS_FONT = 0;
constexpr int PS_COLUMNS = 3;
// Distances within the dialog: the two gaps are added to the button's cell size, and a button's
// top lies 20 below its name's top.
constexpr int PS_NAME_X = 50, PS_NAME_Y = 40, PS_COLUMN_GAP = 80, PS_ROW_GAP = 35, PS_BUTTON_BELOW_NAME = 20;
constexpr int PS_ASPECT_Z = 32567;
// The label gap is the distance from the label's x to the value's x (140 - 15 = 125), so the three
// must change together.
constexpr int PS_INFO_FIRST_ROW = 20, PS_INFO_ROW_STEP = 20, PS_INFO_LABEL_X = 15, PS_INFO_VALUE_X = 140, PS_INFO_LABEL_GAP = 125;

// Indexed by philosophy number, in the same order as PS_DESCRIPTION_KEYS and
// CITY_PhilosophyNameKey. A missing entry would compile and leave a null pointer at the end.
const char* const PS_BUTTON_IMAGES[PsDialog::PHILOSOPHIES] = {
    "images\\wrld\\dlgPhilosophySel_btn_None.bmp",         "images\\wrld\\dlgPhilosophySel_btn_Militarism.bmp",
    "images\\wrld\\dlgPhilosophySel_btn_Agrarianism.bmp",  "images\\wrld\\dlgPhilosophySel_btn_Mercantilism.bmp",
    "images\\wrld\\dlgPhilosophySel_btn_Confucianism.bmp", "images\\wrld\\dlgPhilosophySel_btn_Legalism.bmp",
    "images\\wrld\\dlgPhilosophySel_btn_Epicureanism.bmp", "images\\wrld\\dlgPhilosophySel_btn_Taoism.bmp",
    "images\\wrld\\dlgPhilosophySel_btn_Cynicism.bmp",     "images\\wrld\\dlgPhilosophySel_btn_Buddhism.bmp",
    "images\\wrld\\dlgPhilosophySel_btn_Stoicism.bmp",
};
// A null key means the button gets no tooltip, as for philosophy 0.
const char* const PS_DESCRIPTION_KEYS[PsDialog::PHILOSOPHIES] = {
    nullptr,
    "LOCALTEXT_PHIL_DESC_MILITARISM",
    "LOCALTEXT_PHIL_DESC_AGRARIANISM",
    "LOCALTEXT_PHIL_DESC_MERCANTILISM",
    "LOCALTEXT_PHIL_DESC_CONFUCIANISM",
    "LOCALTEXT_PHIL_DESC_LEGALISM",
    "LOCALTEXT_PHIL_DESC_EPICUREANISM",
    "LOCALTEXT_PHIL_DESC_TAOISM",
    "LOCALTEXT_PHIL_DESC_CYNICISM",
    "LOCALTEXT_PHIL_DESC_BUDDHISM",
    "LOCALTEXT_PHIL_DESC_STOICISM",
};
// The aspects in the order the info box shows them, with their label and the label's text block.
struct SPsAspect
{
    int aspect;
    const char* key;
    int labelText; // its value is the next block
};
// Table order sets the rows on screen, while labelText sets the block ids, so the two may differ:
// production is the second row but uses blocks 22 and 23. Labels take the even ids 14 to 26 and
// values the odd ids 15 to 27, which must stay within the range UpdateInfoBox hides.
const SPsAspect PS_ASPECTS[] = {
    {0, "LOCALTEXT_PHILSEL_SPIRIT", 14},     {1, "LOCALTEXT_PHILSEL_PRODUCTION", 22},
    {2, "LOCALTEXT_PHILSEL_CULTURE", 16},    {3, "LOCALTEXT_PHILSEL_TRADE", 24},
    {4, "LOCALTEXT_PHILSEL_RECRUITMENT", 18}, {5, "LOCALTEXT_PHILSEL_GEN_SKILL", 20},
    {7, "LOCALTEXT_PHILSEL_GEN_HONOUR", 26},
};
} // namespace

// The city is kept as a reference, so it must outlive the dialog.
CDDDlgPhilosophySel::CDDDlgPhilosophySel(const char* background, const CPt2i& position, const CPt2i& okAt,
                                         const CPt2i& cancelAt, int philosophy, const CCastle& city)
    : CDDDialog(background, position, 0, DDDLG_TYPE_PHILOSOPHY_SELECTION, false), m_nPhilosophy(philosophy),
      m_City(city)
{
    Build(okAt, cancelAt);
}

void CDDDlgPhilosophySel::Build(const CPt2i& okAt, const CPt2i& cancelAt)
{
    UI_AddTitle(*this, TITLE, "LOCALTEXT_PHIL_SELECTION_TITLE", PS_TITLE_AT);
    m_pOk = NewCmb3(PS_OK_IMAGE, OK_BUTTON, OK_BUTTON, okAt.x, okAt.y, -1, true);
    m_pCancel = NewCmb3(PS_CANCEL_IMAGE, CANCEL_BUTTON, CANCEL_BUTTON, cancelAt.x, cancelAt.y, -1, true);
    for (int i = 0; i < PHILOSOPHIES; ++i)
    {
        const int id = FIRST_BUTTON + i;
        // One row of three cells: normal, pressed and selected.
        CDDImageSet* cells = NewImageSet(PS_BUTTON_IMAGES[i], id, 1, 3, true);
        CDDCmbSprite* probe = cells ? NewCmb1(cells, id, 0, 0, 0) : nullptr;
        const int w = probe ? probe->GetWidth() : 0, h = probe ? probe->GetHeight() : 0;
        const int c = i % PS_COLUMNS, r = i / PS_COLUMNS;
        // The grid fills row by row. With a 60 by 40 cell, philosophy 7 falls in column 1, row 2:
        // x = 50 + 140 = 190, y = 40 + 75 * 2 = 190, and its button starts at y = 210. If the
        // image fails to load, the name is still placed, with a cell size of 0.
        const CPt2i nameAt(PS_NAME_X + (w + PS_COLUMN_GAP) * c, PS_NAME_Y + (h + PS_ROW_GAP) * r);
        NewTextBlock(i + 1, PS_FONT, UI_GetLocalText(CITY_PhilosophyNameKey(i)).c_str(), nameAt);
        if (!probe)
            continue;
        // The sprite was made at the dialog's corner to learn the cell size; it goes below its name.
        probe->SetPos(GetDialogRect().left + nameAt.x, GetDialogRect().top + nameAt.y + PS_BUTTON_BELOW_NAME, false);
        if (PS_DESCRIPTION_KEYS[i])
            NewToolTip(probe, UI_GetLocalBlock(PS_DESCRIPTION_KEYS[i]));
    }
    NewImageSetAndSprite(PS_INFO_BOX_IMAGE, INFO_BOX, INFO_BOX, 1, 1, PS_INFO_BOX_AT.x, PS_INFO_BOX_AT.y, 0, true);
    int y = PS_INFO_BOX_AT.y + PS_INFO_FIRST_ROW;
    for (const SPsAspect& a : PS_ASPECTS)
    {
        const std::u16string label = UI_PadLabel(UI_GetLocalText(a.key), PS_FONT, PS_INFO_LABEL_GAP);
        // Values start empty; the Select call at the end fills them. Rows start at y = 50 + 20 =
        // 70 and go down by 20, so the seventh is at 190.
        for (CTextBlock* block : {NewTextBlock(a.labelText, PS_FONT, label.c_str(), CPt2i(PS_INFO_BOX_AT.x + PS_INFO_LABEL_X, y)),
                                  NewTextBlock(a.labelText + 1, PS_FONT, u"", CPt2i(PS_INFO_BOX_AT.x + PS_INFO_VALUE_X, y))})
            if (block)
                block->m_nZ = PS_ASPECT_Z;
        y += PS_INFO_ROW_STEP;
    }
    // The city's promoted philosophy starts selected; none's when it is out of range.
    const int promoted = m_City.m_nPromotedPhilosophy;
    // This has to come last, because Select changes a button's cell and writes into the aspect
    // blocks made above.
    Select(FIRST_BUTTON + (promoted >= 0 && promoted < PHILOSOPHIES ? promoted : 0));
}

// Puts the old button back to normal before m_nSelected is overwritten, as its id is lost
// afterwards. On the first call there is no old button; choosing the selected one again just
// redraws it.
void CDDDlgPhilosophySel::Select(int button)
{
    if (m_nSelected != NONE_SELECTED && m_nSelected != button)
        if (CDDSprite* previous = GetSprite(m_nSelected))
            previous->SetCol(CELL_NORMAL);
    m_nSelected = button;
    if (CDDSprite* sprite = GetSprite(button))
        sprite->SetCol(CELL_SELECTED);
    UpdateInfoBox(button - FIRST_BUTTON);
}

// Hides the whole range of aspect texts first, then shows each pair again once its value is set.
void CDDDlgPhilosophySel::UpdateInfoBox(int philosophy)
{
    for (int id = FIRST_ASPECT_TEXT - 1; id <= LAST_ASPECT_TEXT; ++id)
        if (CTextBlock* block = GetTextBlock(id))
            block->SetVisible(false);
    for (const SPsAspect& a : PS_ASPECTS)
    {
        const double factor = CCastle::GetPhilosophyAspectFactor(philosophy, a.aspect);
        if (CTextBlock* value = GetTextBlock(a.labelText + 1))
        {
            // A factor is shown as its change from 1: 1.25 gives 25 percent, 0.5 gives -50, and
            // 1.0 gives 0.
            value->SetText(UI_FormatValue(EUiValue::Percent, WLIB_Round((factor - 1.0) * 100.0)));
            value->SetVisible(true);
        }
        if (CTextBlock* label = GetTextBlock(a.labelText))
            label->SetVisible(true);
    }
}

int CDDDlgPhilosophySel::HandleDialogClosing(CDDDialog* child)
{
    // The type id is tested before the cast, since static_cast checks nothing at run time.
    if (child && child->GetTypeId() == DDDLG_TYPE_CONFIRM && static_cast<CDDDlgConfirm*>(child)->m_bConfirmed)
    {
        m_bAccepted = true;
        RequestClose();
    }
    return 0;
}

// The selected button is skipped so that its cell stays as it is; for the others the pressed cell
// is the record of the press that OnLButtonUp looks for.
void CDDDlgPhilosophySel::OnLButtonDown(const CPt2i& point)
{
    for (int id = FIRST_BUTTON; id < FIRST_BUTTON + PHILOSOPHIES; ++id)
    {
        CDDSprite* button = GetSprite(id);
        if (id != m_nSelected && button && button->HitTest(point, true))
        {
            button->SetCol(CELL_PRESSED);
            break;
        }
    }
    DD_PressButtonsAt({m_pOk, m_pCancel}, point);
}

void CDDDlgPhilosophySel::OnLButtonUp(const CPt2i& point)
{
    for (int id = FIRST_BUTTON; id < FIRST_BUTTON + PHILOSOPHIES; ++id)
    {
        CDDSprite* button = GetSprite(id);
        if (!button)
            continue;
        // A click counts when press and release hit the same button. Pressing one and releasing
        // over another selects neither: the second is still in its normal cell, and the first is
        // no longer hit and goes back to normal.
        if (button->GetCol() != CELL_NORMAL && button->HitTest(point, true))
        {
            if (id != m_nSelected)
                Select(id);
        }
        else if (id != m_nSelected)
            button->SetCol(CELL_NORMAL);
    }
    const int released = DD_ReleaseButtonsAt({m_pOk, m_pCancel}, point);
    if (released == 0)
    {
        m_bAccepted = true;
        // Button ids start at 2, so button 7 gives philosophy 5.
        m_nPhilosophy = m_nSelected - FIRST_BUTTON;
        RequestClose();
    }
    else if (released == 1)
        Cancel();
}

void CDDDlgPhilosophySel::Cancel()
{
    m_bAccepted = false;
    RequestClose();
}

LRESULT CDDDlgPhilosophySel::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "CDDDlgPhilosophySel::HandleMessage\n");
    if (passOn)
        *passOn = false;
    // The point has meaning for the mouse messages alone; for a key press lParam holds other data,
    // and the point is not used.
    const CPt2i point = CITY_PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN: OnLButtonDown(point); break;
    case WM_LBUTTONUP: OnLButtonUp(point); break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            Cancel();
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
