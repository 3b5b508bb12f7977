/*
 * Turns the battle window's mouse and keyboard messages into camera moves, selections and orders.
 * A command that needs a place passes through stages kept in m_Div, m_Ally or m_Form: a button or
 * formation choice sets bAwaitingTarget, a field click stores the target and starts a facing drag,
 * and the button release fixes the facing and issues the order. A minimap click or the C key skips
 * the drag. Orders leave through BATTLE_RoutePlayerOrder, after which the matching cancel method
 * clears the command. Attach has to run once the mode has its scene; until then m_pCamera is null
 * and camera messages are dropped.
 */
#include "battlemode/BattleInput.h"

#include "army/Army.h"
#include "army/ArmyList.h"
#include "base/wlib_sys.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "battlemode/BattleInterface.h"
#include "battlemode/DDModeBattle3D.h"
#include "battlemode/PlayerOrderRoute.h"
#include "netplay/Lockstep.h"
#include "command/Division.h"
#include "engine/3d/3DScrollScene.h"
#include "engine/3d/Billboard.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgNotice.h"
#include "shell/OptionsInfo.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{
using namespace bttlui;
constexpr int MINIMAP_FRAME = 193;
// OnMiniMapDown and OnInterfaceDown treat any id between these two as a camera button, so the zoom
// and view ids must stay together with nothing else in between.
constexpr int CAMERA_FIRST = ZOOM_FIRST;  // 129..137
constexpr int CAMERA_LAST = VIEW_FIRST + 3;
constexpr int DIVISION_MARKER_FIRST = ARRIVAL_MARKER_FIRST; // 20205..20229
// Cancelled commands release these buttons: division 120..128, allied 13..18, army 4..12.
constexpr int DIVISION_RELEASE_FIRST = DIV_ORDER_FIRST, DIVISION_RELEASE_COUNT = 9;
constexpr int ALLY_RELEASE_FIRST = ALLY_ORDER_FIRST, ALLY_RELEASE_COUNT = 6;
constexpr int ARMY_RELEASE_FIRST = ARMY_ORDER_FIRST, ARMY_RELEASE_COUNT = 9;
// Lies outside the seven buttons (offsets 0 to 6) that OnLButtonUp acts on and resets, so it can
// stay pressed while a formation waits for its target. CancelFormationOrder releases it.
constexpr int ARMY_FORMATION_BUTTON = ARMY_ORDER_FIRST + 7; // 11

CPt2i PointOf(LPARAM lParam)
{
    return CPt2i(static_cast<int>(lParam & 0xFFFF), static_cast<int>((lParam >> 16) & 0xFFFF));
}
} // namespace

// Keeps a reference, so the mode must outlive this object. The scene is left alone until Attach.
CBattleInput::CBattleInput(CDDModeBattle3D& mode) : m_Mode(mode) {}

CBattleInput::~CBattleInput() = default;

// Connects the input to the mode's scene. The speed delay is taken before the scene check, so it
// is set even when there is no scene yet. Text blocks are created only where their id is free,
// which lets a second call reuse them.
void CBattleInput::Attach()
{
    if (g_pOptions)
        m_nSpeedDelay = g_pOptions->m_nGameSpeedDelay;
    C3DScrollScene* scene = Scene();
    if (!scene)
        return;
    // The scroll step: the battle scroll option / 5 ms (50 ms for the middle level).
    const DWORD dwInterval = g_pOptions ? static_cast<DWORD>(std::max(1, g_pOptions->m_nScrollDelay / 5)) : 50;
    // std::max in the interval keeps a scroll option below 5 from giving 0 ms.
    m_pCamera = std::make_unique<CBattleCameraControl>(*scene, dwInterval);
    // Hidden from the start because factor 1 is the normal pace; ChangeFramesPerCall shows it for
    // any other factor.
    if (!scene->GetTextBlock(SPEED_TEXT_ID))
        if (CTextBlock* text = scene->NewTextBlock(SPEED_TEXT_ID, 0, u"FFx1", CPt2i(10, 10)))
            text->SetVisible(false);
    if (!scene->GetTextBlock(SPEED_LEVEL_TEXT_ID))
        if (CTextBlock* text = scene->NewTextBlock(SPEED_LEVEL_TEXT_ID, 0, u"", SPEED_LEVEL_TEXT_AT))
            text->SetVisible(false);
    for (int i = 0; i < 3; ++i)
        if (!scene->GetTextBlock(FRAME_RATE_TEXT_FIRST + i))
            if (CTextBlock* text = scene->NewTextBlock(FRAME_RATE_TEXT_FIRST + i, 0, u"",
                                                       CPt2i(FRAME_RATE_TEXT_X, FRAME_RATE_TEXT_Y[i])))
                text->SetVisible(false);
    // Called for its side effect: in a network battle it creates and attaches the chat.
    GetChat();
    PlacePitchKnob();
}

// Null when the mode has no scene or one of another type. It is asked for on each use instead of
// being stored, so callers must test the result.
C3DScrollScene* CBattleInput::Scene() const
{
    return dynamic_cast<C3DScrollScene*>(m_Mode.GetScene());
}

CBattleInterface* CBattleInput::Interface() const
{
    return m_Mode.GetInterface();
}

// The lockstep test makes this turn true in the middle of a battle, so the answer should not be
// cached.
bool CBattleInput::InNetworkBattle() const
{
    return m_Mode.GetBattleInfo().m_nBattleKind == 2 || m_Mode.GetOrderLockstep() != nullptr;
}

CBattleChat* CBattleInput::GetChat()
{
    // Made with the scene in a network battle, or once a battle becomes one (its lockstep set after the
    // input was attached).
    if (!m_pChat && InNetworkBattle())
        if (C3DScrollScene* scene = Scene())
        {
            m_pChat = std::make_unique<CBattleChat>(*scene);
            m_pChat->Attach();
        }
    // Null outside a network battle. Once made, the chat is kept even if the battle later stops
    // counting as one.
    return m_pChat.get();
}

bool CBattleInput::InReplay() const
{
    return m_Mode.IsPlayback();
}

// The top bit tells whether the key is down at the moment of the call, not when the mouse message
// was queued.
bool CBattleInput::CtrlHeld()
{
    return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
}

// The scene counts from an origin inside the field, the battle from the field's corner. With
// field.left = -2000, scene x -500 becomes 1500. Every target stored in a command uses the
// battle's count; code that goes back to the scene adds left and top again.
CPt2i CBattleInput::FieldAt(const CPt2i& screen) const
{
    C3DScrollScene* scene = Scene();
    if (!scene)
        return CPt2i(0, 0);
    const CRect& field = scene->GetFieldRectInt();
    const CPt2i p = scene->ScreenToField(screen, false);
    return CPt2i(p.x - field.left, p.y - field.top);
}

