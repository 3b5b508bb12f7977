// What persons answer when the player talks to them: the key tables and their look-up in a text map.
#include "support/CampaignRulesFixture.h"

#include "base/IntList.h"
#include "campaign/CampaignShell.h"
#include "people/PersonMemory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace rules;

namespace
{
// A text-key map that knows a few keys (index = order of registration + 1) and records every look-up.
class FakeTexts : public CCampaignShellServices
{
public:
    // Takes the place of the campaign shell while the object lives. The destructor sets null and
    // does not put back an earlier shell, so two of these must not overlap: the end of one would
    // unregister the other.
    FakeTexts() { CAMPAIGN_SetShell(this); }
    ~FakeTexts() override { CAMPAIGN_SetShell(nullptr); }
    // The index is the map's size plus one, so the first key gets 1 and 0 stays free to mean
    // "unknown". Register a key once: a repeat gives it a new number without growing the map, and
    // the next new key would get that same number.
    int Know(const std::string& key)
    {
        const int n = static_cast<int>(m_keys.size()) + 1;
        m_keys[key] = n;
        return n;
    }
    int GetTextBlockIndex(const char* pszKey) const override
    {
        // Noted before the look-up, so a key the map does not hold is recorded too; an empty list
        // therefore proves that nobody asked.
        m_asked.push_back(pszKey);
        const auto it = m_keys.find(pszKey);
        return it == m_keys.end() ? 0 : it->second;
    }
    mutable std::vector<std::string> m_asked;

private:
    std::map<std::string, int> m_keys;
};

struct TalkWorld : World
{
    // The initialisers run in the order of declaration and build on each other: the nation before
    // its cities, the capital before the ruler, the town before the officer. Moving p above town
    // would hand an uninitialised pointer to AddPerson.
    CNation* n = AddNation(1);
    CCastle* capital = AddCity(10, n, true);
    CCastle* town = AddCity(11, n, false);
    CPerson* ruler = AddRuler(n, capital, 50);
    CPerson* p = AddPerson(town, PERSON_JOB_OFFICER, 30);
};

std::vector<int32_t> Voiced(const CPerson* p)
{
    std::vector<int32_t> out;
    for (int32_t v : p->GetMemory().m_voicedComplaints)
        out.push_back(v);
    return out;
}
} // namespace

// ---- complaints --------------------------------------------------------------------------------

TEST(PersonTalk, EachComplaintBitHasItsKeyAndMostAreRecordedAsVoiced)
{
    struct Row
    {
        int32_t nBit;
        const char* pszKey;
        bool bRecorded;
    };
    // A bit without a row, such as 0x200000, and no bit at all both end in the general
    // GENETIC_COMPLAIN text and leave nothing in the memory. Among the bits with a row, 0x800 and
    // 0x2000 give their text but are not recorded either.
    const Row rows[] = {
        {0x1, "LOCALTEXT_CMN_TALK_C_CASTLE_TOO_SMALL", true},
        {0x4, "LOCALTEXT_CMN_TALK_C_GENETIC", true},
        {0x80, "LOCALTEXT_CMN_TALK_C_NOT_PAID", true},
        {0x800, "LOCALTEXT_CMN_TALK_C_NOT_ENOUGH_REWARD", false},
        {0x2000, "LOCALTEXT_CMN_TALK_C_SAME_LOVER", false},
        {0x100000, "LOCALTEXT_CMN_TALK_C_REVENGE_FOR_FRIEND", true},
        {0x8000000, "LOCALTEXT_CMN_TALK_C_PLATFORM_HAP_IGNORED", true},
        {0x20, "LOCALTEXT_CMN_TALK_C_NOT_SELF_GOVERNING", true},
        {0x200000, "LOCALTEXT_CMN_TALK_C_GENETIC_COMPLAIN", false}, // a bit without a row
        {0, "LOCALTEXT_CMN_TALK_C_GENETIC_COMPLAIN", false},
    };
    for (const Row& r : rows)
    {
        // A new world for each row: a voiced bit stays in the person's memory, so with a shared
        // person the second row would still find 0x1 in the list.
        TalkWorld w;
        EXPECT_STREQ(w.p->GetTalkComplaintKey(r.nBit), r.pszKey);
        EXPECT_EQ(Voiced(w.p), r.bRecorded ? std::vector<int32_t>{r.nBit} : std::vector<int32_t>{})
            << r.pszKey;
    }
}

