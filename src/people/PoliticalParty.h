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
#include "base/RecordFields.h"

#include <cstdint>

class CMyFile;

class CPoliticalPlatform
{
public:
    static constexpr int WEIGHTS = 6;
    // The fewest bytes of a record: version 1, six int32 codes. (The platform is read only, and its
    // version-1 codes become weights as they are read: it keeps its own reader.)
    static constexpr uint32_t RECORD_MIN_SIZE = 4 + WEIGHTS * 4;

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
    static constexpr const char* RECORD_NAME = "CPoliticalParty";
    explicit CPoliticalParty(int32_t nId = -1); // reset, then party id 1 := id
    virtual ~CPoliticalParty() = default;

    void Reset();
    // Resets, then reads versions 1 to 3. An unknown version, a damaged nested record or a short
    // record fails.
    bool Read(CMyFile& file);

    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(3, 1);
        v("party id 1", self.m_nId1...);
        v("party id 2", self.m_nId2...);
        v.Record("platform", self.m_platform...);
        if (v.Since(2))
        {
            v("party id 3", self.m_nId3...);
            v("party id 4", self.m_nId4...);
            v.Record("member ids", self.m_memberIds...);
        }
        if (v.Since(3))
        {
            v("party value 1", self.m_nValue1...);
            v("party factor", self.m_dFactor...);
        }
    }

    int32_t m_nValue1 = 1;
    double m_dFactor = 0.01;
    CPoliticalPlatform m_platform;
    CIntList m_memberIds;
    int32_t m_nId3 = -1;
    int32_t m_nId1 = -1;
    int32_t m_nId2 = -1;
    int32_t m_nId4 = -1;
};
