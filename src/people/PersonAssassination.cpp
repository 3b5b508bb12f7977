// Assassination and corruption: both begin with whether the target falls for the person who
// approaches him. The assassination then meets the ruler's bodyguard and the target's own fighting
// skill; the death map tells the world map mode who dies (4 the assassin, 2 the victim).
#include "base/UIntMap.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "people/PersonMemory.h"

#include <algorithm>

namespace
{
int Draw(int lo, int hi)
{
    return WLIB_RandomInt(lo, hi, 0, __FILE__, __LINE__);
}

} // namespace

// Each division truncates on its own. An approacher of the other sex with susceptibility 60 and
// political skill 50 against resolve 40 gives 30 + 25 + 10 - 8 = 57, true; one of the same sex
// gives 32, false.
bool CPerson::IsAttractedTo(const CPerson& other) const
{
    int32_t v = other.m_nSusceptibility / 2;
    if ((other.m_nMale != 0) != (m_nMale != 0))
        v += 25;
    v += other.m_nPoliticalSkill / 5 - m_nResolve / 5;
    return v > 50;
}

// Deaths are only recorded in the map here. In the result, 0x20 marks the assassin's death, which
// every path sets, 0x01 the target's, 0x04 a stop by the bodyguard, 0x40 attraction and 0x80 a
// target of another nation.
int32_t CPerson::TryToAssassinateThisPerson(CPerson& target, CUIntMap& deaths)
{
    WLIB_Log(WLIB_LOG_TRACE, "Entering CPerson::TryToAssassinateThisPerson\n");
    WLIB_Log(WLIB_LOG_TRACE, "CPerson::TryToAssassinateThisPerson - adjusting friendliness\n");
    int32_t nResult = 0;
    CNation* pOwn = m_pCampaign ? GetNation() : nullptr;
    CNation* pTheirs = target.m_pCampaign ? target.GetNation() : nullptr;
    // Charged before the outcome is known, so a failed attempt costs as much as a successful one.
    if (pOwn && pTheirs && pOwn != pTheirs)
    {
        pTheirs->AdjustFriendliness(pOwn, -100, 22);
        nResult |= 0x80;
        if (m_nJob == PERSON_JOB_ROYAL_FAMILY)
            if (CPerson* pRuler = pOwn->GetRuler())
            {
                pRuler->AdjustHonour(-5);
                m_pMemory->AddGrudge(pRuler->GetId());
            }
    }
    const uint32_t nSelf = static_cast<uint32_t>(m_nId);
    const uint32_t nTarget = static_cast<uint32_t>(target.m_nId);
    if (target.IsAttractedTo(*this))
    {
        WLIB_Log(WLIB_LOG_TRACE, "CPerson::TryToAssassinateThisPerson - processing attraction death\n");
        deaths.Set(nSelf, 4);
        deaths.Set(nTarget, 2);
        return nResult | 0x61;
    }
    if (target.m_nJob == PERSON_JOB_RULER)
    {
        WLIB_Log(WLIB_LOG_TRACE, "CPerson::TryToAssassinateThisPerson - checking ruler's security forces\n");
        const CPerson* pGuard = pTheirs ? pTheirs->GetBodyguard() : nullptr;
        const CCastle* pCity = target.GetBaseCity();
        if (pGuard && pCity)
        {
            CPersonList living;
            pCity->CollectLivingPersons(living, 0);
            // The draw is made only if the guard is among the living persons of the ruler's base
            // city. Skill 80 against 40 gives 70, so draws above 70 stop the assassin and spare
            // the ruler.
            if (living.Contains(pGuard) && Draw(1, 100) > (m_nCombatSkill - pGuard->m_nCombatSkill) / 2 + 50)
            {
                deaths.Set(nSelf, 4);
                return nResult | 0x24;
            }
        }
    }
    // Here a low draw fails: skill 80 against the target's 40 gives 30, so draws up to 30 kill the
    // assassin alone.
    if (Draw(1, 100) <= (target.m_nCombatSkill - m_nCombatSkill) / 2 + 50)
    {
        deaths.Set(nSelf, 4);
        return nResult | 0x20;
    }
    deaths.Set(nSelf, 4);
    deaths.Set(nTarget, 2);
    return nResult | 0x21;
}

int32_t CPerson::TryToCorrupt(CPerson& target)
{
    int32_t nResult = 0;
    if (target.IsAttractedTo(*this))
    {
        // The corrupter's resolve sets the loss: 50 gives a fraction of -0.4.
        target.AdjustPopularityByFraction(m_nResolve * 0.01 * -0.8, 3, __FILE__, __LINE__);
        nResult = 0x100;
    }
    // The corrupter's own ruler loses honour even when the attempt fails, 1 instead of 10.
    if (CNation* pNation = m_pCampaign ? GetNation() : nullptr)
        if (CPerson* pRuler = pNation->GetRuler())
            pRuler->AdjustHonour(nResult ? -10 : -1);
    return nResult;
}