TEST(PersonTalk, TheFirstComplaintOfTheTableIsVoiced)
{
    TalkWorld w;
    // Both bits are set, yet one text comes out, because 0x800 stands before 0x1000 in the table.
    // As 0x800 is not recorded, the list is still empty, and the next call can show 0x1000 as the
    // sole entry.
    EXPECT_STREQ(w.p->GetTalkComplaintKey(0x800 | 0x1000), "LOCALTEXT_CMN_TALK_C_NOT_ENOUGH_REWARD");
    EXPECT_TRUE(Voiced(w.p).empty());
    EXPECT_STREQ(w.p->GetTalkComplaintKey(0x1000), "LOCALTEXT_CMN_TALK_C_BASED_TOO_LONG_OUTSIDE");
    EXPECT_EQ(Voiced(w.p), std::vector<int32_t>{0x1000});
    // The superior bit comes after the revenge bits and before "not self-governing".
    EXPECT_STREQ(w.p->GetTalkComplaintKey(0x20 | 0x400000), "LOCALTEXT_CMN_TALK_C_PLATFORM_MIL_IGNORED");
}

TEST(PersonTalk, AWeakSuperiorComplaintNamesTheSuperiorsPost)
{
    TalkWorld w;
    CPerson* orphan = w.c->NewPerson(); // no nation: no superior
    EXPECT_STREQ(orphan->GetTalkComplaintKey(PERSON_COMPLAINT_WEAK_SUPERIOR),
                 "LOCALTEXT_CMN_TALK_C_GENETIC_COMPLAIN");
    // The complaint counts as voiced although its text fell back to the general one. Here the bit
    // is known and just the superior is lacking, unlike a bit without a row, which leaves the
    // memory empty.
    EXPECT_EQ(Voiced(orphan), std::vector<int32_t>{PERSON_COMPLAINT_WEAK_SUPERIOR});

    CPerson* pm = w.AddPerson(w.capital, PERSON_JOB_PRIME_MINISTER, 40, false);
    w.n->SetPostHolder(CNation::POST_PRIME_MINISTER, pm);
    const std::string key =
        w.ruler->GetTalkComplaintKey(PERSON_COMPLAINT_WEAK_SUPERIOR); // the ruler has none
    EXPECT_EQ(key, "LOCALTEXT_CMN_TALK_C_GENETIC_COMPLAIN");
    if (CPerson* boss = pm->GetSuperior())
    {
        EXPECT_EQ(boss, w.ruler);
        EXPECT_STREQ(pm->GetTalkComplaintKey(PERSON_COMPLAINT_WEAK_SUPERIOR),
                     "LOCALTEXT_CMN_TALK_C_WEAK_RULER");
    }
}

TEST(PersonTalk, TheMainComplaintFollowsTheVoicingOrder)
{
    // Taken together the pairs fix one chain: 0x100000, 0x10000000, 0x20, 0x400000, 0x8000000. It
    // is not the order of the key table: for 0x20 | 0x400000 this function gives 0x20, while
    // GetTalkComplaintKey answers with the text of 0x400000. Without a known bit the result is 0.
    EXPECT_EQ(CPerson::GetMainComplaint(0), 0);
    EXPECT_EQ(CPerson::GetMainComplaint(0x20 | 0x400000), 0x20);
    EXPECT_EQ(CPerson::GetMainComplaint(0x20 | 0x10000000), 0x10000000);
    EXPECT_EQ(CPerson::GetMainComplaint(0x100000 | 0x10000000), 0x100000);
    EXPECT_EQ(CPerson::GetMainComplaint(0x8000000 | 0x400000), 0x400000);
    EXPECT_EQ(CPerson::GetMainComplaint(0x200000), 0); // not a complaint bit
}

