// The art of the single-battle menu and its civilisation choice: the menu's map background, start,
// back and custom-battlefield buttons, the four map-dot pictures, the back and forward arrows, the
// versus picture, and the small popup background the civilisation choice stands on.
#pragma once

#include <string>

bool WriteSingleBattleSampleData(std::string& error);
