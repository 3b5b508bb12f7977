// A nation's agreements with the player's in the end of turn: a computer nation's request to the
// player's nation put and carried out, a joint attack in its 25th month ended, the treaties a nation
// broke with the player's reported (docs/campaign-turn.md, docs/nation-diplomacy.md).
#include "campaign/NationAgreements.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurnParties.h"
#include "people/DatedRecord.h"
#include "people/Nation.h"
#include "people/NationChronicle.h"
#include "people/NationDiplomacyActions.h"
#include "people/NationList.h"
#include "people/NationMilitaryPlan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Compared with whole months since the agreement's date: at 24 the joint attack goes on, at 25 or
// later it ends.
constexpr int32_t kWorldJointAttackMonths = 25;
} // namespace

// The lookup and the range check come before any notice, treaty or log line, so a false return
// leaves both nations as they were. strError is written only on that path.
bool CAMPAIGN_PutNationRequest(CCampaignData& campaign, ICampaignTurnFront& front, CNation& nation, int32_t nCode,
                               std::string& strError)
{
    const int32_t nPlayer = campaign.GetPlayerNationId();
    CNation* pPlayer = campaign.GetNations().FindById(nPlayer);
    // One range test covers every request because the codes run without gaps from 1 (military
    // treaty) to 5 (war); 0 or 6 is refused here. Past this point pPlayer can be used without a
    // further check.
    if (!pPlayer || nCode < NATION_REQUEST_MILITARY_TREATY || nCode > NATION_REQUEST_WAR)
    {
        strError = "nation " + std::to_string(nation.GetId()) + " put request " + std::to_string(nCode) +
                   " to a player's nation that does not exist";
        return false;
    }
    // Stays true for a declaration of war, which asks for no consent, so the log line below reads
    // "accepted" for it.
    bool bAccepted = true;
    if (nCode == NATION_REQUEST_WAR)
    {
        // The declaration is shown to the player and carried out.
        SCampaignNotice notice;
        notice.nKind = SCampaignNotice::NOTICE_DECLARATION_OF_WAR;
        notice.nNationId = nation.GetId();
        notice.nOtherId = pPlayer->GetId();
        // The notice goes out before the declaration is carried out, and the front hears of the
        // request only once the war has been declared.
        front.Notice(notice);
        NATION_DeclareWar(nation, *pPlayer);
        front.AnswerRequest(nation, *pPlayer, nCode);
    }
    else
    {
        // Here the answer decides: nothing is signed until the front has returned it. Codes 1 to 3
        // then sign a treaty, which leaves 4, peace, for the other branch.
        bAccepted = front.AnswerRequest(nation, *pPlayer, nCode);
        if (bAccepted)
        {
            // A treaty request's code is its proposal kind (1 military, 2 political, 3 trade).
            if (nCode >= NATION_REQUEST_MILITARY_TREATY && nCode <= NATION_REQUEST_TRADE_TREATY)
                NATION_SignTreaty(*pPlayer, nation, nCode, 1.0, nullptr);
            else
                NATION_MakePeace(*pPlayer, nation, nullptr, 1.0);
        }
        else
            nation.GetChronicle().m_declinedOffers.PushBack(pPlayer->GetId());
    }
    WLIB_Log(100, "Nation %d put request %d to the player's nation %d: %s\n", nation.GetId(), nCode,
             pPlayer->GetId(), bAccepted ? "accepted" : "declined");
    // True means the request was put, not that it was accepted; a declined one returns true as
    // well.
    return true;
}

