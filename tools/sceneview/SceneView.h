// The scene viewer's own rules, apart from its window and main loop so that tests check them without
// one: which window messages end the viewer, and the player colours of the sample field's two armies.
#pragma once

#include "support/SampleBattlefield.h"

#include "platform/win32.h"

#include <cstdint>

class CBattleCameraControl;

namespace sceneview
{
// The player colours of the two armies (colours 0 "red" and 4 "blue" of the game's colour list), and
// how much of the colour a figure takes (the rest stays the sheet's own, so the figures keep their
// detail).
constexpr float ARMY_COLOURS[2][3] = {{0.86f, 0.16f, 0.12f}, {0.16f, 0.34f, 0.90f}};
constexpr float ARMY_TINT = 0.85f;

// The army (0 or 1) of figure i (0 .. FIGURE_COUNT - 1) of the sample field: its two western blocks are
// the first army, its two eastern blocks the second.
int ArmyOfFigure(int32_t figure);
// The colour a figure of the army is drawn with (its material's ambient and diffuse red, green, blue).
float ArmyTint(int army, int channel);
// Gives every figure of the sample field its army's colour.
void TintArmies(sampleview::CSampleBattleScene& scene);

// The viewer's window messages. Escape, closing the window (WM_CLOSE, WM_DESTROY) and Alt+X end the
// viewer; every other message goes to the camera control, when the viewer steers one.
class CViewInput
{
public:
    explicit CViewInput(CBattleCameraControl* control) : m_pControl(control) {}
    // Whether the message ends the viewer (the end is remembered).
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool IsQuitRequested() const { return m_bQuit; }

private:
    CBattleCameraControl* m_pControl;
    bool m_bQuit = false;
};
} // namespace sceneview
