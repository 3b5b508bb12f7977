/*
 * Hosts or joins a network session, lets the players settle places, sides, colours and generals,
 * and hands the result to the battle. HandleDirectPlayMessage queues player events under
 * m_EventsLock and passes received bytes to m_pExchange; SpecificAction works both into m_Places
 * and the scene, with player events first, then the exchange's Tick, then place messages and chat.
 * What the player changes goes into m_Places and out again through SendPlaces. m_LocalGenerals,
 * m_nBudget and m_Spending belong together and must change together. When the start completes,
 * SignalModeChange replaces the mode's payload with what BuildBattleSetup makes.
 */
#include "multiplayer/DDModeMultiSetup.h"

#include "base/ColorConversionDB.h"
#include "base/MyFile.h"
#include "base/RecordBuffer.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/Castle.h"
#include "campaign/CastleRules.h"
#include "campaign/CustomArmy.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/FontManager.h"
#include "engine/GameFont.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "multiplayer/LobbyWire.h"
#include "netplay/LobbyExchange.h"
#include "netplay/NetMessages.h"
#include "people/Person.h"
#include "shell/BattleSetup.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/DPlayManager.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/ScreenRegistry.h"
#include "shell/MultiHostInfo.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/ButtonSet.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace
{
// "host:port" of the connect mode's search: the address and the port (20000 when none).
CDPlayAddress LobbyParseHostAddress(const std::string& text)
{
    CDPlayAddress address;
    // The last colon splits the text, so "alpha:2400" gives host "alpha" and port 2400, while a
    // text without a colon is taken whole as the host.
    const size_t colon = text.rfind(':');
    address.m_HostName = colon == std::string::npos ? text : text.substr(0, colon);
    address.m_dwPort = CDDModeMultiSetup::DEFAULT_PORT;
    if (colon != std::string::npos)
    {
        // strtoul returns 0 when no digits follow the colon, so "alpha:x", "alpha:0" and
        // "alpha:70000" all fail the range test and keep the default port.
        const unsigned long port = std::strtoul(text.c_str() + colon + 1, nullptr, 10);
        if (port > 0 && port <= 65535)
            address.m_dwPort = static_cast<DWORD>(port);
    }
    // Set for the default port as well, so the address states a port in either case.
    address.m_bHasPort = true;
    return address;
}

// Hands the castle rules to the exchange as two functions of the unit type: the division size, and
// the supply cost with the second argument fixed at 1.
SLobbyUnitCosts LobbyUnitCosts()
{
    return {[](int32_t nType) { return CASTLE_GetDivisionSize(nType); },
            [](int32_t nType) { return CASTLE_GetUnitSupplyCost(nType, 1); }};
}

} // namespace

// Takes ownership of prevModeData: the session is copied out first and the object deleted after. A
// payload of another type fails the cast and leaves m_Session as it was constructed. The budget is
// read last because it comes from the copied game info.
CDDModeMultiSetup::CDDModeMultiSetup(CPrevModeData* prevModeData)
{
    if (prevModeData)
    {
        if (auto* payload = dynamic_cast<CMultiSession*>(prevModeData->m_pModeData))
            m_Session.CopyFrom(*payload);
        delete prevModeData;
    }
    SetModeId(MODE_MULTI_SETUP);
    // The lobby never opens the options dialog with Escape.
    SetOptionsAllowed(false);
    m_nBudget = m_Session.m_GameInfo.m_nArmyBudget;
}

// The qualified call names this class's own Release. If Release has run before, its cleared cursor
// flag keeps the second run from popping a cursor that this mode did not push.
CDDModeMultiSetup::~CDDModeMultiSetup()
{
    CDDModeMultiSetup::Release();
}

void CDDModeMultiSetup::Release()
{
    m_bAcceptingPlayers = false;
    if (m_bCursorPushed && g_pRenderer)
        g_pRenderer->PopCursor();
    m_bCursorPushed = false;
    // The button set holds pointers to sprites of the scene, so it goes before the scene does.
    m_pButtons.reset();
    ReleaseScene();
    // The argument true deletes the generals along with the list entries; BuildBattleSetup uses
    // false where it merely borrows them.
    m_LocalGenerals.Clear(true);
    for (CPersonList& list : m_ComputerGenerals)
        list.Clear(true);
}

// Gives -1 while the local player has no place, which on a joining machine lasts until the host's
// entries arrive. Callers test the result with LOBBY_IsSlot before using it as a slot.
int CDDModeMultiSetup::GetLocalSlot() const
{
    const CLobbyPlaces::SEntry* pLocal = m_Places.FindPlayer(m_nLocalPlayer);
    return pLocal ? pLocal->values.nSlot : -1;
}

bool CDDModeMultiSetup::IsLocalReady() const
{
    const CLobbyPlaces::SEntry* pLocal = m_Places.FindPlayer(m_nLocalPlayer);
    return pLocal && pLocal->values.bReady;
}

// A player without a place is locked as well, so a joiner who is still waiting can do nothing but
// leave. The lock also holds from the moment the exchange starts, which keeps the places and
// generals from changing while they are being sent.
bool CDDModeMultiSetup::ControlsLocked() const
{
    return HasFailed() || m_bAborting || !LOBBY_IsSlot(GetLocalSlot()) || (m_pExchange && m_pExchange->IsStarting());
}

// Names stay in m_Names after their player has gone, so the note about his leaving and his late
// chat lines still find one. An unknown id gives an empty text.
std::u16string CDDModeMultiSetup::NameOf(uint32_t nPlayer) const
{
    const auto it = m_Names.find(nPlayer);
    return it == m_Names.end() ? std::u16string() : it->second;
}

std::vector<int32_t> CDDModeMultiSetup::Sides() const
{
    return m_Places.GetSides();
}

HRESULT CDDModeMultiSetup::Init()
{
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    if (!scene->NewBackground(BACKGROUND))
        return E_FAIL;
    InitScene();
    if (g_pDPlayManager)
        g_pDPlayManager->SetHost(IsHost());
    // A failed session still returns S_OK, so the screen stays up. HostOrJoin has set a failure
    // flag by then, and HandleMessage opens the notice at the next mouse or key input. The
    // generals' panel is not built in that case.
    if (!HostOrJoin())
        return S_OK;
    InitGeneralsPanel();
    m_Session.m_bStarted = 1;
    RefreshRows();
    return S_OK;
}

// Opens the session in the role the session record gives and returns whether it is running. On
// failure exactly one of m_bHostFailed and m_bJoinFailed is set, and that flag later picks the
// notice text.
bool CDDModeMultiSetup::HostOrJoin()
{
    if (!g_pDPlayManager)
    {
        (IsHost() ? m_bHostFailed : m_bJoinFailed) = true;
        WLIB_Log(75, "CDDModeMultiSetup: no session manager\n");
        return false;
    }
    CLobbyExchange::SSettings settings;
    settings.bHost = IsHost();
    settings.nBudget = m_Session.m_GameInfo.m_nArmyBudget;
    settings.costs = LobbyUnitCosts();
    // Made before HostSession or JoinSession is called, because the session's callback may run as
    // soon as the session opens and drops received bytes while there is no exchange.
    m_pExchange = std::make_unique<CLobbyExchange>(*g_pDPlayManager, settings);
    const std::u16string playerName = multiscreen::FixedText(m_Session.m_szPlayerName.data(), CMultiSession::PLAYER_NAME_CHARS);
    if (IsHost())
    {
        std::vector<uint8_t> info;
        // The game info is turned into bytes once, and the same bytes fill both data arguments of
        // HostSession.
        RecordToBytes(m_Session.m_GameInfo, info);
        const std::string portText = WLIB_WideToUtf8String(multiscreen::FixedText(m_Session.m_szPort.data(), CMultiSession::PORT_CHARS));
        // An empty port text means DEFAULT_PORT. A typed 0 is passed on as 0, and the port really
        // bound is read back with GetHostPort below.
        const DWORD port = portText.empty() ? DEFAULT_PORT : static_cast<DWORD>(std::strtoul(portText.c_str(), nullptr, 10));
        // Raised before the session opens, so the flag is already up when the first player can
        // arrive; a failed HostSession lowers it again.
        m_bAcceptingPlayers = true;
        const HRESULT hr = g_pDPlayManager->HostSession(
            DPLAY_APPLICATION_GUID, multiscreen::FixedText(m_Session.m_szSessionName.data(), CMultiSession::SESSION_NAME_CHARS),
            playerName, LOBBY_SLOT_COUNT, info.data(), static_cast<DWORD>(info.size()), info.data(),
            static_cast<DWORD>(info.size()), port, true);
        if (FAILED(hr))
        {
            m_bAcceptingPlayers = false;
            m_bHostFailed = true;
            WLIB_Log(75, "CDDModeMultiSetup: hosting on port %lu failed\n", static_cast<unsigned long>(port));
            return false;
        }
        // The port the session is bound to (the one chosen when 0 was asked for), for a second player on
        // this machine.
        std::printf("Hosting on port %lu\n", static_cast<unsigned long>(g_pDPlayManager->GetHostPort()));
        // Standard output is usually buffered when it goes to a pipe or a file, so without the
        // flush a program waiting for this line could wait until the game exits.
        std::fflush(stdout);
        WLIB_Log(100, "CDDModeMultiSetup: hosting on port %lu\n", static_cast<unsigned long>(g_pDPlayManager->GetHostPort()));
        return true;
    }
    const HRESULT hr = g_pDPlayManager->JoinSession(DPLAY_APPLICATION_GUID, LobbyParseHostAddress(m_Session.m_strChosenHost),
                                                    playerName, JOIN_WAIT_MS, nullptr, 0);
    // The time-out is asked for separately, so a join that returns success without having reached
    // the host still counts as failed.
    if (FAILED(hr) || g_pDPlayManager->IsConnectTimedOut())
    {
        m_bJoinFailed = true;
        WLIB_Log(75, "CDDModeMultiSetup: joining %s failed\n", m_Session.m_strChosenHost.c_str());
        return false;
    }
    // The cursor waits until the host gives this player a place.
    if (g_pRenderer)
    {
        g_pRenderer->PushCursor(IDC_WAIT);
        // The flag stands for one pushed wait cursor. The places that pop it test the flag and
        // clear it afterwards, and PressStart pushes only while it is clear, so pushes and pops
        // stay in pairs.
        m_bCursorPushed = true;
    }
    return true;
}

