// The art of the three network-play screens: the connect screen (background, entry boxes, buttons, the
// game list's rows and arrows), the create-game screen (background, the terrain arrows, the value
// frame) and the lobby (background, readiness icons, the purple colour swatch the colour tables recolour,
// the chat entry box).
#pragma once

#include <string>

bool WriteMultiplayerArt(std::string& error);
