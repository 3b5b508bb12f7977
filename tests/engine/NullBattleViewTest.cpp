// The null battle view answers as the 3-D battle scene does when the battle has no mini-map, so a
// headless battle sees the same answers as one that is drawn without a mini-map. (Here, not in the
// battle model's tests: it needs the engine's scene, which they do not link.)
#include "battle/BattleView.h"

#include "base/Rect.h"
#include "engine/3d/3DScrollScene.h"

#include <gtest/gtest.h>

namespace
{

TEST(BattleViewTest, NullViewPlacesFieldPointsAsTheSceneWithoutMiniMap)
{
    C3DScrollScene scene;
    scene.SetFieldRect(CRect(-3000, -3000, 3000, 3000));
    CNullBattleView view;
    const CPt2i points[] = {{0, 0}, {-3000, -3000}, {2999, 2999}, {1234, -567}, {-100000, 100000}};
    for (const CPt2i& p : points)
        EXPECT_EQ(view.FieldToMiniMap(p), scene.FieldToMiniMap(p)) << p.x << "," << p.y;
}

} // namespace
