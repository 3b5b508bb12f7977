/*
 * Carries what the game's screens have in common: dialogs, video clips, tooltips, frame recording
 * and the list of network hosts found. Action advances the screen, while RouteMessage and
 * HandleDirectPlayEntry take in window and network messages; each passes through CallWithStreams
 * to a Run method. A window message that is not used up on the way goes to the open dialog and
 * reaches HandleMessage of the screen if the dialog lets it pass. A dialog is shared with the
 * scene, and m_bSceneHoldsDialog tells which of the two deletes it when the screen ends. Changing
 * the screen is merely requested, in the record m_pPrevModeData and a flag.
 */
#include "shell/DDMode.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/Profiler.h"
#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "platform/dpnet.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgOptions.h"
#include "shell/DPlayManager.h"
#include "shell/ModeIds.h"
#include "shell/MultiSession.h"
#include "shell/MultiplayerGameInfo.h"
#include "shell/OptionsInfo.h"
#include "shell/SoundX.h"
#include "shell/VideoClip.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace
{
uint64_t RealFreeSpace()
{
    std::error_code ec;
    const std::filesystem::space_info info = std::filesystem::space(".", ec);
    return ec ? UINT64_MAX : info.available; // a disk that cannot be asked is not a reason to stop
}

CDDMode::FreeSpaceProbe g_FreeSpaceProbe = RealFreeSpace;
} // namespace

// Null puts the real disk query back, so the pointer can be called without a check.
void CDDMode::SetFreeSpaceProbe(FreeSpaceProbe probe)
{
    g_FreeSpaceProbe = probe ? probe : RealFreeSpace;
}

CDDMode::CDDMode()
{
    m_pPrevModeData = new CPrevModeData();
    InitializeCriticalSection(&m_csFoundHosts);
    m_nSavedColourDepth = g_pRenderer ? g_pRenderer->GetBPP() : 0;
}

CDDMode::~CDDMode()
{
    // A recording belongs to its screen: leaving the screen ends it, said as any other end.
    SetRecordingScreenshots(false, "the screen it recorded was closed");
    ClearFoundHosts();
    // ClearFoundHosts enters this section, so it can go only after the list has been emptied.
    DeleteCriticalSection(&m_csFoundHosts);
    // A dialog still open that the scene holds goes with the scene. A dialog opened while the mode had
    // no scene belongs to the mode alone.
    ReleaseScene();
    // ReleaseScene has already set the pointer to null if the scene held the dialog; deleting it
    // here as well would free it twice.
    if (m_pCurrentDialog && !m_bSceneHoldsDialog)
        delete m_pCurrentDialog;
    m_pCurrentDialog = nullptr;
    m_bSceneHoldsDialog = false;
    delete m_pVideoClip;
    m_pVideoClip = nullptr;
    // The transfer record is not deleted here: it goes on to the next mode.
}

// Deletes the scene and forgets the dialog that went with it, so that neither CloseDialog nor the
// destructor touches freed memory. A dialog opened without a scene stays open.
void CDDMode::ReleaseScene()
{
    delete m_pScene;
    m_pScene = nullptr;
    if (m_bSceneHoldsDialog)
    {
        // The scene took its dialog along.
        m_pCurrentDialog = nullptr;
        m_bSceneHoldsDialog = false;
    }
}

HRESULT CDDMode::HandleDirectPlayMessage(void*, DWORD, void*)
{
    return S_OK;
}

void CDDMode::PrepareForRendering()
{
    if (m_pScene)
        m_pScene->PrepareForRendering();
}

// Nothing is switched here; the wish is left in the record and the flag. A second call before the
// switch replaces the first. The record must still be in place, so this cannot follow
// TakePrevModeData or DeletePrevModeData.
void CDDMode::SignalModeChange(int modeId)
{
    m_pPrevModeData->m_nNextModeId = modeId;
    m_bChangeRequested = true;
}

HRESULT CDDMode::Render()
{
    return g_pRenderer->Render(m_pScene);
}

int CDDMode::HandleDialogClosing(CDDDialog*)
{
    return 0;
}

// Keeps three places in step: the record for the next mode, this mode's own id and the global id.
// It needs the record, which the assertion checks.
void CDDMode::SetModeId(int id)
{
    WLIB_HARD_ASSERT(m_pPrevModeData != nullptr);
    m_pPrevModeData->m_nOwnerModeId = id;
    m_nModeId = id;
    g_nCurrentModeId = id;
}

