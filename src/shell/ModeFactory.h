// The mode factory: builds the mode of an id with the transfer record of the previous mode.
#pragma once

class CDDMode;
class CPrevModeData;

// Returns the new mode, or null for an id that names no mode (0, 3, anything outside 1 to 19) or when
// memory ran out. The mode's constructor takes over the record.
CDDMode* GAME_CreateMode(int modeId, CPrevModeData* prevModeData);
