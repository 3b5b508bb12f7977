/*
 * Carries one diplomatic act between two nations through a chain of child dialogs: the option
 * list, at most one question, then a result notice. The constructor looks up the nations and
 * builds the list; after that, control returns through HandleDialogClosing each time a child
 * closes, and the child's type and tag together with the stored flags decide the next step. Each
 * new child is installed with SetChild, and whatever SetChild gives back is deleted on the spot.
 * One table supplies the text keys of an act, so the check made before offering it and the steps
 * that show it read the same keys. The outcome fields are set before the result notice opens.
 */
#include "palace/Treaties.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationDiplomacyActions.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

namespace
{
constexpr const char* MAIN_MESSAGE = "LOCALTEXT_TREATY_MAIN_MESSAGE";
constexpr const char* FRIENDLINESS = "LOCALTEXT_GPALACE_FOREIGN_NATIONFRIENDLINESS";
constexpr const char* GIVE_GOLD = "LOCALTEXT_GPALACE_NEGOTIATE_GIVE_GOLD";
constexpr const char* NOT_ENOUGH_GOLD = "LOCALTEXT_GPALACE_NEGOTIATE_NOT_ENOUGH_GOLD";
constexpr const char* WAR_AFTER_TREATY = "LOCALTEXT_TREATY_DECLARE_WAR_WITH_TREATY_MADE";
constexpr const char* WAR_ON_FRIEND = "LOCALTEXT_TREATY_DECLARE_WAR_WITH_FRIENDLY";
constexpr const char* OTHERS_REACTED = "LOCALTEXT_TREATY_OTHER_NATIONS_FRIENDLINESS";

// The option list: on the small question's background at (213, 171), the first row at (275, 275) on
// the screen, rows 10 apart in one column, OK and Cancel at the small question's places; the message
// at (263, 221) on the screen.
const CPt2i LIST_AT(213, 171);
const CPt2i LIST_FIRST_ROW(275, 275);
constexpr int LIST_ROW_SPACING = 10;
constexpr int LIST_ROWS_PER_COLUMN = 10;
const CPt2i LIST_OK(450, 295);
const CPt2i LIST_CANCEL(510, 295);
const CPt2i LIST_MESSAGE_AT(263, 221);

// Years within which a signed treaty makes a war declaration a broken word.
constexpr int32_t RECENT_TREATY_YEARS = 2;

// Gives -1 when either global is missing. Index turns that into 0, so without a text manager the
// dialog finds no main message and asks to close.
int ManagerTextIndex(const char* key)
{
    return g_pLocalTextManager && g_pTextKeyMap ? g_pLocalTextManager->GetTextBlockIndex(key) : -1;
}
} // namespace

// The texts an act needs: its label, its question (whose index tags it), its results and further texts
// its question or result may add. Every one must be in the catalogue for the act to be offered.
struct CTreaties::SActTexts
{
    // TextsOf finds a row by this field, so the order of the rows carries no meaning.
    EAct act;
    int32_t nKind; // NATION_PROPOSAL_* of a treaty; 0 for peace and war
    const char* label;
    const char* question;
    const char* success;
    const char* failure; // null: the act cannot fail
    // Unused slots are null, which Offerable skips.
    const char* further[3];
};

