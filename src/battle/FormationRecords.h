// What the formation kinds' records share: the list record of the three formation lists (int32 version
// 2, int32 count, then the formations in list order; its count is checked against the bytes left before
// anything is made) and the check of a slot's offset, which every formation kind makes as it reads.
#pragma once

#include "base/Pt2i.h"
#include "base/RecordFields.h"
#include "battle/Formation.h"

#include <cstdint>

constexpr int32_t FORMATION_LIST_VERSION = 2;
// The farthest a formation slot may lie from the formation's place on either axis: the battlefield's
// size (BATTLEFIELD_SIZE; FormationSet.cpp checks that the two agree). A slot beyond it stands on no
// battlefield, and the place it gives, turned, scaled (at most 5 times) and added to a position, would
// leave int.
constexpr int32_t FORMATION_MAX_SLOT_OFFSET = 8960;
// The fewest bytes a formation record can take (a version-7 base with an empty name and value list).
constexpr uint32_t FORMATION_MIN_RECORD_BYTES = 38;
// A list's count: any number the bytes left hold at the fewest bytes of a formation; the formations read
// go behind those the list holds.
constexpr RecordCount FORMATION_LIST_COUNT{INT32_MAX, FORMATION_MIN_RECORD_BYTES, ERecordListCommit::Append};

// The check of a slot's offset just read: beyond FORMATION_MAX_SLOT_OFFSET on either axis the formation
// is refused, with its kind, id and slot in the reason (so that whoever loads the set can name it).
inline auto FORMATION_SlotCheck(const char* pszKind, int32_t nFormationId, int nSlot)
{
    return [=](const CPt2i& pt, CRecordRefusal& refusal) {
        if (pt.x < -FORMATION_MAX_SLOT_OFFSET || pt.x > FORMATION_MAX_SLOT_OFFSET ||
            pt.y < -FORMATION_MAX_SLOT_OFFSET || pt.y > FORMATION_MAX_SLOT_OFFSET)
            refusal.Refuse("%s formation %d: slot %d lies at (%d, %d), beyond the battlefield's size %d", pszKind,
                           nFormationId, nSlot, pt.x, pt.y, FORMATION_MAX_SLOT_OFFSET);
    };
}

// The id of the (first) formation a declaration walks: the one being read when a check runs.
template <class F, class... More> int32_t FORMATION_FirstId(const F& formation, const More&...)
{
    return formation.GetId();
}
