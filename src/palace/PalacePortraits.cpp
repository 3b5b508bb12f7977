/*
 * Chooses the image sets for persons' portraits in three sizes and adds the decorations that
 * belong to them. The sprite's id is the link: PALACE_DecoratePortrait reads the size and the
 * portrait's number from it, so a sprite must be created with an id from the matching range before
 * it is decorated.
 */
#include "palace/PalacePortraits.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "palace/PalaceIds.h"
#include "people/Person.h"
#include "ui/PersonPortrait.h"

#include <string>

namespace
{
// Portrait image sets: person id + base.
constexpr int MINI_PORTRAIT_SETS = 50042;
constexpr int TINY_PORTRAIT_SETS = 41;
constexpr int BIG_PORTRAIT_SETS = 100043;
constexpr int BIG_PORTRAIT_FONT = 20;
// The icon sheets of each size (8 sets each) and the decorations' sprite ids (8 per portrait), above
// every id of the screen.
constexpr int BIG_ICON_SETS = 153200, MINI_ICON_SETS = 153210, TINY_ICON_SETS = 153220;
// Portrait number 5 of the big size owns ids 3000040 to 3000047. The big range has room for 250000
// portraits before it meets the mini one.
constexpr int BIG_DECORATIONS = 3000000, MINI_DECORATIONS = 5000000, TINY_DECORATIONS = 6000000;
} // namespace

int PALACE_MiniPortraitImageSet(CDDDialog& dialog, CPerson* person)
{
    return person ? UI_PortraitImageSet(&dialog, person, EUiPortraitSize::Mini, MINI_PORTRAIT_SETS) : -1;
}

int PALACE_TinyPortraitImageSet(CDDDialog& dialog, CPerson* person)
{
    return person ? UI_PortraitImageSet(&dialog, person, EUiPortraitSize::Tiny, TINY_PORTRAIT_SETS) : -1;
}

void PALACE_DecoratePortrait(CDDDialog& dialog, CDDSprite* portrait, CPerson* person, bool bWithMood)
{
    using namespace PalaceIds;
    if (!portrait || !person)
        return;
    const int id = portrait->GetID();
    SUiPortraitSite site;
    site.withMood = bWithMood;
    if (BIG_PORTRAITS.Contains(id))
    {
        site.size = EUiPortraitSize::Big;
        site.iconSetBase = BIG_ICON_SETS;
        site.iconSpriteBase = BIG_DECORATIONS + 8 * BIG_PORTRAITS.Decode(id);
        site.unitTypeOnHover = true;
    }
    else if (MINI_PORTRAITS.Contains(id))
    {
        site.size = EUiPortraitSize::Mini;
        site.iconSetBase = MINI_ICON_SETS;
        site.iconSpriteBase = MINI_DECORATIONS + 8 * MINI_PORTRAITS.Decode(id);
    }
    else if (TINY_PORTRAITS.Contains(id))
    {
        site.size = EUiPortraitSize::Tiny;
        site.iconSetBase = TINY_ICON_SETS;
        site.iconSpriteBase = TINY_DECORATIONS + 8 * TINY_PORTRAITS.Decode(id);
    }
    else
        return;
    UI_DecoratePortrait(&dialog, portrait, person, site);
}

CDDSprite* PALACE_NewBigPortrait(CDDDialog& dialog, int nSpriteId, CPerson* person, const CPt2i& at, int z)
{
    if (!person)
        return nullptr;
    // A negative set id means there is no picture; the function then returns null, as it does when
    // the set or the sprite is missing, so callers must test the result.
    const int setId = UI_PortraitImageSet(&dialog, person, EUiPortraitSize::Big, BIG_PORTRAIT_SETS);
    CDDImageSet* set = setId >= 0 ? dialog.GetImageSet(setId) : nullptr;
    if (!set)
        return nullptr;
    const std::u16string name = UI_PortraitShortName(*person);
    CDDSprite* portrait = dialog.NewTextSprite(set, nSpriteId, name.c_str(), BIG_PORTRAIT_FONT, at.x, at.y, z);
    if (!portrait)
        return nullptr;
    portrait->SetUserValue(person->GetId());
    // Takes effect only if nSpriteId lies in BIG_PORTRAITS or another portrait range.
    PALACE_DecoratePortrait(dialog, portrait, person, true);
    return portrait;
}
