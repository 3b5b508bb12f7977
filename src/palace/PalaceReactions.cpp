// The palace's reactions to its closing children: one table keyed by (dialog type, tag). The model's
// actions change the campaign; the rows show what follows and tidy the drags.
#include "palace/PalaceReactions.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CityBuildingActions.h"
#include "campaign/CityControl.h"
#include "campaign/CourtServices.h"
#include "city/ConfirmWithPersonInfo.h"
#include "city/PhilosophySel.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "palace/Palace.h"
#include "palace/PalacePersonActions.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgMessageWithOptions.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/DDDlgTreaties.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"
#include "shell/WorldModeServices.h"
#include "ui/DlgAmountSel.h"
#include "ui/DlgPictureNotice.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <memory>
#include <string>

namespace
{
namespace ReactionTag = PalaceReactionTags;

// The depth a visitor's sprite returns to once it is let go: EndVisitorAction and the treaties row
// both set it.
constexpr int BUTTON_Z = 32667;
constexpr int DROPPED_Z = 12;
constexpr int NOTICE_FILE = 3719;
constexpr CPt2i CARD_AT{200, 100};
constexpr CPt2i TEXT_AT{50, 50};
// Marks a visitor whose service has been used. EndVisitorAction and the treaties row share it, so
// a served visitor looks the same whichever dialog ended his action.
constexpr float SERVED_OPACITY = 0.6f;

// The closing child as the class its type id promises; null (logged) when it is another: a dialog of
// the type that is not of the class is not read.
template <class T> T* As(CDDDialog& d)
{
    // The type id is just a number the dialog reports, so the class is verified at run time. A
    // mismatch yields null, and the caller has to skip its reaction.
    T* typed = dynamic_cast<T*>(&d);
    if (!typed)
        WLIB_Log(75, "Palace: a closing dialog of type %d (tag %d) is not of its type's class; ignored\n",
                 d.GetTypeId(), d.GetTag());
    return typed;
}

// A row's reaction to a closing child of class T (the shape of every row below): the reaction gets the
// dialog as a T; a dialog of the row's type that is not of the class is logged and ignored.
template <class T, class React> CUiDialogRouter::Handler For(React react)
{
    // The reaction is copied into the handler because the handler is stored in the router and runs
    // after this function has returned. What the reaction itself captures by reference must live
    // as long as the router.
    return [react](CDDDialog& d)
    {
        if (T* typed = As<T>(d))
            react(*typed);
    };
}

// Whether the child was closed with OK (the philosophy choice: accepted).
template <class T> bool Accepted(const T& d)
{
    return d.m_bConfirmed;
}
// A non-template overload wins over the template for this dialog, which reports its answer in
// another field. It must stay above OnAccepted: the call there finds the overloads in this
// namespace that are declared before it.
bool Accepted(const CDDDlgPhilosophySel& d)
{
    return d.m_bAccepted;
}

// The same for a reaction to an accepted answer only: a cancelled child changes nothing.
template <class T, class React> CUiDialogRouter::Handler OnAccepted(React react)
{
    return For<T>(
        [react](T& typed)
        {
            if (Accepted(typed))
                react(typed);
        });
}

// Ids travel through sprites and dialog user values instead of pointers, since a person can be
// gone by the time a question is answered. A negative id, a missing campaign and an unknown id all
// end as null, so callers can pass VisitorId's -1 straight in.
CPerson* PersonById(CPalace& p, int32_t id)
{
    CCampaignData* c = p.GetCampaign();
    return c && id >= 0 ? c->GetPersons().FindById(id) : nullptr;
}

// The same contract as PersonById, for cities: -1, which cancelling a target leaves in
// m_nSelectedCityId, gives null.
CCastle* CityById(CPalace& p, int32_t id)
{
    CCampaignData* c = p.GetCampaign();
    return c && id >= 0 ? c->GetCastles().FindById(id) : nullptr;
}

// The visitor whose service sprite is being dragged (its id less the service's base); -1 none.
int32_t VisitorId(const CPalace& p, int nBase)
{
    // A sprite with id nBase + 42 yields 42. The result depends on the drag still being recorded,
    // so a reaction has to ask for it before EndVisitorAction clears the sprite.
    return p.m_pDraggedVisitorSprite ? p.m_pDraggedVisitorSprite->GetID() - nBase : -1;
}

// A pending visitor action ends: the sprite back at its depth, released (with bBack: back at its place,
// opaque again; with bServed: translucent).
void EndVisitorAction(CPalace& p, bool bBack, bool bServed)
{
    // With no sprite held this block is skipped, but the pending action below is still cleared, so
    // the function can be called whether or not a visitor was dragged.
    if (CDDSprite* s = p.m_pDraggedVisitorSprite)
    {
        if (bServed)
            GAME_DimSprite(s, SERVED_OPACITY); // translucent: a served visitor cannot be picked up again
        if (bBack)
            s->SetPosPt(p.m_ptVisitorDragOrigin, false);
        s->SetZ(BUTTON_Z);
    }
    // Forgets the sprite without destroying it. From here on VisitorId returns -1, which is why
    // the rows call this function after their action and not before it.
    p.m_pDraggedVisitorSprite = nullptr;
    p.m_nVisitorAction = 0;
}

void ReleaseDraggedPortrait(CPalace& p)
{
    // The portrait is hidden and forgotten, not deleted. OnDroppedPost reads the person's id from
    // this sprite, so the release has to come after it.
    if (p.m_pDraggedPersonSprite)
        p.m_pDraggedPersonSprite->Show(false);
    p.m_pDraggedPersonSprite = nullptr;
}

void TidyDraggedRows(CPalace& p)
{
    // The rows are kept as sprite ids and looked up again here, so an id whose sprite no longer
    // exists is passed over.
    for (int id : p.m_DraggedSpriteIds)
        if (CDDSprite* s = p.GetSprite(id))
        {
            s->Show(false);
            s->SetZ(DROPPED_Z);
        }
    // Both lists describe the same drag and are emptied together; otherwise persons of a finished
    // drag would be moved again with the next one.
    p.m_DraggedSpriteIds.clear();
    p.m_PersonsToTransfer.clear();
}

void RefreshPage(CPalace& p)
{
    // Show(true) is called on a page that may already be visible: it serves here as the way to
    // bring the page up to date after the campaign changed. A tab without a page is ignored.
    if (CPalacePage* page = p.GetPage(p.GetActiveTab()))
        page->Show(true);
}

// A small notice with the numbered text, shown next (the palace's child as soon as this one is gone).
void Notice(CPalace& p, int nText, const std::u16string& text)
{
    std::unique_ptr<CDDDialog> notice(UI_NewSmallNotice(text));
    // The tag is the text's own index, so the router can tell by the number which notice was
    // closed.
    notice->SetTag(nText);
    p.QueueQuestion(std::move(notice));
}
void Notice(CPalace& p, int nText)
{
    Notice(p, nText, GAME_GetTextOfIndex(nText));
}

// A text without its final line feed.
std::u16string Trimmed(int nText)
{
    std::u16string s = GAME_GetTextOfIndex(nText);
    // Removes one line feed at most: "a\n\n" keeps the first. Texts are trimmed so that numbers
    // and names can follow on the same line.
    if (!s.empty() && s.back() == u'\n')
        s.pop_back();
    return s;
}

std::u16string Number(int n)
{
    // Widening character by character is enough because to_string of an int yields nothing but
    // digits and a minus sign, which have the same codes in UTF-16.
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// ---- A. confirmations

void OnThief(CPalace& p)
{
    // The thief is known solely through the dragged sprite, so this must run while the drag is
    // still recorded; the confirmation wrapper ends it afterwards.
    CPerson* thief = PersonById(p, VisitorId(p, PalaceVisitorBases::THIEF));
    if (!thief)
        return;
    // A true result means that the thief got away, false that he was caught.
    Notice(p, CAMPAIGN_ResolveThief(thief) ? ReactionTag::THIEF_ESCAPED : ReactionTag::THIEF_CAUGHT);
}

void ShowBeautyOutcome(CPalace& p, const SCourtBeauty& b)
{
    // Without a target there was nobody to work on, and nothing is reported.
    if (!b.pTarget)
        return;
    if (!b.bCorrupted)
    {
        Notice(p, ReactionTag::BEAUTY_FAILED);
        return;
    }
    // Builds two paragraphs with a blank line between them. For a popularity falling from 70 to 55
    // that is text 20547, then text 20552 with 70, then text 20551 with 55, each separated by a
    // blank line.
    const std::u16string text = Trimmed(20547) + u"\n\n" + Trimmed(20552) + u" " + Number(b.nPopularityBefore) +
                                u"\n\n" + Trimmed(20551) + u" " + Number(b.nPopularityAfter);
    auto notice = std::make_unique<CDDDlgNotice>(NOTICE_FILE, CPalace::DIALOG_AT, CPt2i(65, 25), b.pTarget, 0,
                                                 text.c_str(), CPt2i(65, 25), false, true);
    notice->SetTag(20547);
    p.QueueQuestion(std::move(notice));
}

void OnBeautyOnCity(CPalace& p)
{
    CCampaignData* c = p.GetCampaign();
    CCastle* city = CityById(p, p.m_nSelectedCityId);
    if (!c || !city)
        return;
    // The governor is the target. Without one the ruler of the owning nation takes his place, and
    // in an unowned city or one whose nation has no ruler the id becomes -1.
    int32_t target = city->GetGovernorId();
    if (!city->GetGovernor())
    {
        const CNation* owner = city->GetOwnerNation();
        target = owner && owner->GetRuler() ? owner->GetRuler()->GetId() : -1;
    }
    ShowBeautyOutcome(p, CAMPAIGN_ResolveBeauty(*c, target, PersonById(p, VisitorId(p, PalaceVisitorBases::BEAUTY))));
}

void OpenTaxCollection(CPalace& p, CCastle* city, int32_t nCollectorId)
{
    if (!city)
        return;
    // The treasury is read when the dialog is opened, so the amount offered reflects the city at
    // that moment and not when the collector was dropped.
    const int32_t gold = city->GetResources().m_nTreasury;
    if (gold <= 0)
    {
        Notice(p, ReactionTag::NO_GOLD_TO_COLLECT);
        return;
    }
    // The dialog receives 0, the whole treasury and half of it rounded down: 1001 gold gives 0,
    // 1001 and 500.
    auto sel = std::make_unique<CDDDlgAmountSel>(0, gold, gold / 2, GAME_GetTextOfIndex(ReactionTag::TAX_COLLECTION),
                                                  CDDDlgAmountSel::GOLD_BACKGROUND, false);
    sel->SetTag(ReactionTag::TAX_COLLECTION);
    // City and collector travel with the dialog because it is answered later. By then
    // AfterConfirmation has cleared the dragged sprite, and the selected city may have changed.
    // The TAX_COLLECTION row reads the values back in this order.
    sel->m_anUserValue[0] = city->GetId();
    sel->m_anUserValue[1] = nCollectorId;
    p.QueueQuestion(std::move(sel));
}

// The persons dropped on a city go there: officers asked and moved, the others too (notified).
void MoveDroppedPersons(CPalace& p)
{
    CCastle* city = CityById(p, p.m_nSelectedCityId);
    bool allDone = true, anyOfficer = false;
    // Works on a copy, so that the loop stays valid even if the palace's own list changes during a
    // transfer.
    const std::vector<CPerson*> persons = p.m_PersonsToTransfer;
    for (CPerson* person : persons)
    {
        CCampaignData* c = p.GetCampaign();
        // The pointers were collected when the drag began, so each is looked up in the person list
        // before it is dereferenced. A missing city makes every round end here, and the drag is
        // then tidied without a move.
        if (!c || !c->GetPersons().Contains(person) || !city)
        {
            WLIB_Log(75, "Palace: a dropped person or the city is gone; skipped\n");
            allDone = false;
            continue;
        }
        // Officers are moved with the last flag off and their result counted, since one summary
        // notice can cover them all. The others have that flag on, and their result is not
        // counted.
        if (person->GetJob() == PERSON_JOB_OFFICER)
        {
            anyOfficer = true;
            if (!p.TransferPerson(city, person, nullptr, true, false, false, false))
                allDone = false;
        }
        else
            p.TransferPerson(city, person, nullptr, true, false, false, true);
    }
    // Tidied after the loop and before the page is shown again, so that the refreshed page does
    // not start with dropped rows or an old selection.
    TidyDraggedRows(p);
    p.m_SelectedRows.clear();
    RefreshPage(p);
    p.GetMapPanel().ShowMapPanel(true);
    // Needs at least one officer and no failure. Three officers of whom one transfer returns false
    // give no summary, nor do two persons who are not officers. A person skipped as missing also
    // counts as a failure.
    if (anyOfficer && allDone)
        p.QueueTextNotice(ReactionTag::MOVED_ALL_DONE);
}

void AfterConfirmation(CPalace& p)
{
    // The sprite stays where it was dropped and is not dimmed; it just gets its depth back.
    EndVisitorAction(p, false, false);
    ReleaseDraggedPortrait(p);
}

void AddConfirmations(CPalace& p, CUiDialogRouter& r)
{
    // Wraps an action into the handler shared by the confirmation rows. OK runs the action and
    // then ends the drags; Cancel skips the action and also tidies the dragged rows. A new row
    // therefore supplies its own effect and no cleanup of the visitor or portrait.
    const auto ok = [&p](auto action)
    {
        return For<CDDDlgConfirm>(
            [&p, action](CDDDlgConfirm& q)
            {
                if (q.m_bConfirmed)
                {
                    // The action comes first because it may read the dragged visitor's id. An
                    // early return inside it leaves the action alone, so the cleanup below still
                    // happens.
                    action(q);
                    AfterConfirmation(p);
                    return;
                }
                // On Cancel the colour of the matching button is put back to 0. The pairing runs
                // crosswise: tag A belongs to sprite 309140 and tag B to 309139.
                if (q.GetTag() == ReactionTag::GOLD_BUTTON_A)
                    if (CDDSprite* s = p.GetSprite(309140))
                        s->SetCol(0);
                if (q.GetTag() == ReactionTag::GOLD_BUTTON_B)
                    if (CDDSprite* s = p.GetSprite(309139))
                        s->SetCol(0);
                // A cancelled visitor is not sent back to his origin here; the option lists do
                // that through cancelTarget.
                EndVisitorAction(p, false, false);
                ReleaseDraggedPortrait(p);
                TidyDraggedRows(p);
            });
    };
    // Reads a check-box-like flag of the variant with a person's information. A plain confirmation
    // has none and gives 0, so the rows can treat both kinds alike; n is 1 or 2.
    const auto extra = [](CDDDlgConfirm& q, int n) {
        auto* info = dynamic_cast<CDDDlgConfirmWithPersonInfo*>(&q);
        return info ? (n == 1 ? info->m_nExtraFlag1 : info->m_nExtraFlag2) : 0;
    };
    // Counts from 1: uv(q, 2) reads m_anUserValue[1]. The meaning of each slot differs between
    // questions, so whoever opens a question and its row here must agree on the order.
    const auto uv = [](CDDDialog& d, int n) { return d.m_anUserValue[n - 1]; };
    const int T = DDDLG_TYPE_CONFIRM;

    r.AddTag(T, ReactionTag::THIEF, ok([&p](CDDDlgConfirm&) { OnThief(p); }));
    // A whole run of tags, both ends included, shares one reaction. It takes the city from the
    // palace's selection and not from the dialog.
    for (int tag = ReactionTag::BEAUTY_GOVERNOR_FIRST; tag <= ReactionTag::BEAUTY_GOVERNOR_LAST; ++tag)
        r.AddTag(T, tag, ok([&p](CDDDlgConfirm&) { OnBeautyOnCity(p); }));
    // Runs while the collector's sprite is still held, so his id can be handed on to the amount
    // dialog before the drag ends.
    r.AddTag(T, ReactionTag::TAX_COLLECTOR, ok([&p](CDDDlgConfirm&) {
                 OpenTaxCollection(p, CityById(p, p.m_nSelectedCityId), VisitorId(p, PalaceVisitorBases::TAX_COLLECTOR));
             }));
    r.AddTag(T, ReactionTag::PHILOSOPHER, ok([&p](CDDDlgConfirm&) {
                 CCastle* city = CityById(p, p.m_nSelectedCityId);
                 const SCourtPhilosopher o =
                     CAMPAIGN_ResolvePhilosopher(city, PersonById(p, VisitorId(p, PalaceVisitorBases::PHILOSOPHER)));
                 // The wrapper still ends the drag when nothing was taught; there is just no
                 // notice.
                 if (!o.bTaught || !city)
                     return;
                 // Indexed directly by the philosophy's number, so the order of the keys is part
                 // of the logic and the number must lie between 0 and 10. A new philosophy needs
                 // its key at its own position.
                 static const char* const keys[] = {
                     "LOCALTEXT_PHIL_NONE",        "LOCALTEXT_PHIL_MILITARISM", "LOCALTEXT_PHIL_AGRARIANISM",
                     "LOCALTEXT_PHIL_MERCANTILISM", "LOCALTEXT_PHIL_CONFUCIANISM", "LOCALTEXT_PHIL_LEGALISM",
                     "LOCALTEXT_PHIL_EPICUREANISM", "LOCALTEXT_PHIL_TAOISM",   "LOCALTEXT_PHIL_CYNICISM",
                     "LOCALTEXT_PHIL_BUDDHISM",    "LOCALTEXT_PHIL_STOICISM"};
                 // Joins the philosophy's name, text 21423, the city's name and the gain on one
                 // line; a gain of 12 ends it with ": 12%.".
                 const std::u16string text = UI_GetLocalText(keys[o.nPhilosophy]) + u" " + Trimmed(21423) + u" " +
                                             UI_CityName(city) + u": " + Number(o.nGain) + u"%.";
                 std::unique_ptr<CDDDialog> notice(UI_NewSmallNotice(text, 300));
                 notice->SetTag(21423);
                 p.QueueQuestion(std::move(notice));
             }));
    for (int tag : {ReactionTag::ARMY_PRIME_MINISTER_A, ReactionTag::ARMY_PRIME_MINISTER_B})
        r.AddTag(T, tag, ok([&p, uv](CDDDlgConfirm& q) {
                     CPerson* person = PersonById(p, uv(q, 2));
                     if (!person)
                         return;
                     // The army page is hidden during the appointment and shown afterwards, so
                     // that it is built again from the new posts. The person is checked before
                     // this, because a return in between would leave the page hidden.
                     CPalacePage* army = p.GetPage(PalaceIds::TAB_ARMY);
                     if (army)
                         army->Show(false);
                     p.AppointPrimeMinister(person, true, person->GetJob(), person->GetBaseCity());
                     if (army)
                         army->Show(true);
                 }));
    r.AddTag(T, ReactionTag::MOVE_ALL, ok([&p](CDDDlgConfirm&) { MoveDroppedPersons(p); }));
    // Slots: 1 city, 2 person, 3 job, 4 base city. The last two are the values OnDroppedPost reads
    // from the person himself when it appoints directly; here they come from the question, and a
    // base city that no longer exists becomes null.
    r.AddTag(T, PalaceActionTags::GOVERNOR_QUESTION, ok([&p, uv, extra](CDDDlgConfirm& q) {
                 CCastle* city = CityById(p, uv(q, 1));
                 CPerson* person = PersonById(p, uv(q, 2));
                 if (!city)
                 {
                     WLIB_Log(75, "Palace: the city %d of a governor's question is gone\n", uv(q, 1));
                     return;
                 }
                 p.AppointGovernor(city, person, extra(q, 1) != 0, extra(q, 2) != 0, uv(q, 3), CityById(p, uv(q, 4)));
             }));
    // Slot 3 is a second person, and slot 4 a flag. The fourth argument is false here, whereas the
    // transfers that start from a drop pass true.
    r.AddTag(T, PalaceActionTags::TRANSFER_QUESTION, ok([&p, uv, extra](CDDDlgConfirm& q) {
                 p.TransferPerson(CityById(p, uv(q, 1)), PersonById(p, uv(q, 2)), PersonById(p, uv(q, 3)), false,
                                  uv(q, 4) != 0, extra(q, 1) != 0, extra(q, 2) != 0);
             }));
    // The second argument is false for an answered question and true where the army page's and the
    // dropped portrait's rows appoint directly. Slots: 1 person, 2 job, 3 base city.
    r.AddTag(T, PalaceActionTags::PRIME_MINISTER_QUESTION, ok([&p, uv](CDDDlgConfirm& q) {
                 p.AppointPrimeMinister(PersonById(p, uv(q, 1)), false, uv(q, 2), CityById(p, uv(q, 3)));
             }));
    // The slots are not in argument order: slot 4 is the first flag, while 2 and 3 hold the job
    // and the base city.
    r.AddTag(T, PalaceActionTags::BODYGUARD_QUESTION, ok([&p, uv, extra](CDDDlgConfirm& q) {
                 p.AppointBodyguard(PersonById(p, uv(q, 1)), uv(q, 4) != 0, extra(q, 1) != 0, uv(q, 2),
                                    CityById(p, uv(q, 3)));
             }));
    // Slot 2 is the ministry to fill, which moves the job and the base city to slots 3 and 4.
    r.AddTag(T, PalaceActionTags::MINISTER_QUESTION, ok([&p, uv, extra](CDDDlgConfirm& q) {
                 p.AppointMinister(PersonById(p, uv(q, 1)), uv(q, 2), extra(q, 1) != 0, extra(q, 2) != 0, uv(q, 3),
                                   CityById(p, uv(q, 4)));
             }));
    // Cancel of the gold buttons' questions, and any other confirmation: the drags end.
    for (int tag : {ReactionTag::GOLD_BUTTON_A, ReactionTag::GOLD_BUTTON_B})
        r.AddTag(T, tag, ok([](CDDDlgConfirm&) {}));
    // The row without a tag has an empty action, but its wrapper still ends the drags on either
    // answer.
    r.Add(T, ok([](CDDDlgConfirm&) {}));
}

// ---- B. notices

void AddNotices(CPalace& p, CUiDialogRouter& r)
{
    r.Add(DDDLG_TYPE_NOTICE, [&p](CDDDialog& d) {
        if (PALACE_IsRefusalNotice(d.GetTag()))
        {
            // The rebel nation was founded: the map is rebuilt around it, and the waiting dialogs go unread.
            p.m_bClosedByRebellion = true;
            // The flag is set before the queue is emptied and the palace closed, so that
            // HandleDialogClosing ignores a child that closes from then on.
            p.ClearQueue();
            p.Close();
            return;
        }
        // AttemptAssassination sets this flag after a ruler was killed. Closing the notice of his
        // death then brings up his successor's card.
        if (!p.m_bShowNewRulerDialog)
            return;
        WLIB_Log(100, "Palace::HandleDialogClosing: Showing new ruler dialog\n");
        CCampaignData* c = p.GetCampaign();
        // The pointer has been kept while a notice was open, so it is checked against the person
        // list before its status is read. With no successor, or one who is gone, no card appears
        // and the flag is still cleared below.
        if (p.m_pNewRuler && c && c->GetPersons().Contains(p.m_pNewRuler))
        {
            const int text = p.m_pNewRuler->m_nStatus != 0 ? ReactionTag::NEW_RULER_NOT_ACTIVE : ReactionTag::NEW_RULER;
            const std::u16string s = GAME_GetTextOfIndex(text);
            auto notice = std::make_unique<CDDDlgNotice>(NOTICE_FILE, CPalace::DIALOG_AT, CARD_AT, p.m_pNewRuler, 0,
                                                         s.c_str(), TEXT_AT, false, true);
            notice->SetTag(text);
            p.QueueQuestion(std::move(notice));
        }
        WLIB_Log(100, "Palace::HandleDialogClosing: Done new ruler dialog\n");
        // Cleared so that closing the successor's own card, itself a notice, does not queue the
        // card again.
        p.m_bShowNewRulerDialog = false;
    });
}

// ---- C. option lists

void OnDroppedPost(CPalace& p, int option)
{
    CCampaignData* c = p.GetCampaign();
    // The person's id is the portrait's sprite id less 55550: sprite 55562 stands for person 12.
    // Without a dragged portrait the result is null and the move is refused below.
    CPerson* person = c && p.m_pDraggedPersonSprite
                          ? c->GetPersons().FindById(p.m_pDraggedPersonSprite->GetID() - 55550)
                          : nullptr;
    CCastle* city = CityById(p, p.m_nSelectedCityId);
    CNation* nation = p.m_pNation;
    if (option < 1 || option > 7 || !person || !city || !nation)
    {
        // An option outside 1 to 7 is no error and ends the drag silently; a valid option with
        // something missing is logged.
        if (option >= 1 && option <= 7)
            WLIB_Log(75, "Palace: the dropped person or the city is gone; nothing moved\n");
        TidyDraggedRows(p);
        return;
    }
    CPerson* holder = nullptr;
    bool held = false;
    // Finds who holds the chosen post. Option 2 is mere presence in the city, which has no single
    // holder, so it is answered by a flag instead.
    switch (option)
    {
    case 1: holder = city->GetGovernor(); break;
    case 2: held = CAMPAIGN_IsPresentInCity(*city, *person); break;
    case 3: holder = nation->GetPrimeMinister(); break;
    case 4: holder = nation->GetMilitaryMinister(); break;
    case 5: holder = nation->GetEconomyMinister(); break;
    case 6: holder = nation->GetCultureMinister(); break;
    default: holder = nation->GetBodyguard(); break;
    }
    // Catches a person dropped on the post he already has, or in the city he is already in, before
    // any appointment is made.
    if (holder == person || held)
    {
        Notice(p, ReactionTag::ALREADY_HOLDS_POST);
        return;
    }
    if (holder)
        return; // the list offers only free posts
    // The job and base city he has before the change are read here and handed to the appointment.
    const int job = person->GetJob();
    CCastle* base = person->GetBaseCity();
    // The numbers must keep matching the switch above: 1 governor, 2 move to the city, 3 prime
    // minister, 4 military, 5 economy, 6 culture, 7 bodyguard. The first switch checks the post
    // that this one fills.
    switch (option)
    {
    case 1: p.AppointGovernor(city, person, true, true, job, base); break;
    case 2: p.TransferPerson(city, person, nullptr, true, false, false, true); break;
    case 3: p.AppointPrimeMinister(person, true, job, base); break;
    case 4: p.AppointMinister(person, PERSON_JOB_MILITARY_MINISTER, true, true, job, base); break;
    case 5: p.AppointMinister(person, PERSON_JOB_ECONOMY_MINISTER, true, true, job, base); break;
    case 6: p.AppointMinister(person, PERSON_JOB_CULTURE_MINISTER, true, true, job, base); break;
    default: p.AppointBodyguard(person, true, true, job, base); break;
    }
}

void AddOptionLists(CPalace& p, CUiDialogRouter& r)
{
    const int T = DDDLG_TYPE_MESSAGE_WITH_OPTIONS;
    // Undoes a target choice: the selection is dropped before the map and page are redrawn, so
    // they show no chosen city. The visitor goes back to his origin undimmed.
    const auto cancelTarget = [&p]() {
        p.m_nSelectedCityId = -1;
        p.GetMapPanel().DrawTradeRoutes();
        p.GetMapPanel().ShowMapPanel(true);
        RefreshPage(p);
        EndVisitorAction(p, true, false);
    };
    for (int tag : {ReactionTag::ASSASSIN_TARGET_A, ReactionTag::ASSASSIN_TARGET_B})
        r.AddTag(T, tag,
                 For<CDDDlgMessageWithOptions>(
                     [&p, cancelTarget](CDDDlgMessageWithOptions& o)
                     {
                         if (!o.m_bConfirmed)
                         {
                             cancelTarget();
                             return;
                         }
                         if (CCastle* city = CityById(p, p.m_nSelectedCityId))
                         {
                             // The list is built anew, and the chosen option, counted from 1,
                             // picks from it. With a governor, a ruler and a prime minister,
                             // option 2 is index 1, the ruler, whose flag is true. The order must
                             // therefore equal that of the options shown.
                             const auto targets =
                                 PALACE_AssassinTargets(p.m_pNation ? p.m_pNation->GetId() : -1, *city);
                             const int i = o.m_nChosenOption - 1;
                             // The bounds are checked because the list may have become shorter
                             // than the one offered. The attempt must also precede
                             // EndVisitorAction, which would make VisitorId return -1.
                             if (i >= 0 && i < static_cast<int>(targets.size()))
                                 p.AttemptAssassination(targets[static_cast<size_t>(i)].first->GetId(),
                                                        VisitorId(p, PalaceVisitorBases::ASSASSIN),
                                                        targets[static_cast<size_t>(i)].second);
                         }
                         // Once confirmed, the visitor goes back dimmed, even if the city or the
                         // target had vanished in the meantime.
                         EndVisitorAction(p, true, true);
                     }));
    r.AddTag(T, ReactionTag::BEAUTY_TARGET,
             For<CDDDlgMessageWithOptions>(
                 [&p, cancelTarget](CDDDlgMessageWithOptions& o)
                 {
                     if (!o.m_bConfirmed)
                     {
                         cancelTarget();
                         return;
                     }
                     CCastle* city = CityById(p, p.m_nSelectedCityId);
                     CCampaignData* c = p.GetCampaign();
                     if (city && c)
                     {
                         const CNation* owner = city->GetOwnerNation();
                         // Option 1 is the ruler of the owning nation, another option the
                         // governor. Either one missing gives -1.
                         const int32_t target =
                             o.m_nChosenOption == 1
                                 ? (owner && owner->GetRuler() ? owner->GetRuler()->GetId() : -1)
                                 : (city->GetGovernor() ? city->GetGovernorId() : -1);
                         ShowBeautyOutcome(
                             p, CAMPAIGN_ResolveBeauty(
                                    *c, target, PersonById(p, VisitorId(p, PalaceVisitorBases::BEAUTY))));
                     }
                     EndVisitorAction(p, true, true);
                 }));
    // An explicit empty row, so that closing this list leaves the drags as they are.
    r.AddTag(T, ReactionTag::NOTHING_OPTIONS, [](CDDDialog&) {});
    r.AddTag(T, ReactionTag::VISITOR_OPTIONS,
             For<CDDDlgMessageWithOptions>(
                 [&p](CDDDlgMessageWithOptions& o)
                 {
                     // A confirmed list keeps the visitor and his action pending, since the next
                     // step still needs to know who was dragged. Cancel ends the action here.
                     if (!o.m_bConfirmed)
                         EndVisitorAction(p, false, false);
                 }));
    r.AddTag(T, ReactionTag::DROPPED_POST,
             For<CDDDlgMessageWithOptions>(
                 [&p](CDDDlgMessageWithOptions& o)
                 {
                     // The post is settled first because OnDroppedPost reads the person from the
                     // dragged portrait, which is released right after it.
                     if (o.m_bConfirmed)
                         OnDroppedPost(p, o.m_nChosenOption);
                     else
                         TidyDraggedRows(p);
                     ReleaseDraggedPortrait(p);
                 }));
    r.AddTag(T, ReactionTag::DROPPED_OTHER,
             For<CDDDlgMessageWithOptions>(
                 [&p](CDDDlgMessageWithOptions& o)
                 {
                     if (!o.m_bConfirmed)
                         TidyDraggedRows(p);
                     ReleaseDraggedPortrait(p);
                 }));
    r.AddTag(T, ReactionTag::CONTROL_MODE,
             OnAccepted<CDDDlgMessageWithOptions>(
                 [&p](CDDDlgMessageWithOptions& o)
                 {
                     // The city comes from the dialog, not from the map's selection, and the
                     // chosen option is passed on unchanged as the control mode.
                     if (CCastle* city = CityById(p, o.m_anUserValue[0]))
                         CAMPAIGN_SetCityControl(*city, o.m_nChosenOption);
                     RefreshPage(p);
                 }));
}

// ---- D .. H

void AddOthers(CPalace& p, CUiDialogRouter& r)
{
    r.Add(DDDLG_TYPE_PHILOSOPHY_SELECTION, OnAccepted<CDDDlgPhilosophySel>(
                                               [&p](CDDDlgPhilosophySel& s)
                                               {
                                                   // OnAccepted tests m_bAccepted here through its own
                                                   // overload of Accepted, not m_bConfirmed.
                                                   if (CCastle* city = CityById(p, s.m_anUserValue[0]))
                                                       CAMPAIGN_SetPromotedPhilosophy(*city, s.m_nPhilosophy);
                                                   RefreshPage(p);
                                               }));
    r.Add(DDDLG_TYPE_PERSONNEL_INFO,
          For<CDDDlgPersonnelInfo>(
              [&p](CDDDlgPersonnelInfo& card)
              {
                  // Retirement ends the palace at once, so the remaining flags of the card are not
                  // looked at.
                  if (card.m_bRetired)
                  {
                      p.Close();
                      return;
                  }
                  // The rebellion is just announced here. The nation is founded when this picture
                  // notice closes, in the row for DDDLG_TYPE_PICTURE_NOTICE.
                  if (card.m_bRebelled && card.m_pPerson)
                  {
                      auto notice = std::make_unique<CDlgPictureNotice>(
                          card.m_pPerson,
                          g_pLocalTextManager->GetTextBlockIndex("LOCALTEXT_WRLD_REBELLIONDLG_MSG"));
                      p.QueueQuestion(std::move(notice));
                  }
                  else if (card.m_bFired)
                      RefreshPage(p);
                  // The mark is taken off before the page is shown, and also when the page is
                  // hidden, in which case nothing is redrawn.
                  if (p.m_bArmyPageDirty)
                  {
                      p.m_bArmyPageDirty = false;
                      if (CPalacePage* army = p.GetPage(PalaceIds::TAB_ARMY); army && army->IsShown())
                          army->Show(true);
                  }
              }));
    r.Add(DDDLG_TYPE_PICTURE_NOTICE, [&p](CDDDialog& d) {
        const auto* notice = As<CDlgPictureNotice>(d);
        // The rebel nation is founded before the palace closes. The closing steps below run even
        // when the notice has no person.
        if (CPerson* rebel = notice ? notice->GetPerson() : nullptr)
            p.GetWorld().FoundRebelNation(*rebel);
        p.m_bClosedByRebellion = true;
        p.ClearQueue();
        p.Close();
    });
    const int A = DDDLG_TYPE_AMOUNT_SELECTION;
    r.AddTag(A, ReactionTag::GOLD_FOR_CITY,
             OnAccepted<CDDDlgAmountSel>(
                 [&p](CDDDlgAmountSel& s)
                 {
                     CCastle* city = CityById(p, s.m_anUserValue[0]);
                     if (!city || !p.m_pNation)
                         return;
                     const int32_t result = CAMPAIGN_GiveGoldToCity(*p.m_pNation, *city, s.m_nAmount);
                     // A shortage of gold is the one result with a notice of its own; the page is
                     // refreshed for other results as well.
                     if (result == COURT_GOLD_NOT_ENOUGH)
                         Notice(p, ReactionTag::NOT_ENOUGH_GOLD);
                     RefreshPage(p);
                 }));
    r.AddTag(A, ReactionTag::TAX_RATE,
             OnAccepted<CDDDlgAmountSel>(
                 [&p](CDDDlgAmountSel& s)
                 {
                     CCastle* city = CityById(p, s.m_anUserValue[0]);
                     if (!city)
                         return;
                     CAMPAIGN_SetCityTaxPercent(*city, s.m_nAmount);
                     RefreshPage(p);
                 }));
    r.AddTag(A, ReactionTag::TAX_COLLECTION,
             OnAccepted<CDDDlgAmountSel>(
                 [&p](CDDDlgAmountSel& s)
                 {
                     // Reads the ids that OpenTaxCollection stored. Both are looked up again,
                     // because the city or the collector may have gone while the amount was being
                     // chosen.
                     CCastle* city = CityById(p, s.m_anUserValue[0]);
                     CPerson* collector = PersonById(p, s.m_anUserValue[1]);
                     if (!city || !collector || !p.m_pNation)
                         return;
                     const SCourtTaxCollection t =
                         CAMPAIGN_CollectTaxes(*p.m_pNation, *city, collector, s.m_nAmount);
                     // Being caught takes precedence over having collected, and a result with
                     // neither flag is silent.
                     if (t.bCaught)
                         Notice(p, ReactionTag::COLLECTOR_CAUGHT);
                     else if (t.bCollected)
                         Notice(p, ReactionTag::COLLECTOR_DONE);
                 }));
    r.Add(DDDLG_TYPE_TREATIES,
          For<CDDDlgTreaties>(
              [&p](CDDDlgTreaties& t)
              {
                  CPerson* negotiator = PersonById(p, t.m_nNegotiatorId);
                  // The job is tested as a bit mask here, so a royal who has other job bits set as
                  // well also passes. For a negotiator outside the royal family this block is
                  // skipped and just the redrawing and the release below apply.
                  if (negotiator && (negotiator->GetJob() & PERSON_JOB_ROYAL_FAMILY) != 0)
                  {
                      if (t.m_bRoyalNegotiatorLost)
                      {
                          CAMPAIGN_RemoveGuest(negotiator, 5, -1);
                          // The nation the negotiation was with, not the map's selection (which may have
                          // moved).
                          CCampaignData* c = p.GetCampaign();
                          CNation* other = c ? c->GetNations().FindById(t.m_nOtherNationId) : nullptr;
                          if (p.m_pNation && other)
                              p.m_pNation->AdjustFriendliness(other, -100, 3);
                          Notice(p, ReactionTag::NEGOTIATOR_LOST);
                      }
                      else if (t.m_bRoyalNegotiatorReturned)
                          CAMPAIGN_RemoveGuest(negotiator, 0, 3);
                      else if (t.m_bActionTaken && p.m_pDraggedVisitorSprite)
                      {
                          // The sprite is dimmed here by hand and not through EndVisitorAction,
                          // and this must happen before the pointer is cleared below.
                          GAME_DimSprite(p.m_pDraggedVisitorSprite, SERVED_OPACITY);
                          p.m_pDraggedVisitorSprite->SetZ(BUTTON_Z);
                      }
                  }
                  // The map is redrawn on each way out of the treaty dialog, including one without
                  // an agreement.
                  p.GetMapPanel().DrawTradeRoutes();
                  p.GetMapPanel().RebuildMapLayers(PalaceIds::LAYER_TREATY);
                  p.m_pDraggedVisitorSprite = nullptr;
                  p.m_nVisitorAction = 0;
                  ReleaseDraggedPortrait(p);
              }));
}
} // namespace

// Builds the targets in the order that option numbers rely on: governor, foreign ruler, then the
// court. The bool marks the ruler and becomes AttemptAssassination's bTargetIsRuler.
std::vector<std::pair<CPerson*, bool>> PALACE_AssassinTargets(int32_t nPlayerNationId, CCastle& city)
{
    std::vector<std::pair<CPerson*, bool>> out;
    CNation* owner = city.GetOwnerNation();
    if (CPerson* g = city.GetGovernor())
        out.emplace_back(g, false);
    // True implies that the owner is not null, so the tests below may dereference him. The ruler
    // and the court count as targets in the capital and nowhere else.
    const bool capital = owner && owner->GetCapital() == &city;
    // The player's own ruler is left out. In a foreign capital with a governor, a ruler and a
    // bodyguard the list has three entries, of which the second alone is flagged.
    if (capital && owner->GetId() != nPlayerNationId && owner->GetRuler())
        out.emplace_back(owner->GetRuler(), true);
    if (capital)
        for (CPerson* h : {owner->GetPrimeMinister(), owner->GetEconomyMinister(), owner->GetMilitaryMinister(),
                           owner->GetCultureMinister(), owner->GetBodyguard()})
            if (h)
                out.emplace_back(h, false);
    return out;
}

// Fills the router with all the rows. They hold the palace by reference, so the router must not
// outlive it.
void PALACE_AddReactions(CPalace& palace, CUiDialogRouter& router)
{
    AddConfirmations(palace, router);
    AddNotices(palace, router);
    AddOptionLists(palace, router);
    AddOthers(palace, router);
}

int CPalace::HandleDialogClosing(CDDDialog* child)
{
    // After a rebellion closed the palace nothing in it touches the campaign again.
    if (child && !m_bClosedByRebellion)
    {
        // The router is built afresh for each closing child and dropped at the end of the block,
        // so its handlers never outlast the palace they refer to. Text keys are resolved to
        // indexes through the local text manager.
        CUiDialogRouter router(
            CUiDialogRouter::TextIndex([](const char* key) { return g_pLocalTextManager->GetTextBlockIndex(key); }));
        PALACE_AddReactions(*this, router);
        router.Route(*child);
        // The guests' page follows what the answer did to them (served, gone, their buttons back home).
        if (CPalacePage* guests = GetPage(PalaceIds::TAB_VISITORS))
            guests->AfterChildClosed();
    }
    WLIB_Log(100, "Exiting CDDDlgPalace::HandleDialogClosing\n");
    return 0;
}

// ---- the assassination (the palace's part: notices and the new ruler's)

void CPalace::AttemptAssassination(int32_t nTargetId, int32_t nAssassinId, bool bTargetIsRuler)
{
    using namespace PalaceActionTags;
    // Reset before the first possible return, so that an earlier attempt cannot cause a
    // successor's card after this one.
    m_bShowNewRulerDialog = false;
    m_pNewRuler = nullptr;
    CCampaignData* c = GetCampaign();
    if (!c)
        return;
    CPerson* target = c->GetPersons().FindById(nTargetId);
    if (!target)
    {
        WLIB_Log(75, "Palace: the assassin's target %d is gone\n", nTargetId);
        return;
    }
    // The card shows the target as he was before the attempt.
    const SCourtAssassination a = CAMPAIGN_AttemptAssassination(*c, nTargetId, nAssassinId, bTargetIsRuler);
    if (a.bSucceeded)
    {
        const int text = bTargetIsRuler ? KILLED_RULER : KILLED;
        const std::u16string s = GAME_GetTextOfIndex(text);
        std::unique_ptr<CDDDialog> notice;
        // The target was looked up before the attempt and may have been removed by it. The list is
        // asked whether it still holds the pointer before the card uses him; otherwise a small
        // notice carries the same text.
        if (bTargetIsRuler && c->GetPersons().Contains(target))
            notice = std::make_unique<CDDDlgNotice>(NOTICE_FILE, DIALOG_AT, CARD_AT, target, 0, s.c_str(), TEXT_AT,
                                                    false, true);
        else
            notice.reset(UI_NewSmallNotice(s));
        notice->SetTag(text);
        QueueNotice(std::move(notice));
        if (bTargetIsRuler)
        {
            // Arms the notice row in AddNotices, which shows the successor once a notice closes.
            // The successor may be null, and that row then just clears the flag.
            m_bShowNewRulerDialog = true;
            m_pNewRuler = a.pNewRuler;
        }
    }
    else
    {
        // Bit 4 is tested before bit 8, so flags of 12 report CAUGHT, 8 alone FLED, and neither
        // bit FAILED.
        const int text = (a.nFlags & 4) != 0   ? PalaceActionTags::CAUGHT
                         : (a.nFlags & 8) != 0 ? PalaceActionTags::FLED
                                               : PalaceActionTags::FAILED;
        std::unique_ptr<CDDDialog> notice(UI_NewSmallNotice(GAME_GetTextOfIndex(text)));
        notice->SetTag(text);
        QueueNotice(std::move(notice));
    }
    // The map is refreshed after success and failure alike, whereas the page is shown again just
    // when the visitors' tab is the active one.
    GetMapPanel().ShowMapPanel(true);
    if (CPalacePage* page = GetPage(GetActiveTab()))
        if (GetActiveTab() == PalaceIds::TAB_VISITORS)
            page->Show(true);
}
