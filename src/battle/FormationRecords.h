// The list record shared by the three formation lists: int32 version 2, int32 count, then the
// formations in list order. The reader checks the count against the bytes left before it makes
// anything, and stops at the first formation that does not read whole (it is not kept).
#pragma once

#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "battle/Formation.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr int32_t FORMATION_LIST_VERSION = 2;
// The fewest bytes a formation record can take (a version-7 base with an empty name and value list).
constexpr uint32_t FORMATION_MIN_RECORD_BYTES = 38;

template <class TFormation> bool FORMATION_WriteList(const std::vector<TFormation*>& list, CMyFile& file)
{
    file.Write(FORMATION_LIST_VERSION);
    file.Write(static_cast<int32_t>(list.size()));
    for (const TFormation* p : list)
        p->Write(file);
    return true;
}

// Reads the count after the version, then appends each formation.
template <class TFormation> bool FORMATION_ReadListBody(std::vector<TFormation*>& list, CMyFile& file)
{
    int32_t nCount = 0;
    if (!file.Read(nCount) || !WLIB_CountFits(file, nCount, FORMATION_MIN_RECORD_BYTES))
        return false;
    for (int32_t i = 0; i < nCount; ++i)
    {
        auto pFormation = std::make_unique<TFormation>(0);
        if (!pFormation->Read(file))
            return false;
        list.push_back(pFormation.release());
    }
    return true;
}

// Reads the version (false unless 2; nothing further read), then the body.
template <class TFormation> bool FORMATION_ReadList(std::vector<TFormation*>& list, CMyFile& file)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != FORMATION_LIST_VERSION)
        return false;
    return FORMATION_ReadListBody(list, file);
}