void CDDModeMultiSetup::InitScene()
{
    CDDScene* scene = m_pScene;
    // The lambda reads m_pScene when it is called, not when it is made, so a lookup without a
    // scene finds no sprite instead of using an old pointer.
    m_pButtons = std::make_unique<CUiButtonSet>([this](const CPt2i& p) {
        return m_pScene ? m_pScene->GetSpriteAtPoint(p, true) : nullptr;
    });
    m_pButtons->Add(multiscreen::NewLabelledButton(scene, BUTTON, 0, READY_ID, READY_POS, 5, TEXT_READY, TEXT_READY_TIP));
    if (CDDSprite* start = multiscreen::NewLabelledButton(scene, BUTTON, 0, START_ID, START_POS, 1, TEXT_START, TEXT_START_TIP))
    {
        // The start button is built on a joining machine too, but hidden together with its label.
        // If the host role moves to this machine, ProcessPlayerEvents has just to show them.
        m_pButtons->Add(start);
        start->Show(IsHost());
        if (CTextBlock* label = scene->GetTextBlock(1))
            label->SetVisible(IsHost());
    }
    m_pButtons->Add(scene->NewCmb3(FILE_GetFileName(multiscreen::NO_BUTTON_FILE_ID), 2, LEAVE_ID, LEAVE_POS.x, LEAVE_POS.y, 0, true));
    InitPlaceRows();

    std::string minimap;
    GAME_GetMinimapFileName(m_Session.m_GameInfo.m_strTerrainName.c_str(), minimap);
    scene->NewImageSetAndSprite(minimap.c_str(), MINIMAP_ID, MINIMAP_ID, 1, 1, MINIMAP_POS.x, MINIMAP_POS.y, 0, false);
    multiscreen::NewLabel(scene, 2, TEXT_BUDGET, BUDGET_LABEL_POS);
    // Created empty and filled by RefreshBudget, which does nothing while the text block is
    // missing; the order of the two calls matters.
    multiscreen::NewTyped(scene, BUDGET_TEXT_ID, u"", BUDGET_POS);
    RefreshBudget();

    if (CTextBlock* chat = multiscreen::NewTyped(scene, CHAT_TEXT_ID, u"", CHAT_POS))
    {
        chat->m_nWidth = CHAT_WIDTH;
        chat->m_nHeight = CHAT_HEIGHT;
    }
    scene->NewImageSetAndSprite(CHAT_BOX, CHAT_BOX_ID, CHAT_BOX_ID, 1, 2, CHAT_BOX_POS.x, CHAT_BOX_POS.y, 0, true);
    multiscreen::NewTyped(scene, CHAT_ENTRY_ID, u"", CPt2i(CHAT_BOX_POS.x + 6, CHAT_BOX_POS.y + 6));
    m_Caret.Create(scene, CHAT_CARET_ID);
}

// Makes the sprites and texts of both icons, the arrows and the swatches once for each place.
// Later changes go through RefreshRows, which shows, hides and relabels them without creating
// anything. The button set must exist already, since the arrows are added to it.
void CDDModeMultiSetup::InitPlaceRows()
{
    CDDScene* scene = m_pScene;
    // If the colour tables cannot be read, the swatches are still created, but they all keep the
    // purple of the icon file and cannot be told apart.
    m_bColourConversionsRead = m_ColourConversions.Load(COLOUR_CONVERSIONS);
    scene->NewImageSet(LEFT_ARROW, 8, 1, 2, nullptr, true);
    scene->NewImageSet(RIGHT_ARROW, 7, 1, 2, nullptr, true);
    scene->NewImageSet(READY_ICON, 100097, 1, 1, nullptr, true);
    scene->NewImageSet(NOT_READY_ICON, 100098, 1, 1, nullptr, true);
    // The 18 swatches: the purple icon recoloured by the colour tables, one image set per colour.
    for (int c = 0; c < LOBBY_COLOUR_COUNT; ++c)
        if (CDDImageSet* set = scene->NewImageSet(COLOUR_ICON, 100200 + c, 1, 1, nullptr, true);
            set && set->GetImage() && m_bColourConversionsRead)
            GAME_RecolourFromPurple(*set->GetImage(), m_ColourConversions, c);
    for (int s = 0; s < LOBBY_SLOT_COUNT; ++s)
    {
        const int y = ROW_Y[s];
        // Both icons stand on the same spot; RefreshRows shows at most one of them.
        scene->NewSprite1(100097, ReadyIconId(s), 7, y, 0);
        scene->NewSprite1(100098, NotReadyIconId(s), 7, y, 0);
        multiscreen::NewTyped(scene, KindTextId(s), multiscreen::LocalText(TEXT_OPEN), CPt2i(77, y + 7));
        multiscreen::NewTyped(scene, CivilisationTextId(s), u"", CPt2i(220, y + 7));
        multiscreen::NewTyped(scene, SideTextId(s), u"", CPt2i(363, y + 7));
        // Each entry gives the sprite id, the image set (8 for left arrows, 7 for right) and the x
        // position. The y position is the row's.
        const struct
        {
            int id, set, x;
        } arrows[] = {{KindLeftId(s), 8, 49},    {KindRightId(s), 7, 174},  {SideLeftId(s), 8, 339},
                      {SideRightId(s), 7, 461},  {ColourLeftId(s), 8, 487}, {ColourRightId(s), 7, 609}};
        for (const auto& a : arrows)
            if (CDDSprite* arrow = scene->NewCmb2(a.set, a.id, a.x, y, 1))
            {
                arrow->Show(false);
                m_pButtons->Add(arrow);
            }
        // One swatch per colour lies at the same position in each row, all hidden. A colour change
        // then means showing another sprite, not recolouring an image.
        for (int c = 0; c < LOBBY_COLOUR_COUNT; ++c)
            if (CDDSprite* swatch = scene->NewSprite1(100200 + c, SwatchId(s, c), 538, y, 0))
                swatch->Show(false);
    }
}

