/*
 * Fills, copies, compares, saves and loads a unit profile table, and turns its numbers into
 * multipliers and a soldier's strength. The proficiency of a unit type becomes a factor on which
 * both the troop skill and the strength build. Resets, copies and loading work on the same members
 * but differ in which of them they leave alone. Records in the oldest layouts are completed right
 * after loading, so the calculations never look at the version.
 */
#include "people/Table.h"

#include "base/DetMath.h"
#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"


CTable::CTable() = default;

void CTable::InitRandom(bool bRandom)
{
    if (!bRandom)
    {
        // The assignment below overwrites every member, so these two are set aside and put back.
        const int32_t version = m_nVersion;
        const int8_t legacy = m_nLegacyByte;
        *this = CTable();
        m_nVersion = version;
        m_nLegacyByte = legacy;
        return;
    }
    // The bounds 1 and 100 fit int8_t. Successive draws go to successive statements, so reordering
    // those changes which member gets which value.
    auto draw = [](int line) {
        return static_cast<int8_t>(WLIB_RandomGaussian(65.0, 15.0, 0, __FILE__, line, true, 1.0, 100.0));
    };
    m_nSetting1 = 10;
    m_nQuality2 = 35;
    m_nSetting2 = 10;
    m_nSetting3 = 100;
    m_nQuality4 = 40;
    m_nSetting4 = 100;
    m_nLevel = 0;
    m_nSetting5 = 60;
    m_nSetting6 = 40;
    // One draw per statement, in the documented order.
    m_nQuality1 = draw(__LINE__);
    m_nQuality3 = draw(__LINE__);
    m_anProficiency[3] = draw(__LINE__);
    m_anProficiency[0] = draw(__LINE__);
    m_anProficiency[1] = draw(__LINE__);
    m_anProficiency[2] = draw(__LINE__);
    m_anProficiency[4] = draw(__LINE__);
    m_anProficiency[7] = draw(__LINE__);
    m_anProficiency[6] = draw(__LINE__);
    m_nSetting7 = draw(__LINE__);
    m_anProficiency[5] = draw(__LINE__);
}

void CTable::SetBattalionDefaults()
{
    m_nSetting1 = 10;
    m_nQuality1 = 65;
    m_nQuality2 = 55;
    m_nSetting2 = 10;
    m_nQuality3 = 50;
    m_nSetting3 = 0;
    m_nQuality4 = 50;
    m_nSetting4 = 100;
    m_nLevel = 70;
    m_nSetting5 = 75;
    for (int t : {0, 1, 2, 3, 4, 7})
        m_anProficiency[t] = 50;
    m_nSetting6 = 50;
}

void CTable::CopyFrom(const CTable& other)
{
    // The whole-object assignment also carries over the version and the legacy byte; only these
    // three are restored.
    const int8_t prof6 = m_anProficiency[6];
    const int8_t setting7 = m_nSetting7;
    const int8_t prof5 = m_anProficiency[5];
    *this = other;
    m_anProficiency[6] = prof6;
    m_nSetting7 = setting7;
    m_anProficiency[5] = prof5;
}

double CTable::GetTypeFactor(int nUnitType) const
{
    // 1.0 is also what proficiency 50 gives, so ships (8) and no type (-1) count like that.
    if (nUnitType < 0 || nUnitType >= UNIT_TYPES)
        return 1.0;
    return m_anProficiency[nUnitType] * 0.02;
}

double CTable::GetTroopSkillFactor(int nBattalionType) const
{
    return GetTypeFactor(nBattalionType) * m_nQuality2 * 0.005;
}

int32_t CTable::GetStrength(int nUnitType, bool bReset)
{
    if (bReset)
        SetBattalionDefaults();
    const double f = GetTypeFactor(nUnitType);
    // The halving is an integer division: the battalion defaults give (65 + 55) / 2 = 60, so a =
    // 30 at proficiency 50.
    const double a = f * ((m_nQuality1 + m_nQuality2) / 2) * 0.5;

    // The logarithm of zero or a negative number has no value: such a term takes its floor.
    const double levelArg = (static_cast<double>(m_nLevel) + 1.0) * 0.15;
    // Levels 0 to 5 reach the floor too: their argument is below 1, so the logarithm is negative.
    double h = levelArg > 0.0 ? detmath::Log(levelArg) * 0.55 : 0.01;
    if (!(h >= 0.01))
        h = 0.01;

    const double qualityArg = (m_nQuality3 + 1) * 0.1;
    double g = 0.01;
    if (qualityArg > 0.0)
    {
        g = detmath::Log(qualityArg) * 0.55;
        if (nUnitType != 0)
            g = g * g;
        g = g * 1.2;
        if (!(g >= 0.01))
            g = 0.01;
    }

    const double s = a * g * h * 0.5;
    // The negated test also catches NaN, and both bounds come before the cast, which is undefined
    // for a double outside int32_t.
    if (!(s >= 1.0))
        return 1;
    if (s >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(s);
}

bool CTable::Write(CMyFile& file)
{
    return RECORD_Write(*this, file);
}

bool CTable::Read(CMyFile& file)
{
    if (!RECORD_Read(*this, file))
        return false;
    // A version 3 record holding 80 gives types 0 and 1 both 80; types 4 and 7 get factor 0, hence
    // strength 1.
    if (m_nVersion <= 3)
    {
        m_anProficiency[1] = m_anProficiency[0];
        m_anProficiency[4] = 0;
        m_anProficiency[7] = 0;
    }
    return true;
}

bool CTable::SameValues(const CTable& o) const
{
    for (int i = 0; i < UNIT_TYPES; ++i)
        if (m_anProficiency[i] != o.m_anProficiency[i])
            return false;
    return m_nSetting1 == o.m_nSetting1 && m_nQuality1 == o.m_nQuality1 && m_nQuality2 == o.m_nQuality2 &&
           m_nSetting2 == o.m_nSetting2 && m_nQuality3 == o.m_nQuality3 && m_nSetting3 == o.m_nSetting3 &&
           m_nQuality4 == o.m_nQuality4 && m_nSetting4 == o.m_nSetting4 && m_nLevel == o.m_nLevel &&
           m_nSetting5 == o.m_nSetting5 && m_nSetting6 == o.m_nSetting6 && m_nLegacyByte == o.m_nLegacyByte &&
           m_nSetting7 == o.m_nSetting7;
}
