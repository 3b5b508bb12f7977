/*
 * Lets the player pick a civilisation for each army and hands the picks over on OK. The
 * constructor limits the army count and has Init create the controls; from then on HandleMessage
 * drives everything. A button press only marks a control as pressed, and the release over that
 * same control acts. The picks stay in m_anCivilizations, with ShowCivilizationName keeping the
 * visible names in step, until OK copies them to the owner's array.
 */
#include "shell/DDDlgBttlCivSel.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <algorithm>

namespace
{
// The longest label text the "%s %d:" format takes from the localised block.
constexpr size_t LABEL_TEXT_MAX = 256;

CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

const CTextBlock* LocalBlockByKey(const char* key)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(key) : nullptr;
}

// The localised block of a civilisation, or null when it has none.
const CTextBlock* CivilizationBlock(int civilization)
{
    // A negative id means no text; the upper bound is checked before the manager is asked for the
    // block.
    const int id = GAME_GetCivilizationTextId(civilization);
    if (id < 0 || !g_pLocalTextManager || id >= g_pLocalTextManager->GetCapacity())
        return nullptr;
    return g_pLocalTextManager->GetTextBlock(id);
}
} // namespace

// The count is clamped to the size of the choice array: 6 gives 4 and -1 gives 0. The output array
// must hold that many entries and stay alive until the dialog closes, as it is written only then.
DDDlgBttlCivSel::DDDlgBttlCivSel(const CPt2i& position, int armyCount, int32_t* output)
    : CDDDialog(position, DDDLG_TYPE_BATTLE_CIV_SELECTION, false),
      m_nArmyCount(std::clamp(armyCount, 0, MAX_ARMIES)), m_pOutput(output)
{
    if (armyCount != m_nArmyCount)
        WLIB_Log(100, "DDDlgBttlCivSel - %d armies asked for; %d shown\n", armyCount, m_nArmyCount);
    DDDlgBttlCivSel::Init();
}

DDDlgBttlCivSel::~DDDlgBttlCivSel() = default;

// Row height depends on the forward arrow's image, so Init loads the arrow sets before the first
// call; without the image the height counts as 0. With a cell height of 20, army 3 (column 0, row
// 1) sits at (50, 180) and army 4 at (250, 180).
CPt2i DDDlgBttlCivSel::GetArmyPosition(int n) const
{
    const CDDImageSet* forward = GetImageSet(FORWARD_ARROW_SET);
    const int cellHeight = forward ? forward->GetCellHeight() : 0;
    const int column = (n - 1) % 2;
    const int row = (n - 1) / 2;
    return CPt2i(FIRST_ARMY.x + COLUMN_WIDTH * column, FIRST_ARMY.y + row * (cellHeight + ROW_GAP));
}

int DDDlgBttlCivSel::GetCivilization(int n) const
{
    return n >= 1 && n <= MAX_ARMIES ? m_anCivilizations[n - 1] : 0;
}

HRESULT DDDlgBttlCivSel::Init()
{
    WLIB_Log(25, "Entering DDDlgBttlCivSel::Init\n");
    NewBackground(BACKGROUND);
    m_pOkButton = NewCmb3(OK_IMAGE, OK_BUTTON_ID, OK_BUTTON_ID, OK_POS.x, OK_POS.y, OK_Z, true);
    NewLocalTextBlock(PROMPT_BLOCK_ID, LocalBlockByKey("LOCALTEXT_BTTL_CIV_SEL_PROMPT"), PROMPT_POS);

    CDDImageSet* back = NewImageSet(FILE_GetFileName(BACK_ARROW_FILE_ID), BACK_ARROW_SET, 1, 2, true);
    CDDImageSet* forward = NewImageSet(FILE_GetFileName(FORWARD_ARROW_FILE_ID), FORWARD_ARROW_SET, 1, 2, true);
    const int backWidth = back ? back->GetCellWidth() : 0;

    for (int n = 1; n <= m_nArmyCount; ++n)
    {
        const CPt2i at = GetArmyPosition(n);
        // The block takes its style from the localised text, then its own text is rebuilt with the
        // army number.
        if (CTextBlock* label = NewLocalTextBlock(n, LocalBlockByKey("LOCALTEXT_BTTL_CIV_SEL_ARMY"), at))
        {
            std::u16string word = label->GetText();
            if (word.size() > LABEL_TEXT_MAX)
                word.resize(LABEL_TEXT_MAX);
            label->SetText(WLIB_FormatWString(u"%s %d:", word.c_str(), n));
        }
        // Back arrows use sprites 1 to 4 and forward arrows 6 to 9, so the two never share an id.
        if (back)
            if (CDDCmbSprite* arrow = NewCmb1(back, n, at.x, at.y + ARROW_Y, ARROW_Z))
                arrow->SetState(false);
        if (forward)
            if (CDDCmbSprite* arrow = NewCmb1(forward, n + FORWARD_ARROW_OFFSET, at.x + backWidth + ARROW_GAP,
                                              at.y + ARROW_Y, ARROW_Z))
                arrow->SetState(false);
        // Created from civilisation 1, the starting choice of every army; the text is then set
        // from the army's actual choice.
        if (CTextBlock* name = NewLocalTextBlock(n + FORWARD_ARROW_OFFSET, CivilizationBlock(1),
                                                 CPt2i(at.x, at.y + NAME_Y)))
            name->m_nZ = NAME_Z;
        ShowCivilizationName(n);
    }
    return S_OK;
}

