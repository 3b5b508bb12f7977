// CBattleInput: the 3-D battle mode's reaction to the keyboard and the mouse. The mode owns it and hands
// it every window message the shell's entry passes on (after Escape, the mouse position and the open
// dialog): the camera (through CBattleCameraControl: keys, wheel, middle drag, screen edges), the
// interface's camera buttons and pitch slider, the minimap, the selection (through CBattleInterface), the
// three pending commands and their orders, the speed keys, the pause notice, the leave-battle button and
// the hidden monster key.
//
// Commands never act on the battle: each finished command becomes order entries through the one routing
// function (battlemode/PlayerOrderRoute.h) with the mode's order route. In a replay only the camera
// buttons, the pitch slider and the keys act; clicks on the field select nothing.
//
// Dispatch (HandleMessage): WM_KEYDOWN OnKeyDown, WM_CHAR OnChar, WM_MOUSEMOVE OnMouseMove,
// WM_LBUTTONDOWN/UP OnLButtonDown/Up, WM_RBUTTONDOWN OnRButtonDown (centres the view only when no sprite
// lies under the mouse; the camera control's unconditional centring is the scene viewer's), the middle
// button and the wheel to the camera control (the wheel: notches x 2.25 truncated, 2 points a notch).
#pragma once

#include "base/Pt2i.h"
#include "battlemode/BattleCameraControl.h"
#include "battlemode/BattleChat.h"
#include "battlemode/BattleOrderInput.h"
#include "platform/win32.h"

#include <cstdint>
#include <memory>

class C3DScrollScene;
class CBattleInterface;
class CDDModeBattle3D;
class CDDSprite;

class CBattleInput
{
public:
    // The pause notice's background and place.
    static constexpr const char* PAUSE_BACKGROUND = "images\\bttl\\bttl_icon_paused_multiplay_game.bmp";
    static constexpr CPt2i PAUSE_POSITION{974, 547};
    // The speed text (text block 5, "FFx%d", font 0 at (10, 10)).
    static constexpr int SPEED_TEXT_ID = 5;
    // The game speed's text (block 37, font 0 at (10, 25), under the FFx text): the texts file's
    // LOCALTEXT_BTTL_GAME_SPEED_LEVEL ("Game speed: %d / 10") with the options' level of the battle speed, shown for SPEED_LEVEL_SHOWN_MS after '+' or '-' (also when
    // the key leaves the speed as it is, at either end), so that the keys show what they did.
    static constexpr int SPEED_LEVEL_TEXT_ID = 37;
    static constexpr CPt2i SPEED_LEVEL_TEXT_AT{10, 25};
    static constexpr DWORD SPEED_LEVEL_SHOWN_MS = 3000;
    // The frame-rate texts (blocks 6, 7, 8, font 0 at (800, 10), (800, 25), (800, 40)), shown by 'D'.
    static constexpr int FRAME_RATE_TEXT_FIRST = 6;
    static constexpr int FRAME_RATE_TEXT_X = 800;
    static constexpr int FRAME_RATE_TEXT_Y[3] = {10, 25, 40};
    // The pitch slider's track: pitch 0 at (195, 732), pitch 90 at (217, 623).
    static constexpr CPt2i PITCH_LOW{195, 732};
    static constexpr CPt2i PITCH_HIGH{217, 623};
    // Escape cancels the first of these that awaits its target (CDDMode::CancelPendingSelection).
    enum EPending : int
    {
        PENDING_FORMATION = 0,
        PENDING_DIVISION = 1,
        PENDING_ALLY = 2,
    };

    explicit CBattleInput(CDDModeBattle3D& mode);
    ~CBattleInput();
    CBattleInput(const CBattleInput&) = delete;
    CBattleInput& operator=(const CBattleInput&) = delete;

    // After the mode's Init: the camera control over the 3-D scene (none without one), the speed and
    // frame-rate texts, the chat entry of a network battle, the speed value from the options.
    void Attach();
    // One window message; the camera's keyboard and screen-edge step once per pass (ScrollStep).
    void HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ScrollStep(DWORD dwNow);
    // Once per pass in a network battle: the lines other players sent join the chat lines, the entry's
    // cursor blinks, the lines show or age (CBattleChat::Step).
    void StepChat(DWORD dwNow);
    // Hides the game speed's text once it has been shown SPEED_LEVEL_SHOWN_MS (from the first step after
    // the key).
    void StepSpeedText(DWORD dwNow);
    // The frame statistics into the frame-rate texts ("Current FPS: %f", "Average FPS: %f",
    // "Min FPS: %f"), whether they are shown or not.
    void ShowFrameRate(float fCurrent, float fAverage, float fMinimum);

    // ---- the handlers
    void OnKeyDown(int nVirtualKey);
    void OnChar(int ch);
    void OnMouseMove(const CPt2i& mouse);
    void OnLButtonDown(const CPt2i& mouse);
    void OnLButtonUp(const CPt2i& mouse);
    void OnRButtonDown(const CPt2i& mouse);

    // ---- Escape's order (formation, division, allied-army command): only a command awaiting its target
    bool IsPendingSelectionOpen(int which) const;
    void CancelPendingSelection(int which);