CDDSprite* CBattleInput::Sprite(int nId) const
{
    C3DScrollScene* scene = Scene();
    return scene ? scene->GetSprite(nId) : nullptr;
}

// Hidden sprites do not count, so buttons on a page that is not showing cannot be hit.
bool CBattleInput::Under(int nId, const CPt2i& mouse) const
{
    const CDDSprite* pSprite = Sprite(nId);
    return pSprite && !pSprite->IsHidden() && pSprite->HitTest(mouse, false);
}

// Two-state sprites switch through SetState, plain ones by picture column, 1 being pressed. Null
// is accepted, which lets callers pass Sprite(id) unchecked.
void CBattleInput::SetPressed(CDDSprite* pSprite, bool bPressed)
{
    if (!pSprite)
        return;
    if (auto* toggle = dynamic_cast<CDDCmbSprite*>(pSprite))
        toggle->SetState(bPressed);
    else
        pSprite->SetCol(bPressed ? 1 : 0);
}

// The press is remembered by the sprite itself: OnLButtonDown sets the look and OnLButtonUp asks
// for it here, with no separate flag.
bool CBattleInput::IsPressed(const CDDSprite* pSprite)
{
    return pSprite && pSprite->GetCol() == 1;
}

void CBattleInput::SetCursor(bool bCross) const
{
    if (g_pRenderer)
        g_pRenderer->SetCursor(bCross ? IDC_CROSS : IDC_ARROW);
}

// Moves the end point of the order marker to a field point, raised to the ground's altitude there.
// The start point is set in OnFieldDownWithCommand.
void CBattleInput::SetFacingMarker(const CPt2i& field, bool bClear) const
{
    C3DScrollScene* scene = Scene();
    if (!scene)
        return;
    if (bClear)
    {
        // Clearing puts both ends on the same point and ignores the field argument.
        scene->m_OrderFrom = scene->m_OrderTo = CVec3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const CRect& rect = scene->GetFieldRectInt();
    const CBattlefield& battlefield = m_Mode.GetSession().GetBattlefield();
    const CVec3f point(static_cast<float>(field.x + rect.left), static_cast<float>(battlefield.GetAltitude(field, false)),
                       static_cast<float>(field.y + rect.top));
    scene->m_OrderTo = point;
}

// Leaves both outputs as they were when the army is not found, so the caller's earlier values
// stand.
bool CBattleInput::ArmyPlace(int32_t nArmy, CPt2i& position, COrientation& facing) const
{
    const CArmy* pArmy = m_Mode.GetSession().GetBattlefield().GetArmies().FindByID(nArmy);
    if (!pArmy)
        return false;
    position = pArmy->GetPosition();
    facing = pArmy->GetFacing();
    return true;
}

COrientation CBattleInput::LocalArmyFacing() const
{
    CPt2i position;
    COrientation facing;
    ArmyPlace(m_Mode.GetLocalArmy(), position, facing);
    return facing;
}

// A single selected division turns from its own position toward the target. With several there is
// no common starting point, so the army's facing is used.
COrientation CBattleInput::DivisionFacingTo(const CPt2i& target) const
{
    CBattleInterface* ui = Interface();
    if (ui && ui->GetSelection().size() == 1)
        if (const CDivision* pDivision = ui->FindDivision(m_Mode.GetLocalArmy(), ui->GetSelection().front()))
            return bttlorder::InputFacing(pDivision->GetPosition(), target);
    return LocalArmyFacing();
}

// ---- dispatch -----------------------------------------------------------------------------------------

void CBattleInput::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For keys and the wheel lParam does not hold a client position, but those branches do not use
    // this value.
    const CPt2i mouse = PointOf(lParam);
    switch (message)
    {
    case WM_KEYDOWN:
        OnKeyDown(static_cast<int>(wParam));
        break;
    case WM_CHAR:
        OnChar(static_cast<int>(wParam & 0xFF));
        break;
    case WM_MOUSEMOVE:
        if (m_pCamera)
        {
            // The camera goes first, so the knob is placed by the pitch this move has just
            // produced. The move then still reaches OnMouseMove for the other drags.
            m_pCamera->HandleMessage(message, wParam, lParam); // the middle drag
            if (m_pCamera->IsDragging())
                PlacePitchKnob();
        }
        OnMouseMove(mouse);
        break;
    case WM_LBUTTONDOWN:
        OnLButtonDown(mouse);
        break;
    case WM_LBUTTONUP:
        OnLButtonUp(mouse);
        break;
    case WM_RBUTTONDOWN:
        OnRButtonDown(mouse);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
        if (m_pCamera)
            m_pCamera->HandleMessage(message, wParam, lParam);
        break;
    default:
        break;
    }
}

void CBattleInput::ScrollStep(DWORD dwNow)
{
    if (m_pCamera)
        m_pCamera->ScrollStep(dwNow);
}

void CBattleInput::StepChat(DWORD dwNow)
{
    CBattleChat* chat = GetChat();
    if (!chat)
        return;
    // Lines are taken from the lockstep only after the chat is known to exist, because taking them
    // before would leave nowhere to put them.
    if (CLockstep* lockstep = m_Mode.GetOrderLockstep())
        for (const std::u16string& strLine : lockstep->TakeChatLines())
            chat->AddLine(strLine, dwNow);
    chat->Step(dwNow);
}

// Hides the speed level text once it has been visible for SPEED_LEVEL_SHOWN_MS. Needs a regular
// call, since no timer does it.
void CBattleInput::StepSpeedText(DWORD dwNow)
{
    if (!m_bSpeedShown)
        return;
    // The first step after the key starts the time, so the text shows for its time on the mode's clock
    // however long the key's message took to come through.
    if (!m_bSpeedTimed)
    {
        m_bSpeedTimed = true;
        m_dwSpeedShownAt = dwNow;
    }
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (dwNow - m_dwSpeedShownAt < SPEED_LEVEL_SHOWN_MS)
        return;
    m_bSpeedShown = false;
    C3DScrollScene* scene = Scene();
    if (CTextBlock* text = scene ? scene->GetTextBlock(SPEED_LEVEL_TEXT_ID) : nullptr)
        text->SetVisible(false);
}

