/*
 * Loads party records from a campaign file. The platform decodes its own two record versions,
 * while the party hands itself to RECORD_Read. Each Reset restores the same defaults as the member
 * initialisers.
 */
#include "people/PoliticalParty.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"

void CPoliticalPlatform::Reset()
{
    for (double& w : m_adWeights)
        w = 0.5;
}

bool CPoliticalPlatform::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version) || (version != 1 && version != 2))
    {
        WLIB_Log(75, "CPoliticalPlatform::Read: unknown version %d or short record\n", version);
        return false;
    }
    // Values gather in a local array, so a record that ends early leaves m_adWeights as it was.
    double weights[WEIGHTS] = {};
    for (double& w : weights)
    {
        bool ok = false;
        if (version == 1)
        {
            int32_t code = 0;
            ok = file.Read(code);
            w = code == 0 ? 0.8 : code == 1 ? 0.5 : 0.2;
        }
        else
            ok = file.Read(w);
        if (!ok)
        {
            WLIB_Log(75, "CPoliticalPlatform::Read: record ends early\n");
            return false;
        }
    }
    for (int i = 0; i < WEIGHTS; ++i)
        m_adWeights[i] = weights[i];
    return true;
}

CPoliticalParty::CPoliticalParty(int32_t nId)
{
    // Reset sets m_nId1 to -1, so the id must be stored after it.
    Reset();
    m_nId1 = nId;
}

void CPoliticalParty::Reset()
{
    m_nValue1 = 1;
    m_dFactor = 0.01;
    m_platform.Reset();
    m_memberIds.Clear();
    m_nId3 = -1;
    m_nId1 = -1;
    m_nId2 = -1;
    m_nId4 = -1;
}

bool CPoliticalParty::Read(CMyFile& file)
{
    // Fields an older record lacks, such as the factor in version 2, keep the defaults set here.
    Reset();
    return RECORD_Read(*this, file);
}
