/*
 * Shows the matching files of a folder as a scrolling list and hands back the chosen name.
 * BuildList takes the sorted names from ListFolder and makes one sprite per name, up to a limit,
 * with only the first rows visible. The first visible row and the highlight are kept as sprite
 * ids, not list indices, so name i is id FIRST_ENTRY_ID + i; Entry turns such an id into a sprite.
 * A mouse press sets the highlight, and the release scrolls or answers.
 */
#include "shell/DDDlgFileSelection.h"

#include "base/PathResolver.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/DialogButtons.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}
} // namespace

CDDDlgFileSelection::CDDDlgFileSelection(const CPt2i& position, const char16_t* message, const char* folder,
                                         const char* extension, bool keepExtension)
    : CDDDialog(position, DDDLG_TYPE_FILE_SELECTION, false), m_ptDialog(position)
{
    BuildList(message, folder, extension, keepExtension);
}

CPt2i CDDDlgFileSelection::GetRowPos(int row) const
{
    // With the dialog at (100, 50), row 3 lies at (125, 172), since 50 + 47 + 75 = 172.
    return CPt2i(m_ptDialog.x + 25, m_ptDialog.y + 47 + 25 * row);
}

std::vector<std::string> CDDDlgFileSelection::ListFolder(const char* folder, const char* extension, bool keepExtension)
{
    std::vector<std::string> names;
    const std::string ext = extension ? extension : "";
    // The key includes the dot, and its length is used to cut the names below, so folding must not
    // change the number of bytes. For "sav", "Game1.SAV" matches on its last four bytes and is cut
    // to "Game1".
    const std::string wantedKey = CPathResolver::FoldName("." + ext, false);
    // A null or empty folder lists the current directory.
    const std::string host = CPathResolver::Get().Resolve(folder && *folder ? folder : ".");
    std::error_code ec;
    // The error_code form reports an unreadable folder through ec instead of throwing, so the
    // dialog still opens, with an empty list.
    std::filesystem::directory_iterator it(host, ec);
    if (ec)
    {
        WLIB_Log(100, "CDDDlgFileSelection - cannot list the folder %s\n", folder ? folder : "");
        return names;
    }
    // If a step fails, the loop ends and the names found so far are kept.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        if (ec)
            break;
        // A separate error code keeps a failed type query from ending the whole listing; only that
        // file is skipped.
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        // Host names are UTF-8; the game's names are Windows-1252.
        const std::string name = WLIB_WideToAnsiString(WLIB_Utf8ToWideString(it->path().filename().string()));
        // This also drops a file named only ".sav", so a cut name is never empty and the
        // subtraction below cannot wrap around.
        if (name.size() <= wantedKey.size())
            continue;
        const std::string tail = name.substr(name.size() - wantedKey.size());
        if (CPathResolver::FoldName(tail, false) != wantedKey)
            continue;
        names.push_back(name);
    }
    // Directory order is unspecified. The tie-break on raw bytes gives names that differ only in
    // case a fixed order too.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = CPathResolver::FoldName(a, false);
        const std::string fb = CPathResolver::FoldName(b, false);
        return fa != fb ? fa < fb : a < b;
    });
    // The cut comes after the sort, so the extension has taken part in the order: "a b.sav" stands
    // before "a.sav", because a space sorts before a dot.
    if (!keepExtension)
        for (std::string& name : names)
            name.resize(name.size() - wantedKey.size());
    return names;
}

