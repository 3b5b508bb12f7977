/*
 * Searches for network games, lists them and leads on to joining one or creating a new one.
 * RefreshGameList empties the list and starts a search without waiting; SpecificAction watches the
 * deadline, and FinishSearch then copies the hosts found into m_Rows through ListGames. A row's
 * sprite and text belong to its index in m_Rows, while m_nTopRow decides which rows are visible
 * and where. SelectRowAt sets m_nSelectedRow, on which the Join button, the game details and the
 * session built in SignalModeChange depend. The scene must exist before the first search, so Init
 * builds it first.
 */
#include "multiplayer/DDModeMultiConnect.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "engine/DDDialog.h"
#include "shell/DPlayManager.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/MultiHostInfo.h"
#include "shell/MultiSession.h"
#include "shell/OptionsInfo.h"
#include "shell/PlayerNameFile.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/ButtonSet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace
{
// The text a listed game must match exactly to be selectable. Without options the version falls
// back to 0.0, the same fallback the create-game mode uses for the session it hosts.
std::u16string ConnectOwnVersionText()
{
    return GAME_MakeVersionText(g_pOptions ? g_pOptions->m_VersionText.GetString() : u"0.0");
}

} // namespace

CDDModeMultiConnect::CDDModeMultiConnect(CPrevModeData* prevModeData)
{
    if (prevModeData)
    {
        // A CMultiJoinInfo brings back name, address and port; with any other payload the three
        // strings keep their defaults and Init tries the name file. Everything needed is copied
        // before prevModeData is deleted.
        if (auto* payload = dynamic_cast<CMultiJoinInfo*>(prevModeData->m_pModeData))
        {
            m_Info.CopyFrom(*payload);
            m_strName = multiscreen::FixedText(m_Info.m_szPlayerName.data(), NAME_CHARS);
            m_strAddress = multiscreen::FixedText(m_Info.m_szAddress.data(), ADDRESS_CHARS);
            m_strPort = multiscreen::FixedText(m_Info.m_szPort.data(), PORT_CHARS);
        }
        delete prevModeData;
    }
    SetModeId(MODE_MULTI_CONNECT);
}

CDDModeMultiConnect::~CDDModeMultiConnect()
{
    CDDModeMultiConnect::Release();
}

// Undoes what a running search holds: the wait cursor and the host search itself. Both flags are
// cleared, so a second call, such as the destructor's after an earlier Release, neither pops
// another cursor nor cancels again.
void CDDModeMultiConnect::Release()
{
    if (m_bBusyShown && g_pRenderer)
        g_pRenderer->PopCursor();
    m_bBusyShown = false;
    if (m_bSearching && g_pDPlayManager)
        g_pDPlayManager->CancelHostSearch();
    m_bSearching = false;
    CMultiEntryMode::Release();
}

// Gives null when there is no scene, no sprite with this id, or a sprite of another class, so
// callers test the result once.
CDDCmbSprite* CDDModeMultiConnect::Toggle(int id) const
{
    return m_pScene ? dynamic_cast<CDDCmbSprite*>(m_pScene->GetSprite(id)) : nullptr;
}

// Slots are counted from the top of the visible part, not from the start of the list. With rows 30
// high, slot 2 lies 70 pixels below the first.
CPt2i CDDModeMultiConnect::GetGameRowPos(int slot) const
{
    return CPt2i(FIRST_SLOT_POS.x, FIRST_SLOT_POS.y + slot * (m_nRowHeight + 5));
}