// Looks the act up row by row. The table is static, so the returned reference stays valid after
// the call.
const CTreaties::SActTexts& CTreaties::TextsOf(EAct act)
{
    static const SActTexts TEXTS[] = {
        {EAct::Peace, 0, "LOCALTEXT_TREATY_OPTION_MAKE_PEACE", "LOCALTEXT_GPALACE_NEGOTIATE_REQUEST_GOLD",
         "LOCALTEXT_GPALACE_NEGOTIATE_PEACE_OFFER_SUCC", "LOCALTEXT_GPALACE_NEGOTIATE_PEACE_OFFER_FAIL",
         {GIVE_GOLD, NOT_ENOUGH_GOLD, nullptr}},
        {EAct::War, 0, "LOCALTEXT_GPALACE_NEGOTIATE_DECLARE_WAR", "LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_DECALRE_WAR",
         "LOCALTEXT_GPALACE_NEGOTIATE_DECLARE_WAR_RESULT", nullptr, {WAR_AFTER_TREATY, WAR_ON_FRIEND, OTHERS_REACTED}},
        {EAct::SignMilitary, NATION_PROPOSAL_MILITARY, "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_MILITARY",
         "LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_SIGN_MILITARY", "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_MILIT_SUCC",
         "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_MILIT_FAIL", {nullptr, nullptr, nullptr}},
        {EAct::BreakMilitary, NATION_PROPOSAL_MILITARY, "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_MILITARY",
         "LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_BREAK_MILIT", "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_MILIT_RESULT", nullptr,
         {nullptr, nullptr, nullptr}},
        {EAct::SignPolitical, NATION_PROPOSAL_POLITICAL, "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_POLIT",
         "LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_SIGN_POLIT", "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_POLIT_SUCC",
         "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_POLIT_FAIL", {nullptr, nullptr, nullptr}},
        {EAct::BreakPolitical, NATION_PROPOSAL_POLITICAL, "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_POLIT",
         "LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_BREAK_POLIT", "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_POLIT_RESULT", nullptr,
         {nullptr, nullptr, nullptr}},
        {EAct::SignTrade, NATION_PROPOSAL_TRADE, "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_TRADE",
         "LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_SIGN_TRADE", "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_TRADE_SUCC",
         "LOCALTEXT_GPALACE_NEGOTIATE_SIGN_TRADE_FAIL", {nullptr, nullptr, nullptr}},
        {EAct::BreakTrade, NATION_PROPOSAL_TRADE, "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_TRADE",
         "LOCALTEXT_GPALACE_NEGOTIATE_CONFIRM_BREAK_TRADE", "LOCALTEXT_GPALACE_NEGOTIATE_BREAK_TRADE_RESULT", nullptr,
         {nullptr, nullptr, nullptr}},
    };
    for (const SActTexts& t : TEXTS)
        if (t.act == act)
            return t;
    // Every EAct value has a row above, so this only gives the function a result for a value
    // outside the enum. A new act without a row would silently get the texts of peace.
    return TEXTS[0];
}

// A negative id becomes a null pointer without a lookup. With no campaign all three pointers keep
// their null defaults, and BuildList then asks to close. An empty textIndex is replaced by the
// text manager's lookup.
CTreaties::CTreaties(CCampaignData* pCampaign, int32_t nNationId, int32_t nOtherNationId, int32_t nNegotiatorId,
                     TextIndex textIndex)
    : CDDDlgTreaties(nNationId, nOtherNationId, nNegotiatorId), m_pCampaign(pCampaign),
      m_TextIndex(textIndex ? std::move(textIndex) : TextIndex(&ManagerTextIndex))
{
    if (m_pCampaign)
    {
        CNationList& nations = m_pCampaign->GetNations();
        m_pNation = nNationId < 0 ? nullptr : nations.FindById(nNationId);
        m_pOther = nOtherNationId < 0 ? nullptr : nations.FindById(nOtherNationId);
        m_pNegotiator = nNegotiatorId < 0 ? nullptr : m_pCampaign->GetPersons().FindById(nNegotiatorId);
    }
    // Must come last: it reads the nation pointers and, through Index, m_TextIndex.
    BuildList();
}

HRESULT CTreaties::Init()
{
    // The list is built by the constructor; nothing more to build.
    return S_OK;
}

// Folds a null key, a zero and a negative index into 0, so callers have a single value to test for
// a missing text.
int CTreaties::Index(const char* key) const
{
    const int n = key ? m_TextIndex(key) : 0;
    return n > 0 ? n : 0;
}

std::u16string CTreaties::Text(const char* key) const
{
    const int n = Index(key);
    return n > 0 ? UI_GetTextOfIndex(n) : std::u16string();
}

// One missing key is enough to withhold the act, even if that text would not be shown this time.
// War, for example, has six keys; if only the warning for friendly nations is missing, war is not
// offered against a nation that is no ally either.
bool CTreaties::Offerable(const SActTexts& texts) const
{
    for (const char* key : {texts.label, texts.question, texts.success, texts.failure, texts.further[0],
                            texts.further[1], texts.further[2]})
        if (key && Index(key) == 0)
        {
            WLIB_Log(75, "CTreaties: option %s not offered: the text %s is missing\n", texts.label, key);
            return false;
        }
    return true;
}

