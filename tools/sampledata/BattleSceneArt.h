// Placeholder art of the 3-D battle scene: the minimap of every sample battlefield (120 x 120, its
// design drawn from above; the default battlefield's is the default minimap), the minimap frame
// (160 x 160, its inside keyed out), the precipitation particles (snow, rain), the twelve dust clouds,
// the projectile arrow (8 directions x 3 pitch cells), the figures' purple minimap dot, the figure
// highlight ring (10 frames), the division centre and objective markers, the orientation arrow and the
// creature's texture. Deterministic bytes; 24-bit sheets keyed by their first pixel, as the battle's
// billboards are.
#pragma once

#include <string>

bool WriteBattleSceneArt(std::string& error);