HRESULT CDDDlgFileSelection::BuildList(const char16_t* message, const char* folder, const char* extension,
                                       bool keepExtension)
{
    NewBackground(BACKGROUND);
    m_pOkButton = NewCmb3(OK_IMAGE, OK_BUTTON_ID, OK_BUTTON_ID, OK_POS.x, OK_POS.y, 1, true);
    m_pCancelButton = NewCmb3(CANCEL_IMAGE, CANCEL_BUTTON_ID, CANCEL_BUTTON_ID, CANCEL_POS.x, CANCEL_POS.y, 1, true);

    const CTextBlock* style =
        g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_BTTLREPLAY_SEL_MSG") : nullptr;
    // The entry labels borrow the message's font; without a message block they use font 0.
    int font = 0;
    if (CTextBlock* block = NewLocalTextBlock(MESSAGE_BLOCK_ID, style, MESSAGE_POS))
    {
        block->SetText(message ? message : u"");
        font = block->m_nFont;
    }

    NewCmb3(UP_ARROW_IMAGE, UP_ARROW_ID, UP_ARROW_ID, UP_ARROW_POS.x, UP_ARROW_POS.y, 2, true);
    NewCmb3(DOWN_ARROW_IMAGE, DOWN_ARROW_ID, DOWN_ARROW_ID, DOWN_ARROW_POS.x, DOWN_ARROW_POS.y, 2, true);

    m_Names.Clear();
    for (const std::string& name : ListFolder(folder, extension, keepExtension))
        m_Names.Add(name.c_str());

    // This is the sprite id of the top row, so the list starts at 4, not 0.
    m_nFirstVisible = FIRST_ENTRY_ID;
    m_nEntryCount = std::min(m_Names.GetCount(), MAX_ENTRIES);
    if (m_Names.GetCount() > MAX_ENTRIES)
        WLIB_Log(100, "CDDDlgFileSelection - %d names; only the first %d are listed\n", m_Names.GetCount(),
                 MAX_ENTRIES);
    // One picture serves every entry (the entries differ only by their labels).
    CDDImageSet* entrySet = m_nEntryCount > 0 ? NewImageSet(ENTRY_IMAGE, ENTRY_SET_ID, 1, 2, true) : nullptr;
    for (int i = 0; i < m_nEntryCount; ++i)
    {
        CDDCmbSprite* entry = NewCmb1(entrySet, FIRST_ENTRY_ID + i, 0, 0, 2);
        if (!entry)
            continue;
        auto* label = new CTextBlock();
        // Label ids start at 1 because block 0 is the message.
        label->m_nID = i + 1;
        label->m_nFont = font;
        label->m_nZ = 3;
        label->m_nX = LABEL_POS.x;
        label->m_nY = LABEL_POS.y;
        label->SetText(WLIB_AnsiToWideString(m_Names.GetAt(i)));
        entry->m_pClearTextBlock = label;
        entry->m_pSetTextBlock = label; // the same label for both looks
        entry->SetState(false);
        // Entries start hidden at (0, 0). Those past the first eight get a position only when
        // Scroll brings them into view.
        entry->Show(false);
        if (i < VISIBLE_ROWS)
        {
            entry->SetPosPt(GetRowPos(i), false);
            entry->Show(true);
        }
    }
    return S_OK;
}

CDDCmbSprite* CDDDlgFileSelection::Entry(int spriteId) const
{
    // The range check keeps the buttons and arrows, ids 0 to 3, from being taken for entries, and
    // turns the "no highlight" value -1 into null. With 12 names the valid ids are 4 to 15.
    if (spriteId < FIRST_ENTRY_ID || spriteId >= FIRST_ENTRY_ID + m_nEntryCount)
        return nullptr;
    return dynamic_cast<CDDCmbSprite*>(GetSprite(spriteId));
}

void CDDDlgFileSelection::Scroll(int step)
{
    // The old rows must be hidden before the first id moves, or the entry that leaves the window
    // would stay on screen. A step of 1 from id 4 hides entry 4 and puts 5 to 12 on rows 0 to 7.
    // The range is not checked here; the callers do that.
    for (int row = 0; row < VISIBLE_ROWS; ++row)
        if (CDDCmbSprite* entry = Entry(m_nFirstVisible + row))
            entry->Show(false);
    m_nFirstVisible += step;
    for (int row = 0; row < VISIBLE_ROWS; ++row)
        if (CDDCmbSprite* entry = Entry(m_nFirstVisible + row))
        {
            entry->SetPosPt(GetRowPos(row), false);
            entry->Show(true);
        }
}

