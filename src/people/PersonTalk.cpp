// What a person says when the player talks to him: complaints, questions, advice and strategy hints,
// chosen as localised text keys and answered as text block indexes of the shell's text-key map.
#include "people/Person.h"

#include "base/IntList.h"
#include "base/wlib_math.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignShell.h"
#include "campaign/Castle.h"
#include "campaign/CastleRules.h"
#include "campaign/WorldArmy.h"
#include "people/Nation.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"

#include <cstdio>
#include <string>

namespace
{
// Pairs one flag bit with the text that voices it. The position in a table is the priority,
// because the first matching row wins.
struct STalkFlagKey
{
    int32_t nBit;
    const char* pszKey;
};

constexpr const char* kTalkGoodDay = "LOCALTEXT_CMN_TALK_Q_PERSONAL_GOOD_DAY";
constexpr const char* kTalkAnswerGeneric = "LOCALTEXT_CMN_TALK_A_GENETIC";
constexpr const char* kTalkComplainGeneric = "LOCALTEXT_CMN_TALK_C_GENETIC_COMPLAIN";

// Complaints in the order they are voiced (the weak-superior bit has a key of its own below).
struct STalkComplaint
{
    int32_t nBit;
    const char* pszKey;
    // Whether voicing the complaint is noted in the memory. GetTalkComplaintKey leaves rows with
    // false unnoted.
    bool bRecorded;
};
// Reordering rows changes what a person with several grievances says first.
constexpr STalkComplaint kTalkComplaints[] = {
    {0x1, "LOCALTEXT_CMN_TALK_C_CASTLE_TOO_SMALL", true},
    {0x2, "LOCALTEXT_CMN_TALK_C_LOSING_SUBORDINATES", true},
    {0x4, "LOCALTEXT_CMN_TALK_C_GENETIC", true},
    {0x8, "LOCALTEXT_CMN_TALK_C_LOSING_JOB", true},
    {0x10, "LOCALTEXT_CMN_TALK_C_LOSING_SOLDIERS", true},
    {0x40, "LOCALTEXT_CMN_TALK_C_LACKING_POPULARITY", true},
    {0x80, "LOCALTEXT_CMN_TALK_C_NOT_PAID", true},
    {0x100, "LOCALTEXT_CMN_TALK_C_OTHERS_MISTREATED", true},
    {0x200, "LOCALTEXT_CMN_TALK_C_RELATED_TO_A_REBEL", true},
    {0x400, "LOCALTEXT_CMN_TALK_C_MOVING_TOO_FAST", true},
    {0x800, "LOCALTEXT_CMN_TALK_C_NOT_ENOUGH_REWARD", false},
    {0x1000, "LOCALTEXT_CMN_TALK_C_BASED_TOO_LONG_OUTSIDE", true},
    {0x2000, "LOCALTEXT_CMN_TALK_C_SAME_LOVER", false},
    {0x4000, "LOCALTEXT_CMN_TALK_C_REVENGE_FOR_FATHER", true},
    {0x8000, "LOCALTEXT_CMN_TALK_C_REVENGE_FOR_MOTHER", true},
    {0x10000, "LOCALTEXT_CMN_TALK_C_REVENGE_FOR_BROTHER", true},
    {0x20000, "LOCALTEXT_CMN_TALK_C_REVENGE_FOR_SISTER", true},
    {0x40000, "LOCALTEXT_CMN_TALK_C_REVENGE_FOR_SON", true},
    {0x80000, "LOCALTEXT_CMN_TALK_C_REVENGE_FOR_DAUGHTER", true},
    {0x100000, "LOCALTEXT_CMN_TALK_C_REVENGE_FOR_FRIEND", true},
    {0x400000, "LOCALTEXT_CMN_TALK_C_PLATFORM_MIL_IGNORED", true},
    {0x800000, "LOCALTEXT_CMN_TALK_C_PLATFORM_SEN_IGNORED", true},
    {0x1000000, "LOCALTEXT_CMN_TALK_C_PLATFORM_QUO_IGNORED", true},
    {0x2000000, "LOCALTEXT_CMN_TALK_C_PLATFORM_ECO_IGNORED", true},
    {0x4000000, "LOCALTEXT_CMN_TALK_C_PLATFORM_CUL_IGNORED", true},
    {0x8000000, "LOCALTEXT_CMN_TALK_C_PLATFORM_HAP_IGNORED", true},
    {PERSON_COMPLAINT_WEAK_SUPERIOR, nullptr, true},
    {0x20, "LOCALTEXT_CMN_TALK_C_NOT_SELF_GOVERNING", true},
};

// This order differs from the voiced one near its end. With 0x20 and 0x400000 both set,
// GetMainComplaint returns 0x20, while the table above voices 0x400000.
constexpr int32_t kTalkMainComplaintOrder[] = {
    0x1,        0x2,    0x4,      0x8,      0x10,      0x40,      0x80,      0x100,     0x200,   0x400,
    0x800,      0x1000, 0x2000,   0x4000,   0x8000,    0x10000,   0x20000,   0x40000,   0x80000, 0x100000,
    0x10000000, 0x20,   0x400000, 0x800000, 0x1000000, 0x2000000, 0x4000000, 0x8000000,
};

// The nation's situation questions (palace and nation talk).
constexpr const char* kTalkCapitalInDanger = "LOCALTEXT_CMN_TALK_Q_CAPITAL_IN_DANGER";
constexpr const char* kTalkManyRiots = "LOCALTEXT_CMN_TALK_Q_MANY_RIOTS";
constexpr const char* kTalkArmyLowSupply = "LOCALTEXT_CMN_TALK_Q_ARMY_LOW_SUPPLY";
constexpr const char* kTalkCentralArmyWeak = "LOCALTEXT_CMN_TALK_Q_CENTRAL_ARMY_WEAK";
constexpr const char* kTalkLocalArmyWeak = "LOCALTEXT_CMN_TALK_Q_LOCAL_ARMY_WEAK";
constexpr const char* kTalkIncomeTooLow = "LOCALTEXT_CMN_TALK_Q_INCOME_TOO_LOW";
constexpr const char* kTalkPeopleUnhappy = "LOCALTEXT_CMN_TALK_Q_PEOPLE_UNHAPPY";
constexpr const char* kTalkRulerLowPopularity = "LOCALTEXT_CMN_TALK_Q_RULER_LOW_POPULARITY";
constexpr const char* kTalkRulerTraitors = "LOCALTEXT_CMN_TALK_Q_RULER_SURROUNDED_BY_TRAITOR";
constexpr const char* kTalkRulerNoSuccessor = "LOCALTEXT_CMN_TALK_Q_RULER_NO_SUCCESSOR";
constexpr const char* kTalkPersonnelLoyalty = "LOCALTEXT_CMN_TALK_Q_PERSONNEL_POOR_LOYALTY";

// The order is not numeric: with 0x10000 and 0x20000 both set, the central army is mentioned here,
// whereas kTalkNation below mentions the local one.
constexpr STalkFlagKey kTalkPalaceMilitary[] = {{0x800, kTalkCapitalInDanger},
                                                {0x1000, kTalkManyRiots},
                                                {0x2000, kTalkArmyLowSupply},
                                                {0x20000, kTalkCentralArmyWeak},
                                                {0x10000, kTalkLocalArmyWeak}};
constexpr STalkFlagKey kTalkPalaceEconomy[] = {{0x8000, kTalkIncomeTooLow}};
constexpr STalkFlagKey kTalkPalacePeople[] = {{0x100000, kTalkPeopleUnhappy},
                                              {0x200000, kTalkRulerLowPopularity}};
constexpr STalkFlagKey kTalkPalacePersonnel[] = {
    {0x400000, kTalkRulerTraitors}, {0x800000, kTalkRulerNoSuccessor}, {0x4000, kTalkPersonnelLoyalty}};
// Used when a palace talk names no topic. It joins the four topic tables in their order, so a row
// added to one of them belongs here too if it is to be heard without a topic.
constexpr STalkFlagKey kTalkPalaceAll[] = {
    {0x800, kTalkCapitalInDanger},  {0x1000, kTalkManyRiots},
    {0x2000, kTalkArmyLowSupply},   {0x20000, kTalkCentralArmyWeak},
    {0x10000, kTalkLocalArmyWeak},  {0x8000, kTalkIncomeTooLow},
    {0x100000, kTalkPeopleUnhappy}, {0x200000, kTalkRulerLowPopularity},
    {0x400000, kTalkRulerTraitors}, {0x800000, kTalkRulerNoSuccessor},
    {0x4000, kTalkPersonnelLoyalty}};
// Unlike the palace tables this one also holds the two party bits, 0x40000 and 0x80000.
constexpr STalkFlagKey kTalkNation[] = {{0x800, kTalkCapitalInDanger},
                                        {0x1000, kTalkManyRiots},
                                        {0x2000, kTalkArmyLowSupply},
                                        {0x4000, kTalkPersonnelLoyalty},
                                        {0x8000, kTalkIncomeTooLow},
                                        {0x10000, kTalkLocalArmyWeak},
                                        {0x20000, kTalkCentralArmyWeak},
                                        {0x40000, "LOCALTEXT_CMN_TALK_Q_PARTY_TOO_POWERFUL"},
                                        {0x80000, "LOCALTEXT_CMN_TALK_Q_PARTY_HAS_CONFLICT"},
                                        {0x100000, kTalkPeopleUnhappy},
                                        {0x200000, kTalkRulerLowPopularity},
                                        {0x400000, kTalkRulerTraitors},
                                        {0x800000, kTalkRulerNoSuccessor}};
// City flags reuse numbers of the nation flags with another meaning: 0x800 is a lack of spiritual
// life here but a capital in danger above. Flags must therefore be read with the table of their
// own kind.
constexpr STalkFlagKey kTalkCity[] = {{0x10, "LOCALTEXT_CMN_TALK_Q_CASTLE_ARMY_SUPPLY_TOO_LOW"},
                                      {0x20, "LOCALTEXT_CMN_TALK_Q_CASTLE_ARMY_RESERVE_TOO_LOW"},
                                      {0x40, "LOCALTEXT_CMN_TALK_Q_CASTLE_PERSONNEL_POOR_LOYALTY"},
                                      {0x80, "LOCALTEXT_CMN_TALK_Q_CASTLE_INCOME_TOO_LOW"},
                                      {0x100, "LOCALTEXT_CMN_TALK_Q_CASTLE_NEED_TO_PAY_SALARY"},
                                      {0x200, "LOCALTEXT_CMN_TALK_Q_CASTLE_PEOPLE_NEED_FOOD"},
                                      {0x400, "LOCALTEXT_CMN_TALK_Q_CASTLE_PEOPLE_NEED_ENTERTAINMENT"},
                                      {0x800, "LOCALTEXT_CMN_TALK_Q_CASTLE_PEOPLE_NEED_SPIRITUAL"},
                                      {0x1000, "LOCALTEXT_CMN_TALK_Q_CASTLE_CULTURE_TOO_LOW"},
                                      {0x2000, "LOCALTEXT_CMN_TALK_Q_CASTLE_TRADE_TOO_LOW"}};

// Draws 1 to 9 in GetTalkQuestionKey index this table, so its length and that range must change
// together.
constexpr const char* kTalkSmallTalk[] = {
    "",
    "LOCALTEXT_CMN_TALK_Q_PERSONAL_AT_YOUR_SERVICE",
    "LOCALTEXT_CMN_TALK_Q_PERSONAL_BORING",
    kTalkGoodDay,
    "LOCALTEXT_CMN_TALK_Q_PERSONAL_YES",
    "LOCALTEXT_CMN_TALK_Q_PERSONAL_HOST_FESTIVAL",
    "LOCALTEXT_CMN_TALK_Q_PERSONAL_FROWN",
    "LOCALTEXT_CMN_TALK_Q_PERSONAL_POWERFUL",
    "LOCALTEXT_CMN_TALK_Q_PERSONAL_NOTHING_NEW",
};
// Indexed by civilisation number minus 1; the order of the entries has to follow those numbers.
constexpr const char* kTalkCivilisations[] = {
    "LOCALTEXT_CMN_TALK_GENERAL_ROME",     "LOCALTEXT_CMN_TALK_GENERAL_CARTHAGE",
    "LOCALTEXT_CMN_TALK_GENERAL_PERSIA",   "LOCALTEXT_CMN_TALK_GENERAL_EGYPT",
    "LOCALTEXT_CMN_TALK_GENERAL_INDIA",    "LOCALTEXT_CMN_TALK_GENERAL_CHINA",
    "LOCALTEXT_CMN_TALK_GENERAL_MONGOLIA", "LOCALTEXT_CMN_TALK_GENERAL_GAUL",
};
constexpr const char* kTalkPhilosophies[] = {
    "LOCALTEXT_CMN_TALK_PHILOSOPHY_MILITARISM",   "LOCALTEXT_CMN_TALK_PHILOSOPHY_AGRAGARIANISM",
    "LOCALTEXT_CMN_TALK_PHILOSOPHY_MERCANTILISM", "LOCALTEXT_CMN_TALK_PHILOSOPHY_CONFUCIANISM",
    "LOCALTEXT_CMN_TALK_PHILOSOPHY_LEGALISM",     "LOCALTEXT_CMN_TALK_PHILOSOPHY_EPICUREANISM",
    "LOCALTEXT_CMN_TALK_PHILOSOPHY_TAOISM",       "LOCALTEXT_CMN_TALK_PHILOSOPHY_WORSHIP",
    "LOCALTEXT_CMN_TALK_PHILOSOPHY_BUDDHISM",     "LOCALTEXT_CMN_TALK_PHILOSOPHY_STOICISM",
};
// Hint n is entry n - 1. GetTalkStrategyKey checks for 1 to 14, so a new entry needs a new limit
// there.
constexpr const char* kTalkStrategies[] = {
    "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_HQ",
    "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_NUMBERS",
    "LOCALTEXT_CMN_TALK_STRATEGY_REBELS_SELF_GOVERNING",
    "LOCALTEXT_CMN_TALK_STRATEGY_REBELS_STRONG_IMPERIAL_ARMY",
    "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_CHAIN_OF_COMMAND",
    "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_MORALE",
    "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_LAND",
    "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_TRICKY",
    "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_DIVISION_TYPES",
    "LOCALTEXT_CMN_TALK_STRATEGY_DIPLOMACY",
    "LOCALTEXT_CMN_TALK_STRATEGY_ASSASSIN",
    "LOCALTEXT_CMN_TALK_STRATEGY_RIOTING_REDUCE_TAXES",
    "LOCALTEXT_CMN_TALK_STRATEGY_RIOTING_HOST_FESTIVAL",
    "LOCALTEXT_CMN_TALK_STRATEGY_RIOTING_USE_ARMY",
};

// The warning orders of PickWarningBit.
constexpr int32_t kTalkWarnPalace[] = {0x800,   0x1000,  0x2000,   0x4000,   0x8000,   0x10000, 0x20000,
                                       0x40000, 0x80000, 0x100000, 0x200000, 0x400000, 0x800000};
// City warnings are ranked by what controls the city. For flags 0x210 this order gives 0x10, the
// three below give 0x200. Bits 0x1000 and 0x2000 are in none of the four lists, so TalkCityAdvice
// meets them only when the caller passes them itself.
constexpr int32_t kTalkWarnMilitary[] = {0x100, 0x10, 0x20, 0x200, 0x80, 0x400, 0x800};
constexpr int32_t kTalkWarnCulture[] = {0x100, 0x200, 0x400, 0x800, 0x80, 0x10, 0x20};
constexpr int32_t kTalkWarnEconomic[] = {0x100, 0x80, 0x200, 0x400, 0x800, 0x10, 0x20};
constexpr int32_t kTalkWarnOther[] = {0x100, 0x200, 0x10, 0x80, 0x400, 0x20, 0x800};

// Takes the table by reference so that its length is deduced and cannot get out of step. Null
// means that no bit matched, and the caller chooses the substitute text.
template <size_t N> const char* TalkFirstFlag(const STalkFlagKey (&table)[N], int32_t nFlags)
{
    for (const STalkFlagKey& e : table)
        if ((nFlags & e.nBit) != 0)
            return e.pszKey;
    return nullptr;
}

// Returns a single bit even if several are set, or 0 when none of the listed ones is; bits outside
// the list are ignored.
template <size_t N> int32_t TalkFirstBit(const int32_t (&order)[N], int32_t nFlags)
{
    for (int32_t bit : order)
        if ((nFlags & bit) != 0)
            return bit;
    return 0;
}

// Null and empty keys give 0 without asking the shell, so the key functions can return an empty
// key for nothing to say.
int32_t TalkIndexOf(const char* pszKey)
{
    if (!pszKey || pszKey[0] == '\0')
        return 0;
    return CAMPAIGN_GetShell().GetTextBlockIndex(pszKey);
}

// A building's budget against its monthly requirement; a building that requires nothing counts as
// fully funded.
double TalkBudgetRatio(const CCastle& city, int nSlot)
{
    // The slot is not checked, so it must be a valid index of the buildings array.
    const CCastleBuilding& b = city.m_aBuildings[nSlot];
    if (b.m_nRequirement <= 0)
        return 1.0;
    return static_cast<double>(b.m_nBudget) / static_cast<double>(b.m_nRequirement);
}

// A minister the adviser would replace: political skill below 90 and below the adviser's.
bool TalkWouldReplace(const CPerson* pMinister, const CPerson& adviser)
{
    // A vacant post gives false. As the comparison is strict, an adviser who holds the post
    // himself never proposes his own replacement.
    return pMinister && pMinister->m_nPoliticalSkill < 90 &&
           pMinister->m_nPoliticalSkill < adviser.m_nPoliticalSkill;
}

const char* TalkBySex(const CPerson& person, const char* pszMale, const char* pszFemale)
{
    return person.IsMale() ? pszMale : pszFemale;
}
} // namespace

