// The palace's visitors page (tab 12): the guests staying at the capital, ten a page in two rows of five,
// each in a portrait holder with a row of service buttons under him, as his talents allow: thief,
// assassin, beauty, tax collector, negotiator, philosopher. The player carries a service button onto a
// city (or a governor) of the map; the drop decides what follows (PALACE_DecideVisitorDrop): a notice,
// a question, the assassin's choice of target, the beauty's choice between ruler and governor, or the
// treaties dialog with the guest as negotiator. The answers are the palace's reactions
// (palace/PalaceReactions.h), whose model actions (campaign/CourtServices.h) make the guest leave or
// die; the page then shows him faded (he left) or crossed out (he died) until the palace closes.
//
// The guests are read once, when the palace is built: the capital's persons of the court (job 8) who
// are alive, present (status 0) and older than 14, in the capital's list order. A button that is drawn
// translucent (its guest served, or its service was carried out) cannot be picked up again.
#pragma once

#include "base/Pt2i.h"
#include "palace/PalacePage.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CCastle;
class CDDSprite;
class CPalace;
class CPerson;

// A service a guest may offer: the talent (the person's philosophy flag) it needs, which is also the
// action value carried while its button is dragged; the button's sprite base (plus the guest's person
// id), image set, picture and tooltip text; the map view that picking it up sets.
struct SPalaceService
{
    int nTalent;
    int nSpriteBase;
    int nImageSet;
    const char* pszPath;
    int nTooltip;
    int nMapView;
};

namespace PalaceServices
{
constexpr int PHILOSOPHER = 1, THIEF = 2, ASSASSIN = 8, BEAUTY = 0x200, TAX_COLLECTOR = 0x400, NEGOTIATOR = 0x800;
// In the order a guest's row tries them.
extern const std::array<SPalaceService, 6> ALL;
// The service of a talent (one of the six), or null.
const SPalaceService* Find(int nTalent);
} // namespace PalaceServices

// The services of a guest's row with these talents, left to right: thief and assassin whenever he has
// the talent, each later one (beauty, tax collector, negotiator, philosopher) only while the row holds
// fewer than three buttons.
std::vector<int> PALACE_GuestServices(int32_t nTalents);

// The corner of guest n's portrait holder: ten to a page, two rows of five.
CPt2i PALACE_GuestHolderAt(int n);
// The corner of the first service button of guest n.
CPt2i PALACE_GuestServicesAt(int n);

// What a service dropped on a city leads to.
enum class EPalaceVisitorDrop
{
    Nothing,        // no city, or nothing to do there: the button goes back
    Notice,         // a notice with nTextId; the button goes back, nothing used
    Confirm,        // a question with nTextId (the philosopher's names the city), tagged nTag
    AssassinChoice, // the assassin's choice of target, its message and tag nTag
    BeautyChoice,   // the beauty's choice between the ruler and the governor, its message and tag nTag
    Treaties,       // the treaties dialog with the city's nation, the guest negotiating
};
struct SPalaceVisitorDrop
{
    EPalaceVisitorDrop eResult = EPalaceVisitorDrop::Nothing;
    int nTextId = 0;
    int nTag = 0;
    bool bSelectCity = false;     // the city becomes the map's selection
    bool bSelectOwner = false;    // the city's owner becomes the selected nation
    bool bHideForeign = false;    // the markers of other nations' cities are hidden
};
// The decision of a drop of the service (action value) on the city (null: none) for the player's
// nation. Pure: it reads the city, its owner and their persons only.
SPalaceVisitorDrop PALACE_DecideVisitorDrop(int nAction, CCastle* city, int32_t nPlayerNationId);