// Writes the texts whether or not they are visible, so the next toggle shows current figures.
void CBattleInput::ShowFrameRate(float fCurrent, float fAverage, float fMinimum)
{
    C3DScrollScene* scene = Scene();
    if (!scene)
        return;
    const char* const formats[3] = {"Current FPS: %f", "Average FPS: %f", "Min FPS: %f"};
    const float values[3] = {fCurrent, fAverage, fMinimum};
    for (int i = 0; i < 3; ++i)
        if (CTextBlock* text = scene->GetTextBlock(FRAME_RATE_TEXT_FIRST + i))
        {
            char szText[64];
            std::snprintf(szText, sizeof szText, formats[i], static_cast<double>(values[i]));
            text->SetTextAnsi(szText);
        }
}

void CBattleInput::ToggleFrameRate()
{
    m_bFrameRateShown = !m_bFrameRateShown;
    if (C3DScrollScene* scene = Scene())
        for (int i = 0; i < 3; ++i)
            if (CTextBlock* text = scene->GetTextBlock(FRAME_RATE_TEXT_FIRST + i))
                text->SetVisible(m_bFrameRateShown);
}

void CBattleInput::OpenChat()
{
    CBattleChat* chat = GetChat();
    if (!chat)
        return;
    const CLockstep* lockstep = m_Mode.GetOrderLockstep();
    chat->Open(lockstep ? lockstep->GetLocalName() : std::u16string(), GetTickCount());
}

// Call only while the chat exists; OnChar has checked that. A true result from the chat means a
// line is ready in strSend, and without a lockstep that line is not sent.
void CBattleInput::ChatChar(int ch)
{
    std::u16string strSend;
    if (!m_pChat->OnChar(ch, GetTickCount(), strSend))
        return;
    if (CLockstep* lockstep = m_Mode.GetOrderLockstep())
        lockstep->SendChat(strSend, GetTickCount());
}

void CBattleInput::OnKeyDown(int nVirtualKey)
{
    if (nVirtualKey == VK_PAUSE && !InNetworkBattle())
        ShowPauseNotice();
}

// Opens the pause notice, which a key press closes. The notice is handed over to the mode and not
// deleted here.
void CBattleInput::ShowPauseNotice()
{
    auto* notice = new CDDDlgNotice(PAUSE_BACKGROUND, PAUSE_POSITION);
    notice->m_bCloseOnKey = true;
    // A notice that is open now closes first, so that the pause notice follows it.
    if (auto* open = dynamic_cast<CDDDlgNotice*>(m_Mode.GetCurrentDialog()))
        open->RequestClose();
    m_Mode.ShowDialog(notice);
}

// Order decides who gets a character: an open chat entry first, then the local speed keys, then
// the shared keys, and what is left goes to the camera. Testing the shared keys before the chat
// would fire commands while the player types.
void CBattleInput::OnChar(int ch)
{
    const bool bNetwork = InNetworkBattle();
    // The open chat entry takes every character.
    if (bNetwork && m_pChat && m_pChat->IsActive())
    {
        ChatChar(ch);
        return;
    }
    // These keys change the pace or content of the local battle, so a network battle skips them
    // and they fall through to the camera. F and f are different keys here.
    if (!bNetwork)
    {
        switch (ch)
        {
        case '!':
            SpawnMonster();
            return;
        case 'F':
            ChangeFramesPerCall(1);
            return;
        case 'f':
            ChangeFramesPerCall(-1);
            return;
        case '+':
            ChangeSpeed(-1);
            return;
        case '-':
            ChangeSpeed(1);
            return;
        default:
            break;
        }
    }
    switch (ch)
    {
    case 'C':
    case 'c':
        KeyC();
        return;
    case 'D':
    case 'd':
        ToggleFrameRate();
        return;
    case 'T':
    case 't':
        // The key is used up even outside a network battle and does not reach the camera.
        if (bNetwork)
            OpenChat();
        return;
    default:
        break;
    }
    if (m_pCamera)
        m_pCamera->HandleMessage(WM_CHAR, static_cast<WPARAM>(ch), 0);
}

void CBattleInput::ChangeFramesPerCall(int nDelta)
{
    // The value is read back on the next line because the mode may keep a different factor from
    // the one asked for. The text shows what was kept, for example FFx3.
    m_Mode.SetFramesPerCall(m_Mode.GetFramesPerCall() + nDelta);
    const int32_t nFrames = m_Mode.GetFramesPerCall();
    C3DScrollScene* scene = Scene();
    if (CTextBlock* text = scene ? scene->GetTextBlock(SPEED_TEXT_ID) : nullptr)
    {
        const std::string strText = "FFx" + std::to_string(nFrames);
        text->SetTextAnsi(strText.c_str());
        text->SetVisible(nFrames != 1);
    }
}

void CBattleInput::ChangeSpeed(int nSign)
{
    // '+' (faster) lowers the delay from 15..135, '-' raises it from 0..120; the options keep it on their
    // scale of 15 per speed level, so the options dialog shows the same level.
    int32_t nDelay = m_nSpeedDelay;
    // A longer delay means a slower battle: delay 45 is level 10 - 3 = 7, and '+' makes it 30,
    // level 8. At either end of the scale nothing changes, but the level is still shown.
    if (nSign < 0 && nDelay >= 15 && nDelay <= 135)
        nDelay -= 15;
    else if (nSign > 0 && nDelay >= 0 && nDelay < 135)
        nDelay += 15;
    else
    {
        ShowSpeedLevel();
        return;
    }
    m_nSpeedDelay = nDelay;
    if (g_pOptions)
    {
        g_pOptions->SetGameSpeed(10 - nDelay / 15);
        // The options are the final word on the delay, so the copy here follows them after each
        // change.
        m_nSpeedDelay = g_pOptions->m_nGameSpeedDelay;
    }
    ShowSpeedLevel();
}

void CBattleInput::ShowSpeedLevel()
{
    // The level as the options dialog's game speed shows it (10 the fastest).
    const int32_t nLevel = std::clamp(10 - m_nSpeedDelay / 15, 1, 10);
    m_bSpeedShown = true;
    // Makes the next StepSpeedText start the time afresh, so pressing the key again prolongs the
    // text.
    m_bSpeedTimed = false;
    C3DScrollScene* scene = Scene();
    if (CTextBlock* text = scene ? scene->GetTextBlock(SPEED_LEVEL_TEXT_ID) : nullptr)
    {
        // The texts file's line with the level in place of its "%d".
        const CTextBlock* line =
            g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_BTTL_GAME_SPEED_LEVEL") : nullptr;
        // Without the texts file's line the bare pattern remains and the number stands alone.
        std::u16string strText = line ? line->GetText() : std::u16string(u"%d");
        const std::string strLevel = std::to_string(nLevel);
        const size_t at = strText.find(u"%d");
        // The marker is replaced by hand, so a text without it is shown unchanged. Digits are
        // ASCII, which makes widening them character by character correct.
        if (at != std::u16string::npos)
            strText.replace(at, 2, std::u16string(strLevel.begin(), strLevel.end()));
        text->SetText(strText.c_str());
        text->SetVisible(true);
    }
}