const char* CDDMode::GetModeName(int id)
{
    switch (id)
    {
    case MODE_INTRO: return "intro";
    case MODE_BATTLE: return "bttl";
    case MODE_BATTLE3D: return "bttl3D";
    case MODE_TCTC: return "tctc";
    case MODE_WORLD: return "wrld";
    case MODE_AFBT: return "afbt";
    case MODE_CLOAD: return "cload";
    case MODE_DUAL: return "dual";
    case MODE_CREDITS: return "credits";
    case MODE_SMENU: return "smenu";
    case MODE_CMENU: return "cmenu";
    case MODE_DMENU: return "dmenu";
    case MODE_MENU: return "menu";
    case MODE_CMPGNEND: return "cmpgnend";
    case MODE_MULTI_CONNECT: return "mconn";
    case MODE_MULTI_CREATE: return "mcreategame";
    default: return "UnknownMode";
    }
}

const char* CDDMode::GetModeName() const
{
    return GetModeName(m_nModeId);
}

// Hands the record over to the caller, who must delete it or pass it on. After this SetModeId and
// SignalModeChange have nothing to write to.
CPrevModeData* CDDMode::TakePrevModeData()
{
    CPrevModeData* record = m_pPrevModeData;
    m_pPrevModeData = nullptr;
    return record;
}

void CDDMode::DeletePrevModeData()
{
    delete m_pPrevModeData;
    m_pPrevModeData = nullptr;
}

HRESULT CDDMode::Action()
{
    return CallWithStreams([this] { return RunAction(); });
}

LRESULT CDDMode::RouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWithStreams([&] { return RunRouteMessage(hwnd, message, wParam, lParam); });
}

HRESULT CDDMode::HandleDirectPlayEntry(void* userContext, DWORD messageType, void* message)
{
    return CallWithStreams([&] { return RunDirectPlayEntry(userContext, messageType, message); });
}

// The order matters: a finished clip and an answered quit question are cleared away first, then
// the dialog runs, and only if it does not hold up the screen follow notice, sound, recording,
// tooltips and the screen's own step. While a modal dialog stays open, none of these later steps
// runs.
HRESULT CDDMode::RunAction()
{
    WLIB_Log(25, "Entering CDDMode::Action()\n");

    if (m_pVideoClip)
    {
        // The position first: polling it may shorten the length of a clip whose data ends early.
        const int32_t position = m_pVideoClip->GetPosition();
        if (position >= m_pVideoClip->GetLength())
            StopVideo();
    }

    ResolveQuitQuestionOverDialog();
    RefreshHover();
    if (m_pCurrentDialog)
    {
        HRESULT r = m_pCurrentDialog->Action();
        // Closing may call a handler that opens the next dialog, so m_pCurrentDialog is read
        // afresh below instead of being kept from before.
        if (m_pCurrentDialog->IsCloseRequested())
            CloseDialog();
        // The second refresh catches a dialog that was opened or closed by the lines above.
        RefreshHover();
        bool stillModal = m_pCurrentDialog && m_pCurrentDialog->IsModal();
        if (stillModal || m_bChangeRequested)
            return r;
    }

    // The notice is not taken while a dialog is open, a change is pending or the screen cannot
    // show it, so it waits for a later pass.
    if (!m_pCurrentDialog && !m_bChangeRequested && GAME_HasPlayerNotice() && CanShowPlayerNotice())
        ShowPlayerNotice();

    if (g_pSoundX)
        g_pSoundX->Update();

    // The limits are tested before the next picture is written, and the first one that applies
    // gives the reason. The unsigned time difference stays right when GetTickCount wraps: a start
    // at 0xFFFFFFF0 and a present of 0x10 give 32 ms.
    if (m_bRecordingScreenshots && g_FreeSpaceProbe() < RECORDING_MIN_FREE_BYTES)
        SetRecordingScreenshots(false, "less than 1 GB free on the disk");
    else if (m_bRecordingScreenshots && m_nRecordedPictures >= RECORDING_MAX_PICTURES)
        SetRecordingScreenshots(false, "the limit of pictures in one recording");
    else if (m_bRecordingScreenshots &&
             static_cast<DWORD>(GetTickCount() - m_dwRecordingStart) >= RECORDING_MAX_MS)
        SetRecordingScreenshots(false, "the limit of ten minutes in one recording");
    // Asked again, because the checks above may just have ended the recording.
    if (m_bRecordingScreenshots && g_pRenderer)
    {
        char path[260];
        std::snprintf(path, sizeof path, "screenshots\\screen_%s-frame%d.bmp", GetModeName(), m_nScreenshotCounter);
        g_pRenderer->SaveScreenImage(path);
        // A new recording resets m_nRecordedPictures but not this counter, so a second recording
        // on the same screen goes on with new file names instead of overwriting the first.
        ++m_nScreenshotCounter;
        ++m_nRecordedPictures;
    }

    if (m_pScene)
        UpdateTooltips();

    return SpecificAction();
}