HRESULT CDDModeMultiConnect::Init()
{
    if (!MakeScene(BACKGROUND))
        return E_FAIL;
    // The name file is read just when the payload brought no name, so a name already in use is not
    // replaced.
    if (m_strName.empty())
    {
        PlayerName name{};
        if (GAME_LoadPlayerNameFile(name))
            m_strName = multiscreen::FixedText(name.data(), NAME_CHARS);
    }
    using multiscreen::EEntryFilter;
    AddEntryBox({ADDRESS_BOX_ID, ADDRESS_TEXT_ID, &m_strAddress, ADDRESS_CHARS, EEntryFilter::Address});
    AddEntryBox({PORT_BOX_ID, PORT_TEXT_ID, &m_strPort, PORT_CHARS, EEntryFilter::Digits});
    AddEntryBox({NAME_BOX_ID, NAME_TEXT_ID, &m_strName, NAME_CHARS, EEntryFilter::Printable});
    InitScene();
    // A failure does not stop Init: the screen still opens, and HandleMessage answers presses and
    // keys with a notice. The first search needs the manager and has its own waiting time.
    m_bDirectPlayFailed = !StartSessionManager("CDDModeMultiConnect");
    if (g_pDPlayManager)
        RefreshGameList(true, FIRST_SEARCH_MS);
    return S_OK;
}

void CDDModeMultiConnect::InitScene()
{
    CDDScene* scene = m_pScene;
    CDDSprite* no = scene->NewCmb3(FILE_GetFileName(multiscreen::NO_BUTTON_FILE_ID), 0, NO_ID, NO_POS.x, NO_POS.y, 0, true);
    CDDSprite* join = multiscreen::NewLabelledButton(scene, BUTTON, 4, JOIN_ID, JOIN_POS, 0, 20165, 20938);
    // Create is placed from Join's real width: a button 120 wide puts it 130 pixels to the right
    // of Join.
    const int buttonWidth = join ? join->GetWidth() : 0;
    multiscreen::NewLabelledButton(scene, BUTTON, 4, CREATE_ID, CPt2i(JOIN_POS.x + 10 + buttonWidth, JOIN_POS.y), 1, 20855, 20937);
    multiscreen::NewLabelledButton(scene, BUTTON, 4, SEARCH_ID, SEARCH_POS, 2, 20162, 20939);
    for (int id : {NO_ID, JOIN_ID, CREATE_ID, SEARCH_ID})
        m_pButtons->Add(scene->GetSprite(id));
    (void)no;
    // Nothing is selected yet, so Join starts dimmed. This must follow the loop that adds the
    // buttons, because the dimmed state is kept by the button set.
    SetJoinEnabled(false);

    multiscreen::NewLabel(scene, 118, 20857, CPt2i(62, 115));
    multiscreen::NewLabel(scene, 6, 20187, CPt2i(278, 62));
    CDDSprite* nameBox = scene->NewImageSetAndSprite(ENTRY_BOX, 3, NAME_BOX_ID, 1, 2, 378, 62, 0, true);
    multiscreen::NewLabel(scene, 4, 20160, CPt2i(72, 135));
    CDDSprite* addressBox = scene->NewImageSetAndSprite(ENTRY_BOX, 1, ADDRESS_BOX_ID, 1, 2, 182, 135, 0, true);
    // The port line sits 5 pixels below the address box, which starts at 135: a box 30 high gives
    // 170.
    const int portY = 140 + (addressBox ? addressBox->GetHeight() : 0);
    multiscreen::NewLabel(scene, 5, 20161, CPt2i(72, portY));
    CDDSprite* portBox = scene->NewImageSetAndSprite(PORT_BOX, 2, PORT_BOX_ID, 1, 2, 182, portY, 0, true);
    multiscreen::NewTyped(scene, ADDRESS_TEXT_ID, m_strAddress, CPt2i(188, 141));
    multiscreen::NewTyped(scene, PORT_TEXT_ID, m_strPort, CPt2i(188, portY + 6));
    multiscreen::NewTyped(scene, NAME_TEXT_ID, m_strName, CPt2i(384, 68));
    (void)nameBox;
    (void)portBox;
    m_Caret.Create(scene, CARET_ID);

    multiscreen::NewLabel(scene, 112, 20182, CPt2i(636, 210));
    multiscreen::NewLabel(scene, BUDGET_LABEL_ID, 20933, CPt2i(656, 240));
    multiscreen::NewTyped(scene, BUDGET_ID, u"", CPt2i(816, 240));
    multiscreen::NewLabel(scene, SETTING_LABEL_ID, 20764, CPt2i(656, 260));
    multiscreen::NewTyped(scene, SETTING_ID, u"", CPt2i(816, 260));
    multiscreen::NewLabel(scene, TOGGLE_LABEL_ID, 20896, CPt2i(656, 280));
    multiscreen::NewTyped(scene, TOGGLE_ID, u"", CPt2i(816, 280));
    multiscreen::NewLabel(scene, MINIMAP_LABEL_ID, 20183, CPt2i(656, 300));
    // The detail texts are made once and then just shown or hidden as the selection changes.
    HideGameInfo();

    // The arrows stay hidden until ShowRows finds more games than fit.
    for (auto [id, image, pos] : {std::tuple{UP_ID, UP_ARROW, UP_POS}, std::tuple{DOWN_ID, DOWN_ARROW, DOWN_POS}})
        if (CDDSprite* arrow = scene->NewCmb3(image, id - 2, id, pos.x, pos.y, 0, true))
        {
            arrow->Show(false);
            m_pButtons->Add(arrow);
        }
    multiscreen::NewLabel(scene, LIST_HEADING_ID, 20166, CPt2i(53, 210));
    if (CTextBlock* busy = multiscreen::NewLabel(scene, BUSY_TEXT_ID, 20168, CPt2i(73, 245)))
        busy->SetVisible(false);
    // ListGames makes its row sprites from this set and GetGameRowPos spaces them by its cell
    // height, so it has to be loaded before the first list is filled.
    if (CDDImageSet* rows = scene->NewImageSet(ROW, ROW_IMAGE_SET, 1, 2, nullptr, true))
        m_nRowHeight = rows->GetCellHeight();
}

