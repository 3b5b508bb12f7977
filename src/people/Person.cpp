#include "people/Person.h"

#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignShell.h"
#include "people/IdValuePair.h"
#include "people/PersonLinks.h"
#include "people/PersonMemory.h"
#include "people/Reward.h"
#include "people/Table.h"

#include <algorithm>
#include <climits>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Construction

CPerson::CPerson(bool bReset)
    : m_pMemory(std::make_unique<CPersonMemory>())
    , m_pReward(std::make_unique<CReward>())
    , m_pSavedTableA(std::make_unique<CTable>())
    , m_pSavedTableB(std::make_unique<CTable>())
    , m_pTableA(std::make_unique<CTable>())
    , m_pTableB(std::make_unique<CTable>())
    , m_pIdValueList(std::make_unique<CIdValuePairList>())
{
    (void)bReset; // the reading construction takes the same defaults: nothing is ever left unset
    m_pMemory->SetOwner(this);
    SetDefaults();
}

CPerson::~CPerson() = default;

void CPerson::SetDefaults()
{
    m_nCauseOfDeath = 0;
    m_nStatus = 0;
    m_nPhilosophyIndex = 0;
    m_nAmbition = m_nTemperament = m_nSusceptibility = m_nHonour = m_nResolve = m_nCheer = 50;
    m_szSpareText4[0] = 0;
    m_bSpareFlag11 = 0;
    m_nCivilization = -1;
    m_bRare = 0;
    m_nYearOfCreation = -1;
    m_nCreationMarker = -1;
    m_szDescription[0] = 0;
    m_nBehaviourType = -1;
    for (int32_t& n : m_nBehaviourCode)
        n = -1;
    m_szSpareText5[0] = 0;
    for (int32_t& n : m_nDrawnValue)
        n = 50;
    m_nSatisfaction = 75;
    m_nLoyalty = 75;
    m_nSpareValue6 = -1;
    m_nAchievement = 75;
    m_nPopularity = 75;
    for (int32_t& n : m_nSpareValues12To24)
        n = 0;
    for (int32_t& n : m_nSpareValues25To29)
        n = -1;
    m_nRegionId = -1;
    m_nNameListCulture = 0;
    m_nWorldArmyId = -1;
    m_nSecondaryTroopCount = 0;
    m_nSpareValue9 = 0;
    for (uint8_t& b : m_bSpareFlags1To9)
        b = 0;
    m_bSpareFlag10 = 0;
    m_nSelectionFlags = 0;
    m_nSpareValue10 = 0;
    m_nSpareValue11 = 0;
    m_nSoldiers = 1;
    m_szPortraitFile[0] = 0;
    m_szFamilyName[0] = 0;
    m_szPersonalName[0] = 0;
    m_szKnownAsName[0] = 0;
    m_szOtherName[0] = 0;
    m_szFullName[0] = 0;
    m_szSpareText1[0] = 0;
    m_szSpareText2[0] = 0;
    m_szSpareText3[0] = 0;
    m_nReserved2 = 0;
    m_nId = 0;
    m_nMale = 1;
    m_nBirthYear = -70;
    m_nDrawn0To3 = 0;
    m_nDeathYear = -1;
    m_nDrawn65First = 65;
    m_nDrawn65Second = 65;
    m_bAlive = 1;
    m_bPicked = 0;
    m_nLeadership = 45;
    m_nUnitType = 0;
    m_nSuperiorId = 0;
    m_nGrade = 500;
    m_nJob = PERSON_JOB_OFFICER;
    m_nResolveDerived = 0;
    m_nSpareValue2 = 60;
    m_nSpareValue3 = 50;
    m_nSpareValue4 = 60;
    m_nBattleBehaviourFlags = 0;
    m_nCombatSkill = 45;
    m_nSkill2 = m_nSkill3 = m_nSkill4 = 45;
    m_nPoliticalSkill = 45;
    m_nSkill5 = 0;
    m_nNavalSkill = 45;
    m_nNavalSkill2 = 45;
    m_nDrawn50To70 = 60;
    m_nSpareValue5 = 10;
    m_fTemperamentFactor = 1.0f;
    m_nSpareValue7 = 0;
    m_nFatherId = m_nMotherId = m_nSpouseId = -1;
    m_nFavouredPersonId = -1;
    m_nSpareValue1 = 0;
    m_nHomeCityId = 0;
    m_nBaseCityId = -1;
    m_pBaseCity = nullptr;
    m_nSpareValue8 = -1;
    m_nNationId = 0;
    m_nPreferenceFlags = 0;
    m_nBehaviourFlags = 0;
    m_nPhilosophyFlag = 0;
    m_nPreferenceFlagsCopy = 0;
    m_bSpouseRequest = 0;
    m_nTravelDestinationId = -1;
    m_pCampaign = nullptr;
}

