// CPoliticalPlatform and CPoliticalParty: the political parties older campaign files hold. The
// campaign reader reads such a list in full and drops it; nothing else creates, changes or writes
// parties.
//
// CPoliticalPlatform: version 1 holds six int32 codes (0 -> weight 0.8, 1 -> 0.5, other -> 0.2),
// version 2 six doubles.
// CPoliticalParty: int32 version; v1: party id 1, party id 2, platform; v2: then party id 3, party
// id 4, member ids (CIntList); v3: then party value 1 (int32) and party factor (double).
#pragma once

#include "base/IntList.h"

#include <cstdint>

class CMyFile;

class CPoliticalPlatform
{
public:
    static constexpr int WEIGHTS = 6;

    CPoliticalPlatform() = default;
    virtual ~CPoliticalPlatform() = default;

    void Reset();
    // Reads versions 1 and 2; an unknown version or a short record fails (platform unchanged).
    bool Read(CMyFile& file);

    double m_adWeights[WEIGHTS] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
};

class CPoliticalParty
{
public:
    explicit CPoliticalParty(int32_t nId = -1); // reset, then party id 1 := id
    virtual ~CPoliticalParty() = default;

    void Reset();
    // Resets, then reads versions 1 to 3. An unknown version, a damaged nested record or a short
    // record fails.
    bool Read(CMyFile& file);

    int32_t m_nValue1 = 1;
    double m_dFactor = 0.01;
    CPoliticalPlatform m_platform;
    CIntList m_memberIds;
    int32_t m_nId3 = -1;
    int32_t m_nId1 = -1;
    int32_t m_nId2 = -1;
    int32_t m_nId4 = -1;
};
