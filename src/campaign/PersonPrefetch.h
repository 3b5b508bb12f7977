// Hints for the walks that read a few fields of every person of a campaign (the month's passes and
// validation). A person object is large, and the persons lie far apart, so such a walk waits on one
// miss after another; asking for
// the lines of the persons a few places ahead lets those misses overlap. The hints read and change
// nothing (a prefetch never faults and has no visible effect), so a walk gives the same answers with
// or without them. Each hint names public fields; a private field a walk reads is reached through the
// public field beside it.
#pragma once

#include "people/Person.h"

#include <cstddef>
#include <vector>

namespace personprefetch
{

// How many persons ahead a walk asks for the lines it will read.
constexpr size_t AHEAD = 8;

// Every hint is forced inline: a function holding only a prefetch counts as one without effects, and
// a call to it left out of line would be dropped.
[[gnu::always_inline]] inline void Line(const void* p)
{
    __builtin_prefetch(p, 0, 3);
}

// The id and the birth year (the age).
inline constexpr auto Age = [](const CPerson& p) __attribute__((always_inline)) { Line(&p.m_nBirthYear); };

// The travel status.
inline constexpr auto Status = [](const CPerson& p) __attribute__((always_inline)) { Line(&p.m_nStatus); };

// What the campaign's validation reads: the fields at the front of the person (the id, birth year,
// alive flag, job, spouse, base city, nation, figures and travel status, in its first two lines)
// and the portrait.
inline constexpr auto Checked = [](const CPerson& p) __attribute__((always_inline)) {
    Line(&p.m_nId);
    Line(&p.m_nPopularity);
    Line(&p.m_szPortraitFile); // its length
};

// Asks for what fn asks of the person AHEAD places after i in the walk (null entries skipped).
template <class Fn>
[[gnu::always_inline]] inline void Ahead(const std::vector<CPerson*>& persons, size_t i, Fn fn)
{
    if (i + AHEAD < persons.size())
        if (const CPerson* p = persons[i + AHEAD])
            fn(*p);
}

} // namespace personprefetch