// ---- the person's relation to the ruler ------------------------------------------------------------

namespace
{
// The ruler's spouse answers with spouse texts and gives no advice. A nation without a ruler has no
// ruler's spouse (the ruler's id -1 would otherwise match every unmarried person).
bool TalkIsRulersSpouse(const CPerson& person)
{
    // Tests the ruler before the ids, so that a person with spouse id -1 cannot match a nation
    // whose ruler id is also -1.
    const CNation* pNation = person.GetNation();
    return pNation && pNation->GetRuler() && pNation->GetRulerId() == person.m_nSpouseId;
}
} // namespace

// ---- complaints -----------------------------------------------------------------------------------

int32_t CPerson::GetMainComplaint(int32_t nFlags)
{
    return TalkFirstBit(kTalkMainComplaintOrder, nFlags);
}

// Voices one complaint per call, the first set bit in table order, and notes it in the memory if
// the row asks for that. Asking for a key is therefore not free of effects, and the same holds for
// GetTalkComplaintText.
const char* CPerson::GetTalkComplaintKey(int32_t nComplaintFlags)
{
    for (const STalkComplaint& row : kTalkComplaints)
    {
        if ((nComplaintFlags & row.nBit) == 0)
            continue;
        const char* pszKey = row.pszKey;
        // This row has no text of its own in the table, as the wording depends on who the superior
        // is. A missing superior, or one in another job, gets the generic complaint, so the null
        // key is never returned.
        if (row.nBit == PERSON_COMPLAINT_WEAK_SUPERIOR)
        {
            const CPerson* pBoss = GetSuperior();
            const int32_t nJob = pBoss ? pBoss->m_nJob : 0;
            if (nJob == PERSON_JOB_RULER)
                pszKey = "LOCALTEXT_CMN_TALK_C_WEAK_RULER";
            else if (nJob == PERSON_JOB_PRIME_MINISTER)
                pszKey = TalkBySex(*pBoss, "LOCALTEXT_CMN_TALK_C_WEAK_PRIME_MINISTER",
                                   "LOCALTEXT_CMN_TALK_C_WEAK_PRIME_MINISTER_FEMALE");
            else if (nJob == PERSON_JOB_GOVERNOR)
                pszKey = "LOCALTEXT_CMN_TALK_C_WEAK_GOVERNOR";
            else
                pszKey = kTalkComplainGeneric;
        }
        if (row.bRecorded)
            m_pMemory->RecordVoicedComplaint(row.nBit);
        return pszKey;
    }
    // Reached when no listed bit is set; nothing is noted in the memory then.
    return kTalkComplainGeneric;
}

