// CDDDlgWrldCommandBttle: the question the world map asks before a battle between world armies. It
// lists the armies of both sides - flag, unit or ship count, the leader's leadership bonus, morale and
// overall strength - lets the player pick which of his side's armies' leaders commands, and asks
// whether the player commands the battle himself (OK, m_bConfirmed) or lets it be resolved
// automatically (Cancel). Dialog type id DDDLG_TYPE_WRLD_COMMAND_BATTLE.
//
// The player's side is the first list when the nation of its first army is the player nation or one
// of its allies, else the second list. Its first army starts selected. Clicking the flag of another
// army of a friendly nation selects it; in a castle engagement where the castle's owner is the army's
// nation, the selected army's leader becomes the commander. Clicks on the other side's flags do nothing.
//
// Ids inside the dialog (sprites, image sets and text blocks are separate id spaces):
//   sprites / image sets 0 and 1: OK and Cancel;
//   image sets 6 + colour (0..17): flag backgrounds; image set 25 + army id: the army nation's flag;
//   sprite 1507 + army id: the flag button; sprite 6 + army id: the flag background;
//   text blocks 6, 1507, 3008, 4509, 6010, 7511, 9012 + army id: count, leadership label and value,
//   morale label and value, strength label and value; text block 10513: the hint.
// The figures take the font of the word or label beside them; the values stand 100 pixels right of
// their labels, farther when the widest of the three labels needs it.
// The id ranges leave room for army ids 0 to 1500; an army outside them gets no row (logged).
//
// The two lists are copies (pointers); the armies, nations, castle and persons stay the caller's and
// must outlive the dialog.
#pragma once

#include "campaign/WorldArmyList.h"
#include "shell/DDDlgConfirm.h"

#include <cstdint>

class CCastle;
class CNation;
class CWorldArmy;

class CDDDlgWrldCommandBttle : public CDDDlgConfirm
{
public:
    // Layout (relative to the dialog).
    static constexpr CPt2i MESSAGE_POS{40, 20};
    static constexpr CPt2i OK_POS{465, 300};
    static constexpr CPt2i CANCEL_POS{520, 300};
    static constexpr CPt2i PLAYER_SIDE_FIRST_ROW{40, 90};
    static constexpr CPt2i OTHER_SIDE_FIRST_ROW{250, 90};
    static constexpr int ROW_HEIGHT = 90;
    static constexpr CPt2i HINT_POS{40, 275};

    // Id bases.
    static constexpr int FLAG_BACKGROUND_SET_BASE = 6; // + colour
    static constexpr int FLAG_SET_BASE = 25;           // + army id
    static constexpr int FLAG_BUTTON_BASE = 1507;      // sprite + army id
    static constexpr int FLAG_BACKGROUND_BASE = 6;     // sprite + army id
    static constexpr int COUNT_BLOCK_BASE = 6;
    static constexpr int LEADERSHIP_LABEL_BASE = 1507;
    static constexpr int LEADERSHIP_VALUE_BASE = 3008;
    static constexpr int MORALE_LABEL_BASE = 4509;
    static constexpr int MORALE_VALUE_BASE = 6010;
    static constexpr int STRENGTH_LABEL_BASE = 7511;
    static constexpr int STRENGTH_VALUE_BASE = 9012;
    static constexpr int HINT_BLOCK_ID = 10513;
    static constexpr int MAX_ARMY_ID = 1500;
    static constexpr int FLAG_BUTTON_Z = 32667;
    static constexpr int FLAG_BACKGROUND_Z = 32666;
    // The figures' font when their word or label has none in the text file.
    static constexpr int VALUE_FONT = 20;
    // A label's value stands this far right of the label, or the widest label's width and the gap.
    static constexpr int VALUE_OFFSET = 100;
    static constexpr int VALUE_GAP = 8;

    // The question at the position: the message is the localised block of `messageTextIndex`; a
    // castle (null for a field battle) and the commander's person id as the owner knows it.
    CDDDlgWrldCommandBttle(const CPt2i& position, CNation* playerNation, const CWorldArmyList& firstSide,
                           const CWorldArmyList& secondSide, int messageTextIndex, CCastle* castle,
                           int32_t commanderId);
    ~CDDDlgWrldCommandBttle() override;

    // Flag backgrounds, the choice of the player's side, the selected army, the rows and the hint.
    HRESULT Init() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // True when the side list is the player's (its first army belongs to the player nation or an ally).
    bool IsPlayerSideFirst() const { return m_bPlayerSideFirst; }

    // No battle mode to fight in: the command option (OK) is greyed and takes neither a press nor the
    // Y key, and its tooltip is the localised block of the key (that battles come later). Call after
    // Init (the constructor's).
    static constexpr const char* COMMAND_LATER_KEY = "LOCALTEXT_WRLD_CMMD_BTTL_LATER";
    void DisableCommand();
    bool IsCommandDisabled() const { return m_bCommandDisabled; }

    // --- results, read by the owner when the dialog closes (and m_bConfirmed)
    int32_t m_nSelectedArmyId = -1; // the player-side army whose leader commands; -1 when none
    CWorldArmyList m_FirstSide;
    CWorldArmyList m_SecondSide;
    int32_t m_nCommanderId = -1;    // person id of the commanding leader
    CNation* m_pPlayerNation = nullptr;
    CCastle* m_pCastle = nullptr;

protected:
    // One army's flag, background, count and three figures with the row's top-left at `row`.
    void AddArmyRow(CWorldArmy* army, const CPt2i& row);
    // The nation of the army is the player nation or an ally of it.
    bool IsFriendly(const CWorldArmy* army) const;
    // The army becomes the selected one: highlights move, and in a castle engagement of the army's
    // nation its leader becomes the commander.
    void SelectArmy(CWorldArmy* army);
    // Highlights (column 1) or clears the army's flag button and flag background.
    void HighlightArmy(int32_t armyId, bool highlight);

private:
    bool m_bPlayerSideFirst = true;
    bool m_bCommandDisabled = false;
};
