// The art of the after-battle screen: the victory and defeat backgrounds, the commander button, the
// reward star, the fallen marker and the small killed and lost crosses, the chart's connector lines, the
// unit-type icons of the division details and the notice of a general at the highest rank. Same bytes on
// every run.
#pragma once

#include <string>

bool WriteAfterBattleArt(std::string& error);