int32_t CPerson::GetTalkComplaintText(int32_t nComplaintFlags)
{
    return TalkIndexOf(GetTalkComplaintKey(nComplaintFlags));
}

// ---- questions ------------------------------------------------------------------------------------

std::string CPerson::GetTalkQuestionKey(int32_t nFlags, int32_t nKind)
{
    // Children up to 14 answer by age alone. Flags and kind of talk are not looked at, so this has
    // to stay ahead of the other cases.
    const int32_t nAge = GetAge();
    if (nAge >= 0 && nAge <= 3)
        return "LOCALTEXT_CMN_TALK_BABY_INFANT";
    if (nAge >= 4 && nAge <= 12)
        return "LOCALTEXT_CMN_TALK_BABY_NON_TEEN";
    if (nAge == 13 || nAge == 14)
        return "LOCALTEXT_CMN_TALK_BABY_TEEN";

    // The spouse comes before the kinds of talk, so the ruler's spouse never raises a question
    // about palace or city.
    if (TalkIsRulersSpouse(*this))
    {
        const int d = WLIB_RandomInt(1, 5, 0, __FILE__, __LINE__);
        char szKey[64];
        // The key is built in a local buffer, which is why this method returns a std::string and
        // not a pointer like the other key functions; a pointer to the buffer would dangle.
        std::snprintf(szKey, sizeof szKey, "LOCALTEXT_CMN_TALK_SPOUSE_%d", d);
        return szKey;
    }

    bool bSmallTalk = false;
    // The kinds are tested in the order palace, city, nation, small talk, and only the first match
    // is used. A kind with both the palace and the city bit is a palace talk.
    if ((nKind & TALK_PALACE) != 0)
    {
        const char* pszKey = nullptr;
        // Topics exclude each other in this order: with military and economy both asked for, only
        // the military table is searched, even if it has no match.
        if ((nKind & TALK_TOPIC_MILITARY) != 0)
            pszKey = TalkFirstFlag(kTalkPalaceMilitary, nFlags);
        else if ((nKind & TALK_TOPIC_ECONOMY) != 0)
            pszKey = TalkFirstFlag(kTalkPalaceEconomy, nFlags);
        else if ((nKind & TALK_TOPIC_PEOPLE) != 0)
            pszKey = TalkFirstFlag(kTalkPalacePeople, nFlags);
        else if ((nKind & TALK_PERSONNEL) != 0)
            pszKey = TalkFirstFlag(kTalkPalacePersonnel, nFlags);
        else if ((nKind & TALK_SMALL_TALK) != 0)
            bSmallTalk = true;
        else
            pszKey = TalkFirstFlag(kTalkPalaceAll, nFlags);
        // A palace talk without a matching flag yields an empty key, whereas city and nation talks
        // fall back on the generic answer.
        if (!bSmallTalk)
            return pszKey ? pszKey : "";
    }
    else if ((nKind & TALK_CITY) != 0)
    {
        const char* pszKey = TalkFirstFlag(kTalkCity, nFlags);
        return pszKey ? pszKey : kTalkAnswerGeneric;
    }
    else if ((nKind & TALK_NATION) != 0)
    {
        const char* pszKey = TalkFirstFlag(kTalkNation, nFlags);
        return pszKey ? pszKey : kTalkAnswerGeneric;
    }
    else if ((nKind & TALK_SMALL_TALK) != 0)
        bSmallTalk = true;

    // A kind with none of the known bits ends here with a greeting, before a random number is
    // drawn.
    if (!bSmallTalk)
        return kTalkGoodDay;

    // The draw is split into 1 to 9 for the fixed lines, 10 for the civilisation, 11 for the
    // city's philosophy and the rest for remarks about the ruler.
    const int d = WLIB_RandomInt(1, 12, 0, __FILE__, __LINE__);
    if (d >= 1 && d <= 9)
        return kTalkSmallTalk[d - 1];
    // The range test guards the table: civilisation 8 reads entry 7, and a number outside 1 to 8
    // gets the greeting.
    if (d == 10)
        return m_nCivilization >= 1 && m_nCivilization <= 8 ? kTalkCivilisations[m_nCivilization - 1]
                                                            : kTalkGoodDay;
    if (d == 11)
    {
        const CCastle* pBase = GetBaseCity();
        // Without a base city the philosophy counts as 0, which lies outside 1 to 10 and so leads
        // to the generic answer.
        const int p = pBase ? pBase->m_nPromotedPhilosophy : 0;
        return p >= 1 && p <= 10 ? kTalkPhilosophies[p - 1] : kTalkAnswerGeneric;
    }
    const CNation* pNation = GetNation();
    const CPerson* pRuler = pNation ? pNation->GetRuler() : nullptr;
    // Being unmarried is tested before age, so a single ruler over 60 still gets the remark about
    // being single. Without a nation or ruler both are skipped.
    if (pRuler && pRuler->m_nSpouseId < 1)
        return "LOCALTEXT_CMN_TALK_Q_PERSONAL_HAVING_FUN_BEING_SINGLE";
    if (pRuler && pRuler->GetAge() > 60)
        return "LOCALTEXT_CMN_TALK_Q_PERSONAL_WATCH_THE_WEATHER";
    return kTalkGoodDay;
}

