// CBattleChat: the one-line chat entry of a network battle and the chat lines shown over the field.
//
// 'T' opens the entry (CBattleInput, only in a network battle): text block 36 shows the prompt "name: "
// and what is typed, block 35 the cursor "_" right after it. While the entry is open every typed
// character comes here: Backspace removes the last one (the prompt too), characters 32..126 are added
// while the text has fewer than MAX_CHARS and the line with the cursor stays within the screen's 1,024
// pixels, line feed or carriage return sends a text that is not empty (the caller sends it to the other
// players) and closes the entry; every other character is ignored. A sent or received text becomes a
// chat line: a scene text block with a free id of 9..33, at most LINE_COUNT lines (the oldest goes).
//
// Step, once per pass: while the entry is open the cursor blinks every CURSOR_BLINK_MS and the lines are
// hidden; while it is closed the lines show at x 5, y 20 x their place in the list, and the oldest goes
// every LINE_LIFE_MS (a line that arrives alone stays at least that long).
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <string>
#include <vector>

class CDDScene;

class CBattleChat
{
public:
    static constexpr int ENTRY_TEXT_ID = 36;
    static constexpr int CURSOR_TEXT_ID = 35;
    static constexpr int FIRST_LINE_ID = 9;
    static constexpr int LINE_COUNT = 25;
    static constexpr size_t MAX_CHARS = 255;
    static constexpr int SCREEN_RIGHT = 1024;
    static constexpr int FONT = 0;
    static constexpr int32_t DEPTH = 0x7FFF;
    static constexpr DWORD CURSOR_BLINK_MS = 500;
    static constexpr DWORD LINE_LIFE_MS = 2000;
    static constexpr int LINE_X = 5;
    static constexpr int LINE_SPACING = 20;

    explicit CBattleChat(CDDScene& scene);
    ~CBattleChat();
    CBattleChat(const CBattleChat&) = delete;
    CBattleChat& operator=(const CBattleChat&) = delete;

    // The entry line and its cursor (hidden), made when the scene lacks them.
    void Attach();
    bool IsActive() const { return m_bActive; }
    // Opens the entry with the prompt "name: ".
    void Open(const std::u16string& strPlayerName, DWORD dwNow);
    // A typed character while the entry is open. True when a line is to go to the other players (its
    // text in strSend; it is already one of the chat lines).
    bool OnChar(int ch, DWORD dwNow, std::u16string& strSend);
    // A sent or received line joins the chat lines (control characters dropped, at most MAX_CHARS).
    void AddLine(const std::u16string& strText, DWORD dwNow);
    void Step(DWORD dwNow);

    const std::u16string& GetEntryText() const { return m_Text; }
    // The lines' text block ids, oldest first.
    const std::vector<int>& GetLineIds() const { return m_Lines; }

private:
    int TextWidth(const std::u16string& strText) const;
    int EntryX() const;
    // Block 36 shows the text from the first character that keeps it inside the screen; the cursor
    // follows it.
    void ShowEntry();
    void CloseEntry();
    void RemoveOldestLine();

    CDDScene& m_Scene;
    bool m_bActive = false;
    std::u16string m_Text;
    std::vector<int> m_Lines;
    std::vector<int> m_FreeIds; // ascending
    DWORD m_dwLastRemoval = 0;
    DWORD m_dwLastBlink = 0;
};