void CBattleInput::SpawnMonster()
{
    // At the field point under the scene's origin (the field's centre); refused by the session in a
    // recorded battle and a replay.
    C3DScrollScene* scene = Scene();
    // Scene point 0 lies -left from the field's corner, so left = -2000 gives x 2000. Without a
    // scene, half the field's size is used.
    const CPt2i origin = scene ? CPt2i(-scene->GetFieldRectInt().left, -scene->GetFieldRectInt().top)
                               : CPt2i(m_Mode.GetSession().GetBattlefield().GetWidth() / 2,
                                       m_Mode.GetSession().GetBattlefield().GetHeight() / 2);
    m_Mode.GetSession().SpawnMonster(origin);
}

// Completes a waiting command where the units already stand, without a click on the field. The
// division command comes first, then the allied one, then the army formation, and one press
// completes at most one.
void CBattleInput::KeyC()
{
    CBattleInterface* ui = Interface();
    if (m_Div.bAwaitingTarget)
    {
        const std::vector<int> selection = ui ? ui->GetSelection() : std::vector<int>{};
        // With no division selected there is nobody to order, so the command is dropped.
        if (selection.empty())
        {
            CancelDivisionOrder();
            return;
        }
        CPt2i sum(0, 0);
        std::vector<COrientation> facings;
        for (int n : selection)
            if (const CDivision* pDivision = ui->FindDivision(m_Mode.GetLocalArmy(), n))
            {
                sum = sum + pDivision->GetPosition();
                facings.push_back(pDivision->GetFacing());
            }
        // Counts the divisions actually found, not the selected numbers. The lower limit of 1
        // avoids dividing by zero when none is found. Positions (100, 200) and (300, 400) give the
        // target (200, 300).
        const int32_t nCount = std::max<int32_t>(1, static_cast<int32_t>(facings.size()));
        m_Div.target = CPt2i(sum.x / nCount, sum.y / nCount);
        if (selection.size() == 1 && !facings.empty())
            m_Div.facing = facings.front();
        else
        {
            // Several divisions share one averaged target and facing; the flag tells
            // BATTLE_DivisionCommandOrders that the command is given in place.
            m_Div.bInPlace = true;
            m_Div.facing = bttlorder::MeanFacing(facings);
        }
        m_Div.bAwaitingTarget = m_Div.bDraggingFacing = false;
        SetCursor(false);
        IssueDivisionOrder(false);
        return;
    }
    if (m_Ally.bAwaitingTarget && ui && ui->HasAlly())
    {
        ArmyPlace(ui->GetAllyArmy(), m_Ally.target, m_Ally.facing);
        m_Ally.bAwaitingTarget = m_Ally.bDraggingFacing = false;
        SetCursor(false);
        IssueAllyOrder();
        return;
    }
    if (m_Form.bAwaitingTarget)
    {
        ArmyPlace(m_Mode.GetLocalArmy(), m_Form.target, m_Form.facing);
        m_Form.bAwaitingTarget = m_Form.bDraggingFacing = false;
        SetCursor(false);
        IssueFormationOrder();
    }
}

// ---- the mouse --------------------------------------------------------------------------------------------

void CBattleInput::OnRButtonDown(const CPt2i& mouse)
{
    C3DScrollScene* scene = Scene();
    // Centring needs bare ground under the mouse; a right click on a sprite does nothing.
    if (scene && !scene->GetSpriteAtPoint(mouse, false))
        scene->CenterAtScreenPoint(mouse);
}

void CBattleInput::OnMouseMove(const CPt2i& mouse)
{
    C3DScrollScene* scene = Scene();
    if (!scene)
        return;
    // The view turns by the angle the mouse has swept around the minimap's centre: from an anchor
    // at 90 degrees to a mouse at 80 the yaw grows by 10.
    if (m_bMiniMapDrag)
    {
        const CRect& mini = scene->GetMiniMapRect();
        const CPt2i centre((mini.left + mini.right) / 2, (mini.top + mini.bottom) / 2);
        const float fTurn = (m_MiniMapAnchor - centre).GetOrientation().GetDegrees() -
                            (mouse - centre).GetOrientation().GetDegrees();
        scene->SetYaw(COrientation::FromDegrees(scene->GetYaw().GetDegrees() + fTurn));
        // The anchor follows the mouse. Left in place, the whole sweep would be added again on
        // each move.
        m_MiniMapAnchor = mouse;
    }
    if (m_bPitchDrag)
        SetPitchFromSlider(mouse);
    // The facing drag of the first command that drags.
    COrientation* pFacing = nullptr;
    // At most one drag gets the move, in the same order of precedence as on release. The target is
    // the fixed end and the mouse gives the direction.
    CPt2i target;
    if (m_Div.bDraggingFacing)
        pFacing = &m_Div.facing, target = m_Div.target;
    else if (m_Ally.bDraggingFacing)
        pFacing = &m_Ally.facing, target = m_Ally.target;
    else if (m_Form.bDraggingFacing)
        pFacing = &m_Form.facing, target = m_Form.target;
    if (pFacing)
    {
        // Updates the facing during the drag; the value that is sent is worked out again by
        // EndFacingDrag at the release point.
        const CPt2i p = FieldAt(mouse);
        *pFacing = bttlorder::InputFacing(target, p);
        SetFacingMarker(p, false);
    }
    if (CBattleInterface* ui = Interface())
        ui->MoveBand(mouse);
}

