/*
 * Answers which armies belong to a nation from a table of groups, one per nation, built in a
 * single walk of the army list. A question first goes through Refresh, which compares the stored
 * key of change counts with the current one and rebuilds the groups when they differ. If the kept
 * look-ups are not answering, the question walks the list into a scratch vector instead. Answers
 * are references into these vectors, so a later question may overwrite them.
 */
#include "campaign/NationArmies.h"

#include "campaign/ArmyReachIndex.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "people/Nation.h"

#include <string>

namespace
{
// Answers are returned by reference, so a nation without armies needs an empty vector that
// outlives the call.
const std::vector<CWorldArmy*> s_noArmies;
} // namespace

void CNationArmies::FindLiterally(const CWorldArmyList& armies, const CNation* pNation,
                                  std::vector<CWorldArmy*>& out)
{
    out.clear();
    for (CWorldArmy* pArmy : armies)
        if (pArmy && pArmy->GetNation() == pNation)
            out.push_back(pArmy);
}

void CNationArmies::FindLiterallyById(const CWorldArmyList& armies, int32_t nNationId,
                                      std::vector<CWorldArmy*>& out)
{
    out.clear();
    for (CWorldArmy* pArmy : armies)
        if (pArmy && pArmy->GetNationId() == nNationId)
            out.push_back(pArmy);
}

// Reads only counters and the list's address, so testing whether the table still holds costs the
// same however many armies there are.
CNationArmies::SKey CNationArmies::CurrentKey() const
{
    const CWorldArmyList& armies = m_campaign.GetWorldArmies();
    SKey key;
    key.pList = &armies;
    key.nListChanges = armies.GetChangeCount();
    key.nHomeChanges = m_campaign.GetRevisions().GetHomeCityChanges();
    key.nOwnerChanges = m_campaign.GetRevisions().GetOwnerChanges();
    return key;
}

bool CNationArmies::Refresh()
{
    if (!m_campaign.GetArmyReach().IsAnswering())
        return false;
    // Counted after the early return, so questions answered by a walk are left out.
    ++m_nQuestions;
    const SKey key = CurrentKey();
    if (!m_bSet || !(key == m_key))
        Build(key);
    return true;
}

void CNationArmies::Build(const SKey& key)
{
    // Only groups listed in m_Filled can hold armies, so the rest need no clearing. Groups are
    // never removed, which keeps the places stored in m_GroupOf valid.
    for (const size_t i : m_Filled)
        m_Groups[i].armies.clear();
    m_Filled.clear();
    // Each army joins its nation's group; a run of armies of one nation needs one look-up.
    const CNation* pLast = nullptr;
    // SIZE_MAX marks that no army has been looked up yet; pLast cannot, since null is also the
    // nation of armies without one.
    size_t nLast = SIZE_MAX;
    for (CWorldArmy* pArmy : *key.pList)
    {
        if (!pArmy)
            continue;
        const CNation* pNation = pArmy->GetNation();
        if (nLast == SIZE_MAX || pNation != pLast)
        {
            // The place is stored before the group exists: with 3 groups, a new nation gets 3, and
            // the push_back below fills that place.
            const auto [it, bNew] = m_GroupOf.try_emplace(pNation, m_Groups.size());
            if (bNew)
                m_Groups.push_back(SGroup{pNation, {}});
            pLast = pNation;
            nLast = it->second;
        }
        std::vector<CWorldArmy*>& group = m_Groups[nLast].armies;
        // An empty group is meeting its first army of this build, so it enters m_Filled exactly
        // once.
        if (group.empty())
            m_Filled.push_back(nLast);
        group.push_back(pArmy);
    }
    m_key = key;
    m_bSet = true;
    ++m_nBuilds;
}

const std::vector<CWorldArmy*>& CNationArmies::Checked(const std::vector<CWorldArmy*>& answer,
                                                       const CNation* pNation, bool bById, int32_t nNationId)
{
    // The walk fills m_Literal rather than m_Scratch, because the answer being checked may itself
    // be m_Scratch.
    m_campaign.GetCaches().Check(
        answer,
        [&]() -> const std::vector<CWorldArmy*>& {
            if (bById)
                FindLiterallyById(m_campaign.GetWorldArmies(), nNationId, m_Literal);
            else
                FindLiterally(m_campaign.GetWorldArmies(), pNation, m_Literal);
            return m_Literal;
        },
        [&] {
            return bById ? "armies of nation id " + std::to_string(nNationId)
                         : "armies of nation " + std::to_string(pNation ? pNation->GetId() : -1);
        });
    return answer;
}

const std::vector<CWorldArmy*>& CNationArmies::Of(const CNation* pNation)
{
    if (!Refresh())
    {
        FindLiterally(m_campaign.GetWorldArmies(), pNation, m_Scratch);
        return m_Scratch;
    }
    // find adds no entry for a nation that has no group.
    const auto found = m_GroupOf.find(pNation);
    return Checked(found != m_GroupOf.end() ? m_Groups[found->second].armies : s_noArmies, pNation, false,
                   -1);
}

const std::vector<CWorldArmy*>& CNationArmies::OfId(int32_t nNationId)
{
    if (!Refresh())
    {
        FindLiterallyById(m_campaign.GetWorldArmies(), nNationId, m_Scratch);
        return m_Scratch;
    }
    // The groups whose nation has the id now (only groups holding armies: their nations are the
    // owners of listed armies' home cities, which the walk reads too). One group is the answer; a
    // nation id shared by two nations (never in a played campaign) is answered by the walk.
    const std::vector<CWorldArmy*>* pAnswer = &s_noArmies;
    int nMatches = 0;
    for (const size_t i : m_Filled)
    {
        const CNation* pNation = m_Groups[i].pNation;
        if ((pNation ? pNation->GetId() : -1) == nNationId)
        {
            pAnswer = &m_Groups[i].armies;
            ++nMatches;
        }
    }
    // Joining the groups would lose list order: armies A1, B1, A2 are grouped as A1, A2 and B1, so
    // a fresh walk is made.
    if (nMatches > 1)
    {
        FindLiterallyById(m_campaign.GetWorldArmies(), nNationId, m_Scratch);
        pAnswer = &m_Scratch;
    }
    return Checked(*pAnswer, nullptr, true, nNationId);
}