// Asking for the present state does nothing, so the destructor can call this without a recording
// and no message appears. A null reason means that the player stopped it; a text is reported and
// also logged.
void CDDMode::SetRecordingScreenshots(bool bOn, const char* pszStopReason)
{
    if (bOn == m_bRecordingScreenshots)
        return;
    m_bRecordingScreenshots = bOn;
    // The mark on the screen that says so; drawn over the frame, never into the recorded pictures.
    if (g_pRenderer)
        g_pRenderer->SetRecordingMark(bOn);
    if (bOn)
    {
        m_nRecordedPictures = 0;
        m_dwRecordingStart = GetTickCount();
        std::fprintf(stderr,
                     "vellgard: recording every frame into screenshots/ of the game folder (R stops it; it stops "
                     "by itself after %d pictures or ten minutes)\n",
                     RECORDING_MAX_PICTURES);
        WLIB_Log(75, "Frame recording started into screenshots\n");
    }
    else if (pszStopReason != nullptr)
    {
        std::fprintf(stderr, "vellgard: frame recording stopped after %d pictures: %s\n", m_nRecordedPictures,
                     pszStopReason);
        WLIB_Log(100, "Frame recording stopped: %s\n", pszStopReason);
    }
    else
        std::fprintf(stderr, "vellgard: frame recording stopped after %d pictures\n", m_nRecordedPictures);
    std::fflush(stderr);
}

bool CDDMode::HoldsCampaign()
{
    CWorldModeServices* world = GetWorldModeServices();
    return world && world->GetCampaign();
}

// The question can be in two places: as a child over another dialog, or as the current dialog
// itself, known by its tag.
bool CDDMode::IsQuitQuestionOpen() const
{
    if (m_pQuitQuestionOverDialog)
        return true;
    const auto* confirm = dynamic_cast<const CDDDlgConfirm*>(m_pCurrentDialog);
    return confirm && confirm->GetSpareValue() == QUIT_QUESTION_TAG;
}

// Returns true when it has put up the question and false when one is already open. The answer
// arrives later: through CloseDialog if the question is the current dialog, through
// ResolveQuitQuestionOverDialog if it lies over another.
bool CDDMode::AskBeforeClosing()
{
    if (IsQuitQuestionOpen())
        return false;
    const int index = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(QUIT_QUESTION_KEY) : -1;
    auto* question = new CDDDlgConfirm(
        CPt2i(CDDDlgOptions::QUESTION_X, CDDDlgOptions::QUESTION_Y), FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
        FILE_GetFileName(FILEID_OK_BUTTON_SMALL), FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL),
        CPt2i(CDDDlgOptions::QUESTION_MESSAGE_X, CDDDlgOptions::QUESTION_MESSAGE_Y),
        CPt2i(CDDDlgOptions::QUESTION_OK_X, CDDDlgOptions::QUESTION_BUTTONS_Y),
        CPt2i(CDDDlgOptions::QUESTION_CANCEL_X, CDDDlgOptions::QUESTION_BUTTONS_Y), index, -1, -1, -1, -1);
    // The tag sets this question apart from other confirm dialogs, which go to
    // HandleDialogClosing.
    question->SetSpareValue(QUIT_QUESTION_TAG);
    if (!m_pCurrentDialog)
    {
        NewDialog(question);
        return true;
    }
    // Over the innermost open dialog, which keeps its state under the question.
    CDDDialog* innermost = m_pCurrentDialog;
    while (innermost->GetChild())
        innermost = innermost->GetChild();
    delete innermost->SetChild(question);
    m_pQuitQuestionOverDialog = question;
    m_bHoverStale = true;
    return true;
}

// Removes an answered quit question from above its dialog and leaves that dialog open. It runs
// after each message given to a dialog and at the start of each action, and does nothing until the
// question asks to close.
void CDDMode::ResolveQuitQuestionOverDialog()
{
    if (!m_pQuitQuestionOverDialog || !m_pQuitQuestionOverDialog->IsCloseRequested())
        return;
    for (CDDDialog* parent = m_pCurrentDialog; parent; parent = parent->GetChild())
    {
        if (parent->GetChild() != m_pQuitQuestionOverDialog)
            continue;
        // The question is unlinked before it is deleted; otherwise the parent would keep a pointer
        // to freed memory.
        parent->SetChild(nullptr);
        auto* question = static_cast<CDDDlgConfirm*>(m_pQuitQuestionOverDialog);
        m_pQuitQuestionOverDialog = nullptr;
        // The answer is copied out because the question is gone by the time it is used.
        const bool quit = question->m_bConfirmed;
        if (g_pRenderer)
            g_pRenderer->ReleaseTextures(question);
        delete question;
        m_bHoverStale = true;
        if (quit)
        {
            // From here on RunDirectPlayEntry keeps network messages from the screen that is being
            // left.
            m_bIgnoreNetwork = true;
            SignalModeChange(MODE_QUIT);
        }
        return;
    }
    m_pQuitQuestionOverDialog = nullptr; // no longer in the chain
}