int32_t CPerson::GetTalkQuestionText(int32_t nFlags, int32_t nKind)
{
    // The key is a temporary string that lives until the end of this statement, long enough for
    // the lookup to use its characters.
    return TalkIndexOf(GetTalkQuestionKey(nFlags, nKind).c_str());
}

// ---- strategy hints -------------------------------------------------------------------------------

const char* CPerson::GetTalkStrategyKey(int32_t nHint)
{
    // Any number outside the table, including 0 and negative ones, gets the text about going back
    // to work.
    if (nHint >= 1 && nHint <= 14)
        return kTalkStrategies[nHint - 1];
    return "LOCALTEXT_CMN_TALK_Q_PERSONAL__BACK_TO_WORK";
}

int32_t CPerson::GetTalkStrategyText(int32_t nHint)
{
    return TalkIndexOf(GetTalkStrategyKey(nHint));
}

// ---- warnings -------------------------------------------------------------------------------------

int32_t CPerson::PickWarningBit(int32_t nFlags, int32_t nKind) const
{
    // Palace flags have one fixed order, so base city and control flags play no part here. A kind
    // that is neither palace nor city gives 0.
    if ((nKind & TALK_PALACE) != 0)
        return TalkFirstBit(kTalkWarnPalace, nFlags);
    if ((nKind & TALK_CITY) == 0)
        return 0;
    const CCastle* pBase = GetBaseCity();
    // Without a base city no control flag is set and the last order is used. If several control
    // flags are set, military goes before culture and culture before economic.
    const int32_t nControl = pBase ? pBase->m_nControlFlags : 0;
    if ((nControl & CCastle::CONTROL_MILITARY) != 0)
        return TalkFirstBit(kTalkWarnMilitary, nFlags);
    if ((nControl & CCastle::CONTROL_CULTURE) != 0)
        return TalkFirstBit(kTalkWarnCulture, nFlags);
    if ((nControl & CCastle::CONTROL_ECONOMIC) != 0)
        return TalkFirstBit(kTalkWarnEconomic, nFlags);
    return TalkFirstBit(kTalkWarnOther, nFlags);
}