void PERSON_CopyText(char (&dest)[PERSON_TEXT_SIZE], const char* psz)
{
    if (!psz)
    {
        dest[0] = 0;
        return;
    }
    const size_t n = strnlen(psz, PERSON_TEXT_LENGTH);
    std::memmove(dest, psz, n);
    dest[n] = 0;
}

// ---------------------------------------------------------------------------------------------------
// Record

namespace
{
// Reads fields in order and remembers the first failure; every later read is skipped.
class CFieldReader
{
public:
    explicit CFieldReader(CMyFile& file) : m_file(file) {}
    bool Ok() const { return m_bOk; }
    const char* What() const { return m_pszWhat; }

    template <class T> void Get(T& value, const char* pszWhat)
    {
        if (m_bOk && !m_file.Read(value))
            Fail(pszWhat);
    }
    void Flag(uint8_t& value, const char* pszWhat) { Get(value, pszWhat); }
    void SignedByte(int8_t& value, const char* pszWhat) { Get(value, pszWhat); }
    void Skip(uint32_t nBytes, const char* pszWhat)
    {
        uint8_t scratch[8];
        while (m_bOk && nBytes > 0)
        {
            const uint32_t n = std::min<uint32_t>(nBytes, sizeof(scratch));
            if (!m_file.Read(scratch, n))
                Fail(pszWhat);
            nBytes -= n;
        }
    }
    void Text(char (&dest)[PERSON_TEXT_SIZE], const char* pszWhat)
    {
        if (m_bOk && !m_file.ReadString(dest, PERSON_TEXT_SIZE))
            Fail(pszWhat);
    }
    void Text(CMyString& dest, const char* pszWhat)
    {
        if (m_bOk && !dest.Read(m_file, PERSON_TEXT_LENGTH))
            Fail(pszWhat);
    }
    void IgnoredText(const char* pszWhat)
    {
        char scratch[PERSON_TEXT_SIZE];
        Text(scratch, pszWhat);
    }
    template <class R> void Nested(R& record, const char* pszWhat)
    {
        if (m_bOk && !record.Read(m_file))
            Fail(pszWhat);
    }
    void Fail(const char* pszWhat)
    {
        m_bOk = false;
        m_pszWhat = pszWhat;
    }

private:
    CMyFile& m_file;
    bool m_bOk = true;
    const char* m_pszWhat = "";
};

// Writes fields in order; the result is false once any write failed.
class CFieldWriter
{
public:
    explicit CFieldWriter(CMyFile& file) : m_file(file) {}
    bool Ok() const { return m_bOk; }
    template <class T> void Put(T value) { m_bOk = m_file.Write(value) && m_bOk; }
    void Text(const char* psz) { m_bOk = m_file.WriteString(psz) && m_bOk; }
    void Result(bool b) { m_bOk = b && m_bOk; }

private:
    CMyFile& m_file;
    bool m_bOk = true;
};
} // namespace

