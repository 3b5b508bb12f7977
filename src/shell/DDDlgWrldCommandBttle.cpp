/*
 * Asks the player who commands a coming battle and lets him choose among the armies of his side.
 * The constructor copies both army lists and then calls Init, which decides which list is the
 * player's, selects its first army and lays out one row per army. The sprites and texts of a row
 * take their ids from a fixed base plus the army id, and the flag sprites also carry that id as
 * their user value, so a click in HandleMessage leads back to the army. The selected army and the
 * commander id are the shared state: Init sets them, SelectArmy changes them and the owner reads
 * them after closing.
 */
#include "shell/DDDlgWrldCommandBttle.h"

#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The strength figure is shown in units of the default skill factor, the factor of the middle skill
// value 50 (50 x 0.01 + 0.5). The battle rules own that table; the dialog needs only this one value.
constexpr float DEFAULT_SKILL_FACTOR = 1.0f;

// The message packs x into the low 16 bits and y into the high 16 bits: 0x005A0028 gives the point
// (40, 90).
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

// Gives null while there is no text manager. FontOf and the count text fall back to a default
// then, so a missing text costs its words but not the row.
const CTextBlock* LocalBlockByKey(const char* key)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(key) : nullptr;
}

std::u16string Number(int value)
{
    return WLIB_FormatWString(u"%d", value);
}

// The figures are written in the font of the word or label they stand with, so that they read alike
// on the dialog's art; the dialog's value font without one.
int FontOf(const CTextBlock* label)
{
    return label ? label->m_nFont : CDDDlgWrldCommandBttle::VALUE_FONT;
}
} // namespace

CDDDlgWrldCommandBttle::CDDDlgWrldCommandBttle(const CPt2i& position, CNation* playerNation,
                                               const CWorldArmyList& firstSide, const CWorldArmyList& secondSide,
                                               int messageTextIndex, CCastle* castle, int32_t commanderId)
    : CDDDlgConfirm(position, FILE_GetFileName(FILEID_WRLD_BATTLE_BACKGROUND), FILE_GetFileName(FILEID_OK_BUTTON_SMALL),
                    FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL), MESSAGE_POS, OK_POS, CANCEL_POS, messageTextIndex,
                    -1, -1, -1, -1),
      m_nCommanderId(commanderId), m_pPlayerNation(playerNation), m_pCastle(castle)
{
    m_FirstSide.AppendAll(firstSide);
    m_SecondSide.AppendAll(secondSide);
    SetTypeId(DDDLG_TYPE_WRLD_COMMAND_BATTLE);
    m_nSelectedArmyId = -1;
    // Must come after both lists are filled, because Init reads them to choose the side and build
    // the rows. A virtual call from a constructor does not reach a derived class; the qualified
    // name makes that plain.
    CDDDlgWrldCommandBttle::Init();
}

CDDDlgWrldCommandBttle::~CDDDlgWrldCommandBttle()
{
    // The armies stay alive: only the copies of the lists are emptied.
    m_FirstSide.Clear(false);
    m_SecondSide.Clear(false);
}

// A null army, a missing player nation and an army without a nation all count as not friendly, so
// callers need no checks of their own.
bool CDDDlgWrldCommandBttle::IsFriendly(const CWorldArmy* army) const
{
    if (!army || !m_pPlayerNation)
        return false;
    const CNation* nation = army->GetNation();
    return nation && (nation == m_pPlayerNation || m_pPlayerNation->IsAlly(nation));
}