// Checks the nations, then the two texts of the message, then the options. Each early return asks
// to close before any child is installed, so no half-built list appears.
void CTreaties::BuildList()
{
    // A dialog of a nation with itself closes without a log entry; only a missing nation is
    // logged.
    if (!m_pNation || !m_pOther || m_pNation == m_pOther)
    {
        if (!m_pNation || !m_pOther)
            WLIB_Log(75, "CTreaties: nation %d or %d does not exist; closed\n", m_nNationId, m_nOtherNationId);
        RequestClose();
        return;
    }
    // The main message's index doubles as the list's tag, by which HandleDialogClosing recognises
    // the list.
    m_nListTag = Index(MAIN_MESSAGE);
    if (m_nListTag == 0 || Index(FRIENDLINESS) == 0)
    {
        WLIB_Log(75, "CTreaties: the main message or the friendliness text is missing; closed\n");
        RequestClose();
        return;
    }
    // One act is taken from each pair, so there are at most four rows, well within the ten of one
    // column. At war and with only a trade treaty, the candidates are Peace, SignMilitary,
    // SignPolitical and BreakTrade.
    const EAct candidates[] = {
        m_pNation->IsAtWarWith(m_pOther) ? EAct::Peace : EAct::War,
        NATION_HasTreaty(*m_pNation, *m_pOther, NATION_PROPOSAL_MILITARY) ? EAct::BreakMilitary : EAct::SignMilitary,
        NATION_HasTreaty(*m_pNation, *m_pOther, NATION_PROPOSAL_POLITICAL) ? EAct::BreakPolitical
                                                                            : EAct::SignPolitical,
        NATION_HasTreaty(*m_pNation, *m_pOther, NATION_PROPOSAL_TRADE) ? EAct::BreakTrade : EAct::SignTrade,
    };
    CWideStringList options;
    // m_vActs and the option strings must grow together, because a row number is later turned back
    // into an act. If SignMilitary is dropped here, row 2 becomes the political treaty and
    // m_vActs[1] holds the same act.
    for (EAct act : candidates)
        if (Offerable(TextsOf(act)))
        {
            m_vActs.push_back(act);
            options.AddString(Text(TextsOf(act).label).c_str());
        }
    if (m_vActs.empty())
    {
        WLIB_Log(75, "CTreaties: no option can be offered; closed\n");
        RequestClose();
        return;
    }
    // With a friendliness of 57 the second line ends in "57 / 100". The cast gives %d the int it
    // expects.
    m_Message = WLIB_FormatWString(u"%s\n%s %d / 100", Text(MAIN_MESSAGE).c_str(), Text(FRIENDLINESS).c_str(),
                                   static_cast<int>(m_pNation->GetFriendliness(m_pOther)));
    auto* list = new CDDDlgMessageWithOptions(LIST_AT, m_Message.c_str(), options,
                                              FILE_GetFileName(LIST_BACKGROUND_FILE), LIST_FIRST_ROW,
                                              LIST_ROW_SPACING, 0, LIST_ROWS_PER_COLUMN, LIST_OK, LIST_CANCEL, true);
    if (CTextBlock* message = list->GetTextBlock(CDDDlgMessageWithOptions::MESSAGE_BLOCK_ID))
    {
        message->m_nX = LIST_MESSAGE_AT.x;
        message->m_nY = LIST_MESSAGE_AT.y;
    }
    // The tag has to be on the list before it closes, or HandleDialogClosing would reject it as
    // foreign.
    list->SetTag(m_nListTag);
    delete SetChild(list);
}

// Options count from 1, elements from 0. The caller must have checked that nOption lies between 1
// and m_vActs.size(), as HandleDialogClosing does.
CTreaties::EAct CTreaties::ActForOption(int nOption) const { return m_vActs[static_cast<size_t>(nOption - 1)]; }

// The order of the tests matters: a shown result ends the dialog whatever the child is, then the
// list is handled once, then the pending question. A child that fits none of these closes the
// dialog.
int CTreaties::HandleDialogClosing(CDDDialog* child)
{
    if (!child)
        return 0;
    if (m_bShowingResult)
    {
        // The result has been read: the dialog's work is done.
        RequestClose();
        return 0;
    }
    if (child->GetTypeId() == DDDLG_TYPE_MESSAGE_WITH_OPTIONS && !m_bAsked)
    {
        // The type id alone does not prove the class, so the cast is checked before the list's
        // fields are read.
        auto* list = dynamic_cast<CDDDlgMessageWithOptions*>(child);
        if (!list || list->GetTag() != m_nListTag)
        {
            WLIB_Log(75, "CTreaties: a list of tag %d is not the dialog's; closed\n", child->GetTag());
            RequestClose();
            return 0;
        }
        // Covers Cancel, no chosen row and a row beyond the offered acts. The dialog closes with
        // m_bActionTaken untouched.
        if (!list->m_bConfirmed || list->m_nChosenOption < 1 ||
            list->m_nChosenOption > static_cast<int32_t>(m_vActs.size()))
        {
            RequestClose();
            return 0;
        }
        // Set before OnChoice, which installs the next child. From here on another option list
        // would fall through to the closing at the end.
        m_bAsked = true;
        OnChoice(ActForOption(list->m_nChosenOption));
        return 0;
    }
    if (child->GetTypeId() == DDDLG_TYPE_CONFIRM)
    {
        auto* question = dynamic_cast<CDDDlgConfirm*>(child);
        // The test for 0 matters when no question is pending: an untagged question of tag 0 would
        // otherwise match.
        if (!question || m_nPendingTag == 0 || question->GetTag() != m_nPendingTag)
        {
            // Never read as another question's answer.
            WLIB_Log(75, "CTreaties: a question of tag %d is not the one asked (%d); closed\n", child->GetTag(),
                     m_nPendingTag);
            RequestClose();
            return 0;
        }
        // Uses up the question, so closing it a second time cannot carry out the act again.
        m_nPendingTag = 0;
        // Declining ends the dialog without a notice and without a decision on the negotiator.
        if (!question->m_bConfirmed)
        {
            RequestClose();
            return 0;
        }
        OnConfirmed(m_ePending);
        return 0;
    }
    RequestClose();
    return 0;
}

