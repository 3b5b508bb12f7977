/*
 * Makes a portrait the first time it is asked for and finds it later through the screen, by an id
 * computed from the person's id, so no list of portraits is kept here. Get places the sprite and
 * calls Decorate for a new one, which adds icons whose ids are computed from the portrait's. A new
 * portrait is returned hidden, and showing it is left to the caller.
 */
#include "city/CityPersonnelPortraits.h"

#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "city/CityArmyPanel.h"
#include "city/CityPersonnelPage.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "ui/PersonPortrait.h"

namespace
{
constexpr int PORTRAIT_FONT = 20;
constexpr int PORTRAIT_SET_OFFSET = 260;
} // namespace

CDDSprite* CCityPersonnelPortraits::Find(const CPerson* person, bool ghost) const
{
    return person ? m_Screen.GetSprite(person->GetId() + (ghost ? GHOST : PORTRAIT)) : nullptr;
}

CDDSprite* CCityPersonnelPortraits::Get(CPerson* person, int holder, bool ghost, bool move)
{
    if (!person)
        return nullptr;
    CDDDialog& d = m_Screen;
    // A ghost that no longer stands for a governor serving in a city army goes.
    if (CDDSprite* old = Find(person, true))
        if (!(m_Host.city.GetGovernor() == person && IsGovernorInArmy(person)))
            old->Show(false);
    // A request for a ghost that was just hidden above still returns that sprite, hidden.
    CDDSprite* portrait = Find(person, ghost);
    CDDSprite* holderSprite = d.GetSprite(holder < 0 ? CCityArmyPanel::LEADER_HOLDER : holder);
    // Without a holder there is no place to build on: an existing portrait is returned where it
    // stands, and a missing one stays null.
    if (!holderSprite)
        return portrait;
    if (!portrait)
    {
        const char* file = person->GetPortraitFile(true);
        // The set id comes from the picture file, so persons with the same picture share one image
        // set and it is loaded once.
        const int setId = d.GetImageId(file ? file : "") + PORTRAIT_SET_OFFSET;
        CDDImageSet* set = d.GetImageSet(setId);
        if (!set)
            set = d.NewImageSet(file ? file : "", setId, 1, 1, false);
        if (!set)
            return nullptr;
        const std::u16string name = UI_PortraitShortName(*person);
        portrait = d.NewTextSprite(set, person->GetId() + (ghost ? GHOST : PORTRAIT), name.c_str(),
                                   PORTRAIT_FONT, 0, 0, holderSprite->GetZ() + 5);
        if (!portrait)
            return nullptr;
        portrait->SetUserValue(person->GetId());
        portrait->SetPosPt(CentreOf(holderSprite), true);
        Decorate(portrait, person);
        portrait->Show(false);
        // Dimming is done once, when the ghost is made; later calls return it already grey.
        if (ghost)
            GAME_DimSprite(portrait, GAME_GREYED_OPACITY);
    }
    else if (move)
        portrait->SetPosPt(CentreOf(holderSprite), true);
    return portrait;
}

void CCityPersonnelPortraits::Decorate(CDDSprite* portrait, CPerson* person, bool rebuild)
{
    if (!portrait || !person)
        return;
    // Each portrait's icons have ids of their own: a = portrait id - 298 plus the icon's base.
    const int a = portrait->GetID() - 298;
    // For person 12 the normal portrait is 311, so a is 13 and the stars get 200323. His ghost is
    // 50312, so a is 50014 and the stars get 250324; the two sets of icons stay apart.
    SPersonCardIds ids;
    ids.starsSet = 1265;
    ids.starsSprite = a + 200310;
    ids.jobSet = 1266;
    ids.jobSprite = a + 300314;
    ids.divisionSet = 1261;
    ids.divisionSprite = a + 100302;
    ids.statusSet = 1271;
    ids.statusSprite = a + 400318;
    const int familySets[4] = {1267, 1268, 1269, 1270};
    const int familySprites[4] = {a + 500322, a + 600326, a + 700330, a + 800334};
    for (int i = 0; i < 4; ++i)
    {
        ids.familySet[i] = familySets[i];
        ids.familySprite[i] = familySprites[i];
    }
    ids.divisionKeepHidden = true; // the unit type shows only while the mouse is over the portrait
    // The mood sprite serves as the sign that the icons exist, so it must be among those that a
    // rebuild removes.
    CDDSprite* mood = m_Screen.GetSprite(ids.statusSprite);
    if (mood && !rebuild)
    {
        // Built already: only the mood follows the person.
        GAME_SetPortraitStatusSprite(person, mood);
        return;
    }
    // The old icons go first, because the new ones are built under the same ids.
    for (int id : {ids.starsSprite, ids.jobSprite, ids.divisionSprite, ids.statusSprite, familySprites[0],
                   familySprites[1], familySprites[2], familySprites[3]})
        m_Screen.RemoveSprite(id, true);
    GAME_AddPersonCardIcons(&m_Screen, portrait, person, ids);
}

void CCityPersonnelPortraits::Hide(int32_t personId)
{
    for (int id : {personId + PORTRAIT, personId + GHOST})
        ShowSprite(m_Screen, id, false);
}

bool CCityPersonnelPortraits::IsGovernorInArmy(const CPerson* governor) const
{
    if (!governor)
        return false;
    // Null entries in the list are skipped, and one army that holds him is enough.
    for (const CWorldArmy* army : m_Host.allArmies)
        if (army && army->m_Generals.Contains(governor))
            return true;
    return false;
}
