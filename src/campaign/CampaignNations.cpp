// The headless runner's nations' step: each nation's month and computer decisions, and the fixed
// answers the runner gives in the player's place.
//
// The world map runs the nations one at a time in nation-list order, starting at the acting nation:
// the monthly statistics, the city classes and the nation's month; then, for a computer nation (any
// nation with the debug switch), its foreign policy and its government step. A request the foreign
// policy returns goes to the player; the runner answers it with its fixed policy.
#include "campaign/CampaignRunner.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// The partner's side of a treaty or war set; "the other nation holds it too".
bool NationsSetIsTwoSided(const CNationList& nations, const CNation& nation, const CIntSet& set,
                          const CIntSet& (CNation::*pOtherSet)() const, const char* pszWhat, std::string& strError)
{
    for (int32_t id : set)
    {
        const CNation* pOther = nations.FindById(id);
        if (pOther && !(pOther->*pOtherSet)().Contains(nation.GetId()))
        {
            char sz[160];
            std::snprintf(sz, sizeof(sz), "nation %d holds nation %d in its %s set, but not the other way round",
                          nation.GetId(), id, pszWhat);
            strError = sz;
            return false;
        }
    }
    return true;
}
} // namespace

void CCampaignRunner::SetPlayerNation(int32_t nNationId)
{
    if (!m_pCampaign)
        return;
    m_pCampaign->SetPlayerNationId(nNationId);
    for (CNation* pNation : m_pCampaign->GetNations())
        if (pNation)
            pNation->SetComputerControlled(pNation->GetId() != nNationId);
}

bool CCampaignRunner::AnswerOffer()
{
    switch (m_eOfferAnswer)
    {
    case OFFER_ACCEPT:
        return true;
    case OFFER_REFUSE:
        return false;
    default:
        // The runner's own generator, so that the answers leave stream 0 as the player's would.
        return (m_AnswerStream.Next() & 1) != 0;
    }
}

bool CCampaignRunner::RunNationsStep(std::string& strError)
{
    CRandomScope scope(m_Streams);
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    // The order of the turn: from the acting nation to the end of the list, then from the front.
    std::vector<CNation*> order;
    for (CNation* p : m_pCampaign->GetNations())
        if (p)
            order.push_back(p);
    const auto itActive = std::find_if(order.begin(), order.end(), [this](const CNation* p) {
        return p->GetId() == m_pCampaign->GetActiveNationId();
    });
    if (itActive != order.end())
        std::rotate(order.begin(), itActive, order.end());
    for (CNation* p : order)
    {
        // A nation that an earlier nation's turn removed from the campaign is passed over.
        if (!m_pCampaign->GetNations().Contains(p))
            continue;
        if (!RunNationMonth(*p, strError))
            return false;
    }
    return CheckNationInvariants(strError);
}