// Repeats the last mouse position as a WM_MOUSEMOVE after a dialog has opened or closed, so that
// the hover state fits what now lies under a mouse that has not moved. It waits until a first
// position is known.
void CDDMode::RefreshHover()
{
    if (!m_bHoverStale || !m_bMouseKnown || m_bChangeRequested)
        return;
    // Cleared before the message is sent: if handling it opens or closes a dialog, the flag is set
    // again and must not be lost.
    m_bHoverStale = false;
    // Packed as Windows does it, y in the high half: x 300 and y 200 give 0x00C8012C.
    const LPARAM position = static_cast<LPARAM>((static_cast<uint32_t>(m_nMouseY & 0xFFFF) << 16) |
                                                static_cast<uint32_t>(m_nMouseX & 0xFFFF));
    RouteMessage(g_pRenderer ? g_pRenderer->GetWindow() : nullptr, WM_MOUSEMOVE, 0, position);
}

bool CDDMode::CanShowPlayerNotice() const
{
    // The opening clip and the intro pass on at a click or a key: the notice waits for the next screen.
    return m_pScene && !m_pVideoClip && m_nModeId != MODE_OPENING_VIDEO && m_nModeId != MODE_INTRO;
}

void CDDMode::ShowPlayerNotice()
{
    const std::u16string text = GAME_TakePlayerNotice();
    if (text.empty())
        return;
    auto* notice = new CDDDlgNotice(CPt2i(PLAYER_NOTICE_X, PLAYER_NOTICE_Y), text.c_str(),
                                    FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
                                    CPt2i(PLAYER_NOTICE_TEXT_X, PLAYER_NOTICE_TEXT_Y), true);
    notice->SetTag(PLAYER_NOTICE_TAG);
    notice->m_bCloseOnKey = true;
    NewDialog(notice);
}

bool CDDMode::IsToolTipObstacle(const CDDSprite& sprite) const
{
    return DD_IsToolTipObstacle(sprite);
}

// Works in two steps: first it settles which tooltip belongs to the sprite under the mouse, then
// it shows that tooltip once the mouse has rested long enough. The scene's current tooltip is the
// state carried from one call to the next.
void CDDMode::UpdateTooltips()
{
    if (!m_pScene)
        return;
    const CPt2i mouse(m_nMouseX, m_nMouseY);
    CDDSprite* sprite = m_pScene->GetSpriteAtPoint(mouse, false);
    CDDSprite* shown = m_pScene->GetToolTip();
    if (sprite != m_pTooltipClicked)
        m_pTooltipClicked = nullptr;
    else if (sprite)
    {
        // Clicked: no tooltip until the mouse has left it.
        if (shown)
            shown->Show(false);
        m_pScene->SetToolTip(nullptr);
        return;
    }
    if (sprite)
    {
        CDDSprite* toolTip = sprite->GetToolTip();
        // Remembers a sprite only if it has a tooltip, since the placing below uses it as the
        // thing described.
        if (sprite != m_pHoveredSprite)
            m_pHoveredSprite = toolTip ? sprite : nullptr;
        // A different tooltip starts the delay anew and must be placed again; the same one keeps
        // its start time.
        if (toolTip != shown)
        {
            if (shown)
                shown->Show(false);
            if (sprite->IsToolTipEnabled())
            {
                m_pScene->SetToolTip(toolTip);
                m_dwHoverStart = GetTickCount();
                m_bTooltipPlaced = false;
            }
            else
            {
                m_pScene->SetToolTip(nullptr);
            }
        }
        else if (toolTip && !sprite->IsToolTipEnabled())
        {
            // The tooltip was switched off while the mouse stayed on the sprite, so it has to be
            // taken down here.
            toolTip->Show(false);
            m_pScene->SetToolTip(nullptr);
        }
    }
    else
    {
        if (shown)
            shown->Show(false);
        m_pScene->SetToolTip(nullptr);
        m_pHoveredSprite = nullptr;
    }

    // Read again, because the branches above may have set another tooltip or none.
    shown = m_pScene->GetToolTip();
    if (shown && static_cast<DWORD>(GetTickCount() - m_dwHoverStart) >= DDDLG_TOOLTIP_DELAY)
    {
        // Placed once per hover, so the box stays still while the mouse moves within the sprite
        // and the other sprites need not be gathered on each call.
        if (!m_bTooltipPlaced)
        {
            // The box stays clear of the sprite it describes; a world object of a scrolling scene
            // (its rectangle in field units) is represented by the mouse point.
            const bool onScreen = m_pHoveredSprite && (m_pHoveredSprite->m_dwFlags & DDRO_WORLD) == 0;
            const CRect described =
                onScreen ? m_pHoveredSprite->GetRect() : CRect(mouse.x, mouse.y, mouse.x, mouse.y);
            // The box leaves the other buttons of the screen readable (world objects scroll under it).
            std::vector<CRect> others;
            for (const auto& entry : m_pScene->GetSpriteMap())
            {
                const CDDSprite* other = entry.second;
                if (other != m_pHoveredSprite && !other->IsHidden() && (other->m_dwFlags & DDRO_WORLD) == 0 &&
                    IsToolTipObstacle(*other))
                    others.push_back(other->GetRect());
            }
            const CPt2i pos =
                DD_PlaceToolTip(mouse, shown->GetWidth(), shown->GetHeight(), described, others);
            shown->SetPos(pos.x, pos.y, false);
            m_bTooltipPlaced = true;
        }
        shown->Show(true);
    }
}