class CPalaceVisitorsPage : public CPalacePage
{
public:
    static constexpr int FIRST_PORTRAIT = 257626; // guest n's portrait: + n
    static constexpr int HOLDER = 367185;         // + the guest's person id
    static constexpr int RED_CROSS = 417188;      // + the guest's person id
    static constexpr int PREVIOUS = 417186, NEXT = 417187;
    static constexpr int HOLDER_SET = 0x25003, RED_CROSS_SET = 153107;
    static constexpr int PREVIOUS_SET = 151576, NEXT_SET = 151575;
    static constexpr int PORTRAIT_SETS = 100043; // + the person id: his big portrait
    static constexpr int PER_PAGE = 10;
    static constexpr int HOLDER_Z = 5, PORTRAIT_Z = 12, BUTTON_Z = 32667, CARRIED_Z = 0x7FFF;
    static constexpr float USED_OPACITY = 0.6f, LEFT_OPACITY = 0.4f;
    // Texts of the drops.
    static constexpr int THIEF_OWN_CITY = 20491, NEGOTIATOR_OWN_CITY = 20563, CAPITAL_NOT_COLLECTED = 21674;
    static constexpr int ASSASSIN_FOREIGN = 20494, ASSASSIN_OWN = 21684;
    static constexpr int BEAUTY_CHOICE = 20541, BEAUTY_RULER = 20601, BEAUTY_GOVERNOR = 20600;
    static constexpr int BEAUTY_OWN_GOVERNOR = 20545, BEAUTY_FOREIGN_GOVERNOR = 20544, BEAUTY_RULER_ASK = 20546;
    static constexpr int BEAUTY_OWN_CAPITAL = 20549, BEAUTY_NOBODY = 20548;

    // How a guest's service ended for him.
    enum class EServed
    {
        No,
        Left, // he left or stays having served: faded
        Died, // crossed out
    };

    explicit CPalaceVisitorsPage(CPalace& palace);

    // The holders, portraits, service buttons and the two arrows, hidden.
    void Build() override;
    // Shown: the guests of the current page with their buttons (at their places), the panel frame and,
    // with more than ten guests, the arrows. Hidden: all of it (a carried button goes back).
    void Show(bool bShow) override;
    // Picks up a service button that is not translucent (or presses an arrow).
    void OnLButtonDown(const CPt2i& point, bool bClearAllowed) override;
    // Drops a carried button on the city under the point (or pages with a pressed arrow).
    void OnLButtonUp(const CPt2i& point) override;
    // A carried button follows the mouse, centred on it.
    void OnMouseMove(const CPt2i& point) override;
    // The guests whose service was answered are marked served; every button not waiting for an answer
    // stands at its place again with its tooltip.
    void AfterChildClosed() override;

    // The guests' person ids in list order (guest n is the n-th).
    const std::vector<int32_t>& GetGuests() const { return m_VisitorByIndex; }
    // The page of guests shown (0: the first ten).
    int GetGuestPage() const;
    int GetGuestPageCount() const;
    // The guest of a service button's sprite id (-1: none).
    int32_t GetGuestOfButton(int nSpriteId) const;
    // The guest's button of the service (null when his row has none).
    CDDSprite* GetButton(int32_t nPersonId, int nTalent) const;
    EServed GetServed(int32_t nPersonId) const;
    // True while a button is carried (picked up and not yet dropped).
    bool IsCarrying() const { return m_bCarrying; }

    // The served look: every service button of the guest translucent; his portrait translucent (left)
    // or under a red cross (died). Kept until the palace closes.
    void MarkServed(int32_t nPersonId, EServed eHow);
    // The guest's service buttons at opacity 0.6, translucent.
    void FadeVisitorActions(int32_t nPersonId);
    // A button that is drawn translucent: used.
    static bool IsUsed(const CDDSprite& button);

private:
    CPalace& Palace() const;
    void BuildGuest(int n, CPerson& person);
    void PlaceButtons(int n, int32_t nPersonId);
    void PickUp(CDDSprite& button, int32_t nGuestId);
    void Drop(const CPt2i& point);
    // The carried or dropped button goes back to its place, its tooltip and depth back; nothing carried.
    void ReturnCarried();
    // The city whose marker (or, in the governors' view, governor) is under the point.
    CCastle* CityUnder(const CPt2i& point) const;
    // Opens what the drop decided; false when nothing opened (the button goes back).
    bool OpenDrop(const SPalaceVisitorDrop& drop, CCastle& city, int32_t nGuestId);
    // Hides the markers of the cities that no nation owns.
    void HideOwnerlessCityMarkers();

    std::vector<int32_t> m_VisitorByIndex;        // guest index -> person id
    std::map<int32_t, int> m_IndexByVisitor;      // person id -> guest index
    std::map<int, int32_t> m_VisitorByActionSprite; // service button sprite id -> person id
    int m_nFirstVisitorSpriteId = -1;
    int m_nNextVisitorSpriteId = -1;
    // The guests whose dropped service opened a dialog, with the service: its answer decides how he served.
    std::map<int32_t, int> m_PendingService;
    std::map<int32_t, EServed> m_Served;
    bool m_bCarrying = false;
};
