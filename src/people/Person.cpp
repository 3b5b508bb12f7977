/*
 * Builds, stores and questions one person of the campaign. A new person starts from fixed defaults
 * and is then filled either from a versioned record or by a long series of random draws, whose
 * order matters because later values build on earlier ones. One field list serves both reading and
 * writing, so the two cannot drift apart. The city, the date and other persons are reached through
 * a set of links looked up by campaign, which also serves persons without a campaign. Changes to
 * the fields that count for military strength move a revision number, so values kept elsewhere can
 * be seen to be out of date.
 */
#include "people/Person.h"

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/RecordFields.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "people/UnitTypes.h"
#include "campaign/CampaignShell.h"
#include "people/CampaignRevisions.h"
#include "people/IdValuePair.h"
#include "people/PersonLinks.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"
#include "people/PersonNameLists.h"
#include "people/PortraitLists.h"
#include "people/Region.h"
#include "people/Reward.h"
#include "people/Table.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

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
    // The memory needs its owner before anything is recorded in it; the other owned parts need no
    // such link.
    m_pMemory->SetOwner(this);
    SetDefaults();
}

// A person leaving changes the lists that held him: counted like a change of his fields (in the
// counter only, see GetMilitaryRevision).
CPerson::~CPerson()
{
    GetRevisions().NotePersonChange();
}

// A person without a campaign is counted in the detached revisions, so callers need no null test.
CCampaignRevisions& CPerson::GetRevisions() const
{
    return CCampaignRevisions::Of(m_pCampaign);
}

// The person keeps the very number the revisions hand out, so his own stamp and the campaign's
// counter move together.
void CPerson::NoteOwnMilitaryChange()
{
    m_nMilitaryRevision = GetRevisions().NotePersonChange();
}

void CPerson::NoteIdChange()
{
    GetRevisions().NotePersonIdChange();
}

// A person joining a campaign is stamped in its revisions above every revision they gave and above
// his own, so whatever the campaign keeps of him is found again. A campaign he leaves moves its person
// epoch and id count: his later changes are counted elsewhere, so what it kept of him (and of his id)
// is found again. Leaving the detached revisions (every person made joins his campaign so) moves
// nothing: the campaigns' keys hold their counts, and a person just made is in no list yet.
void CPerson::SetCampaign(CCampaignData* p)
{
    // Remembered before Store replaces it, since the old campaign's counters must be moved
    // afterwards. Storing the same campaign again ends the method on the next line.
    CCampaignData* pLeft = m_pCampaign;
    if (!m_pCampaign.Store(p))
        return;
    if (pLeft)
    {
        CCampaignRevisions& left = CCampaignRevisions::Of(pLeft);
        left.NotePersonEpoch();
        left.NotePersonIdChange();
    }
    m_nMilitaryRevision = GetRevisions().StampPersonAfter(m_nMilitaryRevision);
}

// Sets each field to its starting value and leaves the person outside any campaign. Ids that point
// to nobody are mostly -1, while the person's own id, his nation and his home city start at 0.
void CPerson::SetDefaults()
{
    m_nCauseOfDeath = 0;
    m_nStatus = 0;
    m_nPhilosophyIndex = 0;
    m_nAmbition = m_nTemperament = m_nSusceptibility = m_nHonour = m_nResolve = m_nCheer = 50;
    m_szSpareText4.Set("");
    m_bSpareFlag11 = 0;
    m_nCivilization = -1;
    m_bRare = 0;
    m_nYearOfCreation = -1;
    m_nCreationMarker = -1;
    m_szDescription.Set("");
    m_nBehaviourType = -1;
    for (int32_t& n : m_nBehaviourCode)
        n = -1;
    m_szSpareText5.Set("");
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
    // Raw() writes a counted field without noting a change. That is needed here because the person
    // is not in a campaign yet and his revision is set to 0 at the end.
    m_nSoldiers.Raw() = 1;
    m_szPortraitFile.Set("");
    m_szFamilyName.Set("");
    m_szPersonalName.Set("");
    m_szKnownAsName.Set("");
    m_szOtherName.Set("");
    m_szFullName.Set("");
    m_szSpareText1.Set("");
    m_szSpareText2.Set("");
    m_szSpareText3.Set("");
    m_nId = 0; // a person just made is in no list yet
    m_nMale = 1;
    m_nBirthYear = -70;
    m_nDrawn0To3 = 0;
    m_nDeathYear = -1;
    m_nDrawn65First = 65;
    m_nDrawn65Second = 65;
    m_bAlive.Raw() = 1;
    m_bPicked = 0;
    m_nLeadership.Raw() = 45;
    m_nUnitType.Raw() = 0;
    m_nSuperiorId = 0;
    m_nGrade = 500;
    m_nJob.Raw() = PERSON_JOB_OFFICER;
    m_nResolveDerived = 0;
    m_nSpareValue2 = 60;
    m_nSpareValue3 = 50;
    m_nSpareValue4 = 60;
    m_nBattleBehaviourFlags = 0;
    m_nCombatSkill.Raw() = 45;
    m_nSkill2 = m_nSkill3 = m_nSkill4 = 45;
    m_nPoliticalSkill = 45;
    m_nSkill5 = 0;
    m_nNavalSkill.Raw() = 45;
    m_nNavalSkill2 = 45;
    m_nDrawn50To70 = 60;
    m_nSpareValue5 = 10;
    m_fTemperamentFactor = 1.0f;
    m_nSpareValue7 = 0;
    m_nFatherId = m_nMotherId = m_nSpouseId = -1;
    m_nFavouredPersonId = -1;
    m_nSpareValue1 = 0;
    m_nHomeCityId = 0;
    m_nBaseCityId.Raw() = -1;
    m_pBaseCity.Raw() = nullptr;
    m_nSpareValue8 = -1;
    m_nNationId = 0;
    m_nPreferenceFlags = 0;
    m_nBehaviourFlags = 0;
    m_nPhilosophyFlag = 0;
    m_nPreferenceFlagsCopy = 0;
    m_bSpouseRequest = 0;
    m_nTravelDestinationId = -1;
    m_pCampaign.Raw() = nullptr;
    // A person just made takes revision 0 and counts nothing: no list holds him yet, and joining a
    // campaign stamps him there (SetCampaign).
    m_nMilitaryRevision = 0;
}

// Cuts the text to PERSON_TEXT_LENGTH characters and ends it with a zero; null gives an empty
// text. Because memmove is used, the source may overlap the destination.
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

// The same length limit as PERSON_CopyText, for a text kept as a string. Null empties it.
void CPersonText::Set(const char* psz)
{
    if (!psz)
    {
        m_str.clear();
        return;
    }
    m_str.assign(psz, strnlen(psz, PERSON_TEXT_LENGTH));
}

// ---------------------------------------------------------------------------------------------------
// Record