// There is no separate flag: Join counts as enabled when its sprite exists and the button set does
// not have it dimmed.
bool CDDModeMultiConnect::IsJoinEnabled() const
{
    const CDDSprite* join = m_pScene ? m_pScene->GetSprite(JOIN_ID) : nullptr;
    return join && m_pButtons && !m_pButtons->IsDimmed(join);
}

void CDDModeMultiConnect::SetJoinEnabled(bool bEnabled)
{
    if (CDDSprite* join = m_pScene ? m_pScene->GetSprite(JOIN_ID) : nullptr)
        m_pButtons->SetDimmed(join, !bEnabled);
}

// Starts a search and returns at once. The old list and selection are dropped first, so no game
// from an earlier search can be joined while the new one runs.
void CDDModeMultiConnect::RefreshGameList(bool bShowBusy, DWORD nWaitMs)
{
    ListGames({});
    if (bShowBusy && m_pScene)
    {
        if (CTextBlock* busy = m_pScene->GetTextBlock(BUSY_TEXT_ID))
            busy->SetVisible(true);
        // A search can be started while another is running. The flag lets the wait cursor be
        // pushed once, to match the single PopCursor in FinishSearch or Release.
        if (g_pRenderer && !m_bBusyShown)
        {
            g_pRenderer->PushCursor(IDC_WAIT);
            m_bBusyShown = true;
        }
    }
    // Kept in a member because its c_str() is handed to EnumerateHosts below; the text therefore
    // outlives this call.
    m_strSearchedHost = WLIB_WideToUtf8String(m_strAddress);
    // An empty port box means DEFAULT_PORT, and an empty address is passed on as a null host.
    m_nSearchedPort = m_strPort.empty() ? DEFAULT_PORT : static_cast<DWORD>(std::strtoul(WLIB_WideToUtf8String(m_strPort).c_str(), nullptr, 10));
    EnumerateHosts(NETPLAY_APPLICATION_ID.data(), m_strSearchedHost.empty() ? nullptr : m_strSearchedHost.c_str(),
                   m_nSearchedPort);
    // The answers arrive on the session's thread while the frames go on; they are listed at the end.
    m_bSearching = true;
    // The tick count may wrap past zero here; SpecificAction compares in a way that allows for it.
    m_nSearchEnd = GetTickCount() + nWaitMs;
}