void CDDModeMultiSetup::InitGeneralsPanel()
{
    CDDScene* scene = m_pScene;
    if (CDDSprite* recruit = scene->NewCmb3(RECRUIT_BUTTON, RECRUIT_ID, RECRUIT_ID, RECRUIT_POS.x, RECRUIT_POS.y, 0, true))
    {
        m_pButtons->Add(recruit);
        // The tip is looked up by its tag; without a text manager or the tag's text the button
        // simply has no tip.
        if (const CTextBlock* label = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_CMN_RECRUIT_NEW_GENERAL") : nullptr)
            scene->NewToolTip(recruit, label);
    }
    if (CDDSprite* refill = scene->NewCmb3(REFILL_BUTTON, REFILL_ID, REFILL_ID, REFILL_POS.x, REFILL_POS.y, 0, true))
    {
        m_pButtons->Add(refill);
        if (const CTextBlock* tip = multiscreen::LocalBlock(TEXT_REFILL_TIP))
            scene->NewToolTip(refill, tip);
    }
    if (CDDSprite* disband = scene->NewCmb3(DISBAND_BUTTON, DISBAND_ID, DISBAND_ID, DISBAND_POS.x, DISBAND_POS.y, 0, true))
    {
        m_pButtons->Add(disband);
        if (const CTextBlock* tip = multiscreen::LocalBlock(TEXT_DISBAND_TIP))
            scene->NewToolTip(disband, tip);
    }
    const CDDImageSet* holders = scene->NewImageSet(FILE_GetFileName(HOLDER_FILE_ID), FIRST_HOLDER_ID, 1, 1, nullptr, true);
    // If the holder image does not load, 40 by 50 keeps the grid spaced out.
    const int w = holders ? holders->GetCellWidth() : 40;
    const int h = holders ? holders->GetCellHeight() : 50;
    for (int i = 0; i < HOLDERS; ++i)
    {
        // Six holders to a row. With cells of 40 by 50, holder 7 falls in column 1 of row 1, so it
        // stands 45 pixels right of and 60 below HOLDER_POS.
        const int x = HOLDER_POS.x + (i % 6) * (w + 5);
        const int y = HOLDER_POS.y + (i / 6) * (h + 10);
        scene->NewSprite1(FIRST_HOLDER_ID, FIRST_HOLDER_ID + i, x, y, 0);
    }
    // The portraits' job and division icons: the person card's sheets.
    for (const auto& [element, setId] : {std::pair{1, JOB_SHEET_ID}, std::pair{2, DIVISION_SHEET_ID}})
        if (const SPersonCardSheet* sheet = GAME_GetPersonCardSheet(element))
            scene->NewImageSet(sheet->path, setId, sheet->rows, sheet->columns, nullptr, sheet->colourKey);
    // Comes last because CreatePortrait places its pictures by the holder sprites and takes its
    // icons from the two sheets loaded just above.
    RefreshGenerals();
}

// ---- the network: the session's thread stores, the frames work it in

HRESULT CDDModeMultiSetup::HandleDirectPlayMessage(void*, DWORD messageType, void* message)
{
    // This runs outside the frame, so it touches neither the scene nor m_Places. S_OK is returned
    // for each message, including an empty one and types that are not handled.
    if (!message)
        return S_OK;
    switch (messageType)
    {
    case DPN_MSGID_CREATE_PLAYER:
    {
        const auto* created = static_cast<const DPNMSG_CREATE_PLAYER*>(message);
        // The event gets its own copy of the id, name and flags, since the frame reads it after
        // this call has returned and the message may be gone by then.
        SPlayerEvent event;
        event.kind = SPlayerEvent::EKind::Created;
        event.nPlayer = created->dpnidPlayer;
        event.strName = created->name.substr(0, CMultiSession::PLAYER_NAME_CHARS);
        event.bLocal = (created->dwPlayerFlags & DPNPLAYER_LOCAL) != 0;
        // A joining player's place is not decided yet, so he is announced to the exchange with
        // slot -1; ProcessPlayerEvents on the host gives the real slot once m_Places has found him
        // one. The host himself is announced with slot 0.
        event.bHost = (created->dwPlayerFlags & DPNPLAYER_HOST) != 0;
        // The other human is known to the exchange at once, so that his first messages are taken.
        if (!event.bLocal && m_pExchange)
            m_pExchange->SetOtherHuman(event.nPlayer, event.bHost ? 0 : -1);
        // The lock is taken after the call into the exchange, so m_EventsLock is not held while
        // the exchange does its own work. The other cases keep the same order.
        std::lock_guard<std::mutex> guard(m_EventsLock);
        m_Events.push_back(std::move(event));
        return S_OK;
    }
    case DPN_MSGID_DESTROY_PLAYER:
    {
        const auto* destroyed = static_cast<const DPNMSG_DESTROY_PLAYER*>(message);
        // The exchange learns of the departure at once, while the places and the chat note wait
        // for the next frame.
        if (m_pExchange)
            m_pExchange->OnPlayerLeft(destroyed->dpnidPlayer);
        std::lock_guard<std::mutex> guard(m_EventsLock);
        m_Events.push_back({SPlayerEvent::EKind::Destroyed, destroyed->dpnidPlayer, {}, false, false});
        return S_OK;
    }
    case DPN_MSGID_HOST_MIGRATE:
    {
        const auto* migrated = static_cast<const DPNMSG_HOST_MIGRATE*>(message);
        std::lock_guard<std::mutex> guard(m_EventsLock);
        m_Events.push_back({SPlayerEvent::EKind::HostMigrated, migrated->dpnidNewHost, {}, false, false});
        return S_OK;
    }
    case DPN_MSGID_RECEIVE:
    {
        const auto* received = static_cast<const DPNMSG_RECEIVE*>(message);
        if (m_pExchange)
            m_pExchange->OnReceive(received->dpnidSender, received->pReceiveData, received->dwReceiveDataSize);
        return S_OK;
    }
    default:
        return S_OK;
    }
}

// Applies the queued player events to the places in the order they arrived. It is called from
// SpecificAction, which has already checked that m_pExchange exists.
void CDDModeMultiSetup::ProcessPlayerEvents()
{
    std::vector<SPlayerEvent> events;
    {
        std::lock_guard<std::mutex> guard(m_EventsLock);
        // Swapping empties the queue in one step, so the lock is held briefly and the events are
        // handled without it. Events that arrive meanwhile wait for the next frame.
        events.swap(m_Events);
    }
    for (const SPlayerEvent& event : events)
    {
        switch (event.kind)
        {
        case SPlayerEvent::EKind::Created:
            // The name and the ids are noted before a place is sought, so they stay known even
            // when AddHuman refuses and the break skips the rest of this case.
            m_Names[event.nPlayer] = event.strName;
            if (event.bHost)
                m_nHostPlayer = event.nPlayer;
            if (event.bLocal)
                m_nLocalPlayer = event.nPlayer;
            else
                m_nOtherPlayer = event.nPlayer;
            if (!m_Places.AddHuman(event.nPlayer, event.bLocal, IsHost()))
                break;
            if (!event.bLocal && !event.bHost)
                AddChatNote(event.strName, TEXT_JOINED);
            if (IsHost() && !event.bLocal)
            {
                if (const CLobbyPlaces::SEntry* pEntry = m_Places.FindPlayer(event.nPlayer))
                    m_pExchange->SetOtherHuman(event.nPlayer, pEntry->values.nSlot);
                // A newcomer knows nothing of the lobby yet, so he is sent the humans, the
                // computers and the closed places. The human entries also tell his machine which
                // place is its own.
                SendPlaces(NETMSG_HUMAN_ENTRIES);
                SendPlaces(NETMSG_COMPUTER_ENTRIES);
                SendPlaces(NETMSG_CLOSED_PLACES);
            }
            if (IsHost() && event.bLocal && m_pExchange)
                m_pExchange->SetLocalSlot(GetLocalSlot());
            break;
        case SPlayerEvent::EKind::Destroyed:
            // The note must come before RemoveHuman, since it is written just for a player who
            // still has a place here.
            if (event.nPlayer != m_nLocalPlayer && m_Places.FindPlayer(event.nPlayer))
                AddChatNote(NameOf(event.nPlayer), TEXT_LEFT);
            m_Places.RemoveHuman(event.nPlayer);
            if (m_pExchange && m_pExchange->IsStarting())
            {
                // A player who leaves while the generals are exchanged ends the game for this machine.
                WLIB_Log(100, "CDDModeMultiSetup: a player left during the start; back to the main menu\n");
                // Set before Leave, which then goes to the main menu instead of the create or
                // connect screen. The return drops the remaining events of this batch, and
                // SpecificAction stops as well when it sees the flag.
                m_bAborting = true;
                Leave();
                return;
            }
            break;
        case SPlayerEvent::EKind::HostMigrated:
            m_nHostPlayer = event.nPlayer;
            if (event.nPlayer == m_nLocalPlayer)
            {
                // The new host takes over the flag that IsHost's callers depend on, the session
                // manager's role and the hidden start button. Other machines merely note the new
                // host's id.
                m_Session.m_bIsHost = 1;
                if (g_pDPlayManager)
                    g_pDPlayManager->SetHost(true);
                if (CDDSprite* start = m_pScene->GetSprite(START_ID))
                    start->Show(true);
                if (CTextBlock* label = m_pScene->GetTextBlock(1))
                    label->SetVisible(true);
                // An open dialog, such as a general's card, is not replaced; in that case the
                // visible start button is the sign of the change.
                if (!m_pCurrentDialog)
                    multiscreen::OpenNotice(this, NOTICE_POS, TEXT_NOW_HOST, CPt2i(50, 50));
            }
            break;
        }
    }
    // Worked out afresh on each call, even without events, because opening or closing a place or
    // starting the game changes the answer too.
    m_bAcceptingPlayers = IsHost() && m_Places.AcceptsNewPlayer(m_pExchange && m_pExchange->IsStarting());
    if (!events.empty())
        RefreshRows();
}

// Sends one complete list, not the single change, so the receiver can replace what it holds.
// Without another player nothing is sent. A type other than the two entry types sends the closed
// places.
void CDDModeMultiSetup::SendPlaces(uint8_t nType)
{
    if (!m_pExchange || m_nOtherPlayer == 0)
        return;
    std::vector<uint8_t> record;
    if (nType == NETMSG_HUMAN_ENTRIES)
        record = LOBBYWIRE_WriteEntries(m_Places.GetHumans(), true);
    else if (nType == NETMSG_COMPUTER_ENTRIES)
        record = LOBBYWIRE_WriteEntries(m_Places.GetComputers(), false);
    else
        record = LOBBYWIRE_WriteClosed(m_Places.GetClosedPlaces());
    m_pExchange->SendPlaces(nType, record, GetTickCount());
}

// A client sends its own entry (in a list of the human entries); the host sends all of them.
void CDDModeMultiSetup::SendOwnEntry()
{
    if (m_nOtherPlayer != 0)
        SendPlaces(NETMSG_HUMAN_ENTRIES);
}

// Works in the place lists that the exchange has held. A host accepts just the sender's own human
// entry and answers with the full list; a client takes the host's lists as they are. A list that
// cannot be read is logged and skipped, and the following ones are still handled.
void CDDModeMultiSetup::ProcessPlaceMessages()
{
    for (const SHeldMessage& held : m_pExchange->TakePlaceMessages())
    {
        const uint8_t nType = held.bytes[0];
        // The first byte is the message type and the rest the payload, so a held message must have
        // at least one byte.
        const uint8_t* pPayload = held.bytes.data() + 1;
        const size_t nSize = held.bytes.size() - 1;
        std::string strCheck;
        if (nType == NETMSG_CLOSED_PLACES)
        {
            std::vector<int32_t> closed;
            if (!LOBBYWIRE_ReadClosed(pPayload, nSize, closed, strCheck))
                WLIB_Log(100, "Lobby: closed places dropped: %s\n", strCheck.c_str());
            else if (!IsHost())
                m_Places.TakeHostClosedPlaces(closed);
            // A host also reads such a list, which brings a malformed one into the log, but does
            // not apply it.
            continue;
        }
        const bool bHuman = nType == NETMSG_HUMAN_ENTRIES;
        std::vector<CLobbyPlaces::SEntry> entries;
        if (!LOBBYWIRE_ReadEntries(pPayload, nSize, bHuman, entries, strCheck))
        {
            WLIB_Log(100, "Lobby: entries of player %u dropped: %s\n", held.nSender, strCheck.c_str());
            continue;
        }
        if (IsHost())
        {
            // The host takes only the client's own entry, by its own rules.
            if (!bHuman)
                continue;
            for (const CLobbyPlaces::SEntry& e : entries)
            {
                // The entry's player id must match the sender. If player 7 sends entries for 7 and
                // 9, the one for 9 is passed over.
                if (e.nPlayerId != held.nSender)
                    continue;
                std::string strNote;
                if (m_Places.TakeClientEntry(held.nSender, e.values, strNote) && !strNote.empty())
                    WLIB_Log(100, "Lobby: from player %u the host refused %s\n", held.nSender, strNote.c_str());
            }
            // Sent after each readable human list, whether the wish was granted or refused. A
            // client that already shows a refused value is thereby set back to the host's.
            SendPlaces(NETMSG_HUMAN_ENTRIES);
            continue;
        }
        if (!bHuman)
        {
            m_Places.TakeHostComputers(entries);
            continue;
        }
        // Noted before the host's entries are taken, so the wait cursor goes away when the first
        // place arrives and later lists leave the cursor alone.
        const bool hadSlot = LOBBY_IsSlot(GetLocalSlot());
        if (m_Places.TakeHostEntries(entries, m_nLocalPlayer))
        {
            m_pExchange->SetLocalSlot(GetLocalSlot());
            if (!hadSlot && m_bCursorPushed && g_pRenderer)
            {
                g_pRenderer->PopCursor();
                m_bCursorPushed = false;
            }
        }
    }
}

void CDDModeMultiSetup::ProcessChatLines()
{
    for (const SLobbyChatLine& line : m_pExchange->TakeChatLines())
        AddChatLine(NameOf(line.nSender), line.strText);
}

HRESULT CDDModeMultiSetup::SpecificAction()
{
    const uint32_t now = GetTickCount();
    m_Caret.Blink(now);
    // Once the battle setup is built, the generals and places have been handed over, so later
    // frames no longer touch them.
    if (!m_pExchange || m_bSetupBuilt)
        return S_OK;
    ProcessPlayerEvents();
    // An event may have called Leave, which requests another mode; ticking the exchange after that
    // would work on a lobby already given up.
    if (m_bAborting || IsChangeRequested())
        return S_OK;
    // Read after the player events, so that the exchange sees the sides of the players who are
    // present in this frame.
    const std::vector<int32_t> sides = Sides();
    m_pExchange->Tick(now, m_LocalGenerals, sides);
    ProcessPlaceMessages();
    ProcessChatLines();
    // The value is itself the text index of the notice, and 0 means that no refusal is waiting.
    if (const int refusal = m_pExchange->TakeStartRefusal())
        multiscreen::OpenNotice(this, NOTICE_POS, refusal, CPt2i(50, 50));
    // Without another human the start is complete at once; with one, when both lists have crossed.
    const bool otherHuman = m_nOtherPlayer != 0 && m_Places.FindPlayer(m_nOtherPlayer) != nullptr;
    if (m_pExchange->IsStarting() && (!otherHuman || m_pExchange->IsStartComplete()))
    {
        if (m_bCursorPushed && g_pRenderer)
        {
            g_pRenderer->PopCursor();
            m_bCursorPushed = false;
        }
        // The game has begun: the host takes nobody new into it.
        if (IsHost() && g_pDPlayManager)
            g_pDPlayManager->CloseToNewPlayers();
        // Builds the battle setup and sets m_bSetupBuilt, so this branch runs once. The cursor is
        // popped before it because the following mode knows nothing of this push.
        SignalModeChange(MODE_TCTC);
        return S_OK;
    }
    RefreshRows();
    return S_OK;
}

// ---- the screen

void CDDModeMultiSetup::RefreshRows()
{
    if (!m_pScene)
        return;
    // The rows are filled from m_Places on each call and nothing is kept between calls, so a
    // change there needs no further bookkeeping to appear. InitPlaceRows must have made the
    // sprites first.
    const int localSlot = GetLocalSlot();
    const bool host = IsHost();
    // Being ready locks a player's arrows just as a running start does; to change something he
    // must first take back his readiness.
    const bool locked = ControlsLocked() || IsLocalReady();
    for (int s = 0; s < LOBBY_SLOT_COUNT; ++s)
    {
        const CLobbyPlaces::SEntry* pEntry = m_Places.Find(s);
        const CLobbyPlaces::EKind kind = m_Places.GetKind(s);
        std::u16string kindText;
        switch (kind)
        {
        case CLobbyPlaces::EKind::Human: kindText = pEntry ? NameOf(pEntry->nPlayerId) : u""; break;
        case CLobbyPlaces::EKind::Computer: kindText = multiscreen::LocalText(TEXT_COMPUTER); break;
        case CLobbyPlaces::EKind::Closed: kindText = multiscreen::LocalText(TEXT_CLOSED); break;
        case CLobbyPlaces::EKind::Open: kindText = multiscreen::LocalText(TEXT_OPEN); break;
        }
        // A joiner shows no rows until the host's places give him his own.
        const bool placed = LOBBY_IsSlot(localSlot);
        m_pScene->GetTextBlock(KindTextId(s))->SetText(placed ? kindText : u"");
        // A place without an entry, open or closed, has nobody to wait for and so shows the ready
        // icon.
        const bool ready = !pEntry || pEntry->values.bReady;
        m_pScene->GetSprite(ReadyIconId(s))->Show(placed && ready);
        m_pScene->GetSprite(NotReadyIconId(s))->Show(placed && !ready);
        const int civilisation = pEntry ? pEntry->values.nCivilisation : 0;
        // Civilisations 1 to 8 map to consecutive texts, so 3 shows TEXT_FIRST_CIVILISATION + 2.
        // Anything outside that range leaves the field blank.
        m_pScene->GetTextBlock(CivilisationTextId(s))
            ->SetText(pEntry && civilisation >= 1 && civilisation <= 8 ? multiscreen::LocalText(TEXT_FIRST_CIVILISATION + civilisation - 1)
                                                                      : u"");
        m_pScene->GetTextBlock(SideTextId(s))
            ->SetText(pEntry ? multiscreen::LocalText(pEntry->values.nSide == 0 ? TEXT_SIDE_0 : TEXT_SIDE_1) : u"");
        // Just the host changes what kind of place a row is, and not for a row with a human in it.
        // Side and colour belong to the human himself, or to the host for a computer.
        const bool kindArrows = host && kind != CLobbyPlaces::EKind::Human && !locked;
        const bool ownArrows = pEntry && !locked &&
                               ((pEntry->bHuman && pEntry->nPlayerId == m_nLocalPlayer) || (host && !pEntry->bHuman));
        for (int id : {KindLeftId(s), KindRightId(s)})
            m_pScene->GetSprite(id)->Show(kindArrows);
        for (int id : {SideLeftId(s), SideRightId(s), ColourLeftId(s), ColourRightId(s)})
            m_pScene->GetSprite(id)->Show(ownArrows);
        // At most the swatch of the entry's colour stays visible; a place without an entry shows
        // none.
        for (int c = 0; c < LOBBY_COLOUR_COUNT; ++c)
            m_pScene->GetSprite(SwatchId(s, c))->Show(pEntry && pEntry->values.nColour == c);
    }
    if (CDDCmbSprite* readyButton = dynamic_cast<CDDCmbSprite*>(m_pScene->GetSprite(READY_ID)))
        readyButton->SetState(IsLocalReady());
}

void CDDModeMultiSetup::RefreshBudget()
{
    if (CTextBlock* budget = m_pScene ? m_pScene->GetTextBlock(BUDGET_TEXT_ID) : nullptr)
    {
        char text[16];
        // Padded on the left to nine characters: 5000 is written with five spaces before it.
        std::snprintf(text, sizeof text, "%9ld", static_cast<long>(m_nBudget));
        budget->SetTextAnsi(text);
    }
}

// Rebuilds the portraits from m_LocalGenerals and updates the budget text. It has to be called
// after each change to the generals, or portraits of removed ones stay on the screen.
void CDDModeMultiSetup::RefreshGenerals()
{
    if (!m_pScene)
        return;
    // Built afresh: a dismissed general's id may come back with the next recruit, another face.
    RemovePortraits();
    // Shown in the order they were recruited (the list keeps descending ids); a recruit whose card is
    // still open has no holder yet.
    int holder = 0;
    // GetAt counts from 1. With recruits 0, 1 and 2 the list holds 2, 1, 0, so starting at the
    // last position puts general 0 on the first holder.
    for (int i = m_LocalGenerals.GetCount(); i >= 1 && holder < HOLDERS; --i)
        if (CPerson* general = m_LocalGenerals.GetAt(i); general && general->GetId() != m_nPendingGeneralId)
            CreatePortrait(general, FIRST_HOLDER_ID + holder++);
    RefreshBudget();
}

void CDDModeMultiSetup::RemovePortraits()
{
    // Works from the recorded ids, not from the generals, because by now these may be deleted, as
    // after DisbandGenerals. The sprite goes before the image set it draws from.
    for (int32_t id : m_PortraitIds)
    {
        m_pScene->RemoveSprite(PortraitId(id), true);
        m_pScene->RemoveImageSet(PortraitSetId(id), true);
    }
    m_PortraitIds.clear();
}

void CDDModeMultiSetup::CreatePortrait(CPerson* general, int holderId)
{
    CDDScene* scene = m_pScene;
    const CDDSprite* holder = scene ? scene->GetSprite(holderId) : nullptr;
    if (!general || !holder)
        return;
    const int32_t id = general->GetId();
    const char* file = general->GetPortraitFile(true);
    CDDImageSet* picture = scene->NewImageSet(file ? file : "", PortraitSetId(id), 1, 1, nullptr, false);
    const std::u16string name = UI_PortraitShortName(*general);
    CDDSprite* portrait = picture ? scene->NewPortraitSprite(picture, PortraitId(id), name.c_str(), multiscreen::TYPED_FONT,
                                                             0, 0, holder->GetZ() + 5)
                                  : nullptr;
    if (!portrait)
    {
        WLIB_Log(75, "CDDModeMultiSetup: no portrait \"%s\" for general %d\n", file ? file : "", id);
        // No id has been recorded yet, so RemovePortraits would not find this image set; it has to
        // be removed here.
        scene->RemoveImageSet(PortraitSetId(id), true);
        return;
    }
    m_PortraitIds.push_back(id);
    portrait->SetUserValue(id);
    // The picture at the top of the holder, the name centred under it (over the holder's lower edge),
    // shortened as names are when it is wider than the holder.
    if (CTextBlock* caption = portrait->GetTextBlock())
    {
        // An empty result means that no fitting form was found, and the caption keeps the text it
        // was created with.
        if (const std::u16string fitted = UI_FitName(name, caption->m_nFont, holder->GetWidth());
            !fitted.empty())
            caption->SetText(fitted);
        caption->m_nY = portrait->GetHeight();
        // Centres the name relative to the portrait. On a picture 40 wide a name of 30 starts at
        // 5, and one of 50 starts at -5, overhanging equally on both sides.
        caption->m_nX = (portrait->GetWidth() - multiscreen::TextWidth(caption)) / 2;
    }
    // The point is worked out as a centre: half the portrait's height is added, so that its upper
    // edge comes PORTRAIT_TOP below the holder's.
    portrait->SetPosPt(CPt2i(holder->GetX() + holder->GetWidth() / 2, holder->GetY() + PORTRAIT_TOP + portrait->GetHeight() / 2),
                       true);
    // The job on the picture; the division (type and strength) while the pointer rests on it.
    if (CDDSprite* job = scene->NewChildSprite1(portrait, JOB_SHEET_ID, JobIconId(id), portrait->GetWidth() - 10, 3, 1))
        job->SetCol(GAME_GetJobIconIndex(general->GetJob()));
    // A unit type of -1 means no division, and such a general gets no icon; ShowDivisionIcons
    // allows for the missing sprite.
    const int32_t unitType = general->GetUnitType();
    if (unitType != -1)
        if (CDDSprite* division = scene->NewChildSprite1(portrait, DIVISION_SHEET_ID, DivisionIconId(id),
                                                         portrait->GetWidth() - 20, portrait->GetHeight() - 20, 1))
        {
            // Strength levels start at 1 and the sheet's columns at 0. Level 1 gives column 0 and
            // level 4 column 3; the clamp keeps 0 and 5 inside the sheet.
            division->SetCol(std::clamp(general->GetStrengthLevel() - 1, 0, 3));
            division->SetRow(GAME_GetDivTypeIconIndex(unitType, CCastle::GetQuarterOf(general->GetCombatSkill())));
            division->m_bKeepHidden = true;
            division->Show(false);
        }
}

// The left and top edges belong to a portrait, the right and bottom ones do not: at x 100 and
// width 40 it covers 100 to 139. Away from the portraits the result is null, which
// ShowDivisionIcons and OpenPersonCard accept.
CPerson* CDDModeMultiSetup::GeneralAt(const CPt2i& point) const
{
    if (!m_pScene)
        return nullptr;
    for (int32_t id : m_PortraitIds)
    {
        const CDDSprite* portrait = m_pScene->GetSprite(PortraitId(id));
        if (portrait && !portrait->IsHidden() && point.x >= portrait->GetX() && point.y >= portrait->GetY() &&
            point.x < portrait->GetX() + portrait->GetWidth() && point.y < portrait->GetY() + portrait->GetHeight())
            return m_LocalGenerals.FindById(id);
    }
    return nullptr;
}

void CDDModeMultiSetup::ShowDivisionIcons(const CPt2i& point)
{
    const CPerson* under = GeneralAt(point);
    for (int32_t id : m_PortraitIds)
        if (CDDSprite* division = m_pScene->GetSprite(DivisionIconId(id)))
        {
            const bool show = under && under->GetId() == id;
            // m_bKeepHidden changes together with the visibility, since CreatePortrait sets it for
            // an icon that starts hidden.
            division->m_bKeepHidden = !show;
            division->Show(show);
        }
}

// Appends a line to the chat window. If the wrapped text grows taller than the window, the older
// lines are dropped and the window starts again with the new line alone, so no scrolling is
// needed. Without a font the number of characters decides instead.
void CDDModeMultiSetup::AddChatLine(const std::u16string& strName, const std::u16string& strLine)
{
    const std::u16string line = strName + u":\n\"" + strLine + u"\"\n";
    std::u16string all = m_strChatWindow + line;
    CTextBlock* chat = m_pScene ? m_pScene->GetTextBlock(CHAT_TEXT_ID) : nullptr;
    const CGameFont* font = chat ? g_FontManager.FindFont(chat->m_nFont) : nullptr;
    if (font)
    {
        // One element more than the limit given to WordWrap, filled with zeros, so the text taken
        // from the buffer ends within it.
        std::vector<char16_t> wrapped(CHAT_WINDOW_CHARS + 1, 0);
        font->WordWrap(all.c_str(), wrapped.data(), CHAT_WINDOW_CHARS, CHAT_WIDTH);
        all = wrapped.data();
        if (font->GetTextExtent(all.c_str(), 1).cy > CHAT_HEIGHT)
        {
            font->WordWrap(line.c_str(), wrapped.data(), CHAT_WINDOW_CHARS, CHAT_WIDTH);
            all = wrapped.data();
        }
    }
    else if (all.size() > static_cast<size_t>(CHAT_WINDOW_CHARS))
        all = line;
    m_strChatWindow = all;
    if (chat)
        chat->SetText(m_strChatWindow);
}

void CDDModeMultiSetup::AddChatNote(const std::u16string& strName, int textIndex)
{
    const std::u16string line = strName + u" " + multiscreen::LocalText(textIndex) + u"\n";
    // A note is appended without wrapping and limited by its characters alone; the next
    // AddChatLine wraps it together with the rest.
    m_strChatWindow = m_strChatWindow.size() + line.size() > static_cast<size_t>(CHAT_WINDOW_CHARS) ? line
                                                                                                   : m_strChatWindow + line;
    if (CTextBlock* chat = m_pScene ? m_pScene->GetTextBlock(CHAT_TEXT_ID) : nullptr)
        chat->SetText(m_strChatWindow);
}

// Enter sends the typed line and shows it in this player's own window too; an empty line is
// ignored. Other characters go through TypeInto, and when that changes nothing the entry is not
// redrawn.
void CDDModeMultiSetup::OnCharacter(char16_t ch)
{
    if (ch == 10 || ch == 13)
    {
        if (m_strChatEntry.empty())
            return;
        const std::u16string name = multiscreen::FixedText(m_Session.m_szPlayerName.data(), CMultiSession::PLAYER_NAME_CHARS);
        if (m_pExchange)
            m_pExchange->SendChat(m_strChatEntry, GetTickCount());
        AddChatLine(name, m_strChatEntry);
        m_strChatEntry.clear();
    }
    else if (!multiscreen::TypeInto(m_strChatEntry, ch, CHAT_CHARS, multiscreen::EEntryFilter::Printable))
        return;
    if (CTextBlock* entry = m_pScene->GetTextBlock(CHAT_ENTRY_ID))
    {
        // The tail that fits the box.
        std::u16string shown = m_strChatEntry;
        // The text is set before it is measured, because TextWidth reads the block. Characters are
        // then dropped from the front of the shown copy until it fits, so the end being typed
        // stays visible while m_strChatEntry keeps the whole line.
        entry->SetText(shown);
        const CDDSprite* box = m_pScene->GetSprite(CHAT_BOX_ID);
        const int room = box ? box->GetWidth() - 16 : CHAT_WIDTH;
        while (!shown.empty() && multiscreen::TextWidth(entry) > room)
        {
            shown.erase(shown.begin());
            entry->SetText(shown);
        }
        m_Caret.Start(entry, GetTickCount());
    }
}

// ---- the generals

bool CDDModeMultiSetup::RecruitGeneral()
{
    // Recruiting needs a place, a player who is not ready, no open dialog, no recruit still
    // waiting for his card to close, and a free holder. If one of these is missing, nothing
    // changes and false is returned.
    const CLobbyPlaces::SEntry* pLocal = m_Places.FindPlayer(m_nLocalPlayer);
    const int slot = GetLocalSlot();
    if (!pLocal || !LOBBY_IsSlot(slot) || IsLocalReady() || m_pCurrentDialog || m_nPendingGeneralId != -1 ||
        GetPortraitCount() >= HOLDERS)
        return false;
    // The next id of the place; a person generated for the place's civilisation, an officer who serves
    // under the army's commander (none yet: he will lead it).
    const int32_t id =
        m_LocalGenerals.GetCount() == 0 ? slot * CUSTOM_ARMY_ID_STEP : m_LocalGenerals.GetMaxId() + 1;
    auto general = std::make_unique<CPerson>();
    if (!general->GenerateRandom(id, PERSON_DATA_FOLDER, nullptr, nullptr, pLocal->values.nCivilisation,
                                 false, nullptr, -1, -1, nullptr))
    {
        WLIB_Log(100, "CDDModeMultiSetup: no general %d could be made from the person lists of \"%s\"\n", id,
                 PERSON_DATA_FOLDER);
        return false;
    }
    general->SetJob(PERSON_JOB_OFFICER);
    // Asked before the recruit joins the list. An empty army answers -1, and a superior of -1 is
    // just what marks a commander, so the first recruit leads without a special case.
    general->m_nSuperiorId = GetCommanderId();
    CPerson* recruit = general.release();
    m_LocalGenerals.InsertSortedById(recruit);
    // Set before the card opens, so that a refresh in the meantime gives the recruit no portrait
    // and GetPortraitCount leaves him out.
    m_nPendingGeneralId = id;
    // His card buys his troops; he stands on a holder once it closes.
    if (!OpenCard(recruit, true))
    {
        // No card to open: he keeps the division he came with (one soldier, free).
        m_nPendingGeneralId = -1;
        RefreshGenerals();
    }
    return true;
}

// Fills up the divisions as far as the budget allows and books the cost on each general, so that
// dismissing him later returns it. Soldiers are counted before and after because the refill itself
// reports just the remaining budget.
void CDDModeMultiSetup::RefillGenerals()
{
    const CLobbyPlaces::SEntry* pLocal = m_Places.FindPlayer(m_nLocalPlayer);
    if (!pLocal || m_LocalGenerals.GetCount() == 0)
        return;
    const int32_t civilisation = pLocal->values.nCivilisation;
    std::vector<int32_t> before;
    for (const CPerson* general : m_LocalGenerals)
        before.push_back(general->GetSoldierCount());
    int32_t budget = m_nBudget;
    CCastle::RefillDivisions(m_LocalGenerals, budget, REFILL_PERCENT, civilisation);
    m_nBudget = std::max(0, budget);
    // Each general's new soldiers count as gold spent on him.
    size_t i = 0;
    for (const CPerson* general : m_LocalGenerals)
    {
        const int32_t added = general->GetSoldierCount() - before[i++];
        // A general who gained 20 soldiers at a cost of 3 each has 60 added. The counter i runs in
        // step with the list, so the refill must leave the order of the generals unchanged.
        if (added > 0)
            m_Spending[general->GetId()] += added * CCastle::GetUnitSupplyCostForCivilization(general->GetUnitType(), civilisation);
    }
    RefreshGenerals();
}

// With nobody left, the budget returns to the game's full sum, so the spending records must be
// emptied too; otherwise a new general with an old id would inherit a refund.
void CDDModeMultiSetup::DisbandGenerals()
{
    m_LocalGenerals.Clear(true);
    m_Spending.clear();
    m_nBudget = m_Session.m_GameInfo.m_nArmyBudget;
    RefreshGenerals();
}

int CDDModeMultiSetup::GetSpending(int32_t personId) const
{
    const auto it = m_Spending.find(personId);
    return it == m_Spending.end() ? 0 : it->second;
}

int CDDModeMultiSetup::GetPortraitCount() const
{
    const int count = m_LocalGenerals.GetCount();
    return m_nPendingGeneralId != -1 && m_LocalGenerals.FindById(m_nPendingGeneralId) ? count - 1 : count;
}

bool CDDModeMultiSetup::OpenPersonCard(CPerson* general)
{
    return OpenCard(general, false);
}

// The card opens just for a general who is still in the local list, and not over another dialog.
// False tells RecruitGeneral that no closing will follow, so it has to finish the recruit itself.
bool CDDModeMultiSetup::OpenCard(CPerson* general, bool isNew)
{
    if (!general || m_pCurrentDialog || m_LocalGenerals.FindById(general->GetId()) != general)
        return false;
    const CLobbyPlaces::SEntry* pLocal = m_Places.FindPlayer(m_nLocalPlayer);
    // A ready player's army is settled: the card only shows the general.
    const bool editable = !IsLocalReady();
    // The card receives a pointer to m_nBudget and changes it directly while open. Without a place
    // the civilisation falls back to 1.
    SPersonCardRequest request = GAME_PersonCardForMultiplayerSetup(
        general, editable, isNew, &m_nBudget, pLocal ? pLocal->values.nCivilisation : 1, false);
    request.fireAllowed = editable;
    request.position = CARD_POS;
    std::unique_ptr<CDDDialog> card = GAME_GetScreenRegistry().MakePersonCard(nullptr, request);
    if (!card)
    {
        WLIB_Log(100, "CDDModeMultiSetup: no person card to open for general %d\n", general->GetId());
        return false;
    }
    // Kept so that ClosePersonCard can tell from the difference what was spent on this card.
    m_nBudgetBeforeCard = m_nBudget;
    NewDialog(card.release());
    return true;
}

// Settles the account of a closed card. If the budget fell from 5000 to 4400, 600 is added to the
// general's spending; if it rose by 200, 200 is taken off.
void CDDModeMultiSetup::ClosePersonCard(CDDDialog* dialog)
{
    auto* card = dynamic_cast<CDDDlgPersonnelInfo*>(dialog);
    CPerson* general = card ? card->m_pPerson : nullptr;
    // What the card's recruitment took from the budget (negative: troops sold back).
    const int spent = m_nBudgetBeforeCard - m_nBudget;
    m_nBudgetBeforeCard = m_nBudget;
    // Cleared before RefreshGenerals is called, which would otherwise go on leaving the new
    // general without a holder.
    m_nPendingGeneralId = -1;
    if (!general || m_LocalGenerals.FindById(general->GetId()) != general)
    {
        RefreshGenerals();
        return;
    }
    const int32_t id = general->GetId();
    // The spending must be booked before RemoveGeneral runs, because the refund is read from it.
    if (spent != 0)
        m_Spending[id] += spent;
    // Dismissed, or his troops' recruitment cancelled: he goes, and every coin spent on him comes back.
    if (card->m_bFired || card->m_bRecruitmentCancelled)
        RemoveGeneral(general);
    RefreshGenerals();
}

void CDDModeMultiSetup::RemoveGeneral(CPerson* general)
{
    const int32_t id = general->GetId();
    // The refund cannot lift the budget above the game's sum: with 5000 as the sum, 4700 left and
    // 600 spent, the result is 5000. The inner max keeps a budget that is already higher from
    // being cut.
    m_nBudget =
        std::min(m_nBudget + GetSpending(id), std::max(m_nBudget, m_Session.m_GameInfo.m_nArmyBudget));
    m_Spending.erase(id);
    // Read now, because Remove with true deletes the general.
    const bool ledTheArmy = general->m_nSuperiorId == -1;
    m_LocalGenerals.Remove(general, true);
    // The army's leader gone, the first recruited of the others leads it.
    if (ledTheArmy && m_LocalGenerals.GetCount() > 0)
        MakeCommander(m_LocalGenerals.GetAt(m_LocalGenerals.GetCount())->GetId());
}

// A superior of -1 marks the commander. The result -1 means that there is none, which fits
// directly as the superior of the next recruit.
int32_t CDDModeMultiSetup::GetCommanderId() const
{
    for (const CPerson* general : m_LocalGenerals)
        if (general && general->m_nSuperiorId == -1)
            return general->GetId();
    return -1;
}

// Sets the superior of each general anew, so one commander remains; personId must be in the list,
// or the army would have none.
void CDDModeMultiSetup::MakeCommander(int32_t personId)
{
    for (CPerson* general : m_LocalGenerals)
        general->m_nSuperiorId = general->GetId() == personId ? -1 : personId;
}

// ---- input

void CDDModeMultiSetup::PressReady()
{
    const int slot = GetLocalSlot();
    if (!LOBBY_IsSlot(slot))
        return;
    // Generals are needed just for becoming ready. Taking readiness back is possible in any case,
    // and it unlocks the arrows and recruiting again.
    if (!IsLocalReady() && m_LocalGenerals.GetCount() == 0)
    {
        multiscreen::OpenNotice(this, NOTICE_POS, TEXT_NO_GENERALS, CPt2i(50, 50));
        return;
    }
    m_Places.SetReady(slot, !IsLocalReady());
    SendOwnEntry();
    RefreshRows();
}

// Checks that the humans are ready and that at least two places are filled, then lets the exchange
// judge the sides and generals. The game does not begin here: SpecificAction changes the mode once
// the exchange is complete.
void CDDModeMultiSetup::PressStart()
{
    if (!IsHost() || !m_pExchange)
        return;
    if (!m_Places.AreHumansReady())
    {
        multiscreen::OpenNotice(this, NOTICE_POS, TEXT_NOT_ALL_READY, CPt2i(50, 50));
        return;
    }
    if (m_Places.GetHumans().size() + m_Places.GetComputers().size() < 2)
    {
        multiscreen::OpenNotice(this, NOTICE_POS, LOBBY_TEXT_SIDE_EMPTY, CPt2i(50, 50));
        return;
    }
    // Start returns 0 when the exchange has begun, and otherwise the text index of the reason.
    if (const int refusal = m_pExchange->Start(Sides(), m_LocalGenerals, GetTickCount()))
    {
        multiscreen::OpenNotice(this, NOTICE_POS, refusal, CPt2i(50, 50));
        return;
    }
    m_bAcceptingPlayers = false;
    // The cursor stays until SpecificAction completes the start or Leave gives it up.
    if (g_pRenderer && !m_bCursorPushed)
    {
        g_pRenderer->PushCursor(IDC_WAIT);
        m_bCursorPushed = true;
    }
}

// Closes the session and goes back: to the main menu when aborting, otherwise the host to the
// create screen and a joiner to the connect screen. If the network cannot be set up again, the
// mode stays until the notice is closed, and HandleDialogClosing then goes to the menu.
void CDDModeMultiSetup::Leave()
{
    if (m_bCursorPushed && g_pRenderer)
        g_pRenderer->PopCursor();
    m_bCursorPushed = false;
    m_bAcceptingPlayers = false;
    if (GAME_ReinitDirectPlay() != 0)
    {
        m_bReinitFailed = true;
        multiscreen::OpenNotice(this, NOTICE_POS, TEXT_REINIT_FAILED, CPt2i(50, 50));
        return;
    }
    SignalModeChange(m_bAborting ? MODE_MENU : IsHost() ? MODE_MULTI_CREATE : MODE_MULTI_CONNECT);
}

void CDDModeMultiSetup::Fail(int textIndex)
{
    // Set first, so that further mouse or key messages do not open the notice again; closing it
    // leads to the main menu.
    m_bFailureShown = true;
    if (m_bCursorPushed && g_pRenderer)
        g_pRenderer->PopCursor();
    m_bCursorPushed = false;
    GAME_ReinitDirectPlay();
    multiscreen::OpenNotice(this, NOTICE_POS, textIndex, CPt2i(50, 50));
}

void CDDModeMultiSetup::OnButton(int id)
{
    // Handled before the lock is tested, so that a joiner still waiting for his place, or a player
    // during the start, can get out.
    if (id == LEAVE_ID)
    {
        Leave();
        return;
    }
    if (ControlsLocked())
        return;
    const int slot = GetLocalSlot();
    // A ready player gets past this chain with the ready and start buttons alone; the other ids
    // return before the generals or the arrows are reached.
    const bool ready = IsLocalReady();
    if (id == READY_ID)
        PressReady();
    else if (id == START_ID)
        PressStart();
    else if (ready)
        return;
    else if (id == RECRUIT_ID)
        RecruitGeneral();
    else if (id == REFILL_ID)
        RefillGenerals();
    else if (id == DISBAND_ID)
        DisbandGenerals();
    for (int s = 0; s < LOBBY_SLOT_COUNT; ++s)
    {
        const CLobbyPlaces::SEntry* pEntry = m_Places.Find(s);
        // The kind of entry decides which list is sent after a change of side or colour.
        const bool computer = pEntry && !pEntry->bHuman;
        if (id == KindLeftId(s) || id == KindRightId(s))
        {
            if (IsHost() && m_Places.CycleKind(s, id == KindLeftId(s) ? -1 : 1))
            {
                // A step can turn a computer place into a closed one or the reverse, so both lists
                // are sent.
                SendPlaces(NETMSG_COMPUTER_ENTRIES);
                SendPlaces(NETMSG_CLOSED_PLACES);
            }
        }
        else if (id == SideLeftId(s) || id == SideRightId(s))
        {
            if (m_Places.SwitchSide(s))
                SendPlaces(computer ? NETMSG_COMPUTER_ENTRIES : NETMSG_HUMAN_ENTRIES);
        }
        else if (id == ColourLeftId(s) || id == ColourRightId(s))
        {
            if (m_Places.StepColour(s, id == ColourLeftId(s) ? -1 : 1))
                SendPlaces(computer ? NETMSG_COMPUTER_ENTRIES : NETMSG_HUMAN_ENTRIES);
        }
    }
    (void)slot;
    // Opening or closing a place changes whether another player fits in, so the flag is updated at
    // once and not just in the next frame.
    m_bAcceptingPlayers = IsHost() && m_Places.AcceptsNewPlayer(m_pExchange && m_pExchange->IsStarting());
    RefreshRows();
}

LRESULT CDDModeMultiSetup::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pScene)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // Init merely sets the failure flags; the first mouse or key message opens the notice and is
    // not handled further.
    if ((m_bHostFailed || m_bJoinFailed) && !m_bFailureShown &&
        (message == WM_LBUTTONDOWN || message == WM_KEYDOWN || message == WM_CHAR || message == WM_MOUSEMOVE))
    {
        Fail(m_bHostFailed ? TEXT_HOST_FAILED : TEXT_JOIN_FAILED);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    const CPt2i point = multiscreen::PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
        // A click takes the caret away, and a click on the chat box brings it back. Typing does
        // not depend on it, since WM_CHAR goes to the chat entry in either case.
        m_Caret.Stop();
        if (CDDSprite* under = m_pScene->GetSpriteAtPoint(point, true); under && under->GetID() == CHAT_BOX_ID)
            m_Caret.Start(m_pScene->GetTextBlock(CHAT_ENTRY_ID), GetTickCount());
        m_pButtons->OnButtonDown(point);
        break;
    case WM_LBUTTONUP:
        if (CDDSprite* pressed = m_pButtons->OnButtonUp(point))
            OnButton(pressed->GetID());
        break;
    case WM_CHAR:
        // The low byte alone is used, so the typed characters lie between 0 and 255.
        if (!ControlsLocked())
            OnCharacter(static_cast<char16_t>(wParam & 0xFF));
        break;
    case WM_MOUSEMOVE:
        ShowDivisionIcons(point);
        break;
    case WM_RBUTTONDOWN:
        if (!ControlsLocked())
            OpenPersonCard(GeneralAt(point));
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The card's closing is where a recruit is settled. A notice leads to the menu just after a failed
// host, join or network reset; others, such as a refused start, simply close and the lobby goes
// on.
int CDDModeMultiSetup::HandleDialogClosing(CDDDialog* dialog)
{
    if (dialog && dialog->GetTypeId() == DDDLG_TYPE_PERSONNEL_INFO)
    {
        ClosePersonCard(dialog);
        return 0;
    }
    if (dialog && dialog->GetTypeId() == DDDLG_TYPE_NOTICE && (m_bHostFailed || m_bJoinFailed || m_bReinitFailed))
        SignalModeChange(MODE_MENU);
    return 0;
}

// ---- the hand-over

CBattleSetup* CDDModeMultiSetup::BuildBattleSetup()
{
    // The computer places' armies, within the game's budget.
    for (const CLobbyPlaces::SEntry& computer : m_Places.GetComputers())
    {
        const int s = computer.values.nSlot;
        if (!LOBBY_IsSlot(s))
            continue;
        // Emptied first, so the place holds one generated army and not the remains of an earlier
        // one.
        m_ComputerGenerals[s].Clear(true);
        CUSTOM_GenerateArmy(m_ComputerGenerals[s], computer.values.nCivilisation, s,
                            m_Session.m_GameInfo.m_nArmyBudget, LOBBY_MAX_GENERALS, PERSON_DATA_FOLDER, nullptr);
    }
    // Every place's generals in one person file, through the safe save.
    std::array<int32_t, LOBBY_SLOT_COUNT> commanders{-1, -1};
    CPersonList all;
    const int localSlot = GetLocalSlot();
    for (int s = 0; s < LOBBY_SLOT_COUNT; ++s)
    {
        // The local place uses the player's own generals, a computer place the army just
        // generated, and another place what the exchange has received. A place without a list is
        // skipped and keeps commander -1.
        const CPersonList* list = s == localSlot               ? &m_LocalGenerals
                                  : m_ComputerGenerals[s].GetCount() ? &m_ComputerGenerals[s]
                                  : m_pExchange                   ? m_pExchange->GetGenerals(s)
                                                                  : nullptr;
        if (!list)
            continue;
        commanders[static_cast<size_t>(s)] = LOBBY_GetCommanderId(*list);
        for (int i = 1; i <= list->GetCount(); ++i)
            all.InsertSortedById(list->GetAt(i));
    }
    CMyFile file;
    bool written = FILE_OpenById(file, LOBBY_PERSON_FILE_ID, "swb");
    written = written && all.Write(file);
    // Close stands first in the expression so that it runs even when opening or writing has
    // failed; the other order would skip it.
    written = file.Close() && written;
    // The merged list merely borrows the generals. Deleting them here would leave the local,
    // computer and received lists with dangling pointers.
    all.Clear(false);
    if (!written)
        WLIB_Log(100, "CDDModeMultiSetup: the person list \"%s\" cannot be written\n", FILE_GetFileName(LOBBY_PERSON_FILE_ID));

    auto* setup = new CBattleSetup();
    std::vector<SLobbyHandOverPlace> places = m_Places.GetHandOverPlaces(commanders);
    SLobbyGameSettings settings;
    settings.nDeploymentToggle = m_Session.m_GameInfo.m_nDeploymentToggle;
    settings.nWeather = m_Session.m_GameInfo.m_nGameSetting;
    settings.strTerrainName = m_Session.m_GameInfo.m_strTerrainName;
    LOBBY_FillBattleSetup(*setup, places, settings);

    // The session carries the places, as entries, into the deployment and the battle.
    CMultiSession session;
    // The entries are added to a copy, so m_Session keeps the form in which it reached the lobby.
    session.CopyFrom(m_Session);
    session.m_nLocalSlot = localSlot;
    for (const SLobbyHandOverPlace& place : places)
    {
        const CLobbyPlaces::SEntry* pEntry = m_Places.Find(place.nSlot);
        if (!pEntry)
            continue;
        auto* entry = new CMultiPlayerInfo();
        // Computers have no network player, which the id -1 says.
        entry->m_nPlayerId = pEntry->bHuman ? static_cast<int32_t>(pEntry->nPlayerId) : -1;
        entry->m_nCivilization = pEntry->values.nCivilisation;
        entry->m_nSide = pEntry->values.nSide;
        entry->m_nColor = pEntry->values.nColour;
        entry->m_bReady = pEntry->values.bReady ? 1 : 0;
        entry->m_nSlot = pEntry->values.nSlot;
        entry->m_nArmyIndex = place.nArmyIndex;
        if (pEntry->bHuman)
        {
            // The battle's lockstep knows the players by their names and the host by its flag.
            entry->m_pDescription = std::make_unique<SMultiPlayerDescription>();
            entry->m_pDescription->strName = NameOf(pEntry->nPlayerId);
            // If no host event has been seen, m_nHostPlayer is still 0; the local player then
            // counts as the host when this machine has that role.
            const bool host = pEntry->nPlayerId == m_nHostPlayer || (m_nHostPlayer == 0 && pEntry->nPlayerId == m_nLocalPlayer && IsHost());
            entry->m_pDescription->dwPlayerFlags =
                (host ? DPNPLAYER_HOST : 0) | (pEntry->nPlayerId == m_nLocalPlayer ? DPNPLAYER_LOCAL : 0);
        }
        (pEntry->bHuman ? session.m_HumanEntries : session.m_ComputerEntries).InsertSorted(entry);
    }
    for (int32_t closed : m_Places.GetClosedPlaces())
        session.m_ClosedPlaces.PushBack(closed);
    setup->m_Session.CopyFrom(session);
    // The entries now belong to the battle chain; this copy lets go of them.
    session.m_HumanEntries.Clear(false);
    session.m_ComputerEntries.Clear(false);
    return setup;
}

// Puts the payload for the following mode in place before the base class requests the change. The
// battle gets the setup, the create screen gets a host record with the player's name, and other
// modes find the payload unchanged.
void CDDModeMultiSetup::SignalModeChange(int modeId)
{
    if (modeId == MODE_TCTC && !m_bSetupBuilt)
    {
        // Set before building, so that a second request for the same mode neither builds the setup
        // again nor deletes the one already handed over.
        m_bSetupBuilt = true;
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = BuildBattleSetup();
    }
    else if (modeId == MODE_MULTI_CREATE)
    {
        auto* host = new CMultiHostInfo();
        GAME_CopyFixedText(host->m_szPlayerName, m_Session.m_szPlayerName.data(), CMultiSession::PLAYER_NAME_CHARS);
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = host;
    }
    CDDMode::SignalModeChange(modeId);
}