bool CPerson::Write(CMyFile& file) const
{
    CFieldWriter w(file);
    w.Put<int32_t>(PERSON_VERSION);
    w.Put(m_nId);
    w.Put(m_nNationId);
    w.Put(m_nSpareValue1);
    w.Put(m_nHomeCityId);
    w.Put(m_nPreferenceFlags);
    w.Text(m_szFamilyName);
    w.Text(m_szPersonalName);
    w.Text(m_szKnownAsName);
    w.Text(m_szOtherName);
    w.Text(m_szFullName);
    w.Text(m_szSpareText1);
    w.Text(m_szSpareText2);
    w.Text(m_szSpareText3);
    for (int i = 0; i < 4; ++i)
        w.Text("");
    w.Put(m_nGrade);
    w.Put(m_nJob);
    w.Put(m_nDrawn65Second);
    w.Put(m_nDrawn65First);
    w.Put(m_nSoldiers);
    w.Put(m_nSecondaryTroopCount);
    w.Put<int32_t>(0);
    w.Put(m_nUnitType);
    w.Put(m_nLeadership);
    w.Put(m_nBirthYear);
    w.Put(m_nMale);
    w.Put(m_bAlive);
    w.Put(m_nSuperiorId);
    w.Put(m_nFatherId);
    w.Put(m_nMotherId);
    w.Put(m_nResolveDerived);
    w.Put(m_nSpareValue2);
    w.Put(m_nSpareValue3);
    w.Put(m_nSpareValue4);
    w.Put(m_nSkill2);
    w.Put(m_nDrawn50To70);
    w.Put(m_fTemperamentFactor);
    w.Put(m_nSpareValue5);
    w.Put(m_nBattleBehaviourFlags);
    w.Put(m_nPreferenceFlagsCopy);
    w.Put(m_nDeathYear);
    w.Result(m_StoredIdList.Write(file));
    w.Result(m_pTableB->Write(file));
    // The nine spare flags in 4-byte groups: each group's first byte is the flag, the other three
    // carry the flags that follow it, and past the ninth flag the bytes 49, 0, 0.
    {
        const uint8_t tail[3] = {49, 0, 0};
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 4; ++j)
            {
                const int k = i + j;
                w.Put(k < 9 ? m_bSpareFlags1To9[k] : tail[k - 9]);
            }
    }
    w.Put(m_bSpareFlag10);
    w.Result(m_pTableA->Write(file));
    w.Result(m_pSavedTableB->Write(file));
    w.Result(m_pSavedTableA->Write(file));
    w.Result(m_pReward->Write(file));
    w.Put<int32_t>(0);
    w.Put(m_bSpareFlag11);
    w.Put(m_nBaseCityId);
    w.Put(m_nCivilization);
    w.Put(m_bRare);
    w.Text(m_szPortraitFile);
    w.Put(m_nSpouseId);
    w.Put(m_nYearOfCreation);
    w.Put(m_nCreationMarker);
    w.Put(m_nDrawn0To3);
    w.Text(m_szDescription);
    w.Put(m_nBehaviourType);
    w.Put(m_nAmbition);
    w.Put(m_nTemperament);
    w.Put(m_nSusceptibility);
    w.Put(m_nHonour);
    w.Put(m_nResolve);
    w.Put(m_nCheer);
    w.Text(m_szSpareText4);
    for (int32_t n : m_nDrawnValue)
        w.Put(n);
    w.Put(m_nSatisfaction);
    w.Put(m_nLoyalty);
    w.Put(m_nSpareValue6);
    w.Put(m_nPopularity);
    for (int32_t n : m_nSpareValues12To24)
        w.Put(n);
    w.Put(m_nCombatSkill);
    w.Put(m_nSkill3);
    w.Put(m_nSkill4);
    w.Put(m_nPoliticalSkill);
    w.Put(m_nSkill5);
    w.Put(m_nNavalSkill);
    w.Put(m_nNavalSkill2);
    w.Put(m_nSpareValue7);
    w.Put(m_nBehaviourFlags);
    w.Put(m_nRegionId);
    for (int32_t n : m_nSpareValues25To29)
        w.Put(n);
    w.Put(m_nPhilosophyIndex);
    w.Put(m_nAchievement);
    w.Put(0.0);
    for (int32_t n : m_nBehaviourCode)
        w.Put(n);
    w.Text(m_szSpareText5);
    w.Text(m_strSpareText6.GetString());
    w.Put(m_nPhilosophyFlag);
    w.Put(m_nSelectionFlags);
    w.Put(m_nNameListCulture);
    w.Text(m_strShortName.GetString());
    w.Put(m_nTravelDestinationId);
    w.Put(m_nStatus);
    w.Put(m_nSpareValue8);
    w.Result(m_HistoryIds.Write(file));
    w.Put(m_nFavouredPersonId);
    w.Put(m_nSpareValue9);
    w.Result(m_pMemory->Write(file));
    w.Put(m_nSpareValue10);
    w.Put(m_nSpareValue11);
    w.Result(const_cast<CDate&>(m_JoinDate).Write(file));
    w.Result(const_cast<CDate&>(m_MarriageDate).Write(file));
    w.Result(m_pIdValueList->Write(file, true));
    w.Result(m_strWideShortName.Write(file));
    w.Put(m_nWorldArmyId);
    w.Put(m_nCauseOfDeath);
    w.Text(m_strSpareText7.GetString());
    w.Put(m_bSpouseRequest);
    return w.Ok();
}

