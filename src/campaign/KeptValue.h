// A figure kept while the inputs it was found from stand (CArmyReachIndex::Keep answers it).
#pragma once

#include <cstdint>

// Key holds the inputs the figure reads that are compared whole (its defaulted comparison); nSince is
// the person counter the figure was last known valid at, for figures keyed on their own persons'
// revisions (CPerson::UnchangedSince). Not saved.
template <class Key, class Value> struct SKeptValue
{
    bool bValid = false;
    Key key{};
    uint64_t nSince = 0;
    Value value{};
};