// The record's fields in the order of their bytes, for the writer, the in-place reader and the size.
// Versions 27 to 48 lack the fields marked with Since and hold the skipped ones.
template <class V, class... Self> void CPerson::VisitRecord(V& v, Self&... self)
{
    // The version comes first, because the Since tests further down depend on it. The order of the
    // calls is the order of the bytes, so moving a line would make existing records unreadable.
    // The members are passed as parameter packs, which lets the same list run with a person or
    // with none.
    v.Version(PERSON_VERSION, PERSON_OLDEST_VERSION);
    v("id", self.m_nId...);
    v("nation id", self.m_nNationId...);
    v("spare value 1", self.m_nSpareValue1...);
    v("home city id", self.m_nHomeCityId...);
    v("preference flags", self.m_nPreferenceFlags...);
    v.CutText("family name", PERSON_TEXT_LENGTH, self.m_szFamilyName...);
    v.CutText("personal name", PERSON_TEXT_LENGTH, self.m_szPersonalName...);
    v.CutText("known-as name", PERSON_TEXT_LENGTH, self.m_szKnownAsName...);
    v.CutText("other name", PERSON_TEXT_LENGTH, self.m_szOtherName...);
    v.CutText("full name", PERSON_TEXT_LENGTH, self.m_szFullName...);
    v.CutText("spare text 1", PERSON_TEXT_LENGTH, self.m_szSpareText1...);
    v.CutText("spare text 2", PERSON_TEXT_LENGTH, self.m_szSpareText2...);
    v.CutText("spare text 3", PERSON_TEXT_LENGTH, self.m_szSpareText3...);
    for (int i = 0; i < 4; ++i)
        v.SkipText("empty text");
    v("grade", self.m_nGrade...);
    // CountedField gives access to a counted member without noting a change per field. Read notes
    // one change after the whole record instead.
    v("job", CountedField(self.m_nJob)...);
    v("second 65/15 value", self.m_nDrawn65Second...);
    v("first 65/15 value", self.m_nDrawn65First...);
    v("soldiers", CountedField(self.m_nSoldiers)...);
    v("secondary troop count", self.m_nSecondaryTroopCount...);
    v.Skip("reserved value", 4);
    v("unit type", CountedField(self.m_nUnitType)...);
    v("leadership", CountedField(self.m_nLeadership)...);
    v("birth year", self.m_nBirthYear...);
    v("male flag", self.m_nMale...);
    v("alive flag", CountedField(self.m_bAlive)...);
    // Skips are written with the test reversed: a version 41 record has this byte, a version 42
    // record does not.
    if (!v.Since(42))
        v.Skip("old byte after the alive flag", 1);
    v("superior id", self.m_nSuperiorId...);
    v("father id", self.m_nFatherId...);
    v("mother id", self.m_nMotherId...);
    v("resolve-derived value", self.m_nResolveDerived...);
    v("spare value 2", self.m_nSpareValue2...);
    v("spare value 3", self.m_nSpareValue3...);
    v("spare value 4", self.m_nSpareValue4...);
    v("skill 2", self.m_nSkill2...);
    v("50..70 value", self.m_nDrawn50To70...);
    v("temperament factor", self.m_fTemperamentFactor...);
    v("spare value 5", self.m_nSpareValue5...);
    v("battle behaviour flags", self.m_nBattleBehaviourFlags...);
    v("preference flags copy", self.m_nPreferenceFlagsCopy...);
    v("death year", self.m_nDeathYear...);
    if (!v.Since(46))
        v.Skip("old integer list", RecordKind<CIntList>{});
    v.Record("stored id list", self.m_StoredIdList...);
    v.OwnRecord("unit profile table B", *self.m_pTableB...);
    // The nine spare flags in 4-byte groups: a group's first byte is the flag; the writer fills the
    // other three with the flags that follow it and, past the ninth, 49, 0, 0; the reader drops them.
    for (int i = 0; i < 9; ++i)
    {
        v("spare flags", self.m_bSpareFlags1To9[i]...);
        v.Skip("spare flags", 3, SpareFlagsAfter(i, self...).data());
    }
    v("spare flag 10", self.m_bSpareFlag10...);
    v.OwnRecord("unit profile table A", *self.m_pTableA...);
    v.OwnRecord("saved table B", *self.m_pSavedTableB...);
    v.OwnRecord("saved table A", *self.m_pSavedTableA...);
    v.OwnRecord("rewards", *self.m_pReward...);
    v.Skip("reserved value", 4);
    v("spare flag 11", self.m_bSpareFlag11...);
    v("base city id", CountedField(self.m_nBaseCityId)...);
    v("civilisation", self.m_nCivilization...);
    v("rare flag", self.m_bRare...);
    v.CutText("portrait file", PERSON_TEXT_LENGTH, self.m_szPortraitFile...);
    v("spouse id", self.m_nSpouseId...);
    v("year of creation", self.m_nYearOfCreation...);
    v("creation marker", self.m_nCreationMarker...);
    v("0..3 value", self.m_nDrawn0To3...);
    v.CutText("description", PERSON_TEXT_LENGTH, self.m_szDescription...);
    v("behaviour type", self.m_nBehaviourType...);
    v("ambition", self.m_nAmbition...);
    v("temperament", self.m_nTemperament...);
    v("susceptibility", self.m_nSusceptibility...);
    v("honour", self.m_nHonour...);
    v("resolve", self.m_nResolve...);
    v("cheer", self.m_nCheer...);
    v.CutText("spare text 4", PERSON_TEXT_LENGTH, self.m_szSpareText4...);
    v("drawn values", self.m_nDrawnValue...);
    v("satisfaction", self.m_nSatisfaction...);
    v("loyalty", self.m_nLoyalty...);
    v("spare value 6", self.m_nSpareValue6...);
    v("popularity", self.m_nPopularity...);
    v("spare values 12 to 24", self.m_nSpareValues12To24...);
    v("combat skill", CountedField(self.m_nCombatSkill)...);
    v("skill 3", self.m_nSkill3...);
    v("skill 4", self.m_nSkill4...);
    v("political skill", self.m_nPoliticalSkill...);
    v("skill 5", self.m_nSkill5...);
    v("naval skill", CountedField(self.m_nNavalSkill)...);
    v("second naval value", self.m_nNavalSkill2...);
    v("spare value 7", self.m_nSpareValue7...);
    if (!v.Since(29))
        v.Skip("old value before the behaviour flags", 4);
    v("behaviour flags", self.m_nBehaviourFlags...);
    v("region id", self.m_nRegionId...);
    v("spare values 25 to 29", self.m_nSpareValues25To29...);
    if (!v.Since(47))
        v.Skip("old value before the philosophy index", 4);
    v("philosophy index", self.m_nPhilosophyIndex...);
    v("achievement", self.m_nAchievement...);
    // The gap grew from 4 to 8 bytes with version 39. Taking the wrong width would shift each
    // field after it.
    v.Skip("reserved value", v.Since(39) ? 8 : 4);
    v("behaviour codes", self.m_nBehaviourCode...);
    v.CutText("spare text 5", PERSON_TEXT_LENGTH, self.m_szSpareText5...);
    v.CutText("spare text 6", PERSON_TEXT_LENGTH, self.m_strSpareText6...);
    v("philosophy flag", self.m_nPhilosophyFlag...);
    v("selection flags", self.m_nSelectionFlags...);
    v("name-list culture", self.m_nNameListCulture...);
    if (v.Since(28))
        v.CutText("short name", PERSON_TEXT_LENGTH, self.m_strShortName...);
    // Just versions 30 to 34 hold this value, in front of the travel destination that came with
    // version 30.
    if (v.Since(30) && !v.Since(35))
        v.Skip("old value before the travel destination", 4);
    if (v.Since(30))
        v("travel destination", self.m_nTravelDestinationId...);
    // The status is a full field from version 32 on. Version 31 had a single byte in its place,
    // which is dropped, so the default status remains.
    if (v.Since(32))
        v("status", self.m_nStatus...);
    else if (v.Since(31))
        v.Skip("old status byte", 1);
    if (v.Since(33))
        v("spare value 8", self.m_nSpareValue8...);
    if (v.Since(34))
        v.Record("reign history ids", self.m_HistoryIds...);
    if (v.Since(36))
    {
        v("favoured person id", self.m_nFavouredPersonId...);
        v("spare value 9", self.m_nSpareValue9...);
    }
    if (v.Since(37))
    {
        v.OwnRecord("memory", *self.m_pMemory...);
        v("spare value 10", self.m_nSpareValue10...);
        v("spare value 11", self.m_nSpareValue11...);
    }
    if (v.Since(38))
        v.Record("join date", self.m_JoinDate...);
    if (v.Since(40))
        v.Record("marriage date", self.m_MarriageDate...);
    // The mode stores the ids of the pairs without their values.
    if (v.Since(41))
        v.Record("id/value list", RecordMode{CIdValuePair::IDS_ONLY}, *self.m_pIdValueList...);
    if (v.Since(43))
        v.Text("wide short name", PERSON_WIDE_SHORT_NAME_LENGTH, self.m_strWideShortName...);
    if (v.Since(44))
        v("world army id", self.m_nWorldArmyId...);
    if (v.Since(45))
        v("cause of death", self.m_nCauseOfDeath...);
    if (v.Since(48))
        v.CutText("spare text 7", PERSON_TEXT_LENGTH, self.m_strSpareText7...);
    // The newest field stands last. A further one needs its own Since test with a new version
    // number, so that older records still read.
    if (v.Since(49))
        v("spouse-request flag", self.m_bSpouseRequest...);
}

