/*
 * Gives portraits of three sizes their pictures, icons and markers. UI_PortraitImageSet loads the
 * picture; once the caller has a sprite for it, UI_DecoratePortrait loads the icon sheets and
 * hands the size's offsets and switches to the shared card helper. The ghost effect and the
 * markers are then applied to the same portrait sprite. Image sets are looked up by id in the
 * dialog before loading, so callers must keep their id ranges apart.
 */
#include "ui/PersonPortrait.h"

#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"

#include <cstring>

namespace
{
// The mini sheets, in the card's element order (stars, job, unit type, mood, ruler, spouse, child,
// other member); the mini size has no unit type.
const char* const MINI_SHEETS[8] = {
    "images\\cmn\\cmn_icon_MiniGoldRewardStar.bmp",
    "images\\cmn\\cmn_icon_MiniJobType.bmp",
    "",
    "images\\cmn\\cmn_icon_miniPortraitStatus.bmp",
    "images\\cmn\\cmn_icon_miniRuler.bmp",
    "images\\cmn\\cmn_icon_miniSpouse.bmp",
    "images\\cmn\\cmn_icon_miniChild.bmp",
    "images\\cmn\\cmn_icon_miniOtherRoyalFamilyMember.bmp",
};
constexpr const char* TINY_STATUS = "images\\cmn\\cmn_icon_tinyPortraitStatus.bmp";
// Rows x columns and colour key of each element (the job sheets have no alpha; the mini and tiny mood
// sheets have 10 rows).
struct SSheetShape
{
    int rows, columns;
    bool key;
};
// Indexed by the same element order as the mini sheets. The rows are those of the big sheets;
// UI_DecoratePortrait replaces the mood's 20 rows for the smaller sizes.
constexpr SSheetShape SHAPES[8] = {{5, 1, true}, {1, 15, false}, {24, 4, true}, {20, 5, true},
                                   {1, 1, true}, {1, 1, true},   {1, 1, true},  {1, 1, true}};

// One row per size, indexed by the enum's value, so the rows must stay in the order Big, Mini,
// Tiny.
const SUiPortraitOffsets OFFSETS[3] = {
    {CPt2i(5, 53), CPt2i(46, 3), CPt2i(2, 2), CPt2i(0, 6), -2},
    {CPt2i(1, 26), CPt2i(24, 1), CPt2i(2, 2), CPt2i(0, 0), 1},
    {CPt2i(0, 0), CPt2i(0, 0), CPt2i(0, 0), CPt2i(0, 0), 1},
};

constexpr int HIDDEN_MOOD_COLUMN = 2;
constexpr int HIDDEN_MOOD_ROW = 5;

int SizeIndex(EUiPortraitSize size)
{
    return static_cast<int>(size);
}
} // namespace

const char* UI_PortraitSheetPath(EUiPortraitSize size, int element)
{
    // Guards the array index below; callers take the empty string to mean that there is no sheet
    // to load.
    if (element < 0 || element >= 8)
        return "";
    switch (size)
    {
    case EUiPortraitSize::Big:
        return GAME_GetPersonCardSheetPath(element);
    case EUiPortraitSize::Mini:
        return MINI_SHEETS[element];
    case EUiPortraitSize::Tiny:
        // Element 3, the mood, is the only icon the tiny size has.
        return element == 3 ? TINY_STATUS : "";
    }
    return "";
}

const SUiPortraitOffsets& UI_PortraitOffsets(EUiPortraitSize size)
{
    return OFFSETS[SizeIndex(size)];
}

std::u16string UI_PortraitShortName(CPerson& person)
{
    // Must be read before GetShortName, which fills the cache; afterwards it could not be told
    // whether the name had been there already.
    const bool cached = !person.m_strWideShortName.IsEmpty();
    std::u16string name = person.GetShortName();
    // Drops only a cache made by this call; a name that was cached before stays.
    if (!cached)
        person.m_strWideShortName.Assign(nullptr);
    return name;
}

std::string UI_PortraitPicture(const char* portraitPath, EUiPortraitSize size)
{
    const std::string path = portraitPath ? portraitPath : "";
    if (size == EUiPortraitSize::Big)
        return path;
    // Keeps the subtraction below from wrapping round, since size() is unsigned. A null path
    // arrives here as an empty string and ends the same way.
    if (path.size() < 4)
    {
        WLIB_Log(75, "UI_PortraitPicture - portrait path \"%s\" is shorter than its extension\n", path.c_str());
        return "";
    }
    // For example, "face.bmp" becomes "faceMini.bmp" or "faceTiny.bmp".
    return path.substr(0, path.size() - 4) + (size == EUiPortraitSize::Mini ? "Mini.bmp" : "Tiny.bmp");
}