// Ends the search: cancels it, copies the hosts found into rows, lists them and takes down the
// busy text and cursor.
void CDDModeMultiConnect::FinishSearch()
{
    m_bSearching = false;
    if (g_pDPlayManager)
        g_pDPlayManager->CancelHostSearch();
    std::vector<SGameRow> rows;
    // The host list is filled from the session's thread, so it is walked under its lock. The rows
    // are full copies, which lets the slower scene work in ListGames run after the lock is
    // released.
    EnterCriticalSection(&m_csFoundHosts);
    for (CFoundHost* host = m_pFoundHosts; host && static_cast<int>(rows.size()) < MAX_ROWS; host = host->m_pNext)
    {
        SGameRow row;
        row.strSessionName = host->m_SessionName;
        // A host without game info is still listed, with the defaults of a new SGameRow.
        if (host->m_pGameInfo)
            row.gameInfo.CopyFrom(*host->m_pGameInfo);
        row.strHostAddress = host->m_HostAddress;
        rows.push_back(std::move(row));
    }
    LeaveCriticalSection(&m_csFoundHosts);
    ListGames(std::move(rows));
    if (m_pScene)
        if (CTextBlock* busy = m_pScene->GetTextBlock(BUSY_TEXT_ID))
            busy->SetVisible(false);
    if (m_bBusyShown && g_pRenderer)
        g_pRenderer->PopCursor();
    m_bBusyShown = false;
}

// Replaces the list and resets selection and scrolling; a top row of -1 stands for an empty list.
// Sprites and texts are made the first time an index is needed and reused by later lists.
void CDDModeMultiConnect::ListGames(std::vector<SGameRow> rows)
{
    if (rows.size() > static_cast<size_t>(MAX_ROWS))
        rows.resize(MAX_ROWS);
    m_Rows = std::move(rows);
    m_nSelectedRow = -1;
    m_nTopRow = m_Rows.empty() ? -1 : 0;
    if (m_pScene)
    {
        HideGameInfo();
        SetJoinEnabled(false);
        // The loop covers MAX_ROWS rather than the new count, so rows left from a longer list are
        // released and their texts emptied.
        for (int i = 0; i < MAX_ROWS; ++i)
        {
            const bool listed = i < static_cast<int>(m_Rows.size());
            CDDCmbSprite* row = Toggle(RowId(i));
            if (!row && listed)
            {
                row = m_pScene->NewCmb2(ROW_IMAGE_SET, RowId(i), 0, 0, 0);
                if (!row)
                    continue;
                CTextBlock* source = m_pScene->GetTextBlock(LIST_HEADING_ID);
                CTextBlock* text = multiscreen::NewTyped(m_pScene, FIRST_ROW_TEXT_ID + i, u"", CPt2i(0, 0));
                // The row takes its font from the list heading, so both are drawn alike.
                if (text && source)
                    text->m_nFont = source->m_nFont;
            }
            if (!row)
                continue;
            row->SetState(false);
            if (CTextBlock* text = m_pScene->GetTextBlock(FIRST_ROW_TEXT_ID + i))
            {
                char16_t line[80] = {};
                if (listed)
                {
                    const std::u16string number = WLIB_Utf8ToWideString(std::to_string(i + 1) + ". ");
                    std::u16string all = number + m_Rows[static_cast<size_t>(i)].strSessionName;
                    // Copying at most 79 characters leaves the last of the 80 as the closing zero.
                    // For the first game the prefix "1. " takes 3, so up to 76 characters of the
                    // session name are shown.
                    std::copy_n(all.begin(), std::min<size_t>(all.size(), 79), line);
                }
                text->SetText(line);
            }
        }
        ShowRows();
    }
}