bool CCampaignRunner::RunNationMonth(CNation& nation, std::string& strError)
{
    CRandomScope scope(m_Streams);
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    CCampaignData& campaign = *m_pCampaign;
    const int32_t nPlayer = campaign.GetPlayerNationId();
    nation.SetComputerControlled(nation.GetId() != nPlayer);

    nation.UpdateMonthlyStatistics();
    nation.ClassifyCities(&campaign);
    nation.ProcessMonth(m_bForce);

    nation.m_nProposalsLastTurn = 0;
    if (nation.IsComputerControlled() || m_bForce)
    {
        const int32_t nCode = nation.DecideForeignPolicy(m_bForce);
        if (nation.GetProposalsLastTurn() > 3)
        {
            strError = "nation " + std::to_string(nation.GetId()) + " made " +
                       std::to_string(nation.GetProposalsLastTurn()) + " proposals in one turn";
            return false;
        }
        if (nCode != NATION_REQUEST_NONE)
        {
            CNation* pPlayer = campaign.GetNations().FindById(nPlayer);
            SRequest request;
            request.nNationId = nation.GetId();
            request.nCode = nCode;
            if (!pPlayer || nCode < NATION_REQUEST_MILITARY_TREATY || nCode > NATION_REQUEST_WAR)
            {
                strError = "nation " + std::to_string(nation.GetId()) + " put request " + std::to_string(nCode) +
                           " to a player's nation that does not exist";
                return false;
            }
            if (nCode == NATION_REQUEST_WAR)
            {
                // The declaration is shown to the player and carried out.
                nation.DeclareWar(pPlayer, nullptr, nullptr);
                request.bAccepted = true;
            }
            else
            {
                request.bAccepted = AnswerOffer();
                if (request.bAccepted)
                {
                    if (nCode == NATION_REQUEST_MILITARY_TREATY)
                        pPlayer->OfferMilitaryTreaty(&nation, 1.0, nullptr);
                    else if (nCode == NATION_REQUEST_POLITICAL_TREATY)
                        pPlayer->OfferPoliticalTreaty(&nation, 1.0, nullptr);
                    else if (nCode == NATION_REQUEST_TRADE_TREATY)
                        pPlayer->OfferTradeTreaty(&nation, 1.0, nullptr);
                    else
                        pPlayer->MakePeace(&nation, nullptr, 1.0);
                }
                else
                    nation.GetChronicle().m_declinedOffers.PushBack(pPlayer->GetId());
            }
            WLIB_Log(100, "Nation %d put request %d to the player's nation %d: %s\n", nation.GetId(), nCode,
                     pPlayer->GetId(), request.bAccepted ? "accepted" : "declined");
            m_Requests.push_back(request);
        }
    }
    nation.RunDomesticStep(m_bForce);

    // Joint-attack agreements end after 24 months.
    CDatedRecord& agreement = nation.GetJointAttack();
    if (agreement.m_nFirstId != -1 && campaign.GetDate().MonthsSince(agreement.m_date) >= 24)
    {
        nation.CancelJointAttack(nullptr);
        if (nation.IsComputerControlled())
        {
            nation.m_dwPolicyFlags &= ~NATION_POLICY_JOINT_ATTACK;
            nation.GetMilitaryPlan().SetTargetId(-1);
        }
    }
    return true;
}

bool CCampaignRunner::CheckNationInvariants(std::string& strError) const
{
    if (!m_pCampaign)
    {
        strError = "no campaign";
        return false;
    }
    const CNationList& nations = m_pCampaign->GetNations();
    char sz[200];
    for (const CNation* p : nations)
    {
        if (!p)
            continue;
        const int32_t id = p->GetId();
        const CIntSet* sets[] = {&p->GetWars(), &p->GetMilitaryTreaties(), &p->GetPoliticalTreaties(),
                                 &p->GetTradeTreaties(), &p->GetBrokenMilitaryTreaties(),
                                 &p->GetBrokenPoliticalTreaties(), &p->GetBrokenTradeTreaties()};
        for (const CIntSet* s : sets)
            if (s->Contains(id))
            {
                std::snprintf(sz, sizeof(sz), "nation %d holds its own id in one of its sets", id);
                strError = sz;
                return false;
            }
        if (!NationsSetIsTwoSided(nations, *p, p->GetWars(), &CNation::GetWars, "war", strError) ||
            !NationsSetIsTwoSided(nations, *p, p->GetMilitaryTreaties(), &CNation::GetMilitaryTreaties,
                                  "military treaty", strError) ||
            !NationsSetIsTwoSided(nations, *p, p->GetPoliticalTreaties(), &CNation::GetPoliticalTreaties,
                                  "political treaty", strError) ||
            !NationsSetIsTwoSided(nations, *p, p->GetTradeTreaties(), &CNation::GetTradeTreaties, "trade treaty",
                                  strError))
            return false;
        for (int32_t other : p->GetWars())
            if (p->GetMilitaryTreaties().Contains(other) || p->GetPoliticalTreaties().Contains(other) ||
                p->GetTradeTreaties().Contains(other))
            {
                std::snprintf(sz, sizeof(sz), "nation %d is at war with nation %d and holds a treaty with it", id, other);
                strError = sz;
                return false;
            }
        if (p->IsComputerControlled() && (p->m_dNationalTaxRate < 0.05 - 1e-9 || p->m_dNationalTaxRate > 0.5 + 1e-9))
        {
            std::snprintf(sz, sizeof(sz), "nation %d: national tax rate %g outside 0.05..0.5", id, p->m_dNationalTaxRate);
            strError = sz;
            return false;
        }
    }
    return true;
}
