// CCampaignCaches: the policy of a campaign's kept look-ups and the one check of what they answer.
//
// The campaign keeps many figures and lists between the questions of its rules (the army reach
// index, each city's and army's kept figures, each nation's persons and armies, the assessment's
// tables): each answers from what it kept while the inputs it was found from stand (the counters of
// the campaign's revisions, people/CampaignRevisions.h, and the values it keys on). The mode here
// says whether they answer at all (MODE_OFF: every caller finds its answer literally), answer
// (MODE_ON, the default) or answer and are checked (MODE_CHECK: each answer is also found literally
// and compared, a difference counted and the first described). Check() is that comparison, the only
// one; CMemo::Get (base/Memo.h, the one form of a kept value) uses it.
//
// What is kept answers only while the campaign's army reach index has a scope open (a turn) or, for
// what outlives a scope, while the mode is not off; the scope is the index's (CArmyReachIndex::CScope).
#pragma once

#include "base/Memo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class CAssessArmies;

class CCampaignCaches
{
public:
    enum EMode
    {
        MODE_OFF = 0, // nothing kept answers: every caller finds its answer literally
        MODE_ON,      // the kept look-ups answer (the default)
        MODE_CHECK,   // they answer, and every answer is compared with the literal finding
    };

    CCampaignCaches();
    ~CCampaignCaches();
    CCampaignCaches(const CCampaignCaches&) = delete;
    CCampaignCaches& operator=(const CCampaignCaches&) = delete;

    void SetMode(EMode mode) { m_eMode = mode; }
    EMode GetMode() const { return m_eMode; }
    bool IsOn() const { return m_eMode != MODE_OFF; }

    // The check: in check mode, finds the answer literally (find()) and compares it with the one
    // given from what was kept (same(literal, kept), by default ==); a difference is counted and, the
    // first time, described by describe() (a std::string or a text). Nothing outside check mode.
    template <class Value, class Find, class Describe>
    void Check(const Value& kept, Find&& find, Describe&& describe)
    {
        Check(kept, std::forward<Find>(find), std::forward<Describe>(describe),
              [](const auto& a, const auto& b) { return a == b; });
    }
    template <class Value, class Find, class Describe, class Same>
    void Check(const Value& kept, Find&& find, Describe&& describe, Same&& same)
    {
        if (m_eMode != MODE_CHECK)
            return;
        ++m_nChecks;
        if (!same(find(), kept))
            NoteMismatch(std::string(describe()));
    }
    // What check mode found: the checks made, the differences and the first one described.
    int64_t GetMismatches() const { return m_nMismatches; }
    int64_t GetChecks() const { return m_nChecks; }
    const std::string& GetFirstMismatch() const { return m_strFirstMismatch; }

    // The assessment's table of the campaign's armies (people/AssessArmies.h), made on first use.
    CAssessArmies& GetAssessArmies();

private:
    void NoteMismatch(const std::string& strWhat);

    EMode m_eMode = MODE_ON;
    int64_t m_nMismatches = 0;
    int64_t m_nChecks = 0;
    std::string m_strFirstMismatch;
    std::unique_ptr<CAssessArmies> m_pAssessArmies;
};
