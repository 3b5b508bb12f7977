/*
 * Turns one campaign notice into one dialog that the caller owns, or into null when there is
 * nothing to show. Make switches on the notice's kind and looks up nations and cities at the
 * moment of the call, so a notice made late sees the campaign as it is by then. The elimination
 * takes two calls instead: Prepare builds its dialog and notes both nation ids, and a later Make
 * for the same pair hands it out. The two text functions compose the small notices' bodies and
 * keep no state.
 */
#include "worldmap/WrldNationNotices.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignTurnParties.h"
#include "campaign/CastleList.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/DDDlgNotice.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/LabelValue.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"
#include "worldmap/DlgCapitalMoved.h"
#include "worldmap/DlgDeclarationOfWar.h"
#include "worldmap/DlgNationColorChange.h"
#include "worldmap/DlgNationElimination.h"
#include "worldmap/DlgNewNation.h"
#include "worldmap/DlgStrongestNation.h"

namespace
{
const CPt2i NATION_NOTICE_POSITION(213, 171);
const CPt2i NATION_NOTICE_TEXT_POSITION(50, 50);
} // namespace

CWrldNationNotices::CWrldNationNotices() = default;

CWrldNationNotices::~CWrldNationNotices() = default;

void CWrldNationNotices::Prepare(CCampaignData& campaign, const SCampaignNotice& notice)
{
    // Dropped before the kind is tested, so a call with another kind, or with a nation not in the
    // list, leaves no dialog kept and both ids at -1.
    m_pPrepared.reset();
    m_nPreparedNationId = m_nPreparedOtherId = -1;
    if (notice.nKind != SCampaignNotice::NOTICE_NATION_ELIMINATED)
        return;
    const CNationList& nations = campaign.GetNations();
    const CNation* eliminated = nations.FindById(notice.nNationId);
    if (!eliminated)
        return;
    // Only the eliminated nation is required; the other one may be null. The first argument is the
    // opposite of bByForce.
    m_pPrepared = std::make_unique<CDlgNationElimination>(!notice.bByForce, eliminated,
                                                          nations.FindById(notice.nOtherId));
    m_nPreparedNationId = notice.nNationId;
    m_nPreparedOtherId = notice.nOtherId;
}

std::unique_ptr<CDDDialog> CWrldNationNotices::Make(CCampaignData& campaign, const SCampaignNotice& notice)
{
    // Moved out before the switch, so one call of Make uses up the prepared dialog whatever the
    // notice's kind: if it is not returned below, it is destroyed on leaving.
    std::unique_ptr<CDDDialog> prepared = std::move(m_pPrepared);
    // Must be worked out before the ids are reset. Both have to agree: prepared for nations 4 and
    // 7, a notice for 4 and 9 is logged and not shown.
    const bool bPreparedMatches =
        m_nPreparedNationId == notice.nNationId && m_nPreparedOtherId == notice.nOtherId;
    m_nPreparedNationId = m_nPreparedOtherId = -1;

    const CNationList& nations = campaign.GetNations();
    const CNation* nation = nations.FindById(notice.nNationId);
    const CNation* other = nations.FindById(notice.nOtherId);
    switch (notice.nKind)
    {
    case SCampaignNotice::NOTICE_STRONGEST_NATIONS:
        if (!notice.bPopup)
            return nullptr;
        return std::make_unique<CDlgStrongestNation>(notice.nCriterion, notice.ranking, nations);
    case SCampaignNotice::NOTICE_DECLARATION_OF_WAR:
        return std::make_unique<CDlgDeclarationOfWar>(notice.nNationId, nations);
    case SCampaignNotice::NOTICE_CAPITAL_MOVED:
        if (!nation)
            return nullptr;
        // The two cities come from the same lookup, so a swap would still compile: the lost city
        // goes first.
        return std::make_unique<CDlgCapitalMoved>(campaign.GetCastles().FindById(notice.nLostCityId),
                                                  campaign.GetCastles().FindById(notice.nCityId), nation,
                                                  other);
    case SCampaignNotice::NOTICE_NATION_ELIMINATED:
        // Built before the change, while the nation was there.
        if (!prepared || !bPreparedMatches)
        {
            WLIB_Log(75, "CDDModeWrld - the elimination of nation %d was not prepared; not shown\n",
                     notice.nNationId);
            return nullptr;
        }
        return prepared;
    case SCampaignNotice::NOTICE_NEW_NATION:
        if (!nation)
            return nullptr;
        return std::make_unique<CDlgNewNation>(nation, other);
    case SCampaignNotice::NOTICE_COLOUR_CHANGED:
        if (!nation)
            return nullptr;
        return std::make_unique<CDlgNationColorChange>(nation);
    case SCampaignNotice::NOTICE_JOINT_ATTACK_ENDED:
        if (!nation)
            return nullptr;
        return std::unique_ptr<CDDDialog>(UI_NewSmallNotice(JointAttackText(campaign, notice)));
    case SCampaignNotice::NOTICE_BROKEN_TREATIES:
    {
        if (!nation)
            return nullptr;
        auto dialog = std::make_unique<CDDDlgNotice>(FILEID_QUESTION_BACKGROUND_SMALL, NATION_NOTICE_POSITION);
        // The block's id is the catalogue index of its title key; without a text manager, key map
        // or entry it falls back to the notice's own message id.
        const int index = g_pLocalTextManager && g_pTextKeyMap
                              ? g_pLocalTextManager->GetTextBlockIndex(BROKEN_TREATIES_KEY)
                              : -1;
        const int id = index >= 0 ? index : CDDDlgNotice::MESSAGE_BLOCK_ID;
        // The block is made with the key's title, then its text is replaced by the full one.
        if (CTextBlock* block = UI_AddTitle(*dialog, id, BROKEN_TREATIES_KEY, NATION_NOTICE_TEXT_POSITION))
            block->SetText(BrokenTreatiesText(campaign, notice));
        return dialog;
    }
    default:
        return nullptr;
    }
}

std::u16string CWrldNationNotices::JointAttackText(CCampaignData& campaign, const SCampaignNotice& notice)
{
    // Each part on a line of its own after an empty first line.
    const CNationList& nations = campaign.GetNations();
    const CNation* target = nations.FindById(notice.nOtherId);
    std::u16string text = u"\n";
    text += UI_NationName(nations.FindById(notice.nNationId));
    text += u"\n";
    // A target no longer in the list has no name to show, so the other wording ends the text.
    if (target)
        return text + UI_GetLocalText("LOCALTEXT_JOINT_MILITARY_ATTACK_DISCONTINUE") + u"\n" +
               UI_NationName(target);
    return text + UI_GetLocalText("LOCALTEXT_JOINT_MILITARY_ATTACK_DISCONTINUE_TARGET_NATION_ELIMINATED") + u"\n";
}

std::u16string CWrldNationNotices::BrokenTreatiesText(CCampaignData& campaign, const SCampaignNotice& notice)
{
    std::u16string text = UI_GetLocalText("LOCALTEXT_WRLD_DEATH_DLG_NATION") + u" " +
                          UI_NationName(campaign.GetNations().FindById(notice.nNationId)) + u"\n\n" +
                          UI_GetLocalText(BROKEN_TREATIES_KEY) + u"\n";
    // One starred line per key; with an empty list the text ends after the heading.
    for (const std::string& key : notice.lineKeys)
        text += u"\t* " + UI_GetLocalText(key.c_str()) + u"\n";
    return text;
}