// ---- advice ---------------------------------------------------------------------------------------

namespace
{
constexpr const char* kTalkReduceNationalTax = "LOCALTEXT_CMN_TALK_A_REDUCE_NATIONAL_TAX";
constexpr const char* kTalkAskCastlesForArmy = "LOCALTEXT_CMN_TALK_A_ASK_CASTLES_TO_BUILD_MORE_ARMY";

// Goes through the situations from the most to the least pressing and answers the first that
// applies. The person's character picks the wording, so two advisers may answer the same flags
// differently. Nearly all branches return, which makes the order of the tests the priority.
const char* TalkPalaceAdvice(CPerson& person, const CNation& nation, int32_t F, int32_t K)
{
    // An adviser with resolve below 31 passes over the danger to the capital and speaks about the
    // next set flag instead.
    if ((F & 0x800) != 0 && person.m_nResolve >= 31)
        return "LOCALTEXT_CMN_TALK_A_CALL_LOCAL_ARMIES_TO_HELP_CAPITAL";
    if ((F & 0x1000) != 0)
        return "LOCALTEXT_CMN_TALK_A_SEND_ARMIES_TO_STOP_REVOLTING";
    if ((F & 0x2000) != 0)
        return "LOCALTEXT_CMN_TALK_A_INCREASE_ARMY_SUPPLIES";
    if ((F & 0x4000) != 0)
    {
        // Low susceptibility together with low resolve proposes execution. Of the others, low
        // honour proposes gifts and the rest propose meeting the demands.
        if (person.m_nSusceptibility < 50 && person.m_nResolve < 50)
            return "LOCALTEXT_CMN_TALK_A_EXECUTE_UNLOYAL_PERSONS";
        if (person.m_nHonour < 50)
            return "LOCALTEXT_CMN_TALK_A_GIVE_GIFT_FOR_TEMP_LOYALTY";
        return "LOCALTEXT_CMN_TALK_A_TRY_TO_SATISFY_PERSONNEL_DEMANDS";
    }
    if ((F & 0x8000) != 0)
    {
        if (person.m_nResolve < 30)
            return "LOCALTEXT_CMN_TALK_A_INCREASE_BUDGET_IN_MARKET";
        // A tax cut is proposed only while the national rate is above 5 percent, so that nobody
        // asks for less when little is left to cut.
        if (person.m_nSusceptibility >= 51 && nation.m_dNationalTaxRate > 0.05)
            return kTalkReduceNationalTax;
        return "LOCALTEXT_CMN_TALK_A_LEAVE_GOLD_FOR_PEOPLE_TO_INVEST";
    }
    if ((F & 0x10000) != 0)
    {
        if (person.m_nResolve < 50 && nation.m_dNationalTaxRate > 0.05)
            return kTalkReduceNationalTax;
        return kTalkAskCastlesForArmy;
    }
    if ((F & 0x20000) != 0)
    {
        const CCastle* pCapital = nation.GetCapital();
        // Adds up the strength of all the nation's world armies in 64 bits; entries without an
        // army are passed over.
        int64_t nArmies = 0;
        for (const auto& e : nation.GetWorldArmies())
            if (e.pObject)
                nArmies += e.pObject->GetStrength();
        // More imperial armies are advised only if the capital has the reserves and the total is
        // still below 2500. At 2500 or more, or without a capital, the advice is to raise the
        // national tax.
        if (pCapital &&
            pCapital->HasReservesFor(pCapital->m_nArmyCompositionFlags, person.GetAggressiveness(), 700) &&
            nArmies < 2500)
            return "LOCALTEXT_CMN_TALK_A_BUILD_MORE_IMPERIAL_ARMIES";
        return "LOCALTEXT_CMN_TALK_A_RAISE_NATIONAL_TAX";
    }
    if ((F & (0x40000 | 0x80000)) != 0)
        return kTalkAnswerGeneric;
    if ((F & 0x100000) != 0)
    {
        // Ambition is asked before cheer: an adviser of ambition 40 proposes arenas whatever his
        // cheer, one of ambition 60 and cheer 50 wants more local troops.
        if (person.m_nAmbition < 50)
            return "LOCALTEXT_CMN_TALK_A_MAKE_MORE_ARENA";
        if (person.m_nCheer < 51)
            return kTalkAskCastlesForArmy;
        return "LOCALTEXT_CMN_TALK_A_CHANGE_TO_A_HAPPIER_PHILOSOPHY";
    }
    if ((F & 0x200000) != 0)
    {
        // During a war the unpopular ruler is advised to lead an army, whatever the adviser's
        // character; the darker proposal below is for peacetime and for honour below 50.
        if (!nation.GetWars().IsEmpty())
            return "LOCALTEXT_CMN_TALK_A_ASK_RULE_TO_LEAD_AN_ARMY";
        if (person.m_nHonour >= 50)
            return kTalkAnswerGeneric;
        CPersonList popular;
        nation.GetMostPopularPersons(popular, 5, 3);
        popular.SortByLoyalty();
        const CPerson* P = popular.GetAt(1);
        // An adviser less loyal than the person picked keeps to the generic answer, as does one
        // for whom nobody was found.
        if (!P || person.m_nLoyalty < P->m_nLoyalty)
            return kTalkAnswerGeneric;
        return TalkBySex(*P, "LOCALTEXT_CMN_TALK_A_KILL_THE_POPULAR_GUY",
                         "LOCALTEXT_CMN_TALK_A_KILL_THE_POPULAR_FEMALE");
    }
    if ((F & 0x400000) != 0)
        return "LOCALTEXT_CMN_TALK_A_EXECUTE_UNLOYAL_PALACE_PERSONNEL";
    CCampaignData* pCampaign = person.GetCampaign();
    // A hint is given only after no flag above has answered and when the talk has one of these
    // kind bits. Taking it from the front removes it from the queue, so the next adviser gets the
    // following one.
    if ((K & (0x80 | 0x40 | 0x20)) != 0 && pCampaign && !pCampaign->GetHintQueue().IsEmpty())
        return CPerson::GetTalkStrategyKey(pCampaign->GetHintQueue().PopFront());
    return kTalkAnswerGeneric;
}

// Works like the palace advice but checks the actual state of the city for each warning. The
// branches for 0x200, 0x400, 0x800 and 0x1000 may find nothing to propose and then fall through to
// the later warnings; the others always answer.
const char* TalkCityAdvice(CPerson& person, const CNation& nation, CCastle& B, int32_t F)
{
    // The philosophy's factors for spirit and production are compared with 1.25 below; changing
    // the philosophy is proposed only while the factor is under that mark.
    const double P0 = CCastle::GetPhilosophyAspectFactor(B.m_nPromotedPhilosophy, ASPECT_SPIRIT);
    const double P1 = CCastle::GetPhilosophyAspectFactor(B.m_nPromotedPhilosophy, ASPECT_PRODUCTION);
    const bool bLibraryEmpty = B.IsBuildingSlotEmpty(CCastle::SLOT_LIBRARY);
    const bool bMarketEmpty = B.IsBuildingSlotEmpty(CCastle::SLOT_MARKET);
    constexpr const char* kSecurityArmy = "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_SECURITY_ARMY";
    constexpr const char* kIncreaseLocalTax = "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_LOCAL_TAX";
    constexpr const char* kBuildMarket = "LOCALTEXT_CMN_TALK_A_CASTLE_BUILD_MARKET";
    constexpr const char* kIncreaseTrade = "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_TRADE";
    constexpr const char* kMarketBudget = "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_MARKET_BUDGET";
    constexpr const char* kLibrarySpiritual = "LOCALTEXT_CMN_TALK_A_CASTLE_BUILD_LIBRARY_FOR_SPIRITUAL";
    constexpr const char* kPhilosophySpiritual =
        "LOCALTEXT_CMN_TALK_A_CASTLE_CHANGE_PHILOSOPHY_FOR_SPIRITUAL";
    constexpr const char* kLibraryBudget = "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_LIBRARY_BUDGET";
    // Shared by the income and culture branches, which both try the prime minister before the
    // minister concerned. Null means that he stays and the caller goes on.
    auto replacePrimeMinister = [&]() -> const char*
    {
        const CPerson* pPM = nation.GetPrimeMinister();
        if (!TalkWouldReplace(pPM, person))
            return nullptr;
        return TalkBySex(*pPM, "LOCALTEXT_CMN_TALK_A_CASTLE_ASK_REPLACE_PM",
                         "LOCALTEXT_CMN_TALK_A_CASTLE_ASK_REPLACE_PM_FEMALE");
    };

    if ((F & 0x200) != 0)
    {
        // The higher of the two taxes is blamed first. Local 20 and national 10 percent ask for a
        // lower local tax; local 20 and national 25 ask for a lower national one, as would
        // national 16 percent alone.
        if (B.m_dTaxRate > 0.15 && nation.m_dNationalTaxRate < B.m_dTaxRate)
            return "LOCALTEXT_CMN_TALK_A_CASTLE_REDUCE_LOCAL_TAX";
        if (nation.m_dNationalTaxRate > 0.15)
            return "LOCALTEXT_CMN_TALK_A_CASTLE_REDUCE_NATIONAL_TAX";
        if (!B.IsUnrestDangerous())
            return kSecurityArmy;
        if (bLibraryEmpty)
            return "LOCALTEXT_CMN_TALK_A_CASTLE_BUILD_LIBRARY_FOR_PRODUCTION";
        if (P1 < 1.25)
            return "LOCALTEXT_CMN_TALK_A_CASTLE_CHANGE_PHILOSOPHY_FOR_PRODUCTION";
    }
    if ((F & 0x10) != 0)
        return "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_SUPPLY";
    if ((F & 0x20) != 0)
        return "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_RESERVE";
    // Salaries are to be met from a higher local tax only if the basic happiness is above 0.9,
    // otherwise with help from the capital.
    if ((F & 0x100) != 0)
        return B.m_dBasicHappiness > 0.9 ? kIncreaseLocalTax
                                         : "LOCALTEXT_CMN_TALK_A_CASTLE_ASK_AID_FROM_CAPITAL";
    if ((F & 0x80) != 0)
    {
        // Raising the tax needs both a high basic happiness and a present happiness above 50, a
        // stricter test than for unpaid salaries above.
        if (B.m_dBasicHappiness > 0.9 && B.GetHappiness() > 50)
            return kIncreaseLocalTax;
        // Without a market the advice depends on the treasury: it must exceed the building cost,
        // and an exact match still leads to saving.
        if (bMarketEmpty)
            return B.GetResources().m_nTreasury > B.GetBuildingCost(CCastle::SLOT_MARKET)
                       ? kBuildMarket
                       : "LOCALTEXT_CMN_TALK_A_CASTLE_REDUCE_EXPENSE";
        // With a market standing, poor efficiency is blamed on people first: the prime minister,
        // then the economy minister, each only if the adviser is the better politician. If neither
        // is, more trade is proposed.
        if (nation.GetGovernmentEfficiency(5) < 0.5)
        {
            if (const char* pszKey = replacePrimeMinister())
                return pszKey;
            const CPerson* pEM = nation.GetEconomyMinister();
            if (TalkWouldReplace(pEM, person))
                return TalkBySex(*pEM, "LOCALTEXT_CMN_TALK_A_CASTLE_ASK_REPLACE_EM",
                                 "LOCALTEXT_CMN_TALK_A_CASTLE_ASK_REPLACE_EM_FEMALE");
            return kIncreaseTrade;
        }
        // A market that gets under 90 percent of its requirement needs budget before trade: 80 of
        // 100 gives 0.8 and the budget advice. A requirement of 0 counts as 1.0 and leads to
        // trade.
        return TalkBudgetRatio(B, CCastle::SLOT_MARKET) < 0.9 ? kMarketBudget : kIncreaseTrade;
    }
    if ((F & 0x400) != 0)
    {
        // The cheapest remedies are not ranked here, only the state of the arena: it must exist,
        // then be funded to 90 percent, before philosophy and security are considered.
        if (B.IsBuildingSlotEmpty(CCastle::SLOT_ARENA))
            return "LOCALTEXT_CMN_TALK_A_CASTLE_BUILD_ARENA";
        if (TalkBudgetRatio(B, CCastle::SLOT_ARENA) < 0.9)
            return "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_ARENA_BUDGET";
        // Spiritual advice comes from a susceptible adviser or in a city under cultural control. A
        // missing library goes before a change of philosophy.
        if ((person.m_nSusceptibility > 50 || (B.m_nControlFlags & CCastle::CONTROL_CULTURE) != 0) &&
            P0 < 1.25)
            return bLibraryEmpty ? kLibrarySpiritual : kPhilosophySpiritual;
        if (B.GetHappiness() < 50)
            return kSecurityArmy;
    }
    if ((F & 0x800) != 0)
    {
        if (bLibraryEmpty)
            return kLibrarySpiritual;
        if (P0 > 1.25 && TalkBudgetRatio(B, CCastle::SLOT_LIBRARY) < 0.9)
            return kLibraryBudget;
        // In a city under military control no change of philosophy is proposed, and the advice
        // moves on to security if happiness is below 50.
        if ((B.m_nControlFlags & CCastle::CONTROL_MILITARY) == 0 && P0 < 1.25)
            return kPhilosophySpiritual;
        if (B.GetHappiness() < 50)
            return kSecurityArmy;
    }
    if ((F & 0x1000) != 0)
    {
        if (bLibraryEmpty)
            return "LOCALTEXT_CMN_TALK_A_CASTLE_BUILD_LIBRARY_FOR_CULTURE";
        if (TalkBudgetRatio(B, CCastle::SLOT_LIBRARY) < 0.9)
            return kLibraryBudget;
        // If neither minister is to be replaced, or efficiency is at least 0.5, culture gets no
        // answer and the trade warning is tried.
        if (nation.GetGovernmentEfficiency(4) < 0.5)
        {
            if (const char* pszKey = replacePrimeMinister())
                return pszKey;
            const CPerson* pCM = nation.GetCultureMinister();
            if (TalkWouldReplace(pCM, person))
                return TalkBySex(*pCM, "LOCALTEXT_CMN_TALK_A_CASTLE_ASK_REPLACE_CM",
                                 "LOCALTEXT_CMN_TALK_A_CASTLE_ASK_REPLACE_CM_FEMALE");
        }
    }
    if ((F & 0x2000) != 0)
    {
        if (bMarketEmpty)
            return kBuildMarket;
        return TalkBudgetRatio(B, CCastle::SLOT_MARKET) >= 0.9 ? kIncreaseTrade : kMarketBudget;
    }
    // Reached with no known bit set or when the branches that fall through found nothing; the
    // empty key becomes text index 0.
    return "";
}
} // namespace