HRESULT CDDDlgWrldCommandBttle::Init()
{
    WLIB_Log(25, "Entering CDDDlgWrldCommandBttle::Init\n");
    char path[260];
    // The rows share these backgrounds by colour, so they are loaded once, before AddArmyRow looks
    // them up. Colours 0 to 17 take the sets 6 to 23; a colour 19 would land on 25, the flag set
    // of army 0.
    for (int colour = 0; colour < NATION_COLOUR_COUNT; ++colour)
    {
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%sMini.bmp",
                      GAME_GetColorName(colour));
        NewImageSet(path, FLAG_BACKGROUND_SET_BASE + colour, 1, 2, false);
    }

    // An empty list has no first army to decide by: the side that has one is looked at instead.
    const CWorldArmy* firstOfFirst = m_FirstSide.IsEmpty() ? nullptr : *m_FirstSide.begin();
    // False for an empty first list, without a player nation and for a first army of a foreign
    // nation. In each case the second list is taken as the player's without being tested itself.
    m_bPlayerSideFirst = IsFriendly(firstOfFirst);
    const CWorldArmyList& playerSide = m_bPlayerSideFirst ? m_FirstSide : m_SecondSide;
    const CWorldArmyList& otherSide = m_bPlayerSideFirst ? m_SecondSide : m_FirstSide;
    if (m_FirstSide.IsEmpty() || m_SecondSide.IsEmpty())
        WLIB_Log(100, "CDDDlgWrldCommandBttle::Init - a side without armies (%d and %d armies)\n",
                 m_FirstSide.GetCount(), m_SecondSide.GetCount());

    if (!playerSide.IsEmpty())
    {
        CWorldArmy* first = *playerSide.begin();
        // Set before the rows are built, because AddArmyRow compares each army's id with it to
        // choose the highlighted picture.
        m_nSelectedArmyId = first->m_nId;
        // In a field battle, in a castle of another nation or with an army that has no leader, the
        // commander id given to the constructor stays.
        if (m_pCastle && m_pCastle->GetOwnerNationId() == first->GetNationId())
        {
            if (const CPerson* leader = first->GetLeader())
                m_nCommanderId = leader->GetId();
        }
    }

    CPt2i row = PLAYER_SIDE_FIRST_ROW;
    for (CWorldArmy* army : playerSide)
    {
        AddArmyRow(army, row);
        // The row moves on even when AddArmyRow showed nothing, so an army outside the id range
        // leaves a gap of 90 pixels in its column.
        row.y += ROW_HEIGHT;
    }
    row = OTHER_SIDE_FIRST_ROW;
    for (CWorldArmy* army : otherSide)
    {
        AddArmyRow(army, row);
        row.y += ROW_HEIGHT;
    }

    // With a single army on the player's side there is nothing to choose, so the hint is left out.
    if (playerSide.GetCount() > 1)
        NewLocalTextBlock(HINT_BLOCK_ID, LocalBlockByKey("LOCALTEXT_WRLD_CMMD_BTTL_HINT"), HINT_POS);
    return S_OK;
}