// n must be 1 to 4, since it indexes the choices unchecked. A civilisation without a text empties
// the name, so the previous one does not linger.
void DDDlgBttlCivSel::ShowCivilizationName(int n)
{
    CTextBlock* name = GetTextBlock(n + FORWARD_ARROW_OFFSET);
    if (!name)
        return;
    const CTextBlock* source = CivilizationBlock(m_anCivilizations[n - 1]);
    name->SetText(source ? source->GetText() : std::u16string());
}

void DDDlgBttlCivSel::ReleaseArrow(int id, int n, int step, const CPt2i& point)
{
    auto* arrow = dynamic_cast<CDDCmbSprite*>(GetSprite(id));
    if (!arrow)
        return;
    // Both conditions are needed: a release over an arrow that was not pressed, or a press dragged
    // off it, changes nothing.
    if (arrow->GetState() && arrow->HitTest(point, true))
    {
        // 1..8 round in both directions.
        int32_t& civilization = m_anCivilizations[n - 1];
        // Adding 8 keeps the left side of % from going negative. From 1 a step back gives (0 - 1 +
        // 8) % 8 + 1 = 8; from 8 a step forward gives (7 + 1 + 8) % 8 + 1 = 1.
        civilization = (civilization - 1 + step + CIVILIZATION_COUNT) % CIVILIZATION_COUNT + 1;
        ShowCivilizationName(n);
    }
    arrow->SetState(false);
}

LRESULT DDDlgBttlCivSel::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "DDDlgBttlCivSel::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = PointOf(lParam);
    switch (message)
    {
    case WM_MOUSEMOVE:
        m_ptMouse = point;
        break;
    case WM_LBUTTONDOWN:
    {
        if (CDDSprite* sprite = GetSpriteAtPoint(point, false))
        {
            const int id = sprite->GetID();
            // The range leaves out the OK button, sprite 0, which gets its state separately below.
            if (id >= 1 && id <= LAST_ARROW_ID)
                sprite->SetCol(1);
        }
        if (m_pOkButton)
            m_pOkButton->SetState(m_pOkButton->HitTest(point, false));
        break;
    }
    case WM_LBUTTONUP:
        // Every arrow is visited, not just the one under the pointer, so an arrow pressed and then
        // left is released as well.
        for (int n = 1; n <= m_nArmyCount; ++n)
            ReleaseArrow(n, n, -1, point);
        for (int n = 1; n <= m_nArmyCount; ++n)
            ReleaseArrow(n + FORWARD_ARROW_OFFSET, n, +1, point);
        if (m_pOkButton)
        {
            if (m_pOkButton->GetState() && m_pOkButton->HitTest(point, true))
            {
                m_bOkChosen = true;
                // The copy below still reads this object's members, so RequestClose may only ask
                // for the close and must not destroy the dialog.
                RequestClose();
                // Only the shown armies are written: with two armies, entries 0 and 1. Without an
                // array the choices can still be read through GetCivilization.
                if (m_pOutput)
                    for (int n = 1; n <= m_nArmyCount; ++n)
                        m_pOutput[n - 1] = m_anCivilizations[n - 1];
            }
            m_pOkButton->SetState(false);
        }
        break;
    case WM_KEYDOWN:
        // The way back: closed without a choice, the owner's array untouched.
        if (wParam == VK_ESCAPE)
            RequestClose();
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
