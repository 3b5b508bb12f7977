// What persons ask of the rest of the campaign model (campaign date, changed-persons list, cities,
// nations, world armies, unit-type tables), through one small interface.
//
// Persons are built before, and apart from, the classes they ask: the campaign record, the city and
// nation records install their own implementation when they exist (and tests install fakes); without
// one the defaults below answer as for a person without a campaign or base city.
#pragma once

#include <cstdint>
#include <string>

class CCampaignData;
class CCastle;
class CCastleList;
class CPerson;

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
    // Appends the person to the campaign's changed-persons list.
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
};

// The installed links (never null: the defaults above when nothing is installed). Installing nullptr
// restores the defaults; the caller keeps ownership.
CPersonLinks& PERSON_GetLinks();
void PERSON_SetLinks(CPersonLinks* pLinks);

// The unit-type weight and the civilisation factor of the battle world's unit tables.
float PERSON_GetUnitTypeWeight(int32_t nUnitType);
float PERSON_GetCivUnitFactor(int32_t nUnitType, int32_t nCivilization);
