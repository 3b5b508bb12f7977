// The palace's diplomacy page (tab 11): every nation of the campaign as a flag button, 56 to a page (14
// columns by 4 rows), with its ruler, and a summary of the nation selected: its name, its friendliness
// toward the player, its three strongest military-treaty partners and enemies, and six figures (cities,
// population, military strength, soldiers, economic value, average happiness). The summaries are
// gathered when the page is built (palace/NationSummary.h) and stay as they were while the palace is open.
//
// A flag selects its nation (the map follows it; a nation chosen on the map brings its flag's page);
// the arrows page through the flags, wrapping (shown from 57 nations on); the negotiate button and a
// right click on a flag open the treaties dialog with the nation through the shell's registry, the
// player's prime minister negotiating when he may (alive, at home and 15 or older). The player's own
// nation gets a notice instead.
//
// Order of the flags: the nations by total population, largest first, those without a colour (-1 or
// 10) after all others. Layout (palace = screen coordinates): flag at (200 + 50 c, 335 + 40 r) for the
// position p (c = p mod 14, r = (p mod 56) div 14) over its colour's background; the ruler at (75, 355);
// negotiate at (75, 450); the arrows at (900, 385); the captions and the summary from y 500.
#pragma once

#include "palace/NationSummary.h"
#include "palace/PalacePage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CBglLookupFile;
class CDDDialog;
class CNation;
class CPalace;
class CPerson;

// The paging rules: pages for the count (56 a page, at least one), the page after and before (wrapping),
// the position's place on its page, and the page a position stands on.
constexpr int PALACE_NATIONS_PER_PAGE = 56;
int PALACE_NationPageCount(int nNations);
int PALACE_NextNationPage(int nPage, int nNations);
int PALACE_PreviousNationPage(int nPage, int nNations);
CPt2i PALACE_NationFlagAt(int nPosition);

// The prime minister of the nation when he may negotiate (alive, of status 0, 15 or older); else null.
CPerson* PALACE_EligibleNegotiator(const CNation* nation);

class CPalaceDiplomacyPage : public CPalacePage
{
public:
    // Sprite ids (a base plus the nation id) and the page's fixed sprites.
    static constexpr int FLAGS = 534, FLAG_BACKGROUNDS = 33, RULERS = 307627, RULER_ARRIVING = 1035;
    static constexpr int PREVIOUS = 367183, NEXT = 367184, NEGOTIATE = 0;
    static constexpr int PREVIOUS_SET = 151576, NEXT_SET = 151575, NEGOTIATE_SET = 0;
    static constexpr int FLAG_EMBLEM_SETS = 152594, FLAG_BACKGROUND_SETS = 152093, ARRIVING_SET = 153110;
    static constexpr int MAX_NATION_ID = 500;
    // Captions: text blocks 51091 .. 51101 of the text ids 20441 .. 20451.
    static constexpr int CAPTIONS = 51091, CAPTION_TEXTS = 20441, CAPTION_COUNT = 11;
    // The summary's text blocks: a base per line plus the nation id, each in the style of its caption's
    // text (20442 + line).
    static constexpr int SUMMARY_LINES = 10;
    static constexpr int SUMMARY_BLOCKS[SUMMARY_LINES] = {51603, 52104, 52605, 53106, 53607,
                                                          54108, 54609, 55110, 55611, 56112};
    enum ESummaryLine
    {
        LINE_NAME,
        LINE_FRIENDLINESS,
        LINE_PARTNERS,
        LINE_ENEMIES,
        LINE_CITIES,
        LINE_POPULATION,
        LINE_STRENGTH,
        LINE_SOLDIERS,
        LINE_ECONOMY,
        LINE_HAPPINESS,
    };
    static constexpr size_t PARTNER_NAME_MAX = 15;
    // The nation's name keeps all its characters and wraps within the summary's first column, which
    // ends where the right column's captions begin.
    static constexpr int NAME_WIDTH = 400;
    static constexpr const char* OWN_NATION_KEY = "LOCALTEXT_GPALACE_NEGOTIATE_OWN_NATION";

    explicit CPalaceDiplomacyPage(CPalace& palace);

    void Build() override;
    void Show(bool bShow) override;
    void OnLButtonDown(const CPt2i& point, bool bClearAllowed) override;
    void OnLButtonUp(const CPt2i& point) override;
    void OnRButtonDown(const CPt2i& point) override;

    // The nations in page order (links).
    const std::vector<CNation*>& GetOrder() const { return m_Order; }
    // The position of the nation's flag (-1: none).
    int GetPosition(int32_t nNationId) const;
    int GetPageCount() const { return PALACE_NationPageCount(static_cast<int>(m_Order.size())); }
    // The flag id of the first nation on the page shown (-1 before the page was shown).
    int GetFirstNationFlagId() const { return m_nFirstNationFlagId; }
    // The nation's summary as built (null: none).
    const SPalaceNationSummary* GetSummary(int32_t nNationId) const;

private:
    void BuildNation(CNation& nation, int nPosition, const CBglLookupFile& names);
    void BuildRuler(const CNation& nation);
    void BuildSummary(const CNation& nation, const CBglLookupFile& names);
    // The nation a flag or flag background sprite names (-1: not a flag of this page).
    int32_t NationOfSprite(const CDDSprite* sprite) const;
    // The treaties dialog with the nation, or the notice when it is the player's own.
    void Negotiate(int32_t nNationId);
    void OpenChild(std::unique_ptr<CDDDialog> dialog);

    CPalace& m_Host;
    std::vector<CNation*> m_Order;
    std::map<int32_t, int> m_NationButtonIndex; // nation id -> position
    std::map<int32_t, SPalaceNationSummary> m_Summaries;
    int m_nFirstNationFlagId = -1;
    // The selection the page last showed: a new one brings its flag's page.
    int32_t m_nShownSelection = -1;
};
