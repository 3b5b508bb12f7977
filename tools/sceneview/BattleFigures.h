// The scene viewer's running battle: a scenario of the headless battle runner (its battle session and
// its checks) run one simulated frame (or --speed N frames) per drawn frame, each figure shown as a
// billboard of its civilisation's unit sheet. The battle model knows nothing of this: the viewer reads
// the figures through their public accessors and maps field points to the sample scene itself.
//
// Field to world: x - 5,380 and y - 4,480 (field y grows southwards, as the scene's z does), so the
// field's centre lies at (-900, 0) in the sample scene, on the open grass west of its pond, and the walk
// scenario's slots (centre (4,480, 4,400)) at (-900, -80). The scenarios' fields are flat and open; the
// figures are drawn on the heights of the sample terrain under them. Figures beyond the sample terrain are
// drawn there all the same.
#pragma once

#include "SceneView.h"
#include "support/SampleBattlefield.h"

#include "base/Pt2i.h"
#include "battle/BattleRunner.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sceneview
{
constexpr int32_t BATTLE_FIELD_TO_WORLD_X = -5380;
constexpr int32_t BATTLE_FIELD_TO_WORLD_Z = -4480;
constexpr int32_t GENERAL_TYPE = 2;
constexpr int32_t GENERAL_TEXTURE = 3000;
constexpr int32_t BATTLE_FIGURE_INST = 20000;
constexpr int32_t VIEW_ZOOM_NEAR = 97;

class CBattleFigures
{
public:
    // Sets the scenario up, loads the second sheet (the generals'), hides the sample field's standing
    // figures and makes a billboard for every figure of the scenario. False (with a message) when the
    // scenario cannot be built or a sheet is missing.
    bool Build(sampleview::CSampleBattleScene& scene, const sampleview::STextureHooks& hooks,
               const std::string& name, uint32_t nSeed, std::string& error);

    // Runs nFrames simulated frames with the runner's checks and moves the billboards. False when an
    // invariant broke (named in the message with its frame).
    bool Step(sampleview::CSampleBattleScene& scene, int nFrames, std::string& broken);

    // The runner's report line of the battle as it stands and how many figures still walk.
    void PrintState() const;

    // Where the camera looks first: the mean of the figures' places and their actions' target points
    // (a figure without a target counts its place twice), in the scene.
    CPt2i GetViewPoint() const;
    // The zoom to look from at the view point: close over a small group (VIEW_ZOOM_NEAR, 217 above
    // the ground), farther out the farther the figures stand from the view point, so that a whole
    // battle's sides are both in view (down to zoom 0, the farthest).
    int32_t GetViewZoom() const;
    // The direction to look in: north (0) over one army; over a battle west (270 degrees), so that the
    // sides, which the scenarios set up north and south of the field's middle line, stand left and
    // right in the view instead of one behind the camera (the camera keeps within the sample terrain).
    float GetViewYaw() const;

private:
    // Every figure's billboard at its field position on the ground, the sheet row of its facing as
    // the camera sees it (the sheets hold the half-turn from facing away to facing the camera; the
    // other half is mirrored) and the column of its animation frame.
    void Place(sampleview::CSampleBattleScene& scene);

    std::unique_ptr<CBattleRunner> m_pRunner;
};
} // namespace sceneview