void CBattleInput::OnLButtonDown(const CPt2i& mouse)
{
    C3DScrollScene* scene = Scene();
    CBattleInterface* ui = Interface();
    if (!scene || !ui)
        return;
    // A replay allows looking but no commanding: the flag shuts off the tabs, pending commands and
    // order buttons, while minimap and camera stay usable.
    const bool bReplay = InReplay();
    // 1. A shown formation panel hides when the mouse lies outside it (its own test).
    for (CFormationOrderPanel* panel : {&ui->GetArmyFormationPanel(), &ui->GetDivisionFormationPanel()})
        if (panel->IsShown() && !(bReplay && panel == &ui->GetArmyFormationPanel()))
            panel->ButtonDown(mouse);
    // 2. The page tabs.
    if (ui->HasAlly() && !bReplay)
        for (int nTab : {OWN_FLAG_SMALL, ALLY_FLAG_SMALL})
            if (const CDDSprite* tab = Sprite(nTab); tab && !tab->IsHidden() && tab->HitTest(mouse, true))
                ui->ClickFlagTab(nTab);
    // 3. The minimap.
    if (OnMiniMapDown(mouse))
        return;
    // 4. A field click with a pending command.
    if (!bReplay && OnFieldDownWithCommand(mouse))
    {
        // 6..8 below still run for the buttons under the mouse (none: the mouse is over the field).
        return;
    }
    // 5. The interface.
    OnInterfaceDown(mouse);
    if (bReplay)
        return;
    // 6. Army buttons.
    const CDDSprite* first = Sprite(ARMY_ORDER_FIRST);
    // The first button's visibility stands for the whole group, so a hidden page costs one test.
    if (first && !first->IsHidden())
        for (int k = 0; k < ARMY_ORDER_COUNT; ++k)
            if (Under(ARMY_ORDER_FIRST + k, mouse))
            {
                // Pressing changes the look only; apart from the formation button below, the order
                // is given by OnLButtonUp if the mouse is still over the button.
                SetPressed(Sprite(ARMY_ORDER_FIRST + k), true);
                if (ARMY_ORDER_FIRST + k == ARMY_ORDER_FIRST + 3)
                    WLIB_Log(100, "Received Hit Message for army move right order\n");
                if (ARMY_ORDER_FIRST + k == ARMY_FORMATION_BUTTON)
                {
                    // The release handler sees this request, clears the command and shows the
                    // panel again. The order proper starts when an entry is chosen.
                    m_Form.bPanelRequested = true;
                    ui->GetArmyFormationPanel().Show(true);
                    m_Form.bDraggingFacing = false;
                    m_Form.nOrderCode = bttlorder::ARMY_FORMATION;
                }
            }
    // 7. Allied buttons.
    if (ui->HasAlly())
        for (int k = 0; k < ALLY_ORDER_COUNT; ++k)
            if (Under(ALLY_ORDER_FIRST + k, mouse))
                SetPressed(Sprite(ALLY_ORDER_FIRST + k), true);
}

bool CBattleInput::OnMiniMapDown(const CPt2i& mouse)
{
    // The caller has already checked scene and interface. True means the click is used up and
    // OnLButtonDown stops there.
    C3DScrollScene* scene = Scene();
    CBattleInterface* ui = Interface();
    // The camera buttons beside the minimap are the interface's.
    const CDDSprite* pUnder = scene->GetSpriteAtPoint(mouse, false);
    const int nUnder = pUnder ? pUnder->GetID() : -1;
    // False passes the click on to OnInterfaceDown, which handles these buttons.
    if (nUnder >= CAMERA_FIRST && nUnder <= CAMERA_LAST)
        return false;
    const CRect& mini = scene->GetMiniMapRect();
    if (mouse.x < mini.left || mouse.x >= mini.right || mouse.y < mini.top || mouse.y >= mini.bottom)
    {
        // The frame around the minimap turns the camera.
        if (nUnder != MINIMAP_FRAME)
            return false;
        m_bMiniMapDrag = true;
        m_MiniMapAnchor = mouse;
        return true;
    }
    // The point on the unrotated minimap.
    const CPt2i relative = scene->ScreenToMiniMap(mouse, true);
    // Sprites are looked up at the unrotated place, because the picture under the mouse is turned
    // with the view while the markers' positions are not.
    const CPt2i corrected = scene->MiniMapToScreen(relative);
    const CDDSprite* pSprite = scene->GetSpriteAtPoint(corrected, false);
    const int nId = pSprite ? pSprite->GetID() : -1;
    if (nId >= DIVISION_MARKER_FIRST && nId < DIVISION_MARKER_FIRST + DIVISIONS)
    {
        // In a replay a click on a marker is used up without selecting anything.
        if (!InReplay())
            ui->ClickMiniMapMarker(nId, CtrlHeld());
        return true;
    }
    if (InReplay())
    {
        scene->CenterAtMiniMapPoint(relative);
        return true;
    }
    const CRect& field = scene->GetFieldRectInt();
    const CPt2i fieldPoint = scene->MiniMapToField(relative);
    // The same shift from scene to battle coordinates as in FieldAt.
    const CPt2i target(fieldPoint.x - field.left, fieldPoint.y - field.top);
    if (m_Div.bAwaitingTarget)
    {
        m_Div.target = target;
        m_Div.facing = DivisionFacingTo(target);
        // The minimap gives no facing drag, so the command is finished in one click with the
        // facing found above.
        m_Div.bAwaitingTarget = m_Div.bDraggingFacing = false;
        SetCursor(false);
        // Ctrl has a second meaning here: held, it issues the order without keeping the layout,
        // just as on release of a field drag.
        IssueDivisionOrder(!CtrlHeld());
    }
    else if (m_Ally.bAwaitingTarget)
    {
        m_Ally.target = target;
        CPt2i position;
        // The ally keeps its present facing; the position is fetched only because ArmyPlace
        // returns both.
        ArmyPlace(ui->GetAllyArmy(), position, m_Ally.facing);
        m_Ally.bAwaitingTarget = m_Ally.bDraggingFacing = false;
        SetCursor(false);
        IssueAllyOrder();
    }
    else if (m_Form.bAwaitingTarget)
    {
        m_Form.target = target;
        m_Form.facing = LocalArmyFacing();
        m_Form.bAwaitingTarget = m_Form.bDraggingFacing = false;
        SetCursor(false);
        IssueFormationOrder();
    }
    else
        scene->CenterAtMiniMapPoint(relative);
    return true;
}

// Returns true when the click became the target of a waiting command. False lets the same click
// carry on to the interface.
bool CBattleInput::OnFieldDownWithCommand(const CPt2i& mouse)
{
    if (!m_Div.bAwaitingTarget && !m_Ally.bAwaitingTarget && !m_Form.bAwaitingTarget)
        return false;
    C3DScrollScene* scene = Scene();
    const CDDSprite* pSprite = scene->GetSpriteAtPoint(mouse, false);
    if (pSprite && (pSprite->m_dwFlags & C3DSCROLL_OVERLAY_FLAG) != 0)
    {
        // A click on the interface cancels the command; the click goes on to the interface.
        if (m_Div.bAwaitingTarget)
            CancelDivisionOrder();
        else if (m_Ally.bAwaitingTarget)
            CancelAllyOrder();
        else
            CancelFormationOrder();
        return false;
    }
    const CPt2i target = FieldAt(mouse);
    if (m_Div.bAwaitingTarget)
    {
        m_Div.target = target;
        m_Div.bAwaitingTarget = false;
        // From here the command waits for the mouse release. The facing below is a first value for
        // the time until the mouse moves.
        m_Div.bDraggingFacing = true;
        m_Div.facing = DivisionFacingTo(target);
    }
    else if (m_Ally.bAwaitingTarget)
    {
        m_Ally.target = target;
        m_Ally.bAwaitingTarget = false;
        m_Ally.bDraggingFacing = true;
        CPt2i position;
        ArmyPlace(Interface()->GetAllyArmy(), position, m_Ally.facing);
    }
    else
    {
        m_Form.target = target;
        m_Form.bAwaitingTarget = false;
        // No first facing is needed: EndFacingDrag computes it on release in any case.
        m_Form.bDraggingFacing = true;
    }
    SetFacingMarker(target, false);
    // Must follow SetFacingMarker, which has just written m_OrderTo. Start and end then coincide
    // and the marker grows from the target as the mouse moves.
    scene->m_OrderFrom = scene->m_OrderTo;
    return true;
}

