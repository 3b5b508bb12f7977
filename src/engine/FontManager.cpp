#include "engine/FontManager.h"

CFontManager g_FontManager;
