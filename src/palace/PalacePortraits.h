// The palace's portraits of persons in their three sizes on its sprites, decorated by the id range of
// the portrait sprite: big portraits (157608 .. 308128: the army page and the visitors), mini portraits
// (53046 .. 106553: hover boxes and information boxes) and tiny portraits (106554 .. 157057: the map's
// governors). Each range gives its decorations their own ids, so that the per-frame refresh of a changed
// person finds them again from the portrait's id alone.
#pragma once

#include "base/Pt2i.h"

class CDDDialog;
class CDDSprite;
class CPerson;

// The person's mini (1 x 2) and tiny (1 x 2) portrait image sets (loaded when absent); -1 without a person.
int PALACE_MiniPortraitImageSet(CDDDialog& dialog, CPerson* person);
int PALACE_TinyPortraitImageSet(CDDDialog& dialog, CPerson* person);

// Decorates the portrait sprite by its id's range (nothing for a sprite outside them, or null).
void PALACE_DecoratePortrait(CDDDialog& dialog, CDDSprite* portrait, CPerson* person, bool bWithMood);

// The person's big portrait (image set person id + 100043, loaded when absent) as a text sprite with his
// short name in font 20 at the point, tagged with his id and decorated by its id's range (with the
// mood); null without a person or a picture.
CDDSprite* PALACE_NewBigPortrait(CDDDialog& dialog, int nSpriteId, CPerson* person, const CPt2i& at, int z);
