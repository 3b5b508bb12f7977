// CMemo: a value kept while the inputs it was found from stand - the one form of the model's kept values
// (the campaign's kept figures, lists and tables, the person and army lists' largest ids).
//
// Key holds the inputs compared whole (its ==: a struct of counters and links with a defaulted ==, or a
// vector of words); Value is what was found from them. A value is either found afresh and kept
// (Get, or Keep and fill), or, for a value brought up to date in place (the entries appended to a list
// since it was looked at, a largest id raised by an added person), kept at its key and changed through
// GetValue. Since() is the person counter a value keyed on its own persons' revisions as well was last
// known valid at (CPerson::UnchangedSince). Not saved; checked against the literal finding in the
// campaign's check mode (campaign/CampaignCaches.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

template <class Key, class Value> class CMemo
{
public:
    // The kept value while bStill (the caller's test that the kept key equals the key now and that
    // whatever the key cannot hold stands: Holds() and, for persons, UnchangedSince), checked by the
    // caches (anything with Check(value, find, describe): the campaign's CCampaignCaches) against find()
    // ("WHAT ID" on a difference); otherwise found afresh and kept with the key and the person counter
    // nNow it was found at.
    template <class Caches, class Find>
    const Value& Get(Caches& caches, bool bStill, const Key& key, uint64_t nNow, Find&& find,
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
    // The value to bring up to date in place (what it holds stays while the memo is forgotten, so a
    // value made again reuses its room).
    Value& GetValue() { return m_value; }
    const Key& GetKey() const { return m_key; }
    uint64_t& Since() { return m_nSince; }
    // Keeps the value (as the caller fills or has brought it up to date) at the key from now on.
    Value& Keep(const Key& key)
    {
        m_key = key;
        m_bValid = true;
        return m_value;
    }
    void Forget() { m_bValid = false; }

private:
    bool m_bValid = false;
    Key m_key{};
    uint64_t m_nSince = 0;
    Value m_value{};
};
