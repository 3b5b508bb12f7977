// What persons ask of the rest of the campaign model (campaign date, changed-persons list, cities,
// nations, world armies, unit-type tables), through one small interface.
//
// The base class answers as for a person without a campaign or base city. Each campaign holds its own
// links (CCampaignData::GetPersonLinks); the default is the campaign model's own implementation
// (CCampaignPersonLinks below), which asks the campaign record, the cities, nations and world armies;
// tests set fakes into their campaign (CCampaignData::SetPersonLinks).
#pragma once

#include <cstdint>
#include <string>

class CCampaignData;
class CCastle;
class CCastleList;
class CPerson;
class CPersonList;
class CPortraitLists;
class CWorldArmy;

// What random person generation reads of a city.
struct SPersonCityView
{
    int32_t nId = -1;
    int32_t nRegionId = -1;
    int32_t nCivilization = -1;
    int32_t nOwnerNationId = -1;
    int32_t nHappiness = 0;
    bool bHasHarbour = false;
    double dPhilosophyShare[11] = {};  // share 0..1 of each philosophy
    double dGeneralSkillFactor = 1.0;  // philosophy factor, aspect 5
    double dGeneralHonourFactor = 1.0; // philosophy factor, aspect 7
    double dCultureIndex = 0.0;        // culture points per head, at most 1
    std::string strName;
    const CPerson* pRuler = nullptr;    // the owner nation's ruler
    const CPerson* pGovernor = nullptr; // the city's governor
};

class CPersonLinks
{
public:
    virtual ~CPersonLinks() = default;

    // The campaign's current date; false (year and month untouched) without a campaign.
    virtual bool GetDate(const CCampaignData* pCampaign, int32_t& nYear, int32_t& nMonth) const
    {
        (void)pCampaign;
        (void)nYear;
        (void)nMonth;
        return false;
    }
    // Lists the person in the campaign's changed-persons list (once: a person listed already stays
    // where he is).
    virtual void MarkPersonChanged(CCampaignData* pCampaign, CPerson* pPerson) const
    {
        (void)pCampaign;
        (void)pPerson;
    }
    // Fills the view of a city; false when there is none.
    virtual bool GetCityView(const CCastle* pCity, SPersonCityView& view) const
    {
        (void)pCity;
        (void)view;
        return false;
    }
    // The name of a city ("" for none).
    virtual const char* GetCityName(const CCastle* pCity) const
    {
        (void)pCity;
        return "";
    }
    // The campaign's city list, for the shell's person-name texts (null for none).
    virtual const CCastleList* GetCityList(const CCampaignData* pCampaign) const
    {
        (void)pCampaign;
        return nullptr;
    }
    // The civilisation of a city (-1 for none).
    virtual int32_t GetCityCivilization(const CCastle* pCity) const
    {
        (void)pCity;
        return -1;
    }
    // Moves a person's base city (the id and the city's resident lists); the default stores the id.
    virtual void SetBaseCity(CPerson& person, int32_t nCityId) const;
    // Sets a person's nation with its consequences; the default stores the id.
    virtual void SetNation(CPerson& person, int32_t nNationId) const;
    // The troop test of a person: enough soldiers, and the base city can supply the kind. The default
    // is the soldiers part alone.
    virtual bool HasTroopsFor(const CPerson& person, int32_t nUnitType, double dFraction, int32_t nNeeded) const;
    // The unit power of a person for a unit kind; the default is the unit strength with his soldiers.
    virtual int32_t GetUnitPower(const CPerson& person, int32_t nUnitType) const;
    // True when the person commands a world army of the campaign.
    virtual bool IsWorldArmyCommander(const CPerson& person) const
    {
        (void)person;
        return false;
    }
    // The persons of the person's campaign (null without one).
    virtual const CPersonList* GetCampaignPersons(const CCampaignData* pCampaign) const
    {
        (void)pCampaign;
        return nullptr;
    }
    // The residents of a city (null for none).
    virtual const CPersonList* GetCityResidents(const CCastle* pCity) const
    {
        (void)pCity;
        return nullptr;
    }
    // The world army whose generals hold the person (null for none), searched in the order of
    // CPerson::GetWorldArmy.
    virtual CWorldArmy* FindWorldArmyOf(const CPerson& person) const
    {
        (void)person;
        return nullptr;
    }
    // The popularity of the most popular person of a nation (-1 when the nation has none or is unknown).
    virtual int32_t GetTopPopularity(const CPerson& person, int32_t nNationId) const
    {
        (void)person;
        (void)nNationId;
        return -1;
    }
    // The campaign's portrait lists (null: each portrait lists its folder itself).
    virtual CPortraitLists* GetPortraitLists(CCampaignData* pCampaign) const
    {
        (void)pCampaign;
        return nullptr;
    }
    // Takes the person (not deleted) out of its campaign's person list and its base city's residents.
    virtual void RemoveFromCampaignLists(CPerson& person) const { (void)person; }
};

// The campaign model's links: the campaign record's date, changed-persons list, persons and world
// armies; the cities' names, civilisations, residents and what random persons read of them.
class CCampaignPersonLinks : public CPersonLinks
{
public:
    bool GetDate(const CCampaignData* pCampaign, int32_t& nYear, int32_t& nMonth) const override;
    void MarkPersonChanged(CCampaignData* pCampaign, CPerson* pPerson) const override;
    bool GetCityView(const CCastle* pCity, SPersonCityView& view) const override;
    const CCastleList* GetCityList(const CCampaignData* pCampaign) const override;
    const char* GetCityName(const CCastle* pCity) const override;
    int32_t GetCityCivilization(const CCastle* pCity) const override;
    bool IsWorldArmyCommander(const CPerson& person) const override;
    const CPersonList* GetCampaignPersons(const CCampaignData* pCampaign) const override;
    const CPersonList* GetCityResidents(const CCastle* pCity) const override;
    CWorldArmy* FindWorldArmyOf(const CPerson& person) const override;
    int32_t GetTopPopularity(const CPerson& person, int32_t nNationId) const override;
    CPortraitLists* GetPortraitLists(CCampaignData* pCampaign) const override;
    void RemoveFromCampaignLists(CPerson& person) const override;
};

// The links a person of that campaign uses: the campaign's own (CCampaignData::GetPersonLinks), or
// for a person without a campaign the model's CCampaignPersonLinks.
const CPersonLinks& PERSON_GetLinks(CCampaignData* pCampaign);
