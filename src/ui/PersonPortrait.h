// Person portraits of the screens with their icons: one set of rules for every dialog that draws a
// person (the person card, the city's personnel page, the palace's lists, the questions about persons),
// built on the shell's card helpers (GAME_AddPersonCardIcons): each site gives the size and its ids.
//
// Icons, each a child sprite of the portrait (shown only while the portrait shows): stars in row
// min(rank level, 5) - 1, none below level 1; the job column (GAME_GetJobIconIndex); the relation to the
// nation's ruler (ruler; spouse before child; child; other member of the ruler's family; none outside the
// family or without a nation: GAME_GetFamilyIconIndex); the mood (GAME_SetPortraitStatusSprite, when the
// site asks); the unit type on big portraits (at (-8, 75), kept hidden until the site shows it on hover
// when it says so).
//
//   size   stars    job      relation  mood            portrait picture
//   big    (5, 53)  (46, 3)  (2, 2)    (0, 6), z -2    the portrait file, 1 x 1
//   mini   (1, 26)  (24, 1)  (2, 2)    (0, 0)          "%sMini.bmp", 1 x 2, no alpha
//   tiny   -        -        -         (0, 0)          "%sTiny.bmp", 1 x 2, no alpha
#pragma once

#include "base/Pt2i.h"

#include <string>

class CDDDialog;
class CDDSprite;
class CPerson;

enum class EUiPortraitSize
{
    Big,
    Mini,
    Tiny,
};

// A site's portraits: the icon sheets are loaded once under iconSetBase + 0..7 (stars, job, unit type,
// mood, ruler, spouse, child, other member) and the icon sprites get iconSpriteBase + the same offsets.
struct SUiPortraitSite
{
    EUiPortraitSize size = EUiPortraitSize::Big;
    int iconSetBase = 0;
    int iconSpriteBase = 0;
    bool withMood = true;
    bool unitTypeOnHover = false; // the palace's army page: the unit type shows only on hover
    bool hiddenMood = false;      // the civil reward's hidden portrait: the mood shows cell column 2, row 5
};

// The sheet of an icon element 0..7 for the size ("" for an element the size has not).
const char* UI_PortraitSheetPath(EUiPortraitSize size, int element);
// The icon offsets of a size (relative to the portrait).
struct SUiPortraitOffsets
{
    CPt2i stars, job, relation, mood;
    int moodZ;
};
const SUiPortraitOffsets& UI_PortraitOffsets(EUiPortraitSize size);

// The picture of the size for a portrait path: the path itself (big), or its last four characters (the
// extension) replaced by "Mini.bmp" / "Tiny.bmp". A path shorter than its extension gives "" (the
// dialog then shows the placeholder picture) and logs.
std::string UI_PortraitPicture(const char* portraitPath, EUiPortraitSize size);

// The person's short name for a portrait's caption. The person caches it in a saved field on first use; a
// screen that only looks leaves no cache behind, so it changes no saved byte.
std::u16string UI_PortraitShortName(CPerson& person);

// The person's portrait image set of the size, loaded once under idBase + the person's id.
int UI_PortraitImageSet(CDDDialog* dialog, CPerson* person, EUiPortraitSize size, int idBase);

// The icons of the site around the portrait sprite (created once, re-used on later calls). Nothing for
// a null sprite or person.
void UI_DecoratePortrait(CDDDialog* dialog, CDDSprite* portrait, CPerson* person, const SUiPortraitSite& site);

// The portrait variants: a ghost (a person being dragged, or one the site shows as absent) at opacity
// 0.5; a person on the way (status above 0) likewise translucent.
constexpr float UI_GHOST_OPACITY = 0.5f; // GAME_GREYED_OPACITY
void UI_ShowPortraitAsGhost(CDDSprite* portrait, bool ghost);

// The markers over a portrait, each a child sprite one above it (made on first use, under the site's
// sprite and image set ids): the arriving marker of a person on the way (status above 0), at the site's
// offset ((5, 45) on the palace's ruler, (0, 0) on the national page's), shown or kept hidden; and the
// red cross over a guest who died on service.
constexpr const char* UI_ARRIVING_MARKER = "images\\wrld\\dlgPalace_icon_arrivingPerson.bmp";
constexpr const char* UI_RED_CROSS = "images\\bttl\\interface\\bttl_icon_IfcBigRedX.bmp";
CDDSprite* UI_ShowArrivingMarker(CDDDialog* dialog, CDDSprite* portrait, int markerId, int imageSetId,
                                 const CPt2i& offset, bool show);
CDDSprite* UI_PlaceRedCross(CDDDialog* dialog, CDDSprite* portrait, int crossId, int imageSetId);
