// Placeholder art of the 3-D battle scene: the minimap of every sample battlefield (120 x 120, its
// design drawn from above; the default battlefield's is the default minimap), the minimap frame
// (160 x 160, its inside keyed out), the precipitation particles (snow, rain), the twelve dust clouds
// (300 x 320, the cloud centred as their anchor puts it), the projectile arrow (8 directions x 3 pitch
// cells), the figures' purple minimap dot, the figure highlight ring (10 frames), the division centre
// and objective markers, the orientation arrow, the creature's texture, the icons of the sample
// terrain types (one row of their frames, SampleBattlefields.h), the flags' banner (25 cells of
// 128 x 160) and the decals' track and shadow. Deterministic bytes; 24-bit sheets keyed by their first pixel, as the battle's
// billboards are.
#pragma once

#include <string>

class CMyImage;
struct SSampleBattlefield;

// The minimap of a sample battlefield (120 x 120: ground, river, walls or hills), as the battle shows it
// and the deployment screen shows it enlarged.
CMyImage MakeSampleFieldMiniMap(const SSampleBattlefield& field);

bool WriteBattleSceneArt(std::string& error);
