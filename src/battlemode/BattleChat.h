// The battle chat of a network battle: the lines on screen, and the two calls through which the chat
// entry (battlemode/BattleInput.h: 'T' opens it, Enter sends) reaches the network.
//
// CBattleChatLines keeps at most MAX_LINES lines, oldest first, each with a scene text-block id from the
// pool FIRST_LINE_ID..LAST_LINE_ID (a line's id goes back to the pool when it is removed). Each pass of
// the battle (Step): while the entry is open the lines are hidden and the entry's cursor toggles every
// CURSOR_MS; while it is closed the lines are shown and the oldest is removed every REMOVE_MS (a line
// that arrives when none is shown stays at least that long). ShowOn puts the lines into a scene as text
// blocks at x 5, y 20 x their place in the list, in front of everything.
//
// The lines come from both sides: the local player's line when he sends it, and every line the lockstep
// received (CLockstep::TakeChatLines), all those of one frame.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CDDModeBattle3D;
class CDDScene;

class CBattleChatLines
{
public:
    static constexpr size_t MAX_LINES = 25;
    static constexpr DWORD REMOVE_MS = 2000;
    static constexpr DWORD CURSOR_MS = 500;
    static constexpr int FIRST_LINE_ID = 9;
    static constexpr int LAST_LINE_ID = 33;
    static constexpr int CURSOR_ID = 35;
    static constexpr int LINE_HEIGHT = 20;
    static constexpr int LINE_X = 5;
    static constexpr int DEPTH = 0x7FFF;

    struct SLine
    {
        int nId = 0;
        std::u16string text;
    };

    CBattleChatLines();
    // A line joins the list (the oldest leaves first when MAX_LINES are there).
    void Add(const std::u16string& text, DWORD dwNow);
    // One pass at dwNow, the chat entry open or not.
    void Step(DWORD dwNow, bool bEntryOpen);
    const std::deque<SLine>& GetLines() const { return m_Lines; }
    bool AreLinesShown() const { return m_bLinesShown; }
    bool IsCursorShown() const { return m_bCursorShown; }
    // The lines as the scene's text blocks (the removed lines' blocks removed), and the cursor's
    // visibility when the scene has the entry's cursor block.
    void ShowOn(CDDScene& scene);

private:
    void RemoveOldest();

    std::deque<SLine> m_Lines;
    std::vector<int> m_FreeIds;
    std::vector<int> m_RemovedIds; // blocks still to take out of the scene
    DWORD m_dwLastRemoval = 0;
    DWORD m_dwCursorToggled = 0;
    bool m_bLinesShown = true;
    bool m_bCursorShown = false;
    bool m_bEntryOpen = false;
};

// ---- the chat entry's calls (the input side calls these; the mode's network pass does the rest) --------
// 'T' opened the entry (true), or Enter or Escape closed it (false): the lines hide or show, the cursor
// blinks while it is open. Ignored outside a network battle.
void BATTLE_SetChatEntryOpen(CDDModeBattle3D& mode, bool bOpen);
// Enter with a line: it goes to every other player (type 13, resent until acknowledged) and joins the
// chat lines. False (nothing sent or shown) for an empty line or outside a network battle.
bool BATTLE_SendChatLine(CDDModeBattle3D& mode, const std::u16string& text);