void CDDDlgWrldCommandBttle::AddArmyRow(CWorldArmy* army, const CPt2i& row)
{
    if (!army)
        return;
    const int32_t id = army->m_nId;
    // The id bases lie 1501 apart, so a larger id would run into the next range: count block 6 +
    // 1500 is 1506, just below the first leadership label 1507, and strength value 9012 + 1500 is
    // 10512, just below the hint 10513.
    if (id < 0 || id > MAX_ARMY_ID)
    {
        WLIB_Log(100, "CDDDlgWrldCommandBttle::AddArmyRow - army %d is outside the dialog's ids; not shown\n", id);
        return;
    }
    const bool selected = id == m_nSelectedArmyId;
    const CNation* nation = army->GetNation();

    // The flag button from the nation's flag (120, the empty flag, when it has none).
    int flagNumber = nation ? nation->m_nFlagNumber : NATION_FLAG_NONE;
    if (flagNumber < 0 || flagNumber > NATION_FLAG_NONE)
        flagNumber = NATION_FLAG_NONE;
    char path[260];
    // The number is padded to three digits: flag 7 gives cmn_btn_NationFlag007Mini.bmp.
    std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3dMini.bmp", flagNumber);
    // The set belongs to the army, not to the nation: armies 3 and 4 of one nation load the same
    // picture as sets 28 and 29.
    CDDImageSet* flagSet = NewImageSet(path, FLAG_SET_BASE + id, 1, 2, true);
    int flagWidth = 0;
    if (CDDSprite* flag = NewSprite2(flagSet, FLAG_BUTTON_BASE + id, row.x, row.y, FLAG_BUTTON_Z))
    {
        // HandleMessage reads the army id from here, so it need not know which of the two sprite
        // ranges was hit.
        flag->SetUserValue(id);
        flag->SetCol(selected ? 1 : 0);
        flagWidth = flag->GetWidth();
    }

    // The flag background in the nation's colour.
    const int colour = nation ? nation->m_nColour : -1;
    if (colour >= 0 && colour < NATION_COLOUR_COUNT)
    {
        if (CDDSprite* background = NewSprite2(GetImageSet(FLAG_BACKGROUND_SET_BASE + colour),
                                               FLAG_BACKGROUND_BASE + id, row.x, row.y, FLAG_BACKGROUND_Z))
        {
            background->SetUserValue(id);
            background->SetCol(selected ? 1 : 0);
        }
    }

    // Units or ships.
    const int textX = row.x + flagWidth + 5;
    const char* countKey = army->m_nKind == CWorldArmy::KIND_LAND    ? "LOCALTEXT_WRLD_CMMD_BTTL_UNITS"
                           : army->m_nKind == CWorldArmy::KIND_FLEET ? "LOCALTEXT_WRLD_CMMD_BTTL_SHIPS"
                                                                     : nullptr;
    std::u16string count;
    const CTextBlock* word = countKey ? LocalBlockByKey(countKey) : nullptr;
    if (countKey)
        count = WLIB_FormatWString(u"%d %s", army->GetUnitCount(), word ? word->GetText().c_str() : u"");
    // For an army that is neither land nor fleet the block is still made, with an empty text.
    NewTextBlock(COUNT_BLOCK_BASE + id, FontOf(word), count.c_str(), CPt2i(textX, row.y));

    // Leadership, morale and overall strength: a label and its value 100 pixels to the right.
    const CPerson* leader = army->GetLeader();
    const int strength = WLIB_RoundF(static_cast<float>(army->GetStrength()) / DEFAULT_SKILL_FACTOR);
    // Both loops below run over this one table, which keeps measuring and drawing in step. A
    // further figure needs two free id ranges of 1501 ids each.
    const struct
    {
        const char* key;
        int labelBase;
        int valueBase;
        int value;
    } lines[] = {
        {"LOCALTEXT_WRLD_CMMD_BTTL_LEADERSHIP_BONUS", LEADERSHIP_LABEL_BASE, LEADERSHIP_VALUE_BASE,
         leader ? leader->GetLeadership() : 0},
        {"LOCALTEXT_WRLD_CMMD_BTTL_MORALE_EFF", MORALE_LABEL_BASE, MORALE_VALUE_BASE, army->GetMorale()},
        {"LOCALTEXT_WRLD_CMMD_BTTL_OVERALL_STRENGTH", STRENGTH_LABEL_BASE, STRENGTH_VALUE_BASE, strength},
    };
    // The values stand in one column 100 pixels right of the labels, or farther when a label is wider.
    int valueOffset = VALUE_OFFSET;
    // All labels are measured before one is placed. Widths of 80, 95 and 110 give 88, 103 and 118
    // with the gap, so the values stand at 118; labels of up to 92 pixels leave the offset at 100.
    for (const auto& line : lines)
        if (const CTextBlock* label = LocalBlockByKey(line.key))
            valueOffset =
                std::max(valueOffset, GAME_GetTextWidth(label->m_nFont, label->GetText()) + VALUE_GAP);
    int y = row.y;
    for (const auto& line : lines)
    {
        // A row at y 90 puts its figures at 110, 130 and 150, clear of the next row at 180.
        y += 20;
        const CTextBlock* label = LocalBlockByKey(line.key);
        NewLocalTextBlock(line.labelBase + id, label, CPt2i(textX, y));
        NewTextBlock(line.valueBase + id, FontOf(label), Number(line.value).c_str(),
                     CPt2i(textX + valueOffset, y));
    }
}