// The mode looks at a message first, then the open dialog, then HandleMessage of the screen. A
// break in the switch lets the message travel on; a return there ends it.
LRESULT CDDMode::RunRouteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "Entering CDDMode::HandleMessage\n");

    // Characters typed into a text entry (a save name, a player's name) are never hot keys.
    const bool typing = m_pCurrentDialog && m_pCurrentDialog->IsTakingText();
    // Bit 0 of GetAsyncKeyState tells of an earlier press, not of the present state, so it is
    // masked out and a Ctrl key that is held down counts.
    if (!typing && (GetAsyncKeyState(VK_CONTROL) & ~1) != 0)
    {
        BYTE key = LOBYTE(wParam);
        if (key == 't' || key == 'T')
            PROFILER_Dump("timerdata.txt");
    }

    switch (message)
    {
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
        {
            // In this mode Escape has more steps: without options it leads to the menu, and an
            // open selection is cancelled before the options are thought of.
            if (m_nModeId == MODE_BATTLE3D)
            {
                if (!m_bOptionsAllowed)
                {
                    SignalModeChange(MODE_MENU);
                    break;
                }
                bool cancelled = false;
                for (int which = 0; which < 3 && !cancelled; ++which)
                {
                    // One press cancels one selection, the lowest first: with 1 and 2 open, this
                    // press cancels 1 and leaves 2 for the next.
                    if (IsPendingSelectionOpen(which))
                    {
                        CancelPendingSelection(which);
                        cancelled = true;
                    }
                }
                if (cancelled)
                    return 0;
            }
            // A running clip takes Escape before the options dialog does, whether or not the clip
            // can be skipped by a click.
            if (m_pVideoClip)
                StopVideo();
            else if (!m_bEscOptionsLock && m_bOptionsAllowed && !m_pCurrentDialog && m_nModeId != MODE_EXIT)
                NewOptionsDialog();
        }
        break;
    case WM_MOUSEMOVE:
        // Kept for UpdateTooltips and RefreshHover, which run outside any mouse message.
        m_nMouseX = LOWORD(static_cast<uintptr_t>(lParam));
        m_nMouseY = HIWORD(static_cast<uintptr_t>(lParam));
        m_bMouseKnown = true;
        break;
    case WM_SETCURSOR:
        if (g_pRenderer)
        {
            ::SetCursor(LoadCursorA(nullptr, g_pRenderer->GetCurrentCursor()));
            // TRUE tells Windows that the cursor is set; otherwise the default handling could
            // replace it with the window class's cursor.
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        if (m_pVideoClip && m_bVideoSkippable)
            StopVideo();
        // A left click goes on to put the tooltip away just as a right click does.
        [[fallthrough]];
    case WM_RBUTTONDOWN:
        // A click on the scene puts its tooltip away until the mouse leaves what was clicked.
        if (m_pScene && !m_pCurrentDialog)
        {
            const CPt2i at(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
            // UpdateTooltips holds back the tooltip as long as the mouse is over this sprite and
            // forgets it once another sprite, or none, is under the mouse.
            m_pTooltipClicked = m_pScene->GetSpriteAtPoint(at, false);
            if (CDDSprite* shown = m_pScene->GetToolTip())
                shown->Show(false);
            m_pScene->SetToolTip(nullptr);
        }
        break;
    case WM_CHAR:
        if (!typing && IsRecorderKey(wParam))
            SetRecordingScreenshots(!m_bRecordingScreenshots, nullptr);
        break;
    case WM_PAINT:
        if (m_pVideoClip && g_pRenderer)
            g_pRenderer->ShowLoading(false);
        break;
    default:
        break;
    }

    if (m_pCurrentDialog)
    {
        bool passOn = true;
        LRESULT result = m_pCurrentDialog->RouteMessage(hwnd, message, wParam, lParam, &passOn);
        // The message may have answered the quit question. A close request of the dialog itself is
        // not served here but in the next RunAction.
        ResolveQuitQuestionOverDialog();
        if (!passOn)
            return result;
    }
    return HandleMessage(hwnd, message, wParam, lParam);
}

// Host queries and answers are dealt with before the test that drops messages, so they are served
// even when a mode change is pending. Other messages reach the screen only while it still listens.
HRESULT CDDMode::RunDirectPlayEntry(void* userContext, DWORD messageType, void* message)
{
    if (messageType == DPN_MSGID_ENUM_HOSTS_QUERY)
    {
        // Only an open lobby answers host enumerations.
        return AnswersHostEnumeration() ? S_OK : E_FAIL;
    }
    if (messageType == DPN_MSGID_ENUM_HOSTS_RESPONSE)
        AddFoundHost(static_cast<const DPNMSG_ENUM_HOSTS_RESPONSE*>(message));

    if (m_bIgnoreNetwork || g_bReleasing || m_bChangeRequested)
        return S_OK;
    return HandleDirectPlayMessage(userContext, messageType, message);
}

// Takes over the dialog, which CloseDialog deletes later. Null merely closes the present one.
void CDDMode::NewDialog(CDDDialog* dialog)
{
    WLIB_Log(25, "Entering CDDMode::NewDialog\n");
    if (dialog && dialog == m_pCurrentDialog)
        return; // already the current dialog: closing it first would delete it
    // A dialog still open is closed and handed to its handler first (restoring the cursor it pushed);
    // then the arrow is pushed for the new dialog and stays until that dialog closes.
    CloseDialog();
    if (!dialog)
        return;
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_ARROW);
    m_pCurrentDialog = dialog;
    m_bDialogOpen = true;
    m_bHoverStale = true;
    // Remembers who owns the dialog: with a scene it dies with the scene, without one the
    // destructor must delete it.
    m_bSceneHoldsDialog = m_pScene != nullptr;
    if (m_pScene)
        m_pScene->SetDialog(dialog);
}

