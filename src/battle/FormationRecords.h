// The list record shared by the three formation lists: int32 version 2, int32 count, then the
// formations in list order. The reader checks the count against the bytes left before it makes
// anything, and stops at the first formation that does not read whole (it is not kept). The slots of
// every formation kind are read through FORMATION_ReadSlot.
#pragma once

#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/RecordLimits.h"
#include "battle/Formation.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr int32_t FORMATION_LIST_VERSION = 2;
// The farthest a formation slot may lie from the formation's place on either axis: the battlefield's
// size (BATTLEFIELD_SIZE; FormationSet.cpp checks that the two agree). A slot beyond it stands on no
// battlefield, and the place it gives, turned, scaled (at most 5 times) and added to a position, would
// leave int.
constexpr int32_t FORMATION_MAX_SLOT_OFFSET = 8960;

// Reads one slot's offset (CPt2i record) and facing (COrientation record, normalised). False when
// either does not read, or when the offset lies beyond FORMATION_MAX_SLOT_OFFSET on either axis (a read
// failure noted with the formation's kind, id and slot, WLIB_NoteReadFailure, so that whoever loads the
// set can name the reason); the two are then unchanged.
inline bool FORMATION_ReadSlot(CMyFile& file, CPt2i& offset, COrientation& facing, const char* pszKind,
                               int32_t nFormationId, int nSlot)
{
    CPt2i pt;
    COrientation turn;
    if (!pt.Read(file) || !turn.Read(file))
        return false;
    if (pt.x < -FORMATION_MAX_SLOT_OFFSET || pt.x > FORMATION_MAX_SLOT_OFFSET || pt.y < -FORMATION_MAX_SLOT_OFFSET ||
        pt.y > FORMATION_MAX_SLOT_OFFSET)
    {
        WLIB_NoteReadFailure("%s formation %d: slot %d lies at (%d, %d), beyond the battlefield's size %d\n",
                             pszKind, nFormationId, nSlot, pt.x, pt.y, FORMATION_MAX_SLOT_OFFSET);
        return false;
    }
    offset = pt;
    facing = turn;
    return true;
}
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

// Reads the count after the version, then appends each formation (names read as eNames says).
template <class TFormation>
bool FORMATION_ReadListBody(std::vector<TFormation*>& list, CMyFile& file, EFormationNames eNames)
{
    int32_t nCount = 0;
    if (!file.Read(nCount) || !WLIB_CountFits(file, nCount, FORMATION_MIN_RECORD_BYTES))
        return false;
    for (int32_t i = 0; i < nCount; ++i)
    {
        auto pFormation = std::make_unique<TFormation>(0);
        if (!pFormation->Read(file, eNames))
            return false;
        list.push_back(pFormation.release());
    }
    return true;
}

// Reads the version (false unless 2; nothing further read), then the body.
template <class TFormation>
bool FORMATION_ReadList(std::vector<TFormation*>& list, CMyFile& file, EFormationNames eNames)
{
    int32_t nVersion = 0;
    if (!file.Read(nVersion) || nVersion != FORMATION_LIST_VERSION)
        return false;
    return FORMATION_ReadListBody(list, file, eNames);
}
