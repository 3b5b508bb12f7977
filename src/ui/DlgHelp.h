// CDlgHelp: the paged help of the world map (kind 0, F1), the palace (kind 1) and the city screen
// (kind 2). Each page is a picture "images\help\<prefix><n>.jpg" (n from 1) with localised paragraphs
// laid over it; the first page slides in from the left within a second, two buttons turn the pages, and
// a click anywhere else closes the help once the slide has finished (a click during the slide is
// ignored). A help without pictures closes on the first click. Type DDDLG_TYPE_HELP.
//
// Scene ids: page pictures 0 .. count - 1 (image set and sprite n for page n, z 10); the page counter
// text 4 ("%d / %d"); the hot-key text 5; the next button 101 and the previous button 102; paragraph k
// of page p is text block GetParagraphBase(kind) + 100 p + k.
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"
#include "platform/win32.h"

#include <cstdint>
#include <string>
#include <vector>

class CDlgHelp : public CDDDialog
{
public:
    static constexpr int MAX_PAGES = 100;
    static constexpr int PAGE_X = 112, PAGE_Y = 0;
    static constexpr int SLIDE_DISTANCE = 1000; // the first page starts this far left of its place
    static constexpr DWORD SLIDE_MS = 1000;
    static constexpr int COUNTER_ID = 4;
    static constexpr int HOTKEY_ID = 5;
    // Where the hot-key line rests once its page has slid in (it starts SLIDE_DISTANCE left of it).
    static constexpr CPt2i HOTKEY_POSITION{600, 5};
    static constexpr int NEXT_ID = 101;
    static constexpr int PREVIOUS_ID = 102;
    static constexpr int BUTTON_SET_ID = 101;
    static constexpr CPt2i PREVIOUS_OFFSET{-80, 567};
    static constexpr CPt2i NEXT_OFFSET{600, 567};
    static constexpr CPt2i COUNTER_OFFSET{400, 575};
    // Where the paragraphs of a page start inside its picture, and the gap between two of them.
    static constexpr CPt2i PARAGRAPH_OFFSET{48, 40};
    static constexpr int PARAGRAPH_WIDTH = 700;
    static constexpr int PARAGRAPH_GAP = 2;
    static constexpr const char* BUTTON_IMAGE = "images\\menu\\menu_btn_ToCLoad.bmp";

    // The help of the kind (0 world map, 1 palace, 2 city screen; any other kind is logged and shows the
    // world map's). Builds everything and takes the slide's start time.
    explicit CDlgHelp(int32_t nKind);

    HRESULT Update() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    int32_t GetKind() const { return m_nKind; }
    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    bool IsSlideFinished() const { return m_bSlideFinished; }

    // The picture prefix of a kind ("wrld_mode_pg", "palace_mode_pg", "city_mode_pg").
    static const char* GetPrefix(int32_t nKind);
    // The first paragraph id of a kind (6, 10007, 20008).
    static int GetParagraphBase(int32_t nKind);
    // The paragraph keys of each page of a kind.
    static std::vector<std::vector<std::string>> GetParagraphKeys(int32_t nKind);
    // The number of files "images\help\<prefix>*.jpg" of the game folder (letter case ignored), at most
    // MAX_PAGES.
    static int CountPages(const char* prefix);

private:
    void BuildPages();
    void BuildParagraphs();
    void ShowPage(int page, bool show);
    void TurnTo(int page);
    void SetCounter();

    int32_t m_nKind = 0;
    int m_nPageCount = 0;
    int m_nCurrentPage = 0;
    DWORD m_dwSlideStart = 0;
    bool m_bSlideFinished = false;
    std::vector<std::vector<int>> m_ParagraphIds; // per page
};