// Closes the current dialog in a fixed order: cursor and textures, the scene's hold, the members,
// then the handler, and the deletion last.
void CDDMode::CloseDialog()
{
    if (!m_pCurrentDialog)
        return;
    if (g_pRenderer)
        g_pRenderer->PopCursor();
    CDDDialog* dialog = m_pCurrentDialog;
    if (g_pRenderer)
        g_pRenderer->ReleaseTextures(dialog);
    // The scene must let go first, because the dialog is deleted at the end of this method.
    if (m_pScene && m_pScene->GetDialog() == dialog)
        m_pScene->ClearDialog();
    // Cleared before the handler runs: if it calls NewDialog, the CloseDialog inside finds nothing
    // open and does not delete this dialog a second time.
    m_pCurrentDialog = nullptr;
    m_bDialogOpen = false;
    ++m_nClosedDialogs;
    m_bSceneHoldsDialog = false;
    m_bHoverStale = true;
    m_pQuitQuestionOverDialog = nullptr; // a question over the dialog goes with it
    // The handler reads the results (and may open the next dialog) before the dialog is deleted.
    auto* confirm = dialog->GetTypeId() == DDDLG_TYPE_CONFIRM ? dynamic_cast<CDDDlgConfirm*>(dialog) : nullptr;
    // Options and the quit question are handled here for all screens; the rest go to the screen's
    // own handler. The type id is compared too, so a dialog derived from the confirm dialog that
    // carries another id also goes there.
    if (dialog->GetTypeId() == DDDLG_TYPE_OPTIONS)
        HandleOptionsDialogClosing(dialog);
    else if (confirm && confirm->GetSpareValue() == QUIT_QUESTION_TAG)
    {
        // The question before the window closes: yes ends the game.
        if (confirm->m_bConfirmed)
        {
            m_bIgnoreNetwork = true;
            SignalModeChange(MODE_QUIT);
        }
    }
    else
        HandleDialogClosing(dialog);
    delete dialog;
}

CDDDialog* CDDMode::CreateOptionsDialog(bool inWorldMap, bool savedCampaignFound)
{
    auto* options =
        new CDDDlgOptions(CPt2i(0, 0), inWorldMap, savedCampaignFound, inWorldMap ? GetWorldModeServices() : nullptr);
    // In the main menu "main menu" would lead nowhere.
    if (m_nModeId == MODE_MENU)
        options->HideMainMenuButton();
    // Without a campaign that is saved no save is involved: a battle ends unfinished, elsewhere nothing
    // is lost.
    else if (!HoldsSavableCampaign())
        options->SetMainMenuQuestion(m_nModeId == MODE_BATTLE3D || m_nModeId == MODE_TCTC
                                         ? CDDDlgOptions::LEAVE_BATTLE_QUESTION_KEY
                                         : CDDDlgOptions::PLAIN_MAIN_MENU_QUESTION_KEY);
    return options;
}

// A dialog of another type, or null, gives false.
bool CDDMode::OptionsDialogWantsMainMenu(CDDDialog* optionsDialog)
{
    auto* options = dynamic_cast<CDDDlgOptions*>(optionsDialog);
    return options && options->m_bGoToMainMenu;
}