void CAMPAIGN_EndJointAttack(CCampaignData& campaign, ICampaignTurnFront& front, CNation& nation, bool bAutoPlay)
{
    CDatedRecord& agreement = nation.GetJointAttack();
    const int32_t nPartner = agreement.m_nFirstId;
    // A partner of -1 or the nation itself means there is no joint attack to end, and the test
    // stops there before the agreement's date is read.
    if (nPartner == -1 || nPartner == nation.GetId() ||
        campaign.GetDate().MonthsSince(agreement.m_date) < kWorldJointAttackMonths)
        return;
    CNationList& nations = campaign.GetNations();
    // Null when the partner's id is not in the nation list. No notice is sent then, but the
    // agreement is still cancelled.
    CNation* pPartner = nations.FindById(nPartner);
    if (pPartner && !bAutoPlay && nation.IsComputerControlled() && nPartner == campaign.GetPlayerNationId())
    {
        // Each part on a line of its own after an empty first line.
        const CNation* pTarget = nations.FindById(agreement.m_nSecondId);
        // The agreement is held by reference, so the target's id and name are taken from it before
        // CancelJointAttack runs.
        SCampaignNotice notice;
        notice.nKind = SCampaignNotice::NOTICE_JOINT_ATTACK_ENDED;
        notice.nNationId = nation.GetId();
        notice.nOtherId = agreement.m_nSecondId;
        // A target missing from the list has no name to show, so that text uses another key and
        // ends without a third part.
        notice.strText = pTarget ? std::string("\n") + nation.GetName() +
                                       "\nLOCALTEXT_JOINT_MILITARY_ATTACK_DISCONTINUE\n" + pTarget->GetName()
                                 : std::string("\n") + nation.GetName() +
                                       "\nLOCALTEXT_JOINT_MILITARY_ATTACK_DISCONTINUE_TARGET_NATION_ELIMINATED\n";
        front.Notice(notice);
    }
    nation.CancelJointAttack(pPartner);
    // Policy flag and target are reset for a computer nation whether or not a notice went out; a
    // nation that is not computer-run keeps both.
    if (nation.IsComputerControlled())
    {
        // Clears the joint-attack bit alone; the nation's other policy flags stay as they are.
        nation.m_dwPolicyFlags &= ~NATION_POLICY_JOINT_ATTACK;
        nation.GetMilitaryPlan().SetTargetId(-1);
    }
}

void CAMPAIGN_ReportBrokenTreaties(CCampaignData& campaign, ICampaignTurnFront& front, CNation& nation,
                                   bool bAutoPlay)
{
    // Returning here leaves the broken-treaty sets filled, so a later call without bAutoPlay can
    // still report them.
    if (bAutoPlay)
        return;
    const int32_t nPlayer = campaign.GetPlayerNationId();
    const CNation* pPlayer = nPlayer < 0 ? nullptr : campaign.GetNations().FindById(nPlayer);
    // War also returns before the sets are emptied, so the breaks stay recorded while it lasts.
    if (nation.IsAtWarWithId(nPlayer))
        return;
    // The player's own nation, or a campaign where the player's nation is not found, gets no
    // notice but still has its sets emptied below.
    if (pPlayer && &nation != pPlayer)
    {
        // A treaty counts as broken only if it is in the set and not in force now. A nation that
        // broke the military and trade treaties but has signed trade again yields the military key
        // alone.
        std::vector<std::string> keys;
        if (nation.GetBrokenMilitaryTreaties().Contains(nPlayer) && !nation.HasMilitaryTreatyWith(pPlayer))
            keys.emplace_back("LOCALTEXT_WRLD_BREAK_TREATY_MILITARY");
        if (nation.GetBrokenPoliticalTreaties().Contains(nPlayer) && !nation.HasPoliticalTreatyWith(pPlayer))
            keys.emplace_back("LOCALTEXT_WRLD_BREAK_TREATY_POLITICAL");
        if (nation.GetBrokenTradeTreaties().Contains(nPlayer) && !nation.HasTradeTreatyWith(pPlayer))
            keys.emplace_back("LOCALTEXT_WRLD_BREAK_TREATY_TRADE");
        std::string strLines;
        for (const std::string& key : keys)
            strLines += "\t* " + key + "\n";
        if (!keys.empty())
        {
            SCampaignNotice notice;
            // The same keys travel twice: as a list in lineKeys, and as bulleted lines within
            // strText.
            notice.lineKeys = keys;
            notice.nKind = SCampaignNotice::NOTICE_BROKEN_TREATIES;
            notice.nNationId = nation.GetId();
            notice.nOtherId = nPlayer;
            notice.strText = std::string("LOCALTEXT_WRLD_DEATH_DLG_NATION ") + nation.GetName() +
                             "\n\nLOCALTEXT_WRLD_BREAK_TREATY\n" + strLines;
            front.Notice(notice);
        }
    }
    // Each set is emptied whole, entries about nations other than the player's included, so a
    // break is reported once and not again at the next call.
    nation.GetBrokenMilitaryTreaties().Clear();
    nation.GetBrokenPoliticalTreaties().Clear();
    nation.GetBrokenTradeTreaties().Clear();
}