const char* CPerson::GetTalkAdviceKey(int32_t nFlags, int32_t nKind)
{
    CNation* pNation = GetNation();
    // Persons under 15 and the ruler's spouse give no advice, nor does anyone whose nation cannot
    // be found.
    if (!pNation || GetAge() < 15 || TalkIsRulersSpouse(*this))
        return "";
    if ((nKind & TALK_PALACE) != 0)
        return TalkPalaceAdvice(*this, *pNation, nFlags, nKind);
    if ((nKind & TALK_CITY) != 0)
    {
        CCastle* pBase = GetBaseCity();
        if (!pBase)
            return "";
        int32_t F = nFlags;
        // Without flags from the caller the city's own warnings are read and cut down to the most
        // urgent bit, so only that subject is discussed. Flags passed in are used whole, and
        // TalkCityAdvice may then fall through from one to the next.
        if (F == 0)
            F = PickWarningBit(pBase->GetWarningFlags(this, 0), nKind);
        return TalkCityAdvice(*this, *pNation, *pBase, F);
    }
    return "";
}

// Not a plain lookup: a palace talk may take a strategy hint from the campaign's queue, so asking
// twice can give two different texts.
int32_t CPerson::GetTalkAdviceText(int32_t nFlags, int32_t nKind)
{
    return TalkIndexOf(GetTalkAdviceKey(nFlags, nKind));
}
