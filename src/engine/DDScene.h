// The scene classes live in engine/Scene.h; this header is kept for the files that include it.
#pragma once

#include "engine/Scene.h"