bool CPerson::Read(CMyFile& file)
{
    m_strShortName.Assign("");
    int32_t nVersion = 0;
    if (!file.Read(nVersion))
    {
        WLIB_Log(100, "CPerson::Read - Error: the record ends before its version.\n");
        return false;
    }
    if (nVersion < PERSON_OLDEST_VERSION || nVersion > PERSON_VERSION)
    {
        WLIB_Log(100, "CPerson::Read - Error: unknown person record version %d.\n", nVersion);
        return false;
    }
    const int v = nVersion;
    m_StoredIdList.Clear();
    m_HistoryIds.Clear();
    m_HistoryList.clear();

    CFieldReader r(file);
    r.Get(m_nId, "id");
    r.Get(m_nNationId, "nation id");
    r.Get(m_nSpareValue1, "spare value 1");
    r.Get(m_nHomeCityId, "home city id");
    r.Get(m_nPreferenceFlags, "preference flags");
    r.Text(m_szFamilyName, "family name");
    r.Text(m_szPersonalName, "personal name");
    r.Text(m_szKnownAsName, "known-as name");
    r.Text(m_szOtherName, "other name");
    r.Text(m_szFullName, "full name");
    r.Text(m_szSpareText1, "spare text 1");
    r.Text(m_szSpareText2, "spare text 2");
    r.Text(m_szSpareText3, "spare text 3");
    for (int i = 0; i < 4; ++i)
        r.IgnoredText("empty text");
    r.Get(m_nGrade, "grade");
    r.Get(m_nJob, "job");
    r.Get(m_nDrawn65Second, "second 65/15 value");
    r.Get(m_nDrawn65First, "first 65/15 value");
    r.Get(m_nSoldiers, "soldiers");
    r.Get(m_nSecondaryTroopCount, "secondary troop count");
    r.Skip(4, "reserved value");
    r.Get(m_nUnitType, "unit type");
    r.SignedByte(m_nLeadership, "leadership");
    r.Get(m_nBirthYear, "birth year");
    r.Get(m_nMale, "male flag");
    r.Flag(m_bAlive, "alive flag");
    if (v <= 41)
        r.Skip(1, "old byte after the alive flag");
    r.Get(m_nSuperiorId, "superior id");
    r.Get(m_nFatherId, "father id");
    r.Get(m_nMotherId, "mother id");
    r.Get(m_nResolveDerived, "resolve-derived value");
    r.Get(m_nSpareValue2, "spare value 2");
    r.Get(m_nSpareValue3, "spare value 3");
    r.Get(m_nSpareValue4, "spare value 4");
    r.Get(m_nSkill2, "skill 2");
    r.Get(m_nDrawn50To70, "50..70 value");
    r.Get(m_fTemperamentFactor, "temperament factor");
    r.Get(m_nSpareValue5, "spare value 5");
    r.Get(m_nBattleBehaviourFlags, "battle behaviour flags");
    r.Get(m_nPreferenceFlagsCopy, "preference flags copy");
    r.Get(m_nDeathYear, "death year");
    if (v <= 45)
    {
        CIntList ignored;
        r.Nested(ignored, "old integer list");
    }
    r.Nested(m_StoredIdList, "stored id list");
    r.Nested(*m_pTableB, "unit profile table B");
    for (int i = 0; i < 9; ++i)
    {
        r.Flag(m_bSpareFlags1To9[i], "spare flags");
        r.Skip(3, "spare flags");
    }
    r.Flag(m_bSpareFlag10, "spare flag 10");
    r.Nested(*m_pTableA, "unit profile table A");
    r.Nested(*m_pSavedTableB, "saved table B");
    r.Nested(*m_pSavedTableA, "saved table A");
    r.Nested(*m_pReward, "rewards");
    r.Get(m_nReserved2, "reserved value");
    r.Flag(m_bSpareFlag11, "spare flag 11");
    r.Get(m_nBaseCityId, "base city id");
    r.Get(m_nCivilization, "civilisation");
    r.Flag(m_bRare, "rare flag");
    r.Text(m_szPortraitFile, "portrait file");
    r.Get(m_nSpouseId, "spouse id");
    r.Get(m_nYearOfCreation, "year of creation");
    r.Get(m_nCreationMarker, "creation marker");
    r.Get(m_nDrawn0To3, "0..3 value");
    r.Text(m_szDescription, "description");
    r.Get(m_nBehaviourType, "behaviour type");
    r.Get(m_nAmbition, "ambition");
    r.Get(m_nTemperament, "temperament");
    r.Get(m_nSusceptibility, "susceptibility");
    r.Get(m_nHonour, "honour");
    r.Get(m_nResolve, "resolve");
    r.Get(m_nCheer, "cheer");
    r.Text(m_szSpareText4, "spare text 4");
    for (int32_t& n : m_nDrawnValue)
        r.Get(n, "drawn values");
    r.Get(m_nSatisfaction, "satisfaction");
    r.Get(m_nLoyalty, "loyalty");
    r.Get(m_nSpareValue6, "spare value 6");
    r.Get(m_nPopularity, "popularity");
    for (int32_t& n : m_nSpareValues12To24)
        r.Get(n, "spare values 12 to 24");
    r.Get(m_nCombatSkill, "combat skill");
    r.Get(m_nSkill3, "skill 3");
    r.Get(m_nSkill4, "skill 4");
    r.Get(m_nPoliticalSkill, "political skill");
    r.Get(m_nSkill5, "skill 5");
    r.Get(m_nNavalSkill, "naval skill");
    r.Get(m_nNavalSkill2, "second naval value");
    r.Get(m_nSpareValue7, "spare value 7");
    if (v <= 28)
        r.Skip(4, "old value before the behaviour flags");
    r.Get(m_nBehaviourFlags, "behaviour flags");
    r.Get(m_nRegionId, "region id");
    for (int32_t& n : m_nSpareValues25To29)
        r.Get(n, "spare values 25 to 29");
    if (v <= 46)
        r.Skip(4, "old value before the philosophy index");
    r.Get(m_nPhilosophyIndex, "philosophy index");
    r.Get(m_nAchievement, "achievement");
    r.Skip(v <= 38 ? 4 : 8, "reserved value");
    for (int32_t& n : m_nBehaviourCode)
        r.Get(n, "behaviour codes");
    r.Text(m_szSpareText5, "spare text 5");
    r.Text(m_strSpareText6, "spare text 6");
    r.Get(m_nPhilosophyFlag, "philosophy flag");
    r.Get(m_nSelectionFlags, "selection flags");
    r.Get(m_nNameListCulture, "name-list culture");
    if (v >= 28)
        r.Text(m_strShortName, "short name");
    if (v >= 30 && v <= 34)
        r.Skip(4, "old value before the travel destination");
    if (v >= 30)
        r.Get(m_nTravelDestinationId, "travel destination");
    if (v >= 32)
        r.Get(m_nStatus, "status");
    else if (v == 31)
        r.Skip(1, "old status byte");
    if (v >= 33)
        r.Get(m_nSpareValue8, "spare value 8");
    if (v >= 34)
        r.Nested(m_HistoryIds, "reign history ids");
    if (v >= 36)
    {
        r.Get(m_nFavouredPersonId, "favoured person id");
        r.Get(m_nSpareValue9, "spare value 9");
    }
    if (v >= 37)
    {
        r.Nested(*m_pMemory, "memory");
        r.Get(m_nSpareValue10, "spare value 10");
        r.Get(m_nSpareValue11, "spare value 11");
    }
    if (v >= 38)
        r.Nested(m_JoinDate, "join date");
    if (v >= 40)
        r.Nested(m_MarriageDate, "marriage date");
    if (v >= 41 && r.Ok() && !m_pIdValueList->Read(file, true))
        r.Fail("id/value list");
    if (v >= 43 && r.Ok() && !m_strWideShortName.Read(file, PERSON_WIDE_SHORT_NAME_LENGTH))
        r.Fail("wide short name");
    if (v >= 44)
        r.Get(m_nWorldArmyId, "world army id");
    if (v >= 45)
        r.Get(m_nCauseOfDeath, "cause of death");
    if (v >= 48)
        r.Text(m_strSpareText7, "spare text 7");
    if (v >= 49)
        r.Flag(m_bSpouseRequest, "spouse-request flag");

    if (!r.Ok())
    {
        WLIB_Log(100, "CPerson::Read - Error: version %d record of person %d is damaged or cut short at the %s.\n",
                 v, m_nId, r.What());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Small queries and setters

int32_t CPerson::GetCurrentYear() const
{
    int32_t nYear = PERSON_NO_CAMPAIGN_YEAR;
    int32_t nMonth = 0;
    PERSON_GetLinks().GetDate(m_pCampaign, nYear, nMonth);
    return nYear;
}

int32_t CPerson::GetAge(int32_t nYear) const
{
    if (nYear == INT32_MAX)
        nYear = GetCurrentYear();
    return nYear - m_nBirthYear;
}

int32_t CPerson::GetYearsServed(int32_t nYear) const
{
    if (nYear == INT32_MAX)
        nYear = GetCurrentYear();
    if (nYear - m_nBirthYear <= 15)
        return 0;
    return std::max(0, nYear - m_JoinDate.GetYear() + 1);
}

int32_t CPerson::JobRank(int32_t nJob)
{
    switch (nJob)
    {
    case PERSON_JOB_OFFICER: return 300;
    case PERSON_JOB_ROYAL_FAMILY: return 400;
    case PERSON_JOB_RULER: return 1000;
    case PERSON_JOB_GOVERNOR: return 500;
    case PERSON_JOB_PRIME_MINISTER: return 900;
    case PERSON_JOB_ECONOMY_MINISTER: return 702;
    case PERSON_JOB_MILITARY_MINISTER: return 703;
    case PERSON_JOB_CULTURE_MINISTER: return 701;
    case PERSON_JOB_BODYGUARD: return 700;
    default: return 0;
    }
}

int32_t CPerson::GetJobRank(int32_t nJob) const
{
    return JobRank(nJob == 0 ? m_nJob : nJob);
}

int32_t CPerson::GetUnitStrength(int32_t nUnitType, int32_t nSoldiers) const
{
    const int32_t n = nSoldiers < 0 ? m_nSoldiers : nSoldiers;
    if (n == 0)
        return 0;
    const float f = (m_pCampaign && m_pBaseCity)
                        ? PERSON_GetCivUnitFactor(nUnitType, PERSON_GetLinks().GetCityCivilization(m_pBaseCity))
                        : 1.0f;
    const float w = PERSON_GetUnitTypeWeight(nUnitType);
    const int32_t s = nUnitType == 8 ? m_nNavalSkill : m_nCombatSkill;
    const float fSkill = static_cast<float>(s) * 0.01f + 0.5f;
    const float fValue = fSkill * static_cast<float>(n) * w * f;
    return std::max(1, WLIB_RoundF(fValue));
}

void CPerson::SetUnitType(int32_t nType)
{
    m_nUnitType = nType;
    if (CAMPAIGN_GetShell().GetCurrentModeId() == CAMPAIGN_WORLD_MODE_ID)
        MarkChanged();
}

void CPerson::SetSoldierCount(int32_t n)
{
    m_nSoldiers = n;
    if (CAMPAIGN_GetShell().GetCurrentModeId() == CAMPAIGN_WORLD_MODE_ID)
        MarkChanged();
}

void CPerson::MarkChanged()
{
    PERSON_GetLinks().MarkPersonChanged(m_pCampaign, this);
}

void CPerson::SaveUnitProfiles()
{
    m_pSavedTableA->CopyFrom(*m_pTableA);
    m_pSavedTableB->CopyFrom(*m_pTableB);
}
