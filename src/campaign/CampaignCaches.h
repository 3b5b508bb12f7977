// CCampaignCaches: the policy of a campaign's kept look-ups and the one check of what they answer.
//
// The campaign keeps many figures and lists between the questions of its rules (the army reach
// index, each city's and army's kept figures, each nation's persons and armies, the assessment's
// tables): each answers from what it kept while the inputs it was found from stand (the counters of
// the campaign's revisions, people/CampaignRevisions.h, and the values it keys on). The mode here
// says whether they answer at all (MODE_OFF: every caller finds its answer literally), answer
// (MODE_ON, the default) or answer and are checked (MODE_CHECK: each answer is also found literally
// and compared, a difference counted and the first described). Check() is that comparison, the only
// one; CMemo::Get is a kept value that uses it.
//
// What is kept answers only while the campaign's army reach index has a scope open (a turn) or, for
// what outlives a scope, while the mode is not off; the scope is the index's (CArmyReachIndex::CScope).
#pragma once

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

// A value kept while the inputs it was found from stand. Key holds the inputs compared whole (its ==);
// Since() is the person counter the value was last known valid at, for a value keyed on its own
// persons' revisions as well (CPerson::UnchangedSince). Not saved.
template <class Key, class Value> class CMemo
{
public:
    // The kept value while bStill (the caller's test that the kept key equals the key now and that
    // whatever the key cannot hold stands: Holds() and, for persons, UnchangedSince), checked in check
    // mode against find() ("WHAT ID" on a difference); otherwise found afresh and kept with the key
    // and the person counter nNow it was found at.
    template <class Find>
    const Value& Get(CCampaignCaches& caches, bool bStill, const Key& key, uint64_t nNow, Find&& find,
                     const char* pszWhat, int64_t nId)
    {
        if (bStill)
        {
            caches.Check(m_value, find, [&] { return std::string(pszWhat) + " " + std::to_string(nId); });
            return m_value;
        }
        m_key = key;
        m_nSince = nNow;
        m_value = find();
        m_bValid = true;
        return m_value;
    }
    // True when a value is kept and was found at this key.
    bool Holds(const Key& key) const { return m_bValid && m_key == key; }
    bool IsValid() const { return m_bValid; }
    const Value& GetValue() const { return m_value; }
    const Key& GetKey() const { return m_key; }
    uint64_t& Since() { return m_nSince; }
    void Forget() { m_bValid = false; }

private:
    bool m_bValid = false;
    Key m_key{};
    uint64_t m_nSince = 0;
    Value m_value{};
};
