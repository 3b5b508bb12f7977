// CCampaignEventListener: the receiver of the campaign's person and army events. The world map mode
// implements it while it holds a campaign; every other holder leaves the campaign without one, and
// the campaign then creates a CNullCampaignEventListener on demand, so raising an event never fails.
#pragma once

#include <cstdint>

class CPerson;
class CWorldArmy;

class CCampaignEventListener
{
public:
    // A person died (cause as given by the death rules).
    virtual void OnPersonDied(CPerson* pPerson, int32_t nCause) = 0;
    // A child of a ruling family came of age (monthly advance).
    virtual void OnPersonCameOfAge(CPerson* pPerson) = 0;
    // A child was born (monthly advance).
    virtual void OnChildBorn(CPerson* pChild) = 0;
    // A world army is about to be taken out of the model.
    virtual void OnWorldArmyRemoved(CWorldArmy* pArmy) = 0;

    // Virtual, unlike the listener it replaces: an owned listener is deleted through this pointer.
    virtual ~CCampaignEventListener() = default;
};

// Does nothing on every event.
class CNullCampaignEventListener : public CCampaignEventListener
{
public:
    void OnPersonDied(CPerson*, int32_t) override {}
    void OnPersonCameOfAge(CPerson*) override {}
    void OnChildBorn(CPerson*) override {}
    void OnWorldArmyRemoved(CWorldArmy*) override {}
};
