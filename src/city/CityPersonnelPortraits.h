// The portraits of the personnel page: one sprite per person and kind, person id + 299 for the normal
// portrait and person id + 50300 for the governor's ghost (greyed, while he is a general of one of the
// city's armies). A portrait is a text sprite of the portrait picture with the short name, its user value
// the person id, centred on its holder and 5 above it; its icons (stars, job, unit type, mood, family)
// have ids of their own, derived from the portrait's id. The panels place and show the portraits; this
// part makes, finds, decorates and hides them.
#pragma once

#include "city/CityPersonnelPart.h"

#include <array>
#include <cstdint>

class CPerson;

class CCityPersonnelPortraits : public CCityPersonnelPart
{
public:
    static constexpr int PORTRAIT = 299; // person id + 299: the normal portrait
    static constexpr int GHOST = 50300;  // person id + 50300: the governor's ghost
    static constexpr IdRange NORMAL_PORTRAITS{PORTRAIT, GHOST - PORTRAIT}; // 299 .. 50299
    static constexpr IdRange GHOST_PORTRAITS{GHOST, 50001};                // 50300 .. 100300
    static constexpr std::array<IdRange, 2> SPRITE_IDS = {NORMAL_PORTRAITS, GHOST_PORTRAITS};

    CCityPersonnelPortraits(CCityPersonnelPage& page, SCityPersonnelHost& host)
        : CCityPersonnelPart(page, host, SPRITE_IDS)
    {
    }

    // The portrait sprite of a person (normal or ghost); null when none was made.
    CDDSprite* Find(const CPerson* person, bool ghost) const;
    // The person's portrait, made on the holder (the leader's holder for -1) when it does not exist yet,
    // hidden and decorated; an existing one is moved onto the holder with `move`. A ghost that no longer
    // stands for a governor serving in a city army is hidden first. Null without a person or a picture.
    CDDSprite* Get(CPerson* person, int holder, bool ghost, bool move);
    // The portrait's icons, built once (again with rebuild); later calls refresh the mood only.
    void Decorate(CDDSprite* portrait, CPerson* person, bool rebuild = false);
    // Hides both portraits of the person.
    void Hide(int32_t personId);
    // Whether the governor is a general of one of the city's armies (his portrait is then a ghost).
    bool IsGovernorInArmy(const CPerson* governor) const;
};