void CDDMode::NewOptionsDialog()
{
    // NewDialog pushes the arrow a second time. CloseDialog pops one of the two and
    // HandleOptionsDialogClosing the other, so the pushes stay balanced.
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_ARROW);
    // The main menu tells the options dialog whether the first profile's saved campaign exists.
    bool savedCampaignFound = false;
    if (m_nModeId == MODE_MENU)
    {
        CMyFile file;
        // Opened just to learn whether the file is there; nothing is read from it.
        savedCampaignFound = FILE_OpenById(file, FILEID_FIRST_PROFILE_SAVED_CAMPAIGN, "rb");
        if (savedCampaignFound)
            file.Close();
    }
    CDDDialog* dialog = CreateOptionsDialog(m_nModeId == MODE_WORLD, savedCampaignFound);
    if (!dialog)
    {
        // No options dialog to show: undo the cursor push.
        if (g_pRenderer)
            g_pRenderer->PopCursor();
        return;
    }
    NewDialog(dialog);
    // The scene stays inactive until HandleOptionsDialogClosing switches it on again.
    if (m_pScene)
        m_pScene->SetActive(false);
    HandleOptionsDialogOpening();
}

// Undoes what NewOptionsDialog did, then applies the choices. It runs from CloseDialog before the
// dialog is deleted, so the wish for the main menu can still be read.
void CDDMode::HandleOptionsDialogClosing(CDDDialog* optionsDialog)
{
    if (m_pScene)
        m_pScene->SetActive(true);
    if (g_pRenderer)
        g_pRenderer->PopCursor();
    // The video choices take effect in the 3-D frame; renderers without one ignore them.
    if (g_pRenderer && g_pOptions)
        g_pRenderer->SetVideoOptions(g_pOptions->m_bBilinearFiltering, g_pOptions->m_bFog,
                                     g_pOptions->m_bHighDetailTextures, g_pOptions->m_bTextureCompression);
    if (OptionsDialogWantsMainMenu(optionsDialog))
    {
        m_bIgnoreNetwork = true;
        SignalModeChange(MODE_MENU);
    }
}

HRESULT CDDMode::PlayVideo(int fileId, bool skippable)
{
    // A clip still playing gives way to the new one (its window is closed, the cursor shown again, the
    // display's colour depth put back) without counting as ended.
    if (m_pVideoClip)
    {
        delete m_pVideoClip;
        m_pVideoClip = nullptr;
        // The old depth is put back before it is read again below; otherwise the depth chosen for
        // the clip would be saved as the display's own.
        if (m_bDepthChangedForVideo && g_pRenderer)
            g_pRenderer->ChangeColourDepthDisplayMode(m_nSavedColourDepth, false);
    }
    m_pVideoClip = new CVideoClip();
    m_bVideoSkippable = skippable;
    m_bDepthChangedForVideo = false;
    m_nSavedColourDepth = g_pRenderer ? g_pRenderer->GetBPP() : 0;
    // Only an 8-bit display is switched. The flag is set on success alone, so that StopVideo
    // restores nothing that was not changed.
    if (m_nSavedColourDepth == 8 && SUCCEEDED(SetTrueColourForVideo()))
        m_bDepthChangedForVideo = true;
    if (g_pRenderer)
        g_pRenderer->ShowLoading(false);
    return m_pVideoClip->Play(fileId);
}

// Leaves a 24 or 32-bit display as it is; otherwise tries 24, 32 and 16 bits in turn and stops at
// the first that works. If none does, the last error is returned.
HRESULT CDDMode::SetTrueColourForVideo()
{
    if (!g_pRenderer)
        return E_FAIL;
    int depth = g_pRenderer->GetBPP();
    if (depth == 24 || depth == 32)
        return S_OK;
    HRESULT hr = E_FAIL;
    for (int bits : {24, 32, 16})
    {
        hr = g_pRenderer->ChangeColourDepthDisplayMode(bits, false);
        if (SUCCEEDED(hr))
            return hr;
    }
    return hr;
}

// Does nothing without a clip. The clip is gone and the display restored before HandleVideoEnded
// is called, so that handler can start another clip at once.
void CDDMode::StopVideo()
{
    if (!m_pVideoClip)
        return;
    m_pVideoClip->Close();
    delete m_pVideoClip;
    m_pVideoClip = nullptr;
    if (m_bDepthChangedForVideo && g_pRenderer)
        g_pRenderer->ChangeColourDepthDisplayMode(m_nSavedColourDepth, false);
    m_bDepthChangedForVideo = false;
    if (g_pRenderer && g_pRenderer->IsPaletteMode() && g_pRenderer->GetBasePalette())
    {
        // The scenes keep no palette of their own: the renderer's stored palette is the scene's.
        uint32_t palette[RENDERER_PALETTE_ENTRIES];
        // Copied so that SetPalette is not handed a pointer into the renderer's own palette.
        std::memcpy(palette, g_pRenderer->GetBasePalette(), sizeof palette);
        g_pRenderer->SetPalette(palette, true);
    }
    HandleVideoEnded();
}