LRESULT CDDDlgFileSelection::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "CDDDlgFileSelection::HandleMessage\n");
    if (passOn)
        *passOn = false;
    // Only the mouse cases use this point; for a key message lParam holds no position.
    const CPt2i point = PointOf(lParam);
    CDDCmbSprite* up = dynamic_cast<CDDCmbSprite*>(GetSprite(UP_ARROW_ID));
    CDDCmbSprite* down = dynamic_cast<CDDCmbSprite*>(GetSprite(DOWN_ARROW_ID));

    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        const bool onOk = m_pOkButton && m_pOkButton->HitTest(point, false);
        const bool onCancel = m_pCancelButton && m_pCancelButton->HitTest(point, false);
        // OK and Cancel are left out because the press comes before the release: clearing the
        // highlight here would lose the choice before OK reads it.
        if (m_nEntryCount > 0 && !onOk && !onCancel)
        {
            m_nHighlighted = -1;
            // Resetting the visible rows is enough, because pressing an arrow passes through here
            // before its release scrolls.
            for (int row = 0; row < VISIBLE_ROWS; ++row)
            {
                CDDCmbSprite* entry = Entry(m_nFirstVisible + row);
                if (!entry)
                    continue;
                const bool hit = entry->GetRect().Contains(point);
                entry->SetState(hit);
                if (hit)
                    m_nHighlighted = entry->GetID();
            }
        }
        for (CDDCmbSprite* arrow : {up, down})
            if (arrow && arrow->HitTest(point, false))
                arrow->SetState(true);
        DD_PressButtonsAt({m_pOkButton, m_pCancelButton}, point);
        break;
    }
    case WM_LBUTTONUP:
    {
        const int count = m_Names.GetCount();
        if (up && up->GetState() && up->HitTest(point, true))
        {
            if (count > VISIBLE_ROWS && m_nFirstVisible != FIRST_ENTRY_ID)
                Scroll(-1);
            up->SetState(false);
        }
        if (down && down->GetState() && down->HitTest(point, true))
        {
            // The top id is 4 plus the index of the top name, so id + 4 is the index just below
            // the window. With 10 names, ids 4 and 5 may scroll (8 and 9 are below 10) and id 6
            // may not, as names 2 to 9 are then showing. The other tests stop at the last entry
            // that has a sprite.
            if (count > VISIBLE_ROWS && m_nFirstVisible + 4 < count &&
                m_nFirstVisible + VISIBLE_ROWS - 1 != FIRST_ENTRY_ID + MAX_ENTRIES - 1 &&
                Entry(m_nFirstVisible + VISIBLE_ROWS))
                Scroll(1);
            down->SetState(false);
        }
        // Cancel is asked first, so that a release on both buttons at once cancels.
        if (GAME_AnswerOkCancel(*this, m_pOkButton, m_pCancelButton, point, m_bConfirmed, true))
        {
            // The name is emptied first, so Cancel, or OK without a highlight, returns an empty
            // one.
            m_szChosenName[0] = '\0';
            const CDDCmbSprite* entry = m_bConfirmed ? Entry(m_nHighlighted) : nullptr;
            if (const CTextBlock* label = entry ? entry->m_pClearTextBlock : nullptr)
            {
                const std::string name = WLIB_WideToAnsiString(label->GetText());
                // At most 259 bytes are copied, which leaves room for the terminator; a longer
                // name is cut.
                const size_t n = std::min(name.size(), static_cast<size_t>(MAX_NAME - 1));
                std::memcpy(m_szChosenName, name.data(), n);
                m_szChosenName[n] = '\0';
            }
        }
        break;
    }
    case WM_KEYDOWN:
        if (GAME_IsCancelKey(message, wParam))
        {
            m_bConfirmed = false;
            m_szChosenName[0] = '\0';
            RequestClose();
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}
