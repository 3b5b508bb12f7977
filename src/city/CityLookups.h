// What the city's dialogs look up the same way: the city of a request, a text key's index, the point of
// a mouse message.
#pragma once

#include "base/Pt2i.h"
#include "platform/win32.h"

#include <cstdint>

class CCastle;
class CWorldModeServices;

// The campaign's city of the id; null, with a log line naming the maker, when there is none.
CCastle* CITY_FindRequestedCity(CWorldModeServices& world, int32_t castleId, const char* maker);
// The text index of a key (0 when the catalogue has none).
int CITY_TextIndex(const char* key);
// The screen point of a mouse message.
CPt2i CITY_PointOf(LPARAM lParam);