int UI_PortraitImageSet(CDDDialog* dialog, CPerson* person, EUiPortraitSize size, int idBase)
{
    if (!dialog || !person)
        return -1;
    const int id = idBase + person->GetId();
    // An id already loaded is reused without a check of its size, so each size shown in one dialog
    // needs its own idBase, with room for the person ids.
    if (!dialog->GetImageSet(id))
    {
        const std::string picture = UI_PortraitPicture(person->GetPortraitFile(true), size);
        if (size == EUiPortraitSize::Big)
            dialog->NewImageSet(picture.c_str(), id, 1, 1, false);
        else
            dialog->NewImageSet(picture.c_str(), id, 1, 2, false);
    }
    return id;
}

void UI_DecoratePortrait(CDDDialog* dialog, CDDSprite* portrait, CPerson* person, const SUiPortraitSite& site)
{
    if (!dialog || !portrait || !person)
        return;
    const int c = site.iconSetBase;
    const int d = site.iconSpriteBase;
    for (int e = 0; e < 8; ++e)
    {
        const char* path = UI_PortraitSheetPath(site.size, e);
        // Skips elements the size has no sheet for, and sheets that an earlier portrait of the
        // same site has already loaded.
        if (*path && !dialog->GetImageSet(c + e))
        {
            const int rows = (e == 3 && site.size != EUiPortraitSize::Big) ? 10 : SHAPES[e].rows;
            // The mini sheets all have their colour key (the big job sheet has none).
            dialog->NewImageSet(path, c + e, rows, SHAPES[e].columns, SHAPES[e].key || site.size != EUiPortraitSize::Big);
        }
    }
    const SUiPortraitOffsets& at = UI_PortraitOffsets(site.size);
    // Starts from the helper's ids for these two bases, then overrides the placing and the
    // switches for this size and site.
    SPersonCardIds ids = GAME_PersonCardIds(c, d);
    ids.starsAt = at.stars;
    ids.jobAt = at.job;
    ids.familyAt = at.relation;
    ids.statusAt = at.mood;
    ids.statusZ = at.moodZ;
    const bool tiny = site.size == EUiPortraitSize::Tiny;
    // The tiny size has no sheets for these three elements, so their icons are turned off to
    // match.
    ids.withStars = !tiny;
    ids.withJob = !tiny;
    ids.withFamily = !tiny;
    ids.withStatus = site.withMood;
    ids.withDivision = site.size == EUiPortraitSize::Big;
    ids.divisionKeepHidden = site.unitTypeOnHover;
    GAME_AddPersonCardIcons(dialog, portrait, person, ids);
    // Runs after the icons are added, since it changes the mood sprite they create, and so
    // replaces the cell chosen there with a fixed one.
    if (site.hiddenMood)
        if (CDDSprite* mood = dialog->GetSprite(ids.statusSprite))
        {
            mood->SetCol(HIDDEN_MOOD_COLUMN);
            mood->SetRow(HIDDEN_MOOD_ROW);
        }
}

void UI_ShowPortraitAsGhost(CDDSprite* portrait, bool ghost)
{
    GAME_DimSprite(portrait, ghost ? UI_GHOST_OPACITY : 1.0f);
}

namespace
{
// A marker over the portrait: the sprite of that id if the dialog has it, else a new child one above the
// portrait at the offset, its picture loaded once (colour keyed).
CDDSprite* MarkerOver(CDDDialog* dialog, CDDSprite* portrait, const char* path, int id, int imageSetId,
                      const CPt2i& offset)
{
    if (!dialog || !portrait)
        return nullptr;
    // An existing marker is returned as it is: the offset and picture passed in matter only on the
    // first call.
    if (CDDSprite* existing = dialog->GetSprite(id))
        return existing;
    CDDImageSet* set = dialog->GetImageSet(imageSetId);
    if (!set)
        set = dialog->NewImageSet(path, imageSetId, 1, 1, true);
    return set ? dialog->NewChildSprite2(portrait, set, id, offset.x, offset.y, 1) : nullptr;
}
} // namespace

CDDSprite* UI_ShowArrivingMarker(CDDDialog* dialog, CDDSprite* portrait, int markerId, int imageSetId,
                                 const CPt2i& offset, bool show)
{
    // Hiding a marker that was never made does nothing, which avoids loading its picture just to
    // hide it.
    if (!show && (!dialog || !dialog->GetSprite(markerId)))
        return nullptr; // made only when first shown
    CDDSprite* marker = MarkerOver(dialog, portrait, UI_ARRIVING_MARKER, markerId, imageSetId, offset);
    if (!marker)
        return nullptr;
    // Both settings are needed: the flag records the site's choice for later, while Show applies
    // it now and never reveals the marker over a hidden portrait.
    marker->m_bKeepHidden = !show;
    marker->Show(show && !portrait->IsHidden());
    return marker;
}

CDDSprite* UI_PlaceRedCross(CDDDialog* dialog, CDDSprite* portrait, int crossId, int imageSetId)
{
    CDDSprite* cross = MarkerOver(dialog, portrait, UI_RED_CROSS, crossId, imageSetId, CPt2i(0, 0));
    // A cross is only returned when the portrait is not null, so the portrait can be read here
    // without another test. The cross takes over the portrait's visibility at the time of the
    // call.
    if (cross)
        cross->Show(!portrait->IsHidden());
    return cross;
}