// ---- questions ---------------------------------------------------------------------------------

TEST(PersonTalk, ChildrenAnswerByAgeAndTheRulersSpouseWithASpouseText)
{
    TalkWorld w;
    const struct
    {
        int32_t nAge;
        const char* pszKey;
    } children[] = {{0, "LOCALTEXT_CMN_TALK_BABY_INFANT"},   {3, "LOCALTEXT_CMN_TALK_BABY_INFANT"},
                    {4, "LOCALTEXT_CMN_TALK_BABY_NON_TEEN"}, {12, "LOCALTEXT_CMN_TALK_BABY_NON_TEEN"},
                    {13, "LOCALTEXT_CMN_TALK_BABY_TEEN"},    {14, "LOCALTEXT_CMN_TALK_BABY_TEEN"}};
    for (const auto& k : children)
    {
        CPerson* child = w.AddPerson(w.capital, PERSON_JOB_DEPENDANT, k.nAge);
        // For an adult, flag 0x800 in the palace gives the text about the capital in danger, as
        // the last check of this test shows; for a child the age wins over flag and topic. The
        // advice is an empty string, not null.
        EXPECT_EQ(child->GetTalkQuestionKey(0x800, CPerson::TALK_PALACE), k.pszKey) << k.nAge;
        EXPECT_STREQ(child->GetTalkAdviceKey(0x800, CPerson::TALK_PALACE), "");
    }

    CPerson* spouse = w.AddPerson(w.capital, PERSON_JOB_DEPENDANT, 45, false);
    World::Marry(w.ruler, spouse);
    for (int r = 1; r <= 5; ++r)
    {
        // SeedForDraw gives a seed whose next draw from 1 to 5 is r. It must be set again before
        // each question, since asking uses up the draw; r then appears as the number at the end of
        // the key.
        WLIB_SeedRandom(0, SeedForDraw(1, 5, r));
        EXPECT_EQ(spouse->GetTalkQuestionKey(0x800, CPerson::TALK_PALACE),
                  "LOCALTEXT_CMN_TALK_SPOUSE_" + std::to_string(r));
    }
    EXPECT_STREQ(spouse->GetTalkAdviceKey(0x800, CPerson::TALK_PALACE), "");

    // Without a ruler nobody is the ruler's spouse (an unmarried person's spouse id is -1 too).
    w.n->SetRuler(nullptr, false);
    // Set by hand so that the id equals the one a missing ruler counts as. If the two were
    // compared without first asking whether there is a ruler, this person would answer with a
    // spouse text instead of the one for 0x800.
    w.p->m_nSpouseId = -1;
    EXPECT_EQ(w.p->GetTalkQuestionKey(0x800, CPerson::TALK_PALACE), "LOCALTEXT_CMN_TALK_Q_CAPITAL_IN_DANGER");
}