// Decides by the id of the sprite under the mouse. Camera and pitch are handled before the replay
// test, selection and division orders after it. Requires a scene and an interface, which
// OnLButtonDown ensures.
void CBattleInput::OnInterfaceDown(const CPt2i& mouse)
{
    C3DScrollScene* scene = Scene();
    CBattleInterface* ui = Interface();
    const CDDSprite* pSprite = scene->GetSpriteAtPoint(mouse, false);
    const int nId = pSprite ? pSprite->GetID() : -1;
    if (nId >= CAMERA_FIRST && nId <= CAMERA_LAST)
    {
        // Remembered so that ReleaseCameraButton can act on release.
        m_nPressedCamera = nId;
        SetPressed(Sprite(nId), true);
        return;
    }
    if (nId == PITCH_KNOB)
    {
        m_bPitchDrag = true;
        return;
    }
    if (nId == PITCH_TRACK)
    {
        SetPitchFromSlider(mouse);
        return;
    }
    if (InReplay())
        return;
    const bool bCtrl = CtrlHeld();
    // Clicks on no sprite reach the battlefield. If ClickSoldier takes the figure no band is
    // started; -1 stands for no figure.
    if (!pSprite || nId == -1)
    {
        // A soldier of the local army under the mouse selects its division; else the rubber band.
        const CBillboardInst* pFigure = pSprite ? nullptr : scene->PickBillboardInst(mouse);
        if (!ui->ClickSoldier(pFigure ? pFigure->m_nId : -1, bCtrl))
            ui->BeginBand(mouse);
        return;
    }
    if (nId >= OWN_BUTTON_FIRST && nId < OWN_BUTTON_FIRST + DIVISIONS)
    {
        // A returned division is the sign to move the camera there; null leaves the view alone.
        // Its position is in battle coordinates, hence the added left and top.
        if (const CDivision* pDivision = ui->ClickDivisionButton(nId, bCtrl))
        {
            const CRect& field = scene->GetFieldRectInt();
            scene->CenterViewAt(CPt2i(pDivision->GetPosition().x + field.left, pDivision->GetPosition().y + field.top));
        }
        return;
    }
    if (nId >= ALLY_BUTTON_FIRST && nId < ALLY_BUTTON_FIRST + DIVISIONS)
    {
        if (const CDivision* pDivision = ui->ClickAlliedButton(nId))
        {
            const CRect& field = scene->GetFieldRectInt();
            scene->CenterViewAt(CPt2i(pDivision->GetPosition().x + field.left, pDivision->GetPosition().y + field.top));
        }
        return;
    }
    if (nId >= DIV_ORDER_FIRST && nId < DIV_ORDER_FIRST + DIV_ORDER_COUNT)
    {
        // A division command without a selection would have no receiver, so the button does not
        // even look pressed.
        if (ui->GetSelection().empty())
            return;
        const int32_t nCode = bttlorder::DivisionButtonCode(nId);
        SetPressed(Sprite(nId), true);
        // Three ways from a button: regroup and retreat need no place and go out on release
        // through bReady, formation opens its panel first, and the rest wait for a target under
        // the cross cursor.
        if (nCode == bttlorder::REGROUP || nCode == bttlorder::RETREAT)
        {
            m_Div.bAwaitingTarget = false;
            m_Div.bReady = true;
            SetCursor(false);
        }
        else if (nCode == bttlorder::FORMATION)
        {
            m_Div.bPanelRequested = true;
            ui->GetDivisionFormationPanel().Show(true);
        }
        else
        {
            m_Div.bAwaitingTarget = true;
            SetCursor(true);
        }
        m_Div.bDraggingFacing = false;
        // Stored last but needed by each way above, since IssueDivisionOrder hands it on with
        // m_Div.
        m_Div.nOrderCode = nCode;
        return;
    }
    if (nId == LEAVE_BUTTON)
        SetPressed(Sprite(nId), true);
}