// Peace and war compose their questions from several texts, and peace may skip the question
// altogether.
void CTreaties::OnChoice(EAct act)
{
    switch (act)
    {
    case EAct::Peace: AskPeace(); break;
    case EAct::War: AskWar(); break;
    default:
        // A treaty's question is its key's text alone.
        Ask(Text(TextsOf(act).question), TextsOf(act).question, act);
        break;
    }
}

// The tag comes from tagKey and not from the shown text, which may carry a price or a warning.
// m_nPendingTag and m_ePending are set as a pair: the first recognises the answer, the second says
// what to do on OK.
void CTreaties::Ask(const std::u16string& text, const char* tagKey, EAct act)
{
    CDDDlgConfirm* question = UI_NewSmallConfirm(text);
    m_nPendingTag = Index(tagKey);
    m_ePending = act;
    question->SetTag(m_nPendingTag);
    delete SetChild(question);
}

void CTreaties::AskPeace()
{
    const SActTexts& t = TextsOf(EAct::Peace);
    // When no price is named there is nothing to confirm, so the attempt starts at once. The -1.0
    // makes TryPeace skip the treasury check.
    if (!NATION_NamesPeacePrice(*m_pOther, *m_pNation, m_pNation->GetPrimeMinister()))
    {
        TryPeace(-1.0);
        return;
    }
    const int32_t price = m_pOther->GetPeacePrice(m_pNation);
    // Trailing line feeds are removed so that name, question and price share a line. No space
    // stands before %d: a price of 500 follows the question's last character directly.
    const std::u16string text = WLIB_FormatWString(
        u"%s %s%d\n\n%s", UI_RemoveTrailingLineFeed(UI_NationName(m_pOther)).c_str(),
        UI_RemoveTrailingLineFeed(Text(t.question)).c_str(), static_cast<int>(price),
        UI_RemoveTrailingLineFeed(Text(GIVE_GOLD)).c_str());
    Ask(text, t.question, EAct::Peace);
}

// Called with -1.0 straight from AskPeace, or with 1.0 from OnConfirmed after the player agreed to
// the named price. The price is asked for again here instead of being carried over from the
// question.
void CTreaties::TryPeace(double dChance)
{
    const SActTexts& t = TextsOf(EAct::Peace);
    const int32_t price = m_pOther->GetPeacePrice(m_pNation);
    if (dChance >= 1.0)
    {
        // The price was named: it is paid only when the capital holds it.
        const CCastle* capital = m_pNation->GetCapital();
        // A treasury of 500 meets a price of 500, while 499 does not. A nation without a capital
        // counts as unable to pay. On this path no peace is tried and none of the outcome fields
        // is set.
        if (!capital || capital->GetResources().m_nTreasury < price)
        {
            ShowResult(Text(NOT_ENOUGH_GOLD));
            return;
        }
    }
    // The other nation comes first and the player's second, the reverse of NATION_DeclareWar.
    const SPeaceDeal deal = NATION_MakePeaceForPrice(*m_pOther, *m_pNation, m_pNegotiator, dChance, price);
    if (deal.bMade)
    {
        m_bActionTaken = true;
        ShowResult(Text(t.success));
        return;
    }
    DecideOnNegotiator();
    ShowResult(Text(t.failure));
}

// Needs m_pOther and m_pNation to be set, which holds once a list has been shown. Null entries in
// the army list are skipped.
bool CTreaties::EnemyArmyInOwnCity() const
{
    if (!m_pCampaign)
        return false;
    for (const CWorldArmy* army : m_pCampaign->GetWorldArmies())
        if (army && army->GetNationId() == m_pOther->GetId() && m_pNation->OwnsCityAt(army))
            return true;
    return false;
}