TEST(PersonTalk, QuestionsFollowTheTopicAndTheFirstFlagOfItsList)
{
    TalkWorld w;
    const int32_t P = CPerson::TALK_PALACE;
    struct Case
    {
        int32_t F, K;
        const char* pszKey;
    };
    // Each topic has its own list and order: 0x8000 | 0x4000 speaks of income in the palace and of
    // personnel in the nation. The result without a match differs too: an empty text in the
    // palace, the general A_GENETIC text for the city and the nation, and a good-day greeting when
    // K is 0, even if a flag is set.
    const Case cases[] = {
        {0x10000 | 0x20000, P | 0x80, "LOCALTEXT_CMN_TALK_Q_CENTRAL_ARMY_WEAK"},
        {0x8000 | 0x800, P | 0x40, "LOCALTEXT_CMN_TALK_Q_INCOME_TOO_LOW"},
        {0x800, P | 0x40, ""}, // not a flag of the economy list: no text
        {0x200000 | 0x100000, P | 0x20, "LOCALTEXT_CMN_TALK_Q_PEOPLE_UNHAPPY"},
        {0x4000 | 0x800000, P | 0x800, "LOCALTEXT_CMN_TALK_Q_RULER_NO_SUCCESSOR"},
        {0x8000 | 0x4000, P, "LOCALTEXT_CMN_TALK_Q_INCOME_TOO_LOW"},
        {0, P, ""},
        {0x400 | 0x2000, CPerson::TALK_CITY, "LOCALTEXT_CMN_TALK_Q_CASTLE_PEOPLE_NEED_ENTERTAINMENT"},
        {0x4000, CPerson::TALK_CITY, "LOCALTEXT_CMN_TALK_A_GENETIC"},
        {0x4000 | 0x8000, CPerson::TALK_NATION, "LOCALTEXT_CMN_TALK_Q_PERSONNEL_POOR_LOYALTY"},
        {0x80000 | 0x100000, CPerson::TALK_NATION, "LOCALTEXT_CMN_TALK_Q_PARTY_HAS_CONFLICT"},
        {0x10, CPerson::TALK_NATION, "LOCALTEXT_CMN_TALK_A_GENETIC"},
        {0x800, 0, "LOCALTEXT_CMN_TALK_Q_PERSONAL_GOOD_DAY"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(w.p->GetTalkQuestionKey(k.F, k.K), k.pszKey) << std::hex << k.F << " " << k.K;
}

TEST(PersonTalk, SmallTalkDrawsItsSubject)
{
    TalkWorld w;
    // Draw 10 looks at the person's civilisation, where 3 is Persia, and draw 11 at the philosophy
    // promoted in the city, where 4 is Confucianism. Both are set so that the two draws reach a
    // named text.
    w.p->m_nCivilization = 3;
    w.town->m_nPromotedPhilosophy = 4;
    struct Case
    {
        int d;
        const char* pszKey;
    };
    // The draw from 1 to 12 picks the subject. Draw 1 says nothing, and draw 12 speaks of the
    // ruler's private life, not the speaker's: the ruler is still unmarried here.
    const Case cases[] = {
        {1, ""},
        {2, "LOCALTEXT_CMN_TALK_Q_PERSONAL_AT_YOUR_SERVICE"},
        {9, "LOCALTEXT_CMN_TALK_Q_PERSONAL_NOTHING_NEW"},
        {10, "LOCALTEXT_CMN_TALK_GENERAL_PERSIA"},
        {11, "LOCALTEXT_CMN_TALK_PHILOSOPHY_CONFUCIANISM"},
        {12, "LOCALTEXT_CMN_TALK_Q_PERSONAL_HAVING_FUN_BEING_SINGLE"},
    };
    for (const Case& k : cases)
        for (int32_t K : {CPerson::TALK_SMALL_TALK, CPerson::TALK_PALACE | CPerson::TALK_SMALL_TALK})
        {
            WLIB_SeedRandom(0, SeedForDraw(1, 12, k.d));
            EXPECT_EQ(w.p->GetTalkQuestionKey(0, K), k.pszKey) << k.d;
        }
    // A married ruler past sixty watches the weather; a younger one is wished a good day.
    CPerson* spouse = w.AddPerson(w.capital, PERSON_JOB_DEPENDANT, 45, false);
    World::Marry(w.ruler, spouse);
    WLIB_SeedRandom(0, SeedForDraw(1, 12, 12));
    EXPECT_EQ(w.p->GetTalkQuestionKey(0, CPerson::TALK_SMALL_TALK), "LOCALTEXT_CMN_TALK_Q_PERSONAL_GOOD_DAY");
    w.ruler->m_nBirthYear = w.Year() - 61;
    WLIB_SeedRandom(0, SeedForDraw(1, 12, 12));
    EXPECT_EQ(w.p->GetTalkQuestionKey(0, CPerson::TALK_SMALL_TALK),
              "LOCALTEXT_CMN_TALK_Q_PERSONAL_WATCH_THE_WEATHER");
    // Another civilisation or philosophy.
    w.p->m_nCivilization = 0;
    w.town->m_nPromotedPhilosophy = 0;
    WLIB_SeedRandom(0, SeedForDraw(1, 12, 10));
    EXPECT_EQ(w.p->GetTalkQuestionKey(0, CPerson::TALK_SMALL_TALK), "LOCALTEXT_CMN_TALK_Q_PERSONAL_GOOD_DAY");
    WLIB_SeedRandom(0, SeedForDraw(1, 12, 11));
    EXPECT_EQ(w.p->GetTalkQuestionKey(0, CPerson::TALK_SMALL_TALK), "LOCALTEXT_CMN_TALK_A_GENETIC");
}

// ---- strategy hints and advice -----------------------------------------------------------------

TEST(PersonTalk, StrategyHintsHaveFourteenKeys)
{
    EXPECT_STREQ(CPerson::GetTalkStrategyKey(1), "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_HQ");
    EXPECT_STREQ(CPerson::GetTalkStrategyKey(10), "LOCALTEXT_CMN_TALK_STRATEGY_DIPLOMACY");
    EXPECT_STREQ(CPerson::GetTalkStrategyKey(14), "LOCALTEXT_CMN_TALK_STRATEGY_RIOTING_USE_ARMY");
    EXPECT_STREQ(CPerson::GetTalkStrategyKey(0), "LOCALTEXT_CMN_TALK_Q_PERSONAL__BACK_TO_WORK");
    EXPECT_STREQ(CPerson::GetTalkStrategyKey(15), "LOCALTEXT_CMN_TALK_Q_PERSONAL__BACK_TO_WORK");
}

TEST(PersonTalk, PalaceAdviceWithoutAFlagTakesTheNextStrategyHint)
{
    TalkWorld w;
    const int32_t K = CPerson::TALK_PALACE | CPerson::TALK_TOPIC_MILITARY;
    w.c->GetHintQueue().Clear();
    EXPECT_STREQ(w.p->GetTalkAdviceKey(0, K), "LOCALTEXT_CMN_TALK_A_GENETIC");
    w.c->GetHintQueue().PushBack(3);
    w.c->GetHintQueue().PushBack(5);
    // The oldest hint speaks and leaves the queue: 3 was pushed before 5, so key 3 comes out and
    // one entry remains. Asking for advice thus changes the campaign's state.
    EXPECT_STREQ(w.p->GetTalkAdviceKey(0, K), "LOCALTEXT_CMN_TALK_STRATEGY_REBELS_SELF_GOVERNING");
    EXPECT_EQ(w.c->GetHintQueue().GetCount(), 1);
    // Without a topic bit the queue is left alone.
    EXPECT_STREQ(w.p->GetTalkAdviceKey(0, CPerson::TALK_PALACE), "LOCALTEXT_CMN_TALK_A_GENETIC");
    EXPECT_EQ(w.c->GetHintQueue().GetCount(), 1);
    EXPECT_STREQ(w.p->GetTalkAdviceKey(0, K), "LOCALTEXT_CMN_TALK_STRATEGY_BTTL_CHAIN_OF_COMMAND");
    EXPECT_TRUE(w.c->GetHintQueue().IsEmpty());
}

TEST(PersonTalk, PalaceAdviceFollowsTheAdvisersTraits)
{
    TalkWorld w;
    CPerson* a = w.p;
    const int32_t K = CPerson::TALK_PALACE;
    // The three traits are set by hand so that those given by AddPerson do not decide. They, the
    // tax rate and the war set further down stay in force for the checks that follow, so the order
    // of the checks matters.
    a->m_nResolve = 20;
    a->m_nSusceptibility = 60;
    a->m_nHonour = 60;
    // A weak-willed adviser does not call the armies to the capital: the next flag speaks.
    EXPECT_STREQ(a->GetTalkAdviceKey(0x800 | 0x2000, K), "LOCALTEXT_CMN_TALK_A_INCREASE_ARMY_SUPPLIES");
    a->m_nResolve = 40;
    EXPECT_STREQ(a->GetTalkAdviceKey(0x800 | 0x2000, K),
                 "LOCALTEXT_CMN_TALK_A_CALL_LOCAL_ARMIES_TO_HELP_CAPITAL");
    EXPECT_STREQ(a->GetTalkAdviceKey(0x4000, K), "LOCALTEXT_CMN_TALK_A_TRY_TO_SATISFY_PERSONNEL_DEMANDS");
    a->m_nHonour = 40;
    EXPECT_STREQ(a->GetTalkAdviceKey(0x4000, K), "LOCALTEXT_CMN_TALK_A_GIVE_GIFT_FOR_TEMP_LOYALTY");
    w.n->m_dNationalTaxRate = 0.2;
    EXPECT_STREQ(a->GetTalkAdviceKey(0x8000, K), "LOCALTEXT_CMN_TALK_A_REDUCE_NATIONAL_TAX");
    EXPECT_STREQ(a->GetTalkAdviceKey(0x10000, K), "LOCALTEXT_CMN_TALK_A_REDUCE_NATIONAL_TAX");
    EXPECT_STREQ(a->GetTalkAdviceKey(0x40000, K), "LOCALTEXT_CMN_TALK_A_GENETIC");
    EXPECT_STREQ(a->GetTalkAdviceKey(0x400000, K), "LOCALTEXT_CMN_TALK_A_EXECUTE_UNLOYAL_PALACE_PERSONNEL");
    w.n->GetWars().Insert(2);
    EXPECT_STREQ(a->GetTalkAdviceKey(0x200000, K), "LOCALTEXT_CMN_TALK_A_ASK_RULE_TO_LEAD_AN_ARMY");

    // No nation: no advice.
    CPerson* stateless = w.c->NewPerson();
    // Made thirty on purpose: a child gets an empty advice as well, so without a grown-up age the
    // check would not show that the missing nation is the reason.
    stateless->m_nBirthYear = w.Year() - 30;
    EXPECT_STREQ(stateless->GetTalkAdviceKey(0x2000, K), "");
}

TEST(PersonTalk, AGovernorOfAMilitaryCitySpeaksOfSalariesFirst)
{
    TalkWorld w;
    CPerson* g = w.AddPerson(w.town, PERSON_JOB_GOVERNOR, 40);
    w.town->SetGovernor(g);
    w.town->m_nControlFlags = CCastle::CONTROL_MILITARY;
    // PickWarningBit and GetTalkAdviceKey rank these bits differently. For this governor the first
    // picks 0x100 from 0x10 | 0x100, while the second, given both, speaks of supplies. To hear
    // about salaries, the picked bit has to be passed alone.
    EXPECT_EQ(g->PickWarningBit(0x10 | 0x100, CPerson::TALK_CITY), 0x100);
    EXPECT_STREQ(g->GetTalkAdviceKey(0x100, CPerson::TALK_CITY),
                 "LOCALTEXT_CMN_TALK_A_CASTLE_ASK_AID_FROM_CAPITAL");
    w.town->m_dBasicHappiness = 0.95;
    EXPECT_STREQ(g->GetTalkAdviceKey(0x100, CPerson::TALK_CITY),
                 "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_LOCAL_TAX");
    // With both bits given, supplies come first in the advice itself.
    EXPECT_STREQ(g->GetTalkAdviceKey(0x10 | 0x100, CPerson::TALK_CITY),
                 "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_SUPPLY");
}

TEST(PersonTalk, TheWarningBitFollowsTheCitysControlStyle)
{
    TalkWorld w;
    struct Case
    {
        int32_t nControl, nFlags, nBit;
    };
    // The pair 0x20 | 0x200 gives 0x20 under military control and 0x200 under culture, so the
    // control style sets which bit is tried first. Without a style 0x10 comes before 0x80, and
    // 0x4000, which the city does not pick, gives 0.
    const Case cases[] = {
        {CCastle::CONTROL_MILITARY, 0x20 | 0x200, 0x20},
        {CCastle::CONTROL_CULTURE, 0x20 | 0x200, 0x200},
        {CCastle::CONTROL_ECONOMIC, 0x80 | 0x200, 0x80},
        {0, 0x80 | 0x10, 0x10},
        {0, 0x4000, 0},
    };
    for (const Case& k : cases)
    {
        w.town->m_nControlFlags = k.nControl;
        EXPECT_EQ(w.p->PickWarningBit(k.nFlags, CPerson::TALK_CITY), k.nBit) << k.nControl;
    }
    EXPECT_EQ(w.p->PickWarningBit(0x4000 | 0x800000, CPerson::TALK_PALACE), 0x4000);
    EXPECT_EQ(w.p->PickWarningBit(0x100, CPerson::TALK_NATION), 0);
}

TEST(PersonTalk, CityAdviceGoesOnWhenABranchHasNothingToSay)
{
    TalkWorld w;
    CPerson* a = w.p;
    CCastle* B = w.town;
    // Taxes: a high local tax above the national one is the first advice.
    B->m_dTaxRate = 0.3;
    w.n->m_dNationalTaxRate = 0.1;
    EXPECT_STREQ(a->GetTalkAdviceKey(0x200, CPerson::TALK_CITY),
                 "LOCALTEXT_CMN_TALK_A_CASTLE_REDUCE_LOCAL_TAX");
    // A built market with a full budget: trade.
    B->m_aBuildings[CCastle::SLOT_MARKET].m_nLevel = 100;
    B->m_aBuildings[CCastle::SLOT_MARKET].m_nBudget = 500;
    B->m_aBuildings[CCastle::SLOT_MARKET].m_nRequirement = 500;
    EXPECT_STREQ(a->GetTalkAdviceKey(0x2000, CPerson::TALK_CITY),
                 "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_TRADE");
    B->m_aBuildings[CCastle::SLOT_MARKET].m_nBudget = 100;
    EXPECT_STREQ(a->GetTalkAdviceKey(0x2000, CPerson::TALK_CITY),
                 "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_MARKET_BUDGET");
    // A market that requires nothing counts as funded.
    B->m_aBuildings[CCastle::SLOT_MARKET].m_nRequirement = 0;
    EXPECT_STREQ(a->GetTalkAdviceKey(0x2000, CPerson::TALK_CITY),
                 "LOCALTEXT_CMN_TALK_A_CASTLE_INCREASE_TRADE");
    // An unbuilt library: culture advice.
    EXPECT_STREQ(a->GetTalkAdviceKey(0x1000, CPerson::TALK_CITY),
                 "LOCALTEXT_CMN_TALK_A_CASTLE_BUILD_LIBRARY_FOR_CULTURE");
    // A bit no branch answers: no text.
    EXPECT_STREQ(a->GetTalkAdviceKey(0x40, CPerson::TALK_CITY), "");
}

// ---- the text map ------------------------------------------------------------------------------

TEST(PersonTalk, KeysBecomeTextIndexesOfTheMapAndUnknownKeysZero)
{
    // Declared before the world, so that it is destroyed after it and a shell is set as long as
    // the persons live.
    FakeTexts texts;
    TalkWorld w;
    const int teen = texts.Know("LOCALTEXT_CMN_TALK_BABY_TEEN");
    const int reward = texts.Know("LOCALTEXT_CMN_TALK_C_NOT_ENOUGH_REWARD");
    const int hq = texts.Know("LOCALTEXT_CMN_TALK_STRATEGY_BTTL_HQ");
    CPerson* child = w.AddPerson(w.capital, PERSON_JOB_DEPENDANT, 13);
    EXPECT_EQ(child->GetTalkQuestionText(0, CPerson::TALK_CITY), teen);
    EXPECT_EQ(w.p->GetTalkComplaintText(0x800 | 0x1000), reward);
    EXPECT_EQ(CPerson::GetTalkStrategyText(1), hq);
    // GetTalkStrategyKey has a key for 2, but the test did not register it, so the map is asked
    // and answers 0. The 0 of the two calls below has another cause: their key is empty.
    EXPECT_EQ(CPerson::GetTalkStrategyText(2), 0); // not in the map
    // No text chosen: 0 without asking the map.
    texts.m_asked.clear();
    EXPECT_EQ(w.p->GetTalkQuestionText(0, CPerson::TALK_PALACE), 0);
    EXPECT_EQ(w.p->GetTalkAdviceText(0x40, CPerson::TALK_CITY), 0);
    EXPECT_TRUE(texts.m_asked.empty());
}