void CBattleInput::OnLButtonUp(const CPt2i& mouse)
{
    C3DScrollScene* scene = Scene();
    CBattleInterface* ui = Interface();
    // Cleared before the check below, so a drag cannot outlive the button even without a scene.
    m_bMiniMapDrag = false;
    m_bPitchDrag = false;
    if (!scene || !ui)
        return;
    // 2. The leave-battle button: only when released over itself.
    if (CDDSprite* leave = Sprite(LEAVE_BUTTON))
    {
        // Sliding off the button before releasing cancels it; the look is reset in both cases.
        if (IsPressed(leave) && Under(LEAVE_BUTTON, mouse))
            m_Mode.LeaveBattle();
        SetPressed(leave, false);
    }
    // 3. The rubber band.
    ui->EndBand(CtrlHeld(), m_bDivisionFormationChosen);
    // 4. The first that applies.
    if (m_Div.bReady)
        IssueDivisionOrder(true);
    else if (m_Div.bPanelRequested)
    {
        // The cancel comes first because it drops the begun command and releases the button. The
        // command starts again in ChooseDivisionFormation, once a panel entry is released.
        CancelDivisionOrder();
        ui->GetDivisionFormationPanel().Show(true);
    }
    else if (EndFacingDrag(m_Div.bDraggingFacing, m_Div.target, m_Div.facing, mouse))
        IssueDivisionOrder(!CtrlHeld());
    else if (EndFacingDrag(m_Ally.bDraggingFacing, m_Ally.target, m_Ally.facing, mouse))
        IssueAllyOrder();
    else if (m_Form.bPanelRequested)
    {
        CancelFormationOrder();
        ui->GetArmyFormationPanel().Show(true);
    }
    else if (EndFacingDrag(m_Form.bDraggingFacing, m_Form.target, m_Form.facing, mouse))
        IssueFormationOrder();
    else if (m_nPressedCamera >= 0)
        ReleaseCameraButton();
    // The camera buttons above work in a replay; the orders below do not.
    if (InReplay())
        return;
    // 5. Army buttons: at most one order per release.
    for (int k = 0; k < 7; ++k)
        if (IsPressed(Sprite(ARMY_ORDER_FIRST + k)) && Under(ARMY_ORDER_FIRST + k, mouse))
        {
            // Goes out at once: these buttons need no target click.
            GiveArmyButtonOrder(k);
            break;
        }
    // 6. Allied buttons.
    if (ui->HasAlly())
        for (int k = 0; k < ALLY_ORDER_COUNT; ++k)
        {
            const int nId = ALLY_ORDER_FIRST + k;
            // Both tests are needed: pressed alone would fire after sliding off, and under alone
            // would fire for a press that began elsewhere.
            if (!IsPressed(Sprite(nId)) || !Under(nId, mouse))
                continue;
            const int32_t nCode = bttlorder::AllyButtonCode(nId);
            m_bAllyOrderGiven = true;
            // A negative code marks the retreat, which needs no target. The other allied orders
            // wait for the next field or minimap click.
            if (nCode < 0)
                GiveAllyRetreat();
            else
            {
                m_Ally.bAwaitingTarget = true;
                m_Ally.bDraggingFacing = false;
                m_Ally.nOrderCode = nCode;
                SetCursor(true);
            }
            break;
        }
    // 7. The seven army buttons (and the allied retreat) return to the normal look.
    for (int k = 0; k < 7; ++k)
        SetPressed(Sprite(ARMY_ORDER_FIRST + k), false);
    // The retreat button alone is reset here; the other allied buttons stay pressed while their
    // order waits, until CancelAllyOrder releases them.
    if (ui->HasAlly())
        SetPressed(Sprite(ALLY_ORDER_FIRST + 4), false);
    // 8. The formation panels' entries.
    if (ui->GetDivisionFormationPanel().IsShown())
    {
        // A negative result means no entry was released. This step stands last so that the pressed
        // look and cursor set by ChooseDivisionFormation are not undone by the steps before.
        const int nFormation = ui->GetDivisionFormationPanel().ButtonUp(mouse);
        if (nFormation >= 0)
            ChooseDivisionFormation(nFormation);
    }
    if (ui->GetArmyFormationPanel().IsShown())
    {
        const int nFormation = ui->GetArmyFormationPanel().ButtonUp(mouse);
        if (nFormation >= 0)
            ChooseArmyFormation(nFormation);
    }
}

// Serves as test and action in one: without a running drag it returns false and changes nothing,
// so OnLButtonUp can chain the calls. With one it ends the drag, clears the marker and sets the
// facing from target to release point.
bool CBattleInput::EndFacingDrag(bool& bDragging, const CPt2i& target, COrientation& facing, const CPt2i& mouse)
{
    if (!bDragging)
        return false;
    const CPt2i p = FieldAt(mouse);
    bDragging = false;
    SetCursor(false);
    SetFacingMarker(p, true);
    facing = bttlorder::InputFacing(target, p);
    return true;
}

// Acts on the button remembered at the press, wherever the mouse is let go; there is no test of
// the release position.
void CBattleInput::ReleaseCameraButton()
{
    C3DScrollScene* scene = Scene();
    SetPressed(Sprite(m_nPressedCamera), false);
    switch (m_nPressedCamera)
    {
    case ZOOM_FIRST:
        scene->SetZoom(100, false);
        // SetZoom takes a fixed level and Zoom a change of it, so the second and fourth buttons
        // can be clicked repeatedly for steps of 5.
        break;
    case ZOOM_FIRST + 1:
        scene->Zoom(5);
        break;
    case ZOOM_FIRST + 2:
        scene->SetZoom(70, false);
        break;
    case ZOOM_FIRST + 3:
        scene->Zoom(-5);
        break;
    case ZOOM_FIRST + 4:
        scene->SetZoom(0, false);
        break;
    default:
    {
        // Indexed by the button's distance from VIEW_FIRST, so the order of the yaws must match
        // that of the view buttons: the third one gives 270 degrees.
        static constexpr float YAWS[] = {0.0f, 180.0f, 270.0f, 90.0f};
        const int k = m_nPressedCamera - VIEW_FIRST;
        if (k >= 0 && k < 4)
        {
            // The ground point at the screen's centre stays in the centre.
            const CPt2i centre = scene->ScreenToField(CPt2i(512, 384), false);
            // The centre has to be read before this turn, because afterwards the same screen point
            // shows other ground.
            scene->SetYaw(COrientation::FromDegrees(YAWS[k]));
            scene->CenterViewAt(centre);
        }
        break;
    }
    }
    // Without this the next release anywhere would repeat the camera action.
    m_nPressedCamera = -1;
}

// ---- pitch ------------------------------------------------------------------------------------------------

void CBattleInput::SetPitchFromSlider(const CPt2i& pt)
{
    C3DScrollScene* scene = Scene();
    if (!scene)
        return;
    // A mouse above or below the track counts as its end. std::clamp needs PITCH_HIGH.y to be no
    // greater than PITCH_LOW.y.
    const int y = std::clamp(pt.y, PITCH_HIGH.y, PITCH_LOW.y);
    // The top of the track is 90 degrees and 109 pixels lower is 0. At 27 pixels below the top the
    // result is (1 - 27 / 109) x 90, about 67.7.
    const float fTarget = (1.0f - static_cast<float>(y - PITCH_HIGH.y) / 109.0f) * 90.0f;
    // ChangePitch takes a difference, hence the subtraction. The knob is then placed from the
    // scene's own pitch, so it shows the value reached and not the one requested.
    scene->ChangePitch(fTarget - scene->GetPitch());
    PlacePitchKnob();
}

void CBattleInput::PlacePitchKnob()
{
    C3DScrollScene* scene = Scene();
    CDDSprite* knob = scene ? scene->GetSprite(PITCH_KNOB) : nullptr;
    if (!knob)
        return;
    // The share of 90 degrees blends the two end points, 45 degrees being halfway. Adding 0.5
    // before floor rounds to the nearest pixel.
    const float t = std::clamp(scene->GetPitch(), 0.0f, 90.0f) / 90.0f;
    const int x = static_cast<int>(std::floor(PITCH_LOW.x * (1.0f - t) + PITCH_HIGH.x * t + 0.5f));
    const int y = static_cast<int>(std::floor(PITCH_LOW.y * (1.0f - t) + PITCH_HIGH.y * t + 0.5f));
    knob->SetPos(x, y, false);
}