// Maps list indexes to visible slots after a new list or a scroll step. With m_nTopRow at 3, row 5
// is in slot 2, while row 2 gets slot -1 and is hidden.
void CDDModeMultiConnect::ShowRows()
{
    const int count = static_cast<int>(m_Rows.size());
    for (int i = 0; i < MAX_ROWS; ++i)
    {
        CDDCmbSprite* row = Toggle(RowId(i));
        CTextBlock* text = m_pScene->GetTextBlock(FIRST_ROW_TEXT_ID + i);
        const int slot = i - m_nTopRow;
        const bool shown = i < count && m_nTopRow >= 0 && slot >= 0 && slot < SHOWN_ROWS;
        if (row)
        {
            row->Show(shown);
            if (shown)
                row->SetPosPt(GetGameRowPos(slot), false);
        }
        if (text)
        {
            text->SetVisible(shown);
            if (shown)
            {
                const CPt2i pos = GetGameRowPos(slot);
                // The text is a separate object from the row's sprite and must be moved with it, 4
                // pixels in and 2 down.
                text->m_nX = pos.x + 4;
                text->m_nY = pos.y + 2;
            }
        }
    }
    for (int id : {UP_ID, DOWN_ID})
        if (CDDSprite* arrow = m_pScene->GetSprite(id))
            arrow->Show(count > SHOWN_ROWS);
}

void CDDModeMultiConnect::ShowGameInfo()
{
    if (m_nSelectedRow < 0 || m_nSelectedRow >= static_cast<int>(m_Rows.size()))
        return;
    const CMultiplayerGameInfo& info = m_Rows[static_cast<size_t>(m_nSelectedRow)].gameInfo;
    m_pScene->GetTextBlock(BUDGET_ID)->SetText(WLIB_Utf8ToWideString(std::to_string(info.m_nArmyBudget)));
    m_pScene->GetTextBlock(SETTING_ID)->SetText(multiscreen::ValueText(GAME_GetGameSettingTextId(info.m_nGameSetting)));
    m_pScene->GetTextBlock(TOGGLE_ID)->SetText(multiscreen::ValueText(GAME_GetGameToggleTextId(info.m_nDeploymentToggle)));
    std::string minimap;
    GAME_GetMinimapFileName(info.m_strTerrainName.c_str(), minimap);
    // Each game's minimap uses the same sprite and image set ids, so the previous pair is removed
    // before the new one is made. The sprite goes before the set it was made from.
    m_pScene->RemoveSprite(MINIMAP_ID, true);
    m_pScene->RemoveImageSet(MINIMAP_IMAGE_SET, true);
    m_pScene->NewImageSetAndSprite(minimap.c_str(), MINIMAP_IMAGE_SET, MINIMAP_ID, 1, 1, MINIMAP_POS.x, MINIMAP_POS.y,
                                   0, false);
    for (int id : {BUDGET_LABEL_ID, BUDGET_ID, SETTING_LABEL_ID, SETTING_ID, TOGGLE_LABEL_ID, TOGGLE_ID, MINIMAP_LABEL_ID})
        if (CTextBlock* text = m_pScene->GetTextBlock(id))
            text->SetVisible(true);
}

void CDDModeMultiConnect::HideGameInfo()
{
    if (!m_pScene)
        return;
    // The minimap is just hidden here; its sprite and image set stay until ShowGameInfo replaces
    // them.
    if (CDDSprite* minimap = m_pScene->GetSprite(MINIMAP_ID))
        minimap->Show(false);
    for (int id : {BUDGET_LABEL_ID, BUDGET_ID, SETTING_LABEL_ID, SETTING_ID, TOGGLE_LABEL_ID, TOGGLE_ID, MINIMAP_LABEL_ID})
        if (CTextBlock* text = m_pScene->GetTextBlock(id))
            text->SetVisible(false);
}

