/*
 * Turns what the campaign's events report into dialogs and decides where each one waits. The
 * static makers build a dialog from the event's data and the campaign alone; the overridden
 * methods then push it into the mode's popup queue or, for some deaths, into the castle notice
 * list. The return value steers the caller: ANSWER_LATER means that a dialog will bring the
 * answer, 0 that there is nothing to wait for. Dialog tags carry an event id or a text index
 * along, to be read when the dialog closes.
 */
#include "worldmap/WrldEventFront.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgWrldEventWithOptions.h"
#include "worldmap/DlgMarriageOffer.h"
#include "worldmap/DlgNonVendorVisitor.h"
#include "worldmap/DDModeWrld.h"
#include "worldmap/DlgAdulthood.h"
#include "worldmap/DlgDeclarationOfWar.h"
#include "worldmap/WrldEngagementFront.h"
#include "ui/ButtonSet.h"
#include "ui/PopupQueue.h"
#include "worldmap/WrldIdPlan.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

CWrldEventFront::CWrldEventFront(CDDModeWrld& mode, CCampaignData& campaign)
    : m_mode(mode), m_campaign(campaign)
{
}

CWrldEventFront::~CWrldEventFront() = default;

std::unique_ptr<CDDDialog> CWrldEventFront::MakeEventDialog(CCampaignData& campaign, const SEventDialog& dialog)
{
    // An event without a picture of its own gets the standard background of the options dialog.
    const char* pszImage = dialog.strImage.empty() ? CDDDlgWrldEventWithOptions::BACKGROUND : dialog.strImage.c_str();
    // A negative id stands for an event without a person, so no lookup is made.
    CPerson* pPerson = dialog.nPersonId < 0 ? nullptr : campaign.GetPersons().FindById(dialog.nPersonId);
    switch (dialog.nKind)
    {
    case SEventDialog::KIND_OPTIONS:
    {
        CWideStringList options;
        for (const std::u16string& option : dialog.options)
            options.AddString(option.c_str());
        auto p = std::make_unique<CDDDlgWrldEventWithOptions>(CPt2i(DIALOG_X, DIALOG_Y), dialog.strMessage.c_str(),
                                                              options, pszImage);
        // The tag keeps the event's id with the dialog, as the dialog's other arguments do not
        // include it.
        p->SetTag(dialog.nEventId);
        return p;
    }
    case SEventDialog::KIND_MARRIAGE_OFFER:
        return std::make_unique<CDlgMarriageOffer>(pPerson, dialog.strMessage.c_str(), pszImage,
                                                   campaign.GetDate().GetYear());
    case SEventDialog::KIND_PERSON_NOTICE:
        // When the person is not found, the case falls through to the small notice, so the message
        // is still shown.
        if (pPerson)
            return std::unique_ptr<CDDDialog>(UI_NewPersonNotice(pPerson, dialog.strMessage));
        [[fallthrough]];
    default:
        return std::unique_ptr<CDDDialog>(UI_NewSmallNotice(dialog.strMessage));
    }
}

std::unique_ptr<CDDDialog> CWrldEventFront::MakeDeathNotice(CCampaignData& campaign, const SDeathNotice& notice)
{
    CPerson* pPerson = campaign.GetPersons().FindById(notice.nPersonId);
    std::u16string text = UI_PersonName(pPerson);
    // Each key that is set adds one line below the name: name, relation, cause. The texts' own
    // trailing line feeds are removed, or a blank line would separate them.
    for (const char* key : {notice.pszRelationKey, notice.pszCauseKey})
        if (key)
            text = WLIB_JoinWide({text, u"\n", UI_RemoveTrailingLineFeed(UI_GetLocalText(key))});
    if (pPerson)
        return std::unique_ptr<CDDDialog>(UI_NewPersonNotice(pPerson, text));
    return std::unique_ptr<CDDDialog>(UI_NewSmallNotice(text));
}

int32_t CWrldEventFront::QueueEventDialog(const SEventDialog& dialog)
{
    std::unique_ptr<CDDDialog> p = MakeEventDialog(m_campaign, dialog);
    // Only these two kinds wait for the player's choice; any other kind, unknown ones included, is
    // shown as a notice.
    const bool bAsks = dialog.nKind == SEventDialog::KIND_OPTIONS || dialog.nKind == SEventDialog::KIND_MARRIAGE_OFFER;
    m_mode.GetPopupQueue().Push(std::move(p));
    // A notice needs no answer: the next event follows at once and waits behind it.
    return bAsks ? ANSWER_LATER : 0;
}

void CWrldEventFront::DeathNotice(const SDeathNotice& notice)
{
    std::unique_ptr<CDDDialog> p = MakeDeathNotice(m_campaign, notice);
    // Both conditions are needed for the castle's list: a death in the player's nation without a
    // city (negative id) has no castle to wait at and goes to the popup queue.
    if (notice.bOwnNation && notice.nCityId >= 0)
        m_mode.GetCastleNoticeList().Add(notice.nCityId, std::move(p));
    else
        m_mode.GetPopupQueue().Push(std::move(p));
}

void CWrldEventFront::ComingOfAge(CPerson& person)
{
    m_mode.GetPopupQueue().Push(std::make_unique<CDlgAdulthood>(&person));
}

int32_t CWrldEventFront::PresentVisitor(const SVisitorPresentation& visitor)
{
    CPerson* pVisitor = m_campaign.GetPersons().FindById(visitor.nPersonId);
    if (!pVisitor)
    {
        WLIB_Log(75, "CWrldEventFront - visitor %d does not exist; not presented\n", visitor.nPersonId);
        // No dialog was queued, so ANSWER_LATER would leave the caller waiting for an answer that
        // cannot come.
        return 0;
    }
    // The dialog receives the kind to show separately from the true type, of which it learns only
    // whether the visitor is an assassin.
    m_mode.GetPopupQueue().Push(std::make_unique<CDlgNonVendorVisitor>(
        pVisitor, visitor.nShownKind, visitor.nType == SVisitorPresentation::TYPE_ASSASSIN,
        m_campaign.GetDate().GetYear()));
    return ANSWER_LATER;
}

void CWrldEventFront::AssassinationResult(const char* pszKey, bool bSuccess)
{
    // The notice's tag is the message's text index: the dialog results end the campaign when the
    // notice of a successful attempt closes.
    CDDDlgNotice* p = UI_NewSmallNotice(UI_GetLocalText(pszKey));
    // The outcome itself goes only to the log line; what the closing notice passes on is this tag,
    // 0 if the key has no text.
    p->SetTag(CWrldEngagementFront::TextIndex(pszKey));
    WLIB_Log(100, "CWrldEventFront - assassination attempt: %s (%s)\n", pszKey, bSuccess ? "success" : "failure");
    m_mode.GetPopupQueue().Push(std::unique_ptr<CDDDialog>(p));
}

void CWrldEventFront::ForeignArmyNotice(const SForeignArmyNotice& notice)
{
    // Only a declaration of war opens a dialog; a nation that is merely upset leaves just a log
    // line.
    if (notice.bWar)
        m_mode.GetPopupQueue().Push(std::make_unique<CDlgDeclarationOfWar>(notice.nNationId, m_campaign.GetNations()));
    else
        WLIB_Log(100, "CWrldEventFront - nation %d is upset by the army of nation %d\n", notice.nNationId,
                 notice.nArmyNationId);
}
