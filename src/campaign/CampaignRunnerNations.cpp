// The headless runner's part in the nations' step of the turn: the player's nation, the answers it
// gives in the player's place, and the nation checks after the nations' steps. (The step itself is
// CCampaignTurn's.)
#include "campaign/CampaignRunner.h"

#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "people/NationList.h"

#include <cstdio>

namespace
{
// The partner's side of a treaty or war set; "the other nation holds it too".
bool NationsSetIsTwoSided(const CNationList& nations, const CNation& nation, const CIntSet& set,
                          const CIntSet& (CNation::*pOtherSet)() const, const char* pszWhat, std::string& strError)
{
    // Looks one way only: from this nation to each partner. If nation 5 holds nation 2 but 2 lacks
    // 5, the fault shows when the caller gets to nation 5. The getter passed in must be the one
    // that set came from, or two different relations would be compared.
    for (int32_t id : set)
    {
        const CNation* pOther = nations.FindById(id);
        // An id that the list does not find is passed over, so a leftover entry for a missing
        // nation is no fault here.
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

// The id is checked before anything is written, so an unknown one returns false with the campaign
// unchanged. -1 skips the search and stands for no player: the loop below then hands every nation
// whose id is not -1 to the computer.
bool CCampaignRunner::SetPlayerNation(int32_t nNationId)
{
    if (!GetCampaign())
        return false;
    if (nNationId != -1)
    {
        bool bFound = false;
        for (const CNation* pNation : GetCampaign()->GetNations())
            bFound = bFound || (pNation && pNation->GetId() == nNationId);
        if (!bFound)
            return false;
    }
    GetCampaign()->SetPlayerNationId(nNationId);
    // The flag is written for every nation, not just the new player's, so that a nation played
    // before goes back to the computer.
    for (CNation* pNation : GetCampaign()->GetNations())
        if (pNation)
            pNation->SetComputerControlled(pNation->GetId() != nNationId);
    return true;
}

// The two fixed answers take no draw; otherwise the lowest bit of one draw decides, so 7 accepts
// and 4 refuses.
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

// Answers at once instead of waiting for a player. For a dialog with options, 0 means none chosen
// and 1 upwards is the option's place in the list; for a marriage offer, 1 is yes and 0 is no.
int32_t CCampaignRunner::QueueEventDialog(const SEventDialog& dialog)
{
    ++m_nShownInTurn;
    const int nOptions = static_cast<int>(dialog.options.size());
    if (dialog.nKind == SEventDialog::KIND_OPTIONS)
    {
        // Must come before the draw below, whose remainder would otherwise divide by zero.
        if (nOptions == 0)
            return 0;
        switch (m_eOfferAnswer)
        {
        case OFFER_ACCEPT:
            return 1;
        case OFFER_REFUSE:
            return 0;
        default:
            // The cast to unsigned keeps the remainder from being negative, so the result stays
            // within 1..nOptions. With 3 options a draw of 7 gives 7 % 3 = 1, hence option 2.
            return 1 + static_cast<int32_t>(static_cast<uint32_t>(m_AnswerStream.Next()) % static_cast<uint32_t>(nOptions));
        }
    }
    if (dialog.nKind == SEventDialog::KIND_MARRIAGE_OFFER)
        return AnswerOffer() ? 1 : 0;
    return 0; // a notice: closed
}

int32_t CCampaignRunner::PresentVisitor(const SVisitorPresentation&)
{
    ++m_nShownInTurn;
    return AnswerOffer() ? 1 : 0;
}

void CCampaignRunner::DeathNotice(const SDeathNotice&)
{
    ++m_nShownInTurn;
}

bool CCampaignRunner::AnswerRequest(CNation& from, CNation& player, int32_t nCode)
{
    (void)player;
    SRequest request;
    request.nNationId = from.GetId();
    request.nCode = nCode;
    // A declaration of war is carried out whatever the answer; it takes no draw.
    request.bAccepted = nCode == NATION_REQUEST_WAR || AnswerOffer();
    // Refused requests are recorded as well, with the same answer that goes back to the caller.
    m_Requests.push_back(request);
    return request.bAccepted;
}

bool CCampaignRunner::AfterNationStep(CCampaignData&, CNation& nation, std::string& strError)
{
    // Three proposals pass; the fourth is the fault.
    if (nation.GetProposalsLastTurn() > 3)
    {
        strError = "nation " + std::to_string(nation.GetId()) + " made " +
                   std::to_string(nation.GetProposalsLastTurn()) + " proposals in one turn";
        return false;
    }
    return true;
}

bool CCampaignRunner::AfterNations(CCampaignData&, std::string& strError)
{
    return CheckNationInvariants(strError);
}

// Walks the nations in list order and returns at the first fault, with strError describing that
// one alone.
bool CCampaignRunner::CheckNationInvariants(std::string& strError) const
{
    if (!GetCampaign())
    {
        strError = "no campaign";
        return false;
    }
    const CNationList& nations = GetCampaign()->GetNations();
    char sz[200];
    for (const CNation* p : nations)
    {
        if (!p)
            continue;
        const int32_t id = p->GetId();
        const CIntSet* sets[] = {&p->GetWars(), &p->GetMilitaryTreaties(), &p->GetPoliticalTreaties(),
                                 &p->GetTradeTreaties(), &p->GetBrokenMilitaryTreaties(),
                                 &p->GetBrokenPoliticalTreaties(), &p->GetBrokenTradeTreaties()};
        // The broken treaties take part in this test only. They may be one-sided, and they may
        // name a nation that is now an enemy.
        for (const CIntSet* s : sets)
            if (s->Contains(id))
            {
                std::snprintf(sz, sizeof(sz), "nation %d holds its own id in one of its sets", id);
                strError = sz;
                return false;
            }
        // The || chain stops at the first set that fails, so its message is not overwritten by a
        // later one.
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
        // Only computer nations are held to this range; the player's rate is not tested. The 1e-9
        // on both sides lets a rate through that rounding has put just past 0.05 or 0.5.
        if (p->IsComputerControlled() && (p->m_dNationalTaxRate < 0.05 - 1e-9 || p->m_dNationalTaxRate > 0.5 + 1e-9))
        {
            std::snprintf(sz, sizeof(sz), "nation %d: national tax rate %g outside 0.05..0.5", id, p->m_dNationalTaxRate);
            strError = sz;
            return false;
        }
    }
    return true;
}