// Selects the visible row under the point. The selection is cleared first, so a press that hits no
// row, or a game with another version, ends with Join dimmed and the details hidden.
void CDDModeMultiConnect::SelectRowAt(const CPt2i& point)
{
    m_nSelectedRow = -1;
    bool selected = false;
    for (int slot = 0; slot < SHOWN_ROWS && m_nTopRow >= 0; ++slot)
    {
        const int i = m_nTopRow + slot;
        CDDCmbSprite* row = Toggle(RowId(i));
        // Rows are filled from index 0 without gaps, so the first index past the list ends the
        // walk.
        if (!row || i >= static_cast<int>(m_Rows.size()))
            break;
        if (!row->HitTest(point, true))
        {
            row->SetState(false);
            continue;
        }
        // A game with a different version text is refused at selection, so it never reaches the
        // session built in SignalModeChange. The row is set back and the walk goes on to reset the
        // others.
        if (m_Rows[static_cast<size_t>(i)].gameInfo.m_strVersion != ConnectOwnVersionText())
        {
            WLIB_Log(75, "CDDModeMultiConnect: game %d has another version text; it cannot be joined\n", i + 1);
            multiscreen::OpenNotice(this, NOTICE_POS, TEXT_NOTICE_VERSION, CPt2i(50, 50));
            row->SetState(false);
            continue;
        }
        row->SetState(true);
        m_nSelectedRow = i;
        selected = true;
    }
    SetJoinEnabled(selected);
    if (selected)
        ShowGameInfo();
    else
        HideGameInfo();
}

// Characters are dropped while no box is active. The search uses the address and port but not the
// name, which is why the name box is treated apart.
void CDDModeMultiConnect::OnCharacter(char16_t ch)
{
    if (GetActiveBox() < 0)
        return;
    if (ch != 10 && ch != 13)
    {
        TypeIntoActiveBox(ch);
        return;
    }
    // Enter leaves the name box only with a name; it leaves the address and port boxes and searches.
    if (GetActiveBox() == NAME_BOX_ID)
    {
        if (!m_strName.empty())
            SetActiveBox(-1);
        return;
    }
    SetActiveBox(-1);
    RefreshGameList(true, SEARCH_MS);
}

HRESULT CDDModeMultiConnect::SpecificAction()
{
    const uint32_t now = GetTickCount();
    m_Caret.Blink(now);
    // The signed difference stays right when the tick count wraps: with the end at 0x10 and now at
    // 0xFFFFFFF0 it is -32, so the search goes on.
    if (m_bSearching && static_cast<int32_t>(now - m_nSearchEnd) >= 0)
        FinishSearch();
    return S_OK;
}