void CDDDlgWrldCommandBttle::HighlightArmy(int32_t armyId, bool highlight)
{
    // SelectArmy also passes the old selection, which is -1 while no army is selected.
    if (armyId < 0 || armyId > MAX_ARMY_ID)
        return;
    for (int spriteId : {FLAG_BUTTON_BASE + armyId, FLAG_BACKGROUND_BASE + armyId})
        if (CDDSprite* sprite = GetSprite(spriteId))
            sprite->SetCol(highlight ? 1 : 0);
}

// The old highlight goes before the id is replaced, since the id is what finds its sprites.
// Selecting the same army again clears and sets it, so it ends highlighted. The army must not be
// null.
void CDDDlgWrldCommandBttle::SelectArmy(CWorldArmy* army)
{
    HighlightArmy(m_nSelectedArmyId, false);
    m_nSelectedArmyId = army->m_nId;
    HighlightArmy(m_nSelectedArmyId, true);
    if (m_pCastle && m_pCastle->GetOwnerNationId() == army->GetNationId())
    {
        if (const CPerson* leader = army->GetLeader())
            m_nCommanderId = leader->GetId();
    }
}

void CDDDlgWrldCommandBttle::DisableCommand()
{
    // Set before the button is looked up, so that the Y key is refused even when there is no OK
    // sprite.
    m_bCommandDisabled = true;
    CDDSprite* ok = GetSprite(OK_BUTTON_ID);
    if (!ok)
        return;
    GAME_SetSpriteOpaque(ok, false);
    if (const CTextBlock* text = LocalBlockByKey(COMMAND_LATER_KEY))
        NewToolTip(ok, text);
}

LRESULT CDDDlgWrldCommandBttle::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    // Set for all messages, also those not handled here, so that a caller who asks does not pass
    // them on to the screen behind.
    if (passOn)
        *passOn = false;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        CDDSprite* sprite = GetSpriteAtPoint(PointOf(lParam), true);
        if (!sprite)
            break;
        const int id = sprite->GetID();
        // Flag buttons cover the sprite ids 1507 to 3007 and backgrounds 6 to 1506; OK and Cancel,
        // 0 and 1, lie below both.
        const bool isFlag = id >= FLAG_BUTTON_BASE && id <= FLAG_BUTTON_BASE + MAX_ARMY_ID;
        const bool isFlagBackground = id >= FLAG_BACKGROUND_BASE && id < FLAG_BUTTON_BASE;
        if (isFlag || isFlagBackground)
        {
            const int32_t armyId = sprite->GetUserValue();
            CWorldArmy* army = m_FirstSide.FindById(armyId);
            if (!army)
                army = m_SecondSide.FindById(armyId);
            // Both lists are searched, so the nation decides and not the list: flags of armies
            // that are not friendly are found but ignored.
            if (army && IsFriendly(army))
                SelectArmy(army);
        }
        else if ((id == OK_BUTTON_ID && !m_bCommandDisabled) || id == CANCEL_BUTTON_ID)
            HandleButtonPress(sprite);
        break;
    }
    case WM_LBUTTONUP:
        // Needs no test for the disabled command, because a press on OK was then not given to
        // HandleButtonPress.
        HandleButtonRelease(PointOf(lParam));
        break;
    case WM_CHAR:
        // Holds back the Y key alone; other characters still reach HandleAnswerKey, so the
        // question can be answered while the command is off.
        if (!(m_bCommandDisabled && (wParam == 'y' || wParam == 'Y')))
            HandleAnswerKey(wParam);
        break;
    case WM_KEYDOWN:
        HandleCancelKey(message, wParam);
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