// Gives the three bytes written after flag i. For i = 7 they are flag 8 (the ninth), 49 and 0; for
// i = 8 they are 49, 0 and 0. The largest k is 11, which reads the last entry of TAIL.
std::array<uint8_t, 3> CPerson::SpareFlagsAfter(int i, const CPerson& person)
{
    static constexpr uint8_t TAIL[3] = {49, 0, 0};
    std::array<uint8_t, 3> bytes{};
    for (int j = 1; j <= 3; ++j)
    {
        const int k = i + j;
        bytes[static_cast<size_t>(j - 1)] = k < 9 ? person.m_bSpareFlags1To9[k] : TAIL[k - 9];
    }
    return bytes;
}

bool CPerson::Write(CMyFile& file) const
{
    return RECORD_Write(*this, file);
}

bool CPerson::Read(CMyFile& file)
{
    // Read in place (a person is linked to the rest of his campaign); the lists the read appends to are
    // emptied first, and a version without the short name leaves it empty.
    m_strShortName.Assign("");
    m_StoredIdList.Clear();
    m_pIdValueList->Clear();
    m_HistoryIds.Clear();
    // The record holds history ids, not pointers, so this list is still empty after a successful
    // read and has to be linked again from the ids.
    m_HistoryList.clear();
    const SRecordRead read = RECORD_ReadInPlace(*this, file);
    if (read.bRead)
    {
        NoteOwnMilitaryChange(); // the counted fields were read
        return true;
    }
    // A record that breaks off may already have overwritten counted fields, so the change is noted
    // although the read failed. A refused version is left to the caller without a message.
    if (!read.bVersionRefused)
    {
        NoteOwnMilitaryChange();
        WLIB_NoteReadFailure("CPerson::Read: version %d record of person %d does not read\n", read.nVersion, m_nId);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Small queries and setters

int32_t CPerson::GetCurrentYear() const
{
    // Stays at the no-campaign year if the links have no date to give, so the age methods work
    // without a campaign.
    int32_t nYear = PERSON_NO_CAMPAIGN_YEAR;
    int32_t nMonth = 0;
    PERSON_GetLinks(m_pCampaign).GetDate(m_pCampaign, nYear, nMonth);
    return nYear;
}

int32_t CPerson::GetAge(int32_t nYear) const
{
    // INT32_MAX stands for the current year. A negative number could not serve as the mark,
    // because years before our era are negative: born in -70, a person is 20 in year -50.
    if (nYear == INT32_MAX)
        nYear = GetCurrentYear();
    return nYear - m_nBirthYear;
}

// The year of joining counts as a full year: joined in -55, a person has served -50 + 55 + 1 = 6
// years in -50. Up to the age of 15 the result is 0, and a joining date in the future also gives
// 0.
int32_t CPerson::GetYearsServed(int32_t nYear) const
{
    if (nYear == INT32_MAX)
        nYear = GetCurrentYear();
    if (nYear - m_nBirthYear <= 15)
        return 0;
    return std::max(0, nYear - m_JoinDate.GetYear() + 1);
}

// Gives jobs an order that can be compared, with the ruler at the top and the prime minister next.
// The numbers have meaning through their order; a job not listed ranks 0, below an officer.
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

// Job 0 stands for the person's present job, so callers can also ask about a job he does not hold.
int32_t CPerson::GetJobRank(int32_t nJob) const
{
    return JobRank(nJob == 0 ? m_nJob : nJob);
}

// A negative soldier count means the person's own soldiers, and 0 gives a strength of 0. Any other
// count gives at least 1, however small the product.
int32_t CPerson::GetUnitStrength(int32_t nUnitType, int32_t nSoldiers) const
{
    const int32_t n = nSoldiers < 0 ? m_nSoldiers : nSoldiers;
    if (n == 0)
        return 0;
    // The civilisation factor needs both a campaign and a base city; without them it is neutral.
    const float f =
        (m_pCampaign && m_pBaseCity)
            ? UNITS_GetCivUnitFactor(nUnitType, PERSON_GetLinks(m_pCampaign).GetCityCivilization(m_pBaseCity))
            : 1.0f;
    const float w = UNITS_GetUnitTypeWeight(nUnitType);
    // Unit type 8 is judged by naval skill, the other types by combat skill.
    const int32_t s = nUnitType == 8 ? m_nNavalSkill : m_nCombatSkill;
    // Skill 50 is neutral and the factor runs from 0.5 at skill 0 to 1.5 at 100. With skill 45,
    // 100 soldiers and weights of 1 the strength is 0.95 * 100 = 95.
    const float fSkill = static_cast<float>(s) * 0.01f + 0.5f;
    const float fValue = fSkill * static_cast<float>(n) * w * f;
    return std::max(1, WLIB_RoundF(fValue));
}

// Multiplies a head count by a value per head mixed from both unit tables. A negative soldier
// count takes the person's own two troop counts.
int32_t CPerson::GetTroopPower(int32_t nUnitType, int32_t nSoldiers) const
{
    int32_t n = nSoldiers;
    int32_t c = 0;
    if (n < 0)
    {
        n = m_nSoldiers;
        c = m_nSecondaryTroopCount;
    }
    else
        c = std::min(m_nSecondaryTroopCount, n);
    // Types 2 and 6 are counted by the secondary troops, each worth three. The other listed types
    // use the full soldier count, and an unknown type counts nobody, which ends as a power of 1.
    int32_t d = 1;
    switch (nUnitType)
    {
    case 0: case 1: case 3: case 4: case 5: case 7:
        c = n;
        break;
    case 2: case 6:
        d = 3;
        break;
    default:
        c = 0;
        break;
    }
    const int32_t nStrengthB = m_pTableB->GetStrength(nUnitType, false);
    // Without soldiers the result rests on table B alone, and is 1 if that has no strength for the
    // type.
    if (n == 0)
        return nStrengthB > 0 ? d * nStrengthB : 1;
    const int32_t nStrengthA = m_pTableA->GetStrength(nUnitType, false);
    // Table strengths of 50 and 40 give 35 + 12 = 47 per head. For 100 soldiers of type 0 that is
    // 4700; for type 2 with 40 secondary troops it is 40 * 3 * 47 = 5640.
    const int64_t nPer = static_cast<int64_t>(0.7 * nStrengthA + 0.3 * nStrengthB);
    // Multiplied in 64 bits and then held between 1 and the largest int32, so large armies do not
    // wrap to a negative power.
    const int64_t nPower = static_cast<int64_t>(c) * d * nPer;
    return static_cast<int32_t>(std::clamp<int64_t>(nPower, 1, INT32_MAX));
}

// Decides by a set of conditions and then one draw whether the couple has a child; it does not
// create the child. The draw comes last, so a couple that fails a condition uses no random number.
bool CPerson::CheckForNewChild()
{
    const CPersonLinks& links = PERSON_GetLinks(m_pCampaign);
    const CPersonList* pResidents = links.GetCityResidents(m_pBaseCity);
    if (!m_pBaseCity || !pResidents || m_nSpouseId == -1)
        return false;
    // The spouse is looked up among the residents of the person's own base city, so a couple
    // living apart has no children.
    const CPerson* pSpouse = pResidents->FindById(m_nSpouseId);
    if (!pSpouse)
        return false;
    int32_t nYear = PERSON_NO_CAMPAIGN_YEAR;
    int32_t nMonth = 0;
    links.GetDate(m_pCampaign, nYear, nMonth);
    const int32_t a = nYear - m_nBirthYear;
    const int32_t sAge = nYear - pSpouse->m_nBirthYear;
    // At least nine months must have passed since the marriage date kept with the spouse.
    if (CDate(nYear, nMonth).MonthsSince(pSpouse->m_MarriageDate) < 9)
        return false;
    auto tooOld = [](bool bMale, int32_t nAge) { return bMale ? nAge > 70 : nAge > 55; };
    if (tooOld(IsMale(), a) || tooOld(pSpouse->IsMale(), sAge))
        return false;
    if (const CPersonList* pAll = links.GetCampaignPersons(m_pCampaign))
    {
        int nChildren = 0;
        for (const CPerson* c : *pAll)
        {
            if (!c)
                continue;
            // Parent ids of 0 or less mean no known parent and must not match, or persons with
            // default ids would look related.
            auto isParent = [c](int32_t nId) {
                return (c->m_nFatherId > 0 && c->m_nFatherId == nId) || (c->m_nMotherId > 0 && c->m_nMotherId == nId);
            };
            const bool bOfThis = isParent(m_nId);
            const bool bOfSpouse = isParent(pSpouse->m_nId);
            if (!bOfThis && !bOfSpouse)
                continue;
            const int32_t nChildAge = nYear - c->m_nBirthYear;
            // A child of age 0 or 1 blocks a new birth if the woman of this couple is its mother.
            // A young child the man has with another woman does not.
            if (nChildAge >= 0 && nChildAge <= 1 && ((bOfThis && !IsMale()) || (bOfSpouse && !pSpouse->IsMale())))
                return false;
            // Counts the children of this person, not those the spouse has with others. The fifth
            // one found ends the check.
            if (bOfThis && ++nChildren >= 5)
                return false;
        }
    }
    // The chance depends on the woman's age whichever of the two the method is called for: 0.4 up
    // to 35, then 0.2.
    const int32_t nWomansAge = IsMale() ? sAge : a;
    const double dChance = nWomansAge <= 35 ? 0.4 : 0.2;
    const int nDraw = WLIB_RandomInt(1, 100000, 0, __FILE__, __LINE__);
    return dChance * 100000 > nDraw;
}

CWorldArmy* CPerson::GetWorldArmy() const
{
    if (!m_pCampaign)
        return nullptr;
    return PERSON_GetLinks(m_pCampaign).FindWorldArmyOf(*this);
}

// Popularity as a share of the highest in the nation: 50 against a top of 200 gives 0.25. No
// nation or campaign gives 0, and a top of 0 or less gives 0.01, which avoids the division.
double CPerson::GetRelativePopularity() const
{
    if (m_nNationId < 0 || !m_pCampaign)
        return 0.0;
    const int32_t nTop = PERSON_GetLinks(m_pCampaign).GetTopPopularity(*this, m_nNationId);
    if (nTop <= 0)
        return 0.01;
    return static_cast<double>(m_nPopularity) / static_cast<double>(nTop);
}

// Stores the value and then tells the campaign. GenerateRandom uses the Store call alone because
// its person is not finished at that point.
void CPerson::SetUnitType(int32_t nType)
{
    StoreUnitType(nType);
    MarkChanged();
}

void CPerson::SetSoldierCount(int32_t n)
{
    StoreSoldierCount(n);
    MarkChanged();
}

void CPerson::MarkChanged()
{
    PERSON_GetLinks(m_pCampaign).MarkPersonChanged(m_pCampaign, this);
}

// Takes copies of both unit tables, so later changes to the working tables leave the saved ones as
// they are.
void CPerson::SaveUnitProfiles()
{
    m_pSavedTableA->CopyFrom(*m_pTableA);
    m_pSavedTableB->CopyFrom(*m_pTableB);
}

// ---------------------------------------------------------------------------------------------------
// Names

void CPerson::SetFamilyName(const char* psz)
{
    PERSON_CopyText(m_szFamilyName, psz);
}
void CPerson::SetPersonalName(const char* psz)
{
    PERSON_CopyText(m_szPersonalName, psz);
}
void CPerson::SetKnownAsName(const char* psz)
{
    PERSON_CopyText(m_szKnownAsName, psz);
}
void CPerson::SetOtherName(const char* psz)
{
    PERSON_CopyText(m_szOtherName, psz);
}
void CPerson::SetFullName(const char* psz)
{
    PERSON_CopyText(m_szFullName, psz);
}

namespace
{
// Shared by the narrow and the wide version, which differ in character type and in the full stop
// passed in. With a limit of 8, "Marcus Varro" becomes "Marcus", and "Vercingetorix" becomes
// "Vercing.".
template <class S> S CutShort(const S& strName, size_t nMaxChars, typename S::value_type chDot)
{
    using C = typename S::value_type;
    if (strName.size() <= nMaxChars)
        return strName;
    // Positions nMaxChars, ..., 1: the first that holds a blank ends the name, without the blanks before it.
    // A blank with only blanks before it would leave nothing, and neither would any position below it.
    for (size_t n = nMaxChars; n > 0; --n)
    {
        // Reading position nMaxChars is within the text, since shorter names have already
        // returned. A blank exactly there means the words before it just fit.
        if (strName[n] != static_cast<C>(' '))
            continue;
        size_t nEnd = n;
        while (nEnd > 0 && strName[nEnd - 1] == static_cast<C>(' '))
            --nEnd;
        if (nEnd == 0)
            break;
        return strName.substr(0, nEnd);
    }
    // No word ends in time: the first characters and a full stop, nMaxChars in all.
    if (nMaxChars == 0)
        return S();
    S strCut = strName.substr(0, nMaxChars - 1);
    strCut.push_back(chDot);
    return strCut;
}
} // namespace

std::string CPerson::CutShortName(const std::string& strName, size_t nMaxChars)
{
    return CutShort(strName, nMaxChars, '.');
}

std::u16string CPerson::CutShortName(const std::u16string& strName, size_t nMaxChars)
{
    return CutShort(strName, nMaxChars, u'.');
}

// Works from the known-as name, so it has to be called after that name is set.
void CPerson::UpdateShortName()
{
    m_strShortName.Assign(CutShortName(std::string(m_szKnownAsName)).c_str());
}

// Makes the wide name on first use and keeps it; later calls return the stored text until that is
// emptied. The reference points into the person and is good only while he exists.
const std::u16string& CPerson::GetShortName()
{
    if (m_strWideShortName.IsEmpty())
    {
        const CCastleList* pCities = PERSON_GetLinks(m_pCampaign).GetCityList(m_pCampaign);
        std::u16string strText;
        bool bDone = false;
        // A short name of up to 8 characters is turned into display text directly. A longer one,
        // or a result containing "Unknown", is replaced by the text of the known-as name, cut
        // afterwards.
        if (m_strShortName.GetLength() <= 8)
        {
            strText = CAMPAIGN_GetShell().GetPersonText(m_strShortName.GetString(), this, pCities);
            bDone = true;
        }
        if (!bDone || strText.find(u"Unknown") != std::u16string::npos)
            strText = CutShortName(CAMPAIGN_GetShell().GetPersonText(m_szKnownAsName, this, pCities));
        m_strWideShortName.Assign(strText.c_str());
    }
    return m_strWideShortName.GetStdString();
}

// Picks a name list by the father, else by the city's region, else by the given culture, and
// builds the names in one of two ways. False means there is no list to pick from. True does not
// promise a complete set of names, as an empty section ends the work early.
bool CPerson::GenerateName(const CCastle* pCity, const char* pszFolder, const CPerson* pFather, int nCulture)
{
    const char* pszFile = nullptr;
    bool bRomanStyle = false;
    if (pFather)
    {
        // A child takes the name list of the father's civilisation, even if a city is given too.
        pszFile = PERSON_GetCultureNameListFile(pFather->m_nCivilization);
        m_nNameListCulture = pFather->m_nCivilization;
        bRomanStyle = pFather->m_nCivilization == 1;
    }
    else if (pCity)
    {
        int32_t nListCulture = 0;
        // The region number must already be set on the person; GenerateRandom copies it from the
        // city before it asks for a name. The lookup also fills in the naming style and the list's
        // culture.
        pszFile = CRegion::GetNameListFile(m_nRegionId, bRomanStyle, nListCulture);
        m_nNameListCulture = nListCulture;
    }
    else
    {
        pszFile = PERSON_GetCultureNameListFile(nCulture);
        if (pszFile)
            m_nNameListCulture = nCulture;
        bRomanStyle = nCulture == 1;
    }
    if (!pszFile || !*pszFile)
        return false;

    // The lines belong to the shared lists of the folder, and the reader works on them without a
    // copy.
    const std::vector<std::string>* pLines = CPersonNameLists::Get(pszFolder).GetLines(pszFile);
    if (!pLines)
        return false;
    CNameListReader list(*pLines);
    const bool bMale = IsMale();
    std::string strName;
    using R = CNameListReader::EResult;
    char szBuffer[PERSON_TEXT_SIZE * 4];

    if (bRomanStyle)
    {
        R r = list.Pick(bMale ? "Personal Name Male" : "Personal Name Female", strName);
        // An empty section ends the naming but counts as success. A result other than Empty or
        // Picked leaves this name unchanged and goes on.
        if (r == R::Empty)
            return true;
        if (r == R::Picked)
        {
            SetPersonalName(strName.c_str());
            if (!bMale)
            {
                // A woman is known by her personal name in this style. A man gets his known-as
                // name further down, from the other name.
                SetKnownAsName(strName.c_str());
                UpdateShortName();
            }
        }
        // With a father the family name is copied and no name is picked for it.
        if (pFather)
            SetFamilyName(pFather->m_szFamilyName);
        else
        {
            r = list.Pick(bMale ? "Family Name Male" : "Family Name Female", strName);
            if (r == R::Empty)
                return true;
            if (r == R::Picked)
                SetFamilyName(strName.c_str());
        }
        if (bMale)
        {
            r = list.Pick("Other Name Male", strName);
            if (r == R::Empty)
                return true;
            if (r == R::Picked)
            {
                SetKnownAsName(strName.c_str());
                SetOtherName(strName.c_str());
                UpdateShortName();
            }
            // A man's full name has personal, family and other name in this order, which is why it
            // is put together after all three were picked.
            std::snprintf(szBuffer, sizeof(szBuffer), "%s %s %s", m_szPersonalName.c_str(), m_szFamilyName.c_str(), m_szOtherName.c_str());
        }
        else
            std::snprintf(szBuffer, sizeof(szBuffer), "%s %s", m_szFamilyName.c_str(), m_szOtherName.c_str());
        SetFullName(szBuffer);
        return true;
    }

    // In the second style men and women alike are known by their personal name.
    R r = list.Pick(bMale ? "Personal Name Male" : "Personal Name Female", strName);
    if (r == R::Empty)
        return true;
    if (r == R::Picked)
    {
        SetPersonalName(strName.c_str());
        SetKnownAsName(strName.c_str());
        UpdateShortName();
    }
    if (pFather)
        SetFamilyName(pFather->m_szFamilyName);
    else if (m_nCivilization == 5 || m_nCivilization == 6)
    {
        r = list.Pick(bMale ? "Family Name Male" : "Family Name Female", strName);
        if (r == R::Empty)
            return true;
        if (r == R::Picked)
            SetFamilyName(strName.c_str());
    }
    // The civilisation decides the form of the full name: 5 puts the personal name first, 6 the
    // family name. Others are called after their city.
    if (m_nCivilization == 5)
    {
        std::snprintf(szBuffer, sizeof(szBuffer), "%s %s", m_szPersonalName.c_str(), m_szFamilyName.c_str());
        SetFullName(szBuffer);
    }
    else if (m_nCivilization == 6)
    {
        std::snprintf(szBuffer, sizeof(szBuffer), "%s %s", m_szFamilyName.c_str(), m_szPersonalName.c_str());
        SetFullName(szBuffer);
        // Replaces the personal name set above, so persons of civilisation 6 are known by both
        // names.
        SetKnownAsName(szBuffer);
    }
    else if (pCity)
    {
        const char* pszCity = PERSON_GetLinks(m_pCampaign).GetCityName(pCity);
        if (pszCity && *pszCity)
        {
            // Gives for example "Hanno of Carthage". Without a city name the full name is not
            // touched.
            std::snprintf(szBuffer, sizeof(szBuffer), "%s of %s", m_szKnownAsName.c_str(), pszCity);
            SetFullName(szBuffer);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Behaviour types, preference flags, philosophy, portraits

namespace
{
// Takes its number from the shared random stream. Adding, removing or moving a draw therefore
// changes what later draws return.
int Draw(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}

// Used like Draw, for values that gather around a mean and are kept between a lowest and a highest
// value.
double Gauss(double dMean, double dSigma, double dMin, double dMax)
{
    return WLIB_RandomGaussian(dMean, dSigma, 0, __FILE__, __LINE__, true, dMin, dMax);
}

struct SBehaviourType
{
    int range[6][2]; // ambition, temperament, susceptibility, honour, resolve, cheer
    // The code is not the index in the table: entry 4 has code 6, and the codes 5, 9 and 10 do not
    // occur.
    int32_t nCode;
    double p[6];     // flags 0x1 .. 0x20
};

// Indexed by m_nBehaviourType, so the order of the entries and their number must fit the draw of 0
// to 13 in GenerateRandom and the range test in RollBehaviourType.
const SBehaviourType BEHAVIOUR_TYPES[14] = {
    {{{51, 100}, {71, 100}, {71, 100}, {1, 100}, {1, 100}, {1, 100}}, 1, {0.25, 0.5, 0.1, 0.5, 0.1, 0.25}},
    {{{1, 100}, {71, 100}, {1, 100}, {51, 100}, {1, 50}, {71, 100}}, 2, {0.1, 0.25, 0.1, 0.9, 0.1, 0.9}},
    {{{1, 100}, {71, 100}, {51, 100}, {1, 50}, {1, 100}, {71, 100}}, 3, {0.1, 0.5, 0.25, 0.9, 0.25, 0.75}},
    {{{71, 100}, {1, 100}, {1, 50}, {51, 100}, {51, 100}, {1, 50}}, 4, {0.75, 0.5, 0.1, 0.5, 0.5, 0.25}},
    {{{1, 100}, {1, 100}, {1, 50}, {1, 100}, {51, 100}, {71, 100}}, 6, {0.5, 0.5, 0.5, 0.1, 0.75, 0.5}},
    {{{1, 50}, {1, 50}, {1, 50}, {1, 50}, {51, 100}, {71, 100}}, 7, {0.5, 0.25, 0.25, 0.25, 0.5, 0}},
    {{{1, 100}, {1, 100}, {31, 100}, {51, 100}, {51, 100}, {71, 100}}, 8, {0.5, 0.75, 0.5, 0.5, 0.9, 0.25}},
    {{{1, 50}, {31, 70}, {71, 100}, {71, 100}, {1, 100}, {1, 50}}, 11, {0.25, 0.25, 0.1, 0.5, 0.1, 0.75}},
    {{{71, 100}, {71, 100}, {1, 30}, {1, 30}, {51, 100}, {1, 100}}, 12, {0.25, 0.5, 0.1, 0.75, 0.5, 0.75}},
    {{{71, 100}, {71, 100}, {31, 70}, {71, 100}, {51, 100}, {1, 100}}, 13, {0.25, 0.5, 0.1, 0.25, 0.5, 0.75}},
    {{{71, 100}, {1, 100}, {1, 100}, {1, 100}, {1, 50}, {1, 50}}, 14, {0.5, 0.1, 0.1, 0.1, 0.5, 0.5}},
    {{{71, 100}, {1, 100}, {1, 100}, {1, 100}, {51, 100}, {1, 50}}, 15, {0.75, 0.5, 0.1, 0.1, 0.75, 0.5}},
    {{{71, 100}, {51, 100}, {1, 50}, {1, 30}, {1, 100}, {1, 70}}, 16, {0.1, 0.75, 0.1, 0.5, 0.1, 0.5}},
    {{{71, 100}, {51, 100}, {51, 100}, {1, 70}, {1, 100}, {1, 70}}, 17, {0.5, 0.5, 0.1, 0.5, 0.1, 0.75}},
};
} // namespace

// Rolls the six traits within the ranges of the person's type, then the behaviour flags. A type
// outside 0 to 13, such as the default -1, leaves the person unchanged and draws nothing.
void CPerson::RollBehaviourType()
{
    if (m_nBehaviourType < 0 || m_nBehaviourType > 13)
        return;
    const SBehaviourType& t = BEHAVIOUR_TYPES[m_nBehaviourType];
    // The order of these pointers must match the columns of the range table.
    int32_t* const traits[6] = {&m_nAmbition, &m_nTemperament, &m_nSusceptibility, &m_nHonour, &m_nResolve, &m_nCheer};
    for (int i = 0; i < 6; ++i)
        *traits[i] = Draw(t.range[i][0], t.range[i][1]);
    for (int32_t& n : m_nBehaviourCode)
        n = t.nCode;
    m_nBehaviourFlags = 0;
    for (int i = 0; i < 6; ++i)
    {
        const int nDraw = Draw(1, 100);
        // The strict comparison makes the odds slightly smaller than the table value: 0.25 is met
        // by the draws 1 to 24. A value of 0 keeps the flag clear.
        if (nDraw * 0.01 < t.p[i])
            m_nBehaviourFlags |= 1 << i;
    }
}

// Turns four traits into preference bits and adds two random choices. Both the flags and their
// copy are replaced, so bits set earlier are lost.
void CPerson::RollPreferenceFlags()
{
    uint32_t f = 0;
    // Each trait falls into one of four bands, and the bits of the traits are joined with OR.
    // Ambition 80 and temperament 30 give 0x5000110 | 0x11000200 = 0x15000310.
    if (m_nAmbition >= 76)
        f |= 0x5000110u;
    else if (m_nAmbition >= 51)
        f |= 0x9000110u;
    else if (m_nAmbition >= 26)
        f |= 0x11000240u;
    else
        f |= 0x21000280u;
    if (m_nTemperament >= 76)
        f |= 0x6000100u;
    else if (m_nTemperament >= 51)
        f |= 0xa000100u;
    else if (m_nTemperament >= 26)
        f |= 0x11000200u;
    else
        f |= 0x5000200u;
    if (m_nSusceptibility >= 76)
        f |= 0xfu;
    else if (m_nSusceptibility >= 51)
        f |= 0x4u;
    else if (m_nSusceptibility >= 26)
        f |= 0x8u;
    else
        f |= 0x1u;
    if (m_nCheer > 75)
        f |= 0x21u;
    const int a = Draw(1, 4);
    // Sets exactly one of the four bits from 0x400 to 0x2000; a draw of 3 gives 0x1000.
    f |= 0x400u << (a - 1);
    const int b = Draw(1, 5);
    // Sets exactly one of the five bits from 0x4000 to 0x40000, right above the previous group, so
    // the two choices cannot collide.
    f |= 0x4000u << (b - 1);
    m_nPreferenceFlags = static_cast<int32_t>(f);
    m_nPreferenceFlagsCopy = m_nPreferenceFlags;
}

// Brings the temperament factor in line with the trait and adds the ambition bit. It clears no
// bits, and ambition from 35 to 75 changes no flag.
void CPerson::RefreshTraitFlags()
{
    m_fTemperamentFactor = static_cast<float>(m_nTemperament) * 0.01f;
    if (m_nAmbition >= 76)
        m_nPreferenceFlags |= 0x100;
    else if (m_nAmbition <= 34)
        m_nPreferenceFlags |= 0x200;
}

void CPerson::SetDefaultPhilosophy()
{
    static const int32_t FLAGS[5] = {1, 8, 64, 512, 1024};
    // The remainder keeps the sign of the id. Id 12 gives 2 and so flag 64; id -3 gives -3 and so
    // 2048; id -5 gives 0 and so flag 1.
    const int32_t r = m_nId % 5;
    m_nPhilosophyFlag = r < 0 ? 2048 : FLAGS[r];
}

bool CPerson::HasValidPhilosophy() const
{
    // Accepts the six values SetDefaultPhilosophy can give. The default of 0 and any combination
    // of bits are refused.
    switch (m_nPhilosophyFlag)
    {
    case 1: case 8: case 64: case 512: case 1024: case 2048: return true;
    default: return false;
    }
}

const char* CPerson::GetPortraitMood() const
{
    // The first two moods cannot both apply, as one needs susceptibility below 65 and the other
    // above it. Whoever fits neither gets the last mood.
    if (m_nSusceptibility < 65 && m_nResolve > 35)
        return "serious";
    if (m_nAmbition < 65 && m_nSusceptibility > 65 && m_nHonour > 35 && m_nResolve < 35)
        return "dopySilly";
    return "happyFriendly";
}

namespace
{
const char* CivilizationFolder(int32_t nCiv)
{
    static const char* const NAMES[9] = {"rome", "rome", "carthage", "persia", "egypt", "india", "china", "mongolia", "gaul"};
    // Entry 0 merely fills the place below the first civilisation. Numbers outside 1 to 8,
    // including the default -1, get the folder of civilisation 1.
    return (nCiv >= 1 && nCiv <= 8) ? NAMES[nCiv] : "rome";
}

// Accepts the .bmp ending in any letter case, but no name containing one of the four listed
// spellings of the small picture sizes.
bool IsPortraitFile(const std::string& strName)
{
    if (strName.size() < 4)
        return false;
    std::string strExt = strName.substr(strName.size() - 4);
    for (char& c : strExt)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (strExt != ".bmp")
        return false;
    for (const char* pszSkip : {"Tiny", "tiny", "Mini", "mini"})
        if (strName.find(pszSkip) != std::string::npos)
            return false;
    return true;
}
} // namespace

// Returns the names without their folder, in an order that is the same on each machine. A folder
// that cannot be opened gives an empty list, not an exception.
std::vector<std::string> PERSON_ListPortraits(const std::string& strGameFolder)
{
    std::vector<std::string> names;
    const std::string strHost = CPathResolver::Get().Resolve(strGameFolder.c_str());
    std::error_code ec;
    std::filesystem::directory_iterator it(strHost, ec);
    if (ec)
        return names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        if (ec)
            break;
        // Has its own error code, so a single entry that cannot be examined is skipped without
        // ending the walk.
        std::error_code ecType;
        if (!it->is_regular_file(ecType))
            continue;
        const std::string strName = it->path().filename().string();
        if (IsPortraitFile(strName))
            names.push_back(strName);
    }
    // Every machine must pick the same k-th file: sort without regard to letter case, then by bytes.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string fa = CPathResolver::FoldName(a, true);
        const std::string fb = CPathResolver::FoldName(b, true);
        return fa != fb ? fa < fb : a < b;
    });
    return names;
}

// Draws one picture from the folder for civilisation, sex and mood, or from the children's folder.
// The base folder is used to find the files, but the stored path leaves it out.
void CPerson::ChoosePortrait(const char* pszBaseFolder, bool bChild)
{
    const std::string strPrefix = (pszBaseFolder && *pszBaseFolder) ? std::string(pszBaseFolder) + "\\" : std::string();
    const char* pszCiv = CivilizationFolder(m_nCivilization);
    const char* pszSex = IsMale() ? "male" : "female";
    char szFolder[PERSON_TEXT_SIZE * 2];
    const char* pszMood = GetPortraitMood();
    if (bChild)
        std::snprintf(szFolder, sizeof(szFolder), "images\\cmn\\portraits\\%s\\children\\%s", pszCiv, pszSex);
    else
        std::snprintf(szFolder, sizeof(szFolder), "images\\cmn\\portraits\\%s\\%s\\%s", pszCiv, pszSex, pszMood);
    // The campaign's lists when it keeps them, else the folder read now: the same files either way.
    CPortraitLists* pLists = PERSON_GetLinks(m_pCampaign).GetPortraitLists(m_pCampaign);
    // Keeps the names alive when the campaign has no lists, as the lambda returns a reference to
    // it. A second call overwrites it, so the earlier reference then shows the new folder.
    std::vector<std::string> listed;
    auto list = [&](const std::string& strFolder) -> const std::vector<std::string>& {
        if (pLists)
            return pLists->Get(strFolder);
        listed = PERSON_ListPortraits(strFolder);
        return listed;
    };
    const std::vector<std::string>* pFiles = &list(strPrefix + szFolder);
    // An adult whose mood has no pictures gets a second try with the happyFriendly folder.
    // szFolder is rewritten too, since the stored path is built from it.
    if (pFiles->empty() && !bChild)
    {
        pszMood = "happyFriendly";
        std::snprintf(szFolder, sizeof(szFolder), "images\\cmn\\portraits\\%s\\%s\\%s", pszCiv, pszSex, pszMood);
        pFiles = &list(strPrefix + szFolder);
    }
    const std::vector<std::string>& files = *pFiles;
    char szPath[PERSON_TEXT_SIZE * 2];
    if (files.empty())
    {
        // With no picture found, one of twelve numbered common portraits is taken.
        const int n = Draw(1, 12);
        std::snprintf(szPath, sizeof(szPath), "images\\cmn\\portraits\\cmn_icon_Portrait%d.bmp", n);
    }
    else
    {
        const int k = Draw(1, static_cast<int>(files.size()));
        const std::string strPath = std::string(szFolder) + "\\" + files[static_cast<size_t>(k - 1)];
        PERSON_CopyText(m_szPortraitFile, strPath.c_str());
        return;
    }
    PERSON_CopyText(m_szPortraitFile, szPath);
}

// ---------------------------------------------------------------------------------------------------
// Random persons

bool CPerson::GenerateRandom(int32_t nId, const char* pszDataFolder, CCastle* pCity, CCampaignData* pCampaign,
                             int32_t nCivilization, bool bSexOdds, const char* pszPortraitFolder, int32_t nSex,
                             int32_t nAge, const CPerson* pFather)
{
    // A missing name list is a configuration error, reported once when the folder's lists are read;
    // generation refuses before its first draw so that the counted stream is never shifted.
    if (!CPersonNameLists::Get(pszDataFolder).IsComplete())
        return false;

    const CPersonLinks& links = PERSON_GetLinks(pCampaign);
    SetId(nId);
    // Joining the campaign comes before the city is set, so later counted changes are noted in
    // that campaign's revisions.
    SetCampaign(pCampaign);
    m_bSpareFlag11 = 0;
    int32_t nYear = PERSON_NO_CAMPAIGN_YEAR;
    int32_t nMonth = 0;
    const bool bDate = pCampaign && links.GetDate(pCampaign, nYear, nMonth);
    if (!bDate)
        nYear = PERSON_NO_CAMPAIGN_YEAR;
    m_nYearOfCreation = nYear;
    // Age -1 asks for a random adult age of 15 to 32. A given age draws nothing.
    if (nAge == -1)
        nAge = Draw(0, 17) + 15;
    m_nCreationMarker = 1;
    // Created in year -50 at the age of 20, the person is born in -70.
    m_nBirthYear = m_nYearOfCreation - nAge;
    m_nDrawn0To3 = Draw(0, 3);
    m_nDrawn50To70 = Draw(50, 70);

    SPersonCityView city;
    const bool bCity = pCity && links.GetCityView(pCity, city);
    // A city supplies home, nation, region and civilisation and overrides the given civilisation.
    // Without one, a civilisation outside 1 to 8 is ignored and the person keeps the one he had.
    if (bCity)
    {
        m_nHomeCityId = city.nId;
        links.SetBaseCity(*this, city.nId);
        links.SetNation(*this, city.nOwnerNationId);
        m_nRegionId = city.nRegionId;
        m_nCivilization = city.nCivilization;
    }
    else if (nCivilization >= 1 && nCivilization <= 8)
        m_nCivilization = nCivilization;
    // Stored without the change mark: a person of a campaign is marked once he is made (the job
    // below), and one whose making fails (no name list) is never listed, since his maker deletes him.
    StoreUnitType(nAge < 15 ? -1 : 0);

    // The sex is drawn before the names, so that a woman gets a woman's names.
    if (nSex == -1)
    {
        // The draw must be below the threshold to make a man: 98 in 100 as a rule. When the odds
        // are asked for, a woman ruling lowers it to 84 in 100, and a woman governor takes off
        // another 5.
        int nThreshold = 99;
        if (bSexOdds && bCity && city.pRuler && !city.pRuler->IsMale())
            nThreshold = 85;
        if (bSexOdds && bCity && city.pGovernor && !city.pGovernor->IsMale())
            nThreshold -= 5;
        m_nMale = Draw(1, 100) < nThreshold ? 1 : 0;
    }
    else
        m_nMale = nSex == 0 ? 1 : 0;

    if (!GenerateName(bCity ? pCity : nullptr, pszDataFolder, pFather, nCivilization))
        return false;

    // Four persons in a hundred are rare.
    m_bRare = Draw(1, 100) < 5 ? 1 : 0;
    {
        char szText[PERSON_TEXT_SIZE * 2];
        if (bDate)
            std::snprintf(szText, sizeof(szText),
                          "This character was randomly generated (year:%d, month:%d, basecityid:%d).\n", nYear, nMonth,
                          m_nBaseCityId.Get());
        else
            std::snprintf(szText, sizeof(szText),
                          "This character was randomly generated (year:?, month:?, basecityid:%d).\n", m_nBaseCityId.Get());
        PERSON_CopyText(m_szDescription, szText);
    }

    // Must come before the traits are used below. Resolve and honour from this roll are reworked
    // later in the method.
    m_nBehaviourType = Draw(0, 13);
    RollBehaviourType();

    for (int32_t& n : m_nDrawnValue)
        n = Draw(1, 100);
    // The value is replaced after loyalty is known, but the draw is part of the random stream and
    // taking it out would shift what follows.
    m_nSatisfaction = Draw(40, 70);

    if (bCity && city.pRuler)
    {
        // Popularity 100 and happiness 60 give (4 + 60) / 6 = 10, so a base of 57 and, with the
        // draw, a loyalty of 52 to 62.
        const int32_t b = (city.pRuler->m_nPopularity * 2 / 50 + city.nHappiness) / 6 + 47;
        const int32_t d = Draw(-5, 5);
        m_nLoyalty = std::clamp(b + d, 1, 85);
    }
    else
        m_nLoyalty = Draw(50, 70);
    {
        const int32_t d = Draw(-5, 5);
        // Satisfaction ends up within 5 points of loyalty, which therefore has to be set first.
        m_nSatisfaction = std::clamp(m_nLoyalty + d, 1, 99);
    }

    // One person in a thousand gets a popularity from anywhere between 1 and 2500; the others
    // gather around 65.
    if (Draw(1, 1000) == 1)
        m_nPopularity = Draw(1, 2500);
    else
        m_nPopularity = static_cast<int32_t>(Gauss(65, 15, 1, 5000));
    {
        // Achievement is a share of popularity between 0.05 and 1.95: popularity 80 with a share
        // of 1.25 gives 100.
        const double dShare = Gauss(1.0, 0.25, 0.05, 1.95);
        m_nAchievement = static_cast<int32_t>(dShare * m_nPopularity);
    }

    m_nDrawn65First = static_cast<int32_t>(Gauss(65, 15, 1, 100));
    m_nDrawn65Second = static_cast<int32_t>(Gauss(65, 15, 1, 100));
    SetCombatSkill(static_cast<int32_t>(Gauss(35, 10, 1, 80)));
    m_nSkill2 = static_cast<int32_t>(Gauss(35, 10, 1, 80));
    SetLeadership(static_cast<int8_t>(Gauss(30, 10, 1, 80)));
    m_nSkill3 = static_cast<int32_t>(Gauss(40, 10, 1, 80));
    m_nSkill4 = static_cast<int32_t>(Gauss(40, 10, 1, 80));
    m_nPoliticalSkill = static_cast<int32_t>(Gauss(30, 10, 1, 80));
    m_nSkill5 = static_cast<int32_t>(Gauss(30, 10, 1, 80));
    // Growing up in a harbour city lifts the mean of both naval values from 25 to 55.
    if (bCity && city.bHasHarbour)
    {
        SetNavalSkill(static_cast<int32_t>(Gauss(55, 10, 1, 80)));
        m_nNavalSkill2 = static_cast<int32_t>(Gauss(55, 10, 1, 80));
    }
    else
    {
        SetNavalSkill(static_cast<int32_t>(Gauss(25, 10, 1, 70)));
        m_nNavalSkill2 = static_cast<int32_t>(Gauss(25, 10, 1, 70));
    }
    // Replaces the resolve rolled with the behaviour type. The derived value below uses this one:
    // 50 gives 70.
    m_nResolve = WLIB_Round(Gauss(40, 10, 1, 90));

    StoreSoldierCount(1);
    m_pTableA->InitRandom(true);
    m_pTableB->InitRandom(true);
    // Overwrites the level InitRandom left in table B, so it must follow that call.
    m_pTableB->m_nLevel = m_nTemperament;
    m_nResolveDerived = static_cast<int32_t>(m_nResolve * 1.4);

    // The fallback when there is no city or no share is hit. With a city the philosophies are
    // tried in order, a share of 0.3 being met by 30 draws in 100, and the first hit ends the
    // loop, so lower indexes have the first chance.
    m_nPhilosophyIndex = Draw(0, 10);
    if (bCity)
        for (int i = 0; i <= 10; ++i)
        {
            const int nDraw = Draw(1, 100);
            if (nDraw <= city.dPhilosophyShare[i] * 100)
            {
                m_nPhilosophyIndex = i;
                break;
            }
        }

    SetJob(PERSON_JOB_OFFICER);
    // Marked after the job is set; from here on the plain setters are followed by no further mark
    // in this method.
    if (pCampaign)
        MarkChanged();

    // Without a city the test ends before its draw, so such a person uses one random number less
    // here.
    if (!bCity || Draw(1, 100) >= 95)
        m_nHonour = static_cast<int32_t>(Gauss(55, 20, 1, 95));
    else
        m_nHonour = (m_nHonour + static_cast<int32_t>(100 * city.dGeneralHonourFactor)) / 3;

    if (bCity)
    {
        if (Draw(1, 100) < 95)
        {
            // Pulls the skills towards the city's level in 94 cases of 100. A factor of 0.8 gives
            // v = 40: leadership 31 becomes (31 + 80) / 3 = 37, and naval skill 25 becomes (25 +
            // 40) / 2 = 32.
            const int32_t v = WLIB_Round(city.dGeneralSkillFactor * 0.5 * 100);
            SetLeadership(static_cast<int8_t>(std::clamp((m_nLeadership + 2 * v) / 3, -128, 127)));
            SetCombatSkill((m_nCombatSkill + 2 * v) / 3);
            SetNavalSkill((m_nNavalSkill + v) / 2);
        }
        // The city's culture adds up to a ceiling of 85: skill 30 with an index of 0.4 becomes 30
        // + 20 = 50.
        if (Draw(1, 100) < 90)
            m_nPoliticalSkill = std::min(85, m_nPoliticalSkill + WLIB_Round(city.dCultureIndex * 50));
    }

    m_fTemperamentFactor = static_cast<float>(m_nTemperament) * 0.01f;
    // Reads the traits rolled with the behaviour type, so it has to follow RollBehaviourType.
    RollPreferenceFlags();

    // Comes after honour and resolve have their final values, as both decide the mood of the
    // portrait.
    ChoosePortrait((pszPortraitFolder && *pszPortraitFolder) ? pszPortraitFolder : nullptr, false);
    return true;
}

namespace
{
// A computed value stored in a byte member: held to the byte's range instead of wrapping.
int8_t ToByte(double d)
{
    // The inner clamp keeps the conversion to an integer within range; the outer one fits the
    // byte. 300.7 becomes 127, not a wrapped negative number.
    return static_cast<int8_t>(std::clamp(static_cast<int64_t>(std::clamp(d, -1e9, 1e9)), int64_t{-128}, int64_t{127}));
}
int8_t ClampByte(double d, double lo, double hi)
{
    return ToByte(std::clamp(d, lo, hi));
}
} // namespace

// Derives this person's unit tables and leadership from a general, with x scaling most of the
// values. All random factors are drawn first, then table B is made from the general's table B, and
// table A last because it mixes in the new table B.
void CPerson::DeriveAttributesFrom(const CPerson& general, double x)
{
    int r[17];
    // The factors are percentages from 85 to 105, so a derived value is more often below the
    // general's than above it.
    for (int i = 0; i < 16; ++i)
        r[i] = Draw(85, 105);
    const int q = Draw(70, 105);

    const CTable& gA = *general.m_pTableA;
    const CTable& gB = *general.m_pTableB;
    CTable& a = *m_pTableA;
    CTable& b = *m_pTableB;

    // Table B from the general's table B, scaled by the draws.
    int8_t* const pB[7] = {&b.m_anProficiency[3], &b.m_anProficiency[0], &b.m_anProficiency[1],
                           &b.m_anProficiency[2], &b.m_nSetting6,        &b.m_anProficiency[4],
                           &b.m_anProficiency[7]};
    // Must list the same members in the same order as pB. Proficiencies 5 and 6 are in neither
    // list and keep their values.
    const int8_t* const pGB[7] = {&gB.m_anProficiency[3], &gB.m_anProficiency[0], &gB.m_anProficiency[1],
                                  &gB.m_anProficiency[2], &gB.m_nSetting6,        &gB.m_anProficiency[4],
                                  &gB.m_anProficiency[7]};
    // With x = 1, a general's value of 60 and a factor of 90 the result is 54. Anything below 25
    // is raised to 25.
    for (int i = 0; i < 7; ++i)
        *pB[i] = ClampByte(x * *pGB[i] * r[i] * 0.01, 25, 100);
    b.m_nSetting3 = 1;
    // The product in double: a level read from a file may be any int32 (the same value wherever the
    // int product fitted).
    b.m_nLevel = static_cast<int32_t>(
        std::clamp(static_cast<double>(gB.m_nLevel) * r[7] * 0.01, -2147483648.0, 2147483647.0));
    b.m_nSetting1 = ToByte(gB.m_nSetting1 * r[8] * 0.01);
    b.m_nLegacyByte = ToByte(gB.m_nLegacyByte * r[9] * 0.01);
    b.m_nSetting4 = 100;
    b.m_nQuality4 = ClampByte(x * gB.m_nQuality4 * r[10] * 0.01, 35, 100);
    b.m_nQuality1 = ClampByte(x * gB.m_nQuality1 * r[11] * 0.01, 35, 100);
    b.m_nQuality2 = ClampByte(x * gB.m_nQuality2 * r[12] * 0.01, 35, 100);
    b.m_nQuality3 = ClampByte(x * gB.m_nQuality3 * r[13] * 0.01, 35, 100);
    b.m_nSetting2 = ClampByte(gB.m_nSetting2 * r[14] * 0.01, 1, 100);
    // The percentage is taken in whole numbers before x is applied: 90 * 55 / 100 gives 49.
    b.m_nSetting5 = ToByte(static_cast<double>(static_cast<int64_t>(x * static_cast<int32_t>(q * gB.m_nSetting5 / 100))));

    // Table A: two parts the general's table A, one part the new table B.
    int8_t* const pA[7] = {&a.m_anProficiency[3], &a.m_anProficiency[0], &a.m_anProficiency[1],
                           &a.m_anProficiency[2], &a.m_nSetting6,        &a.m_anProficiency[4],
                           &a.m_anProficiency[7]};
    const int8_t* const pGA[7] = {&gA.m_anProficiency[3], &gA.m_anProficiency[0], &gA.m_anProficiency[1],
                                  &gA.m_anProficiency[2], &gA.m_nSetting6,        &gA.m_anProficiency[4],
                                  &gA.m_anProficiency[7]};
    // Reads the table B values just written, so the two loops cannot change places. With x = 1, a
    // general's 60 and a new 54 give (120 + 54) / 3 = 58.
    for (int i = 0; i < 7; ++i)
        *pA[i] = ClampByte(x * (2.0 * *pGA[i] + *pB[i]) / 3.0, 1, 100);
    a.m_nSetting3 = gA.m_nSetting3;
    // The level is held between 25 and 99, after a wider clamp that makes the conversion from
    // double well defined.
    a.m_nLevel = std::clamp(static_cast<int32_t>(std::clamp(x * gA.m_nLevel, -1e9, 1e9)), 25, 99);
    a.m_nQuality4 = ClampByte(x * gA.m_nQuality4, 1, 100);
    // Three parts the general's value and one part the new table B: 80 and 60 give 75. Qualities 3
    // and 4 come from the general alone.
    a.m_nQuality1 = ClampByte(x * (3.0 * gA.m_nQuality1 + b.m_nQuality1) / 4.0, 1, 100);
    a.m_nQuality2 = ClampByte(x * (3.0 * gA.m_nQuality2 + b.m_nQuality2) / 4.0, 1, 100);
    a.m_nQuality3 = ClampByte(x * gA.m_nQuality3, 1, 100);
    a.m_nSetting2 = ClampByte(x * (3.0 * gA.m_nSetting2 + b.m_nSetting2) / 4.0, 1, 100);
    a.m_nSetting5 = ClampByte(x * (2.0 * gA.m_nSetting5 + b.m_nSetting5) / 3.0, 1, 100);

    // Goes through the setter and not the member, as leadership is a counted field. The result
    // lies between 25 and 100.
    SetLeadership(ClampByte(x * general.m_nLeadership * r[15] * 0.01, 25, 100));
}