    // ---- commands to orders
    void IssueDivisionOrder(bool bKeepLayout);
    void IssueAllyOrder();
    void IssueFormationOrder();
    // Army button k (0..6: move up, down, left, right, halt, retreat, morale drum): its order at once.
    void GiveArmyButtonOrder(int k);
    // The allied retreat (17) at once.
    void GiveAllyRetreat();
    void CancelDivisionOrder();
    void CancelAllyOrder();
    void CancelFormationOrder();
    // A division formation chosen in the panel: the division command awaits its target with it.
    void ChooseDivisionFormation(int32_t nFormationId);
    // An army formation chosen in the panel: the formation command awaits its target with it.
    void ChooseArmyFormation(int32_t nFormationId);

    // ---- pitch
    void SetPitchFromSlider(const CPt2i& pt);
    void PlacePitchKnob();

    // ---- state (the mode and tests read it)
    const CDivOrderInput& GetDivisionOrder() const { return m_Div; }
    const CAllyOrderInput& GetAllyOrder() const { return m_Ally; }
    const CFormationOrderInput& GetFormationOrder() const { return m_Form; }
    // The battle speed value: the options' battle speed delay (0..150 in steps of 15; '+' and '-' move it
    // within 0..135 and write it back through COptionsInfo::SetGameSpeed).
    int32_t GetSpeedDelay() const { return m_nSpeedDelay; }
    // When the game speed's text was last shown (the first step after the key).
    DWORD GetSpeedTextShownAt() const { return m_dwSpeedShownAt; }
    int GetPressedCameraButton() const { return m_nPressedCamera; }
    bool IsFrameRateShown() const { return m_bFrameRateShown; }
    // A division formation was chosen in the panel and waits for its target: a plain click on the field
    // keeps the selection meanwhile. Cleared when the division command is issued or cancelled.
    bool IsDivisionFormationChosen() const { return m_bDivisionFormationChosen; }
    // The chat entry (null outside a network battle or without a scene).
    CBattleChat* GetChat();
    // Set with every allied-army order.
    bool IsAllyOrderGiven() const { return m_bAllyOrderGiven; }
    void ClearAllyOrderGiven() { m_bAllyOrderGiven = false; }
    CBattleCameraControl* GetCameraControl() { return m_pCamera.get(); }

private:
    C3DScrollScene* Scene() const;
    CBattleInterface* Interface() const;
    bool InNetworkBattle() const;
    bool InReplay() const;
    static bool CtrlHeld();
    // The field point under a screen point (the scene point less the field's top-left corner).
    CPt2i FieldAt(const CPt2i& screen) const;
    // The pressed look of a sprite (a toggle's state, else its column).
    static void SetPressed(CDDSprite* pSprite, bool bPressed);
    static bool IsPressed(const CDDSprite* pSprite);
    CDDSprite* Sprite(int nId) const;
    bool Under(int nId, const CPt2i& mouse) const;
    void SetCursor(bool bCross) const;
    void SetFacingMarker(const CPt2i& field, bool bClear) const;
    // The local army's position and facing, the allied army's; (0, 0) and 0 without.
    bool ArmyPlace(int32_t nArmy, CPt2i& position, COrientation& facing) const;
    COrientation LocalArmyFacing() const;
    // The facing a target gives the division command: from the only selected division to the target,
    // else the local army's facing.
    COrientation DivisionFacingTo(const CPt2i& target) const;
    void KeyC();
    void ChangeSpeed(int nSign);
    void ShowSpeedLevel();
    void ChangeFramesPerCall(int nDelta);
    void ToggleFrameRate();
    void OpenChat();
    void ChatChar(int ch);
    void ShowPauseNotice();
    void SpawnMonster();
    void ReleaseCameraButton();
    // The end of a command's facing drag at the release point: the facing from the target to it, the
    // arrow cursor, the marker cleared. False (nothing done) when the command was not dragging.
    bool EndFacingDrag(bool& bDragging, const CPt2i& target, COrientation& facing, const CPt2i& mouse);
    bool OnMiniMapDown(const CPt2i& mouse);
    bool OnFieldDownWithCommand(const CPt2i& mouse);
    void OnInterfaceDown(const CPt2i& mouse);
    void ReleaseButtons(int nFirst, int nCount) const;

    CDDModeBattle3D& m_Mode;
    std::unique_ptr<CBattleCameraControl> m_pCamera;
    CDivOrderInput m_Div;
    CAllyOrderInput m_Ally;
    CFormationOrderInput m_Form;
    int m_nPressedCamera = -1;
    bool m_bMiniMapDrag = false;
    CPt2i m_MiniMapAnchor;
    bool m_bPitchDrag = false;
    bool m_bFrameRateShown = false;
    bool m_bDivisionFormationChosen = false;
    std::unique_ptr<CBattleChat> m_pChat;
    bool m_bAllyOrderGiven = false;
    int32_t m_nSpeedDelay = 0;
    bool m_bSpeedShown = false;
    bool m_bSpeedTimed = false;
    DWORD m_dwSpeedShownAt = 0;
};
