// CDDDlgFileSelection: the names of the files of one folder with one extension in a scrolling list of
// eight rows; the player highlights one and confirms. Dialog type id DDDLG_TYPE_FILE_SELECTION.
//
// The extension is matched without regard to letter case, and the names are sorted (without regard
// to case, then by their bytes) so that every machine lists a folder alike. Names are Windows-1252, as
// every game path is; with "keep extension" false the dot and the extension are cut off.
//
// A press on an entry highlights it; a press anywhere else except OK and Cancel (an arrow included)
// clears the highlight. OK returns the highlighted entry's name, or an empty name when none is
// highlighted; Cancel, and Escape, return an empty name. The arrows scroll by one row while there are more than
// eight names.
//
// Ids: sprites 0 and 1 the buttons, 2 and 3 the up and down arrows, 4 + i the entry of name i (at most
// MAX_ENTRIES; further names stay in the list without an entry); text block 0 the message, i + 1 the
// label of entry i. Every entry shows image set 4.
#pragma once

#include "base/Pt2i.h"
#include "base/wlib_string.h"
#include "engine/DDDialog.h"

#include <cstdint>
#include <vector>

class CDDCmbSprite;

class CDDDlgFileSelection : public CDDDialog
{
public:
    static constexpr int OK_BUTTON_ID = 0;
    static constexpr int CANCEL_BUTTON_ID = 1;
    static constexpr int UP_ARROW_ID = 2;
    static constexpr int DOWN_ARROW_ID = 3;
    static constexpr int FIRST_ENTRY_ID = 4;
    static constexpr int ENTRY_SET_ID = 4;
    static constexpr int MESSAGE_BLOCK_ID = 0;
    static constexpr int VISIBLE_ROWS = 8;
    static constexpr int MAX_ENTRIES = 50000;
    static constexpr int MAX_NAME = 260; // bytes of the chosen name, terminator included
    static constexpr CPt2i OK_POS{465, 270};
    static constexpr CPt2i CANCEL_POS{520, 270};
    static constexpr CPt2i MESSAGE_POS{25, 20};
    static constexpr CPt2i UP_ARROW_POS{630, 45};
    static constexpr CPt2i DOWN_ARROW_POS{630, 230};
    static constexpr CPt2i LABEL_POS{4, 2}; // on the entry

    static constexpr const char* BACKGROUND = "Images\\cmn\\dlgFileSel_bkgnd.bmp";
    static constexpr const char* OK_IMAGE = "images\\cmn\\cmn_btn_OkSmall.bmp";
    static constexpr const char* CANCEL_IMAGE = "images\\cmn\\cmn_btn_cancelSmall.bmp";
    static constexpr const char* UP_ARROW_IMAGE = "images\\multiconnect\\multiconnect_btn_uparrow.bmp";
    static constexpr const char* DOWN_ARROW_IMAGE = "images\\multiconnect\\multiconnect_btn_dnarrow.bmp";
    static constexpr const char* ENTRY_IMAGE = "Images\\cmn\\dlgFileSel_btn_entrySel.bmp";

    // Lists `folder` (a game path, with or without a closing backslash) for files "*.extension".
    CDDDlgFileSelection(const CPt2i& position, const char16_t* message, const char* folder, const char* extension,
                        bool keepExtension);

    // Builds the dialog and the list. 0.
    HRESULT BuildList(const char16_t* message, const char* folder, const char* extension, bool keepExtension);
    HRESULT Init() override { return S_OK; }
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // The screen position of a visible row: (dialog x + 25, dialog y + 47 + 25 x row).
    CPt2i GetRowPos(int row) const;

    // The names of the files of `folder` with the extension, sorted as described above, each cut by
    // the dot and extension unless `keepExtension`. An unreadable folder gives no names.
    static std::vector<std::string> ListFolder(const char* folder, const char* extension, bool keepExtension);

    const CStringList& GetNames() const { return m_Names; }
    int GetFirstVisible() const { return m_nFirstVisible; }
    int GetHighlighted() const { return m_nHighlighted; }

    // --- results
    bool m_bConfirmed = false;
    char m_szChosenName[MAX_NAME] = {};

protected:
    // Hides the visible rows, moves the first visible entry by `step` and shows eight rows from it.
    void Scroll(int step);
    CDDCmbSprite* Entry(int spriteId) const;

    CDDCmbSprite* m_pOkButton = nullptr;
    CDDCmbSprite* m_pCancelButton = nullptr;
    int32_t m_nFirstVisible = -1;
    int32_t m_nHighlighted = -1;
    CStringList m_Names;
    CPt2i m_ptDialog;
    int m_nEntryCount = 0;
};