// ---- commands -----------------------------------------------------------------------------------------------

bool CBattleInput::IsPendingSelectionOpen(int which) const
{
    // Open means waiting for a target; once the target is set and the facing is being dragged the
    // answer is false.
    switch (which)
    {
    case PENDING_FORMATION:
        return m_Form.bAwaitingTarget;
    case PENDING_DIVISION:
        return m_Div.bAwaitingTarget;
    case PENDING_ALLY:
        return m_Ally.bAwaitingTarget;
    default:
        return false;
    }
}

void CBattleInput::CancelPendingSelection(int which)
{
    // Cancels without asking whether the command is open; for an idle one this just resets the
    // state, buttons and cursor.
    switch (which)
    {
    case PENDING_FORMATION:
        CancelFormationOrder();
        break;
    case PENDING_DIVISION:
        CancelDivisionOrder();
        break;
    case PENDING_ALLY:
        CancelAllyOrder();
        break;
    default:
        break;
    }
}

void CBattleInput::ReleaseButtons(int nFirst, int nCount) const
{
    // Ids without a sprite do no harm, as SetPressed accepts null.
    for (int id = nFirst; id < nFirst + nCount; ++id)
        SetPressed(Sprite(id), false);
}

// Also the normal end of an issued order, so state set for one division command must not be
// expected to last into the next. It clears the formation choice that OnLButtonUp passes to
// EndBand as well.
void CBattleInput::CancelDivisionOrder()
{
    ReleaseButtons(DIVISION_RELEASE_FIRST, DIVISION_RELEASE_COUNT);
    m_Div.Reset();
    m_bDivisionFormationChosen = false;
    SetCursor(false);
}

void CBattleInput::CancelAllyOrder()
{
    ReleaseButtons(ALLY_RELEASE_FIRST, ALLY_RELEASE_COUNT);
    m_Ally.Reset();
    SetCursor(false);
}

// Releases nine army buttons, more than the seven OnLButtonUp resets, and so includes the
// formation button.
void CBattleInput::CancelFormationOrder()
{
    ReleaseButtons(ARMY_RELEASE_FIRST, ARMY_RELEASE_COUNT);
    m_Form.Reset();
    SetCursor(false);
}

// Starts the command again after the panel closed the first attempt. From here it follows the
// usual path of target click and facing drag, or the C key.
void CBattleInput::ChooseDivisionFormation(int32_t nFormationId)
{
    m_Div.nOrderCode = bttlorder::FORMATION;
    m_Div.nFormationId = nFormationId;
    m_Div.bAwaitingTarget = true;
    m_bDivisionFormationChosen = true;
    SetPressed(Sprite(DIV_ORDER_FIRST + 7), true);
    SetCursor(true);
}

void CBattleInput::ChooseArmyFormation(int32_t nFormationId)
{
    // The id has to be stored before the target click, because IssueFormationOrder reads it from
    // m_Form at the end.
    m_Form.nFormationId = nFormationId;
    m_Form.nOrderCode = bttlorder::ARMY_FORMATION;
    m_Form.bAwaitingTarget = true;
    SetPressed(Sprite(ARMY_FORMATION_BUTTON), true);
    SetCursor(true);
}

// One command can become several orders. Selected numbers whose division no longer exists are
// skipped, and position and facing are copied now so that the orders rest on the state at this
// moment.
void CBattleInput::IssueDivisionOrder(bool bKeepLayout)
{
    CBattleInterface* ui = Interface();
    std::vector<SSelectedDivision> selected;
    if (ui)
        for (int n : ui->GetSelection())
            if (const CDivision* pDivision = ui->FindDivision(m_Mode.GetLocalArmy(), n))
                selected.push_back({n, pDivision->GetPosition(), pDivision->GetFacing()});
    const std::vector<SCommandOrder> orders =
        BATTLE_DivisionCommandOrders(m_Div, selected, bKeepLayout, m_Mode.GetSession().GetBattlefield().GetWidth(),
                                     LocalArmyFacing());
    // Fetched once, so the orders of one command share a route.
    const SPlayerOrderRoute route = m_Mode.GetOrderRoute();
    for (const SCommandOrder& order : orders)
        BATTLE_RoutePlayerOrder(route, m_Mode.GetLocalArmy(), order, false);
    // Must come last: the orders are built from m_Div, which this resets.
    CancelDivisionOrder();
}

void CBattleInput::IssueAllyOrder()
{
    CBattleInterface* ui = Interface();
    if (ui && ui->HasAlly())
    {
        const SCommandOrder order{-1, m_Ally.nOrderCode, m_Ally.target, m_Ally.nFormationId, m_Ally.facing};
        BATTLE_RoutePlayerOrder(m_Mode.GetOrderRoute(), ui->GetAllyArmy(), order, true);
        m_bAllyOrderGiven = true;
    }
    // Runs even without an ally, so a command that cannot be sent does not stay pending.
    CancelAllyOrder();
}

// Takes the code from the constant and not from m_Form, so just the target, the formation and the
// facing have to be set beforehand.
void CBattleInput::IssueFormationOrder()
{
    const SCommandOrder order{-1, bttlorder::ARMY_FORMATION, m_Form.target, m_Form.nFormationId, m_Form.facing};
    BATTLE_RoutePlayerOrder(m_Mode.GetOrderRoute(), m_Mode.GetLocalArmy(), order, true);
    CancelFormationOrder();
}

// The camera's yaw goes into the order, so what a button means can depend on how the player looks
// at the field. If no order comes back, nothing is sent.
void CBattleInput::GiveArmyButtonOrder(int k)
{
    SCommandOrder order;
    C3DScrollScene* scene = Scene();
    if (BATTLE_ArmyButtonOrder(k, scene ? scene->GetYaw().GetDegrees() : 0.0f, order))
        BATTLE_RoutePlayerOrder(m_Mode.GetOrderRoute(), m_Mode.GetLocalArmy(), order, true);
}

void CBattleInput::GiveAllyRetreat()
{
    CBattleInterface* ui = Interface();
    if (!ui || !ui->HasAlly())
        return;
    // A retreat has no target, formation or chosen facing, so placeholders fill those fields. It
    // bypasses m_Ally, which is why no cancel follows.
    const SCommandOrder order{-1, bttlorder::ALLY_RETREAT, bttlorder::NO_TARGET, -1, COrientation::FromDegrees(0.0f)};
    BATTLE_RoutePlayerOrder(m_Mode.GetOrderRoute(), ui->GetAllyArmy(), order, true);
    m_bAllyOrderGiven = true;
}