LRESULT CDDModeMultiConnect::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeMultiConnect::HandleMessage\n");
    if (!m_pScene)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // With no session manager these messages stop here and the controls get nothing. The dialog
    // test keeps repeated presses from stacking notices.
    if (m_bDirectPlayFailed && (message == WM_LBUTTONDOWN || message == WM_CHAR || message == WM_KEYDOWN))
    {
        if (!m_pCurrentDialog)
            multiscreen::OpenNotice(this, NOTICE_POS, TEXT_NOTICE_NO_NETWORK, CPt2i(20, 50));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    const CPt2i point = multiscreen::PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        // Read before PressEntryBoxAt, which may change the active box; comparing the two shows
        // whether this press left the address or port box.
        const int wasActive = GetActiveBox();
        const int underId = PressEntryBoxAt(point);
        const bool leftAddress = wasActive == ADDRESS_BOX_ID && underId != ADDRESS_BOX_ID && !m_strAddress.empty();
        const bool leftPort = wasActive == PORT_BOX_ID && underId != PORT_BOX_ID && !m_strPort.empty();
        // Leaving a filled address or port box starts a search, and the press does nothing more:
        // the list has just been emptied, so there is no row to select or game to join.
        if (leftAddress || leftPort)
        {
            RefreshGameList(true, SEARCH_MS);
            break;
        }
        // Remembers that the press began on an enabled Join. The release checks this flag, so a
        // release over Join after a press elsewhere does not join.
        m_bJoinPressed = underId == JOIN_ID && IsJoinEnabled();
        if (!m_bJoinPressed && !m_Rows.empty() && underId >= FIRST_ROW_ID && underId < FIRST_ROW_ID + MAX_ROWS)
            SelectRowAt(point);
        else if (!m_bJoinPressed && underId != UP_ID && underId != DOWN_ID)
        {
            // A press anywhere else than on Join clears the selection.
            if (m_nSelectedRow >= 0)
                if (CDDCmbSprite* row = Toggle(RowId(m_nSelectedRow)))
                    row->SetState(false);
            m_nSelectedRow = -1;
            SetJoinEnabled(false);
            HideGameInfo();
        }
        // The button set gets the press after the selection has been settled, when Join already
        // has its new dimmed state.
        m_pButtons->OnButtonDown(point);
        break;
    }
    case WM_LBUTTONUP:
    {
        CDDSprite* pressed = m_pButtons->OnButtonUp(point);
        const int id = pressed ? pressed->GetID() : -1;
        const int count = static_cast<int>(m_Rows.size());
        // Joining needs a press on Join and a selected row; creating needs neither. Both need a
        // player name, otherwise a notice opens and the mode stays.
        if ((id == JOIN_ID && m_bJoinPressed && m_nSelectedRow >= 0) || id == CREATE_ID)
        {
            if (m_strName.empty())
                multiscreen::OpenNotice(this, NOTICE_POS, TEXT_NOTICE_NO_NAME, CPt2i(50, 50));
            else
                SignalModeChange(id == JOIN_ID ? MODE_MULTI_SETUP : MODE_MULTI_CREATE);
        }
        else if (id == SEARCH_ID)
            RefreshGameList(true, SEARCH_MS);
        else if (id == UP_ID && count > SHOWN_ROWS && m_nTopRow > 0)
        {
            --m_nTopRow;
            ShowRows();
        }
        else if (id == DOWN_ID && count > SHOWN_ROWS && m_nTopRow + SHOWN_ROWS < count)
        {
            ++m_nTopRow;
            ShowRows();
        }
        else if (id == NO_ID)
            SignalModeChange(MODE_MENU);
        // Cleared on each release, so the flag never lasts beyond one press.
        m_bJoinPressed = false;
        break;
    }
    default:
        return CMultiEntryMode::HandleMessage(hwnd, message, wParam, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Builds the payload for the mode to come: a client session for the lobby, a host record for the
// create-game mode. For other modes the payload already in place is left alone.
void CDDModeMultiConnect::SignalModeChange(int modeId)
{
    if (!m_pPrevModeData)
        m_pPrevModeData = new CPrevModeData();
    if (modeId == MODE_MULTI_SETUP && m_nSelectedRow >= 0 && m_nSelectedRow < static_cast<int>(m_Rows.size()))
    {
        const SGameRow& row = m_Rows[static_cast<size_t>(m_nSelectedRow)];
        auto* session = new CMultiSession();
        session->m_GameInfo.CopyFrom(row.gameInfo);
        GAME_CopyFixedText(session->m_szPlayerName, m_strName.c_str(), CMultiSession::PLAYER_NAME_CHARS);
        // The address reported with the answer is stored, not the text typed in the address box,
        // which may be empty.
        session->m_strChosenHost = row.strHostAddress;
        session->m_bIsHost = 0;
        // The old payload is freed before the pointer is overwritten, here and in the branch
        // below.
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = session;
    }
    else if (modeId == MODE_MULTI_CREATE)
    {
        auto* host = new CMultiHostInfo();
        // Just the name is filled in; the port typed here is not passed on to the create-game
        // mode.
        GAME_CopyFixedText(host->m_szPlayerName, m_strName.c_str(), NAME_CHARS);
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = host;
    }
    // Runs for each mode change, also on the way back to the menu, so the typed name is there for
    // the next visit. The base call follows once payload and file are done.
    GAME_SavePlayerNameFile(m_strName.c_str());
    CDDMode::SignalModeChange(modeId);
}
