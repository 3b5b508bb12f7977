// Nations join: a computer nation joins the player's (a question) or two computer nations join each
// other; the annexation that follows passes the annexed nation's cities one by one (docs/campaign-turn.md).
#include "campaign/NationJoining.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/Castle.h"
#include "campaign/CastleHandover.h"
#include "people/CityValueTable.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Works in two phases: first every decision is taken, leaving questions for the player and a list
// of pairs, then the pairs are annexed. A nation that wants to join the player is not annexed
// here; that waits for the answer to the question.
void CAMPAIGN_ProcessNationJoining(CCampaignData& campaign, SWorldChangeContext& change)
{
    CNationList& nations = campaign.GetNations();
    const int32_t nPlayer = campaign.GetPlayerNationId();
    // A negative id means there is no player nation; then only computer nations can join each
    // other.
    CNation* pPlayer = nPlayer < 0 ? nullptr : nations.FindById(nPlayer);
    std::vector<int32_t> handled;
    std::vector<std::pair<int32_t, int32_t>> pairs; // joining nation -> the one it joins
    auto isHandled = [&](int32_t id) { return std::find(handled.begin(), handled.end(), id) != handled.end(); };
    // These pointers serve the decision phase only. The pairs keep ids, because an annexation can
    // delete nations.
    std::vector<CNation*> order;
    for (CNation* p : nations)
        if (p)
            order.push_back(p);
    // The decisions only read (the questions and pairs are acted on after them): each city's overall
    // value is found once for all of them.
    CCityValueTable values;
    for (CNation* n : order)
    {
        if (isHandled(n->GetId()) || n->GetId() == nPlayer)
            continue;
        if (pPlayer && n->DecidesToJoinNation(pPlayer, &values))
        {
            // It reads as a surrender only when each side lists the other as an enemy; a war known
            // to one side alone gives the peaceful text.
            const bool bSurrender = pPlayer->IsAtWarWith(n) && n->IsAtWarWith(pPlayer);
            SCampaignQuestion q;
            q.nKind = SCampaignQuestion::QUESTION_JOIN_PLAYER;
            q.nNationId = n->GetId();
            q.nOtherId = nPlayer;
            q.strText = std::string("LOCALTEXT_WRLD_DEATH_DLG_NATION ") + n->GetName() + "\n\n" +
                        (bSurrender ? "LOCALTEXT_WRLD_NATION_JOIN_PLAYERS_SURRENDER"
                                    : "LOCALTEXT_WRLD_NATION_JOIN_PLAYERS_PEACEFULLY");
            change.questions.push_back(q);
            // A nation that has asked the player is no longer a partner for the nations still to
            // come.
            handled.push_back(n->GetId());
            continue;
        }
        for (CNation* m : order)
        {
            if (m == n || isHandled(m->GetId()) || m->GetId() == nPlayer)
                continue;
            // Both must want the union. The nation of the outer loop is stored first and is the
            // one annexed; the other takes its cities.
            if (n->DecidesToJoinNation(m, &values) && m->DecidesToJoinNation(n, &values))
            {
                handled.push_back(n->GetId());
                handled.push_back(m->GetId());
                pairs.emplace_back(n->GetId(), m->GetId());
                // The search for n goes on with the next nation.
            }
        }
    }
    for (const auto& pair : pairs)
    {
        // Looked up afresh, since an earlier pair may have removed either one. With the pairs (5,
        // 7) and (5, 9), nation 5 is gone once 7 has annexed it, and the second pair is skipped.
        CNation* n = nations.FindById(pair.first);
        CNation* m = nations.FindById(pair.second);
        if (!n || !m)
            continue;
        // The text is made before the annexation, because the joining nation and its name may not
        // survive it.
        const std::string strText = std::string("LOCALTEXT_WRLD_NATION_AI_NATIONS_JOINING\n\t") + n->GetName() +
                                    "\n\t" + m->GetName();
        CAMPAIGN_ProcessNationAnnexation(campaign, change, *m, *n);
        ++change.counts.nJoined;
        SCampaignNotice notice;
        notice.nKind = SCampaignNotice::NOTICE_NATIONS_JOINED;
        notice.nNationId = pair.first;
        notice.nOtherId = pair.second;
        notice.strText = strText;
        change.front.Notice(notice);
        // The notice for this pair has gone out by now; the pairs left over are dropped.
        if (change.bLeaving)
            return;
    }
}

