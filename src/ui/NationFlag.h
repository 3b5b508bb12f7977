// The nation flag of the screens: a background in the nation's colour under its emblem, as two image sets
// and sprites of a dialog.
#pragma once

#include "base/Pt2i.h"

#include <cstdint>
#include <string>

class CDDDialog;
class CDDSprite;
class CNation;

// The emblem number a flag shows: a negative number shows as 120 (the empty flag).
int32_t UI_ShownEmblem(int32_t emblem);
// "images\cmn\nationflags\cmn_btn_NationFlagBkgnd%s[Mini].bmp" of the colour and
// "images\cmn\nationflags\cmn_btn_NationFlag%.3d[Mini].bmp" of the emblem.
std::string UI_FlagBackgroundPath(int colour, bool mini);
std::string UI_FlagEmblemPath(int32_t emblem, bool mini);
struct SUiFlagIds
{
    int backgroundSet = 0, backgroundSprite = 0, backgroundZ = 0;
    int emblemSet = 0, emblemSprite = 0, emblemZ = 0;
};
// The nation's flag background (by its colour) and emblem (by its emblem number, a negative one shown
// as 120) as two 1 x 2 image sets and sprites at the position; returns the emblem sprite (null
// without a nation).
CDDSprite* UI_AddNationFlag(CDDDialog& dialog, const CNation* nation, const SUiFlagIds& ids,
                            const CPt2i& position, bool mini);