void CTreaties::AskWar()
{
    const SActTexts& t = TextsOf(EAct::War);
    const std::u16string question = Text(t.question);
    std::u16string text = question;
    // The warnings are left out only if both hold: there is no military treaty and the other
    // nation's army stands in an own city. With a military treaty they are considered despite such
    // an army. A recent treaty is tested before an alliance, so at most one warning appears.
    if (!(!NATION_HasTreaty(*m_pNation, *m_pOther, NATION_PROPOSAL_MILITARY) && EnemyArmyInOwnCity()))
    {
        // A war on a recent partner or an ally is a broken word: the question warns of it.
        if (m_pNation->HasSignedTreatyWithinYears(m_pOther, RECENT_TREATY_YEARS))
            text = WLIB_FormatWString(u"%s\n\n%s", question.c_str(), Text(WAR_AFTER_TREATY).c_str());
        else if (m_pNation->IsAlly(m_pOther))
            text = WLIB_FormatWString(u"%s\n\n%s", question.c_str(), Text(WAR_ON_FRIEND).c_str());
    }
    Ask(text, t.question, EAct::War);
}

// War and breaking a treaty have no failure text, so they set m_bActionTaken unconditionally. Only
// peace and signing can be refused.
void CTreaties::OnConfirmed(EAct act)
{
    const SActTexts& t = TextsOf(act);
    switch (act)
    {
    case EAct::Peace: TryPeace(1.0); return;
    case EAct::War:
    {
        const bool bReacted = NATION_DeclareWar(*m_pNation, *m_pOther);
        m_bActionTaken = true;
        DecideOnNegotiator();
        ShowResult(bReacted ? WLIB_FormatWString(u"%s\n%s", Text(t.success).c_str(), Text(OTHERS_REACTED).c_str())
                            : Text(t.success));
        return;
    }
    case EAct::BreakMilitary:
    case EAct::BreakPolitical:
    case EAct::BreakTrade:
        // The row's nKind selects the treaty, which lets the three kinds share this code.
        NATION_BreakTreaty(*m_pNation, *m_pOther, t.nKind);
        m_bActionTaken = true;
        DecideOnNegotiator();
        ShowResult(Text(t.success));
        return;
    // The three signing acts leave the switch here for the shared code below.
    default:
        break;
    }
    // A signing: the other nation decides by its own roll.
    if (NATION_SignTreaty(*m_pOther, *m_pNation, t.nKind, -1.0, m_pNegotiator))
    {
        m_bActionTaken = true;
        // After a successful signing a royal negotiator returns without the other nation being
        // asked. The job is tested as a bit, so other bits may be set beside it.
        if (m_pNegotiator && (m_pNegotiator->GetJob() & PERSON_JOB_ROYAL_FAMILY) != 0)
            m_bRoyalNegotiatorReturned = true;
        ShowResult(Text(t.success));
        return;
    }
    // A refusal leaves m_bActionTaken unset, yet the negotiator's fate is still decided.
    DecideOnNegotiator();
    ShowResult(Text(t.failure));
}

// For a royal negotiator exactly one of the two flags is set; for any other, or for none, both
// stay as they were.
void CTreaties::DecideOnNegotiator()
{
    if (!m_pNegotiator || (m_pNegotiator->GetJob() & PERSON_JOB_ROYAL_FAMILY) == 0)
        return;
    if (m_pOther->DecidesAgainstRoyalNegotiator(m_pNation, m_pNegotiator))
        m_bRoyalNegotiatorLost = true;
    else
        m_bRoyalNegotiatorReturned = true;
}

void CTreaties::ShowResult(const std::u16string& text)
{
    // From now on the next child to close ends the dialog.
    m_bShowingResult = true;
    delete SetChild(UI_NewSmallNotice(text));
}

std::unique_ptr<CDDDlgTreaties> PALACE_MakeTreaties(CWorldModeServices& world, const STreatiesRequest& request)
{
    CCampaignData* campaign = world.GetCampaign();
    if (!campaign)
    {
        WLIB_Log(75, "PALACE_MakeTreaties: no campaign\n");
        return nullptr;
    }
    // The result is not null even when the constructor has already asked to close, as it does for
    // an unknown nation, so a caller cannot take it as proof that a list is open.
    return std::make_unique<CTreaties>(campaign, request.nationId, request.otherNationId, request.negotiatorId);
}
