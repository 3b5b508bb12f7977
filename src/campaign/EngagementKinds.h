// SEngagementKinds: the engagements of a stretch of play counted by kind (campaign/Engagement.h).
#pragma once

#include <cstdint>

// The engagements counted by kind. Every counted engagement is of exactly one kind except
// nGarrisoned, which counts the sieges in which a raised garrison fought (a part of nSiege).
struct SEngagementKinds
{
    int32_t nField = 0;      // land armies meeting in the field
    int32_t nFleet = 0;      // fleets meeting at sea
    int32_t nSiege = 0;      // a castle attacked and defended
    int32_t nGarrisoned = 0; // of the sieges: a garrison was raised and fought
    int32_t nFallen = 0;     // a castle without garrison and defenders taken at once, without a battle

    SEngagementKinds& operator+=(const SEngagementKinds& o)
    {
        nField += o.nField;
        nFleet += o.nFleet;
        nSiege += o.nSiege;
        nGarrisoned += o.nGarrisoned;
        nFallen += o.nFallen;
        return *this;
    }
};