void CAMPAIGN_ProcessNationAnnexation(CCampaignData& campaign, SWorldChangeContext& change, CNation& annexing,
                                      CNation& annexed)
{
    WLIB_Log(25, "CCampaignTurn::ProcessNationAnnexation - start (%d annexes %d)\n", annexing.GetId(),
             annexed.GetId());
    if (&annexing == &annexed)
    {
        WLIB_Log(100, "CCampaignTurn::ProcessNationAnnexation - nation %d cannot annex itself\n", annexing.GetId());
        return;
    }
    change.front.Progress(true);
    ++change.counts.nAnnexations;
    // Kept as a number because the annexed nation can be deleted in the loop below, after which
    // the reference is dead.
    const int32_t nAnnexed = annexed.GetId();
    for (CNation* n : campaign.GetNations())
    {
        // The annexing nation is passed over, so a war or treaty between the two is not ended by
        // this loop.
        if (!n || n == &annexing)
            continue;
        if (n->GetJointAttack().m_nSecondId == nAnnexed)
            n->CancelJointAttack(nullptr);
        if (n == &annexed)
            continue;
        // An entry on either side is enough, and both sides are cleared, so an agreement or war
        // listed by only one of them goes too.
        if (annexed.GetWars().Contains(n->GetId()) || n->GetWars().Contains(nAnnexed))
        {
            annexed.GetWars().Remove(n->GetId());
            n->GetWars().Remove(nAnnexed);
        }
        if (annexed.GetMilitaryTreaties().Contains(n->GetId()) || n->GetMilitaryTreaties().Contains(nAnnexed))
        {
            annexed.GetMilitaryTreaties().Remove(n->GetId());
            n->GetMilitaryTreaties().Remove(nAnnexed);
            // The dates are kept apart from the treaties and must go with them, or a date would
            // outlast its treaty.
            annexed.m_MilitaryTreatyDates.erase(n->GetId());
            n->m_MilitaryTreatyDates.erase(nAnnexed);
        }
        if (annexed.GetPoliticalTreaties().Contains(n->GetId()) || n->GetPoliticalTreaties().Contains(nAnnexed))
        {
            annexed.GetPoliticalTreaties().Remove(n->GetId());
            n->GetPoliticalTreaties().Remove(nAnnexed);
            annexed.m_PoliticalTreatyDates.erase(n->GetId());
            n->m_PoliticalTreatyDates.erase(nAnnexed);
        }
        if (annexed.GetTradeTreaties().Contains(n->GetId()) || n->GetTradeTreaties().Contains(nAnnexed))
        {
            annexed.GetTradeTreaties().Remove(n->GetId());
            n->GetTradeTreaties().Remove(nAnnexed);
            annexed.m_TradeTreatyDates.erase(n->GetId());
            n->m_TradeTreatyDates.erase(nAnnexed);
        }
    }
    // The cities pass one by one, the capital last (which removes the nation).
    const int32_t nAnnexing = annexing.GetId();
    // Ends when the campaign is being left, the nation is gone, it has no city to give, or a city
    // failed to pass.
    while (!change.bLeaving)
    {
        // Found again by id each round, as handing over the last city removes the nation.
        CNation* pAnnexed = campaign.GetNations().FindById(nAnnexed);
        if (!pAnnexed)
            break;
        CCastle* pCapital = pAnnexed->GetCapital();
        CCastle* pNext = nullptr;  // the first city that is not the capital
        CCastle* pFirst = nullptr; // the first city
        int nCities = 0;
        // One walk finds the count, the first city and the first that is not the capital. With the
        // capital A and the cities B and C, B passes first, then C, and A only when it stands
        // alone.
        for (const auto& e : pAnnexed->GetOwnCities())
            if (e.pObject)
            {
                ++nCities;
                if (!pFirst)
                    pFirst = e.pObject;
                if (!pNext && e.pObject != pCapital)
                    pNext = e.pObject;
            }
        WLIB_Log(25, "CCampaignTurn::ProcessNationAnnexation - loop. CastleCount = %d\n", nCities);
        // With one city left (or none but the capital), the capital passes; without a capital, the first.
        if (nCities <= 1 || !pNext)
            pNext = pCapital ? pCapital : pFirst;
        if (!pNext || pNext->GetOwnerNation() != pAnnexed)
        {
            // A nation without cities (or whose cities name another owner) cannot be handed over.
            WLIB_Log(100, "CCampaignTurn::ProcessNationAnnexation - nation %d has no city to hand over\n", nAnnexed);
            break;
        }
        CAMPAIGN_ChangeCityClan(campaign, change, *pNext, nAnnexing, false, true, nullptr);
        // The old owner's pointer is only compared here, never followed, since the nation may
        // already be deleted. A city that did not move would be picked again in the next round, so
        // the loop has to stop or it would never end.
        if (pNext->GetOwnerNation() == pAnnexed)
        {
            WLIB_Log(100, "CCampaignTurn::ProcessNationAnnexation - city %d did not pass; stopped\n", pNext->GetId());
            break;
        }
    }
    // The loop is left by break and not by return, so the wait cursor is taken down on every way
    // out of it.
    change.front.Progress(false);
    WLIB_Log(25, "CCampaignTurn::ProcessNationAnnexation - end\n");
}
