/*
 * Picks figure colours by index arithmetic and turns window messages into a lasting quit flag or
 * camera input.
 */
#include "SceneView.h"

#include "battlemode/BattleCameraControl.h"
#include "platform/platform.h"

namespace sceneview
{
int ArmyOfFigure(int32_t figure)
{
    constexpr int32_t perBlock = sampleview::FIGURE_COLUMNS * sampleview::FIGURE_ROWS;
    // Integer division gives the block number; the lower half of the blocks is army 0.
    return figure / perBlock < sampleview::FIGURE_BLOCKS / 2 ? 0 : 1;
}

float ArmyTint(int army, int channel)
{
    // Blends from white towards the army's colour: army 0's red is 0.15 + 0.85 * 0.86 = 0.881.
    return 1.0f - ARMY_TINT + ARMY_TINT * ARMY_COLOURS[army == 0 ? 0 : 1][channel];
}

void TintArmies(sampleview::CSampleBattleScene& scene)
{
    for (int32_t i = 0; i < sampleview::FIGURE_COUNT; ++i)
    {
        CBillboardInst* inst = scene.GetBillboardInst(sampleview::FIGURE_INST + i);
        if (!inst)
            continue;
        const int army = ArmyOfFigure(i);
        for (int k = 0; k < 3; ++k)
        {
            inst->m_Material.m_Ambient[k] = ArmyTint(army, k);
            inst->m_Material.m_Diffuse[k] = ArmyTint(army, k);
        }
    }
}

bool CViewInput::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Alt+X arrives as WM_COMMAND with its id in the low word of wParam.
    const bool quit = message == WM_CLOSE || message == WM_DESTROY || (message == WM_KEYDOWN && wParam == VK_ESCAPE) ||
                      (message == WM_COMMAND && LOWORD(wParam) == ID_ACCEL_EXIT);
    if (quit)
        m_bQuit = true;
    else if (m_pControl)
        m_pControl->HandleMessage(message, wParam, lParam);
    // Answers for this message alone; m_bQuit stays set after later ones.
    return quit;
}
} // namespace sceneview