// Gives a file name the same number on each call. The number is the count before the name is
// added, so the first new name gets 0 and the next 1.
int CDDMode::GetImageId(const char* imageFileName)
{
    int32_t id = 0;
    if (m_ImageIds.Get(imageFileName, id))
        return id;
    id = m_ImageIds.GetCount();
    m_ImageIds.Set(imageFileName, id);
    return id;
}

// Frees each host together with its game information, which the node owns. The next pointer is
// read before its node is deleted.
void CDDMode::ClearFoundHosts()
{
    EnterCriticalSection(&m_csFoundHosts);
    while (m_pFoundHosts)
    {
        CFoundHost* next = m_pFoundHosts->m_pNext;
        delete m_pFoundHosts->m_pGameInfo;
        delete m_pFoundHosts;
        m_pFoundHosts = next;
    }
    LeaveCriticalSection(&m_csFoundHosts);
}

void CDDMode::EnumerateHosts(const uint8_t* applicationGuid, const char* hostAddress, DWORD port)
{
    if (!g_pDPlayManager)
        return;
    // Results of an earlier search go first, so that the list shows only answers that arrive from
    // now on.
    ClearFoundHosts();
    // Without an application id the search runs with an all-zero one.
    GUID guid{};
    if (applicationGuid)
        std::memcpy(guid.data(), applicationGuid, guid.size());
    g_pDPlayManager->SearchForHosts(guid, hostAddress, port);
}

void CDDMode::AddFoundHost(const DPNMSG_ENUM_HOSTS_RESPONSE* response)
{
    if (!response)
        return;
    const DPN_APPLICATION_DESC& desc = response->applicationDescription;
    // The host's settings are read before anything is kept: an answer whose game information does not
    // read whole is dropped.
    auto gameInfo = std::make_unique<CMultiplayerGameInfo>();
    CMyFile file;
    // Drops a read failure left over from earlier, so that the text logged below belongs to this
    // answer.
    WLIB_TakeReadFailure();
    // The data must fit the limit, read without failure and be used up exactly: if 200 bytes
    // arrive and reading ends at 180, the answer is dropped.
    if (desc.applicationData.size() > CDDMode::MAX_GAME_INFO_BYTES ||
        !file.OpenMemoryRead(desc.applicationData.data(), static_cast<uint32_t>(desc.applicationData.size())) ||
        !gameInfo->Read(file) || file.GetPosition() != desc.applicationData.size())
    {
        WLIB_Log(WLIB_LOG_FILE_WARNING, "CDDMode::AddFoundHost: the answer of %s is dropped: its game information "
                 "does not read (%s)\n", response->senderAddress.c_str(), WLIB_TakeReadFailure().c_str());
        return;
    }
    // Reading is done by now, so the lock is held just for the list. Each early return below has
    // to leave the section itself.
    EnterCriticalSection(&m_csFoundHosts);
    int count = 0;
    for (CFoundHost* node = m_pFoundHosts; node; node = node->m_pNext, ++count)
    {
        // The 16-byte instance id tells sessions apart. A host that answers again keeps its first
        // entry, and the newly read information is freed on return.
        if (std::memcmp(node->m_guidInstance, desc.guidInstance.data(), 16) == 0)
        {
            LeaveCriticalSection(&m_csFoundHosts);
            return;
        }
    }
    // The connect mode shows at most MAX_FOUND_HOSTS rows: later answers are dropped.
    if (count >= MAX_FOUND_HOSTS)
    {
        LeaveCriticalSection(&m_csFoundHosts);
        return;
    }
    auto* node = new CFoundHost();
    std::memcpy(node->m_guidInstance, desc.guidInstance.data(), 16);
    // Ownership passes to the node here; ClearFoundHosts deletes it later.
    node->m_pGameInfo = gameInfo.release();
    node->m_dwGameInfoSize = static_cast<uint32_t>(desc.applicationData.size());
    node->m_HostAddress = response->senderAddress;
    node->m_SessionName = desc.sessionName.substr(0, CMultiSession::SESSION_NAME_CHARS);
    // New hosts go to the front, so the list runs from the latest answer to the first.
    node->m_pNext = m_pFoundHosts;
    m_pFoundHosts = node;
    LeaveCriticalSection(&m_csFoundHosts);
}

// Counts under the lock, since AddFoundHost changes the list under it too. The number can be out
// of date as soon as the lock is left.
int CDDMode::CountFoundHosts()
{
    EnterCriticalSection(&m_csFoundHosts);
    int count = 0;
    for (CFoundHost* node = m_pFoundHosts; node; node = node->m_pNext)
        ++count;
    LeaveCriticalSection(&m_csFoundHosts);
    return count;
}
