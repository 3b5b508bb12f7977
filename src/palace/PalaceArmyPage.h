// The palace's army page (tab 13): the nation's six posts with their holders, the capital's free
// generals ten a page, the nation's world armies (at most four) behind their symbols and the selected
// army's generals on thirteen holders. The player raises an army, recruits a general, staffs, fills and
// disbands the selected army, pages through the free generals and drags portraits onto the army's
// holders, back onto the free generals or onto the icons of the posts.
//
// The page holds its sprites only: the armies and persons it shows are read from the model each time it
// is shown, and every change goes through the model's actions (campaign/NationArmyActions.h, the city's
// and the army's own functions) or the palace's person actions; the selection (m_nSelectedWorldArmyId),
// the generals' page and the carried portrait are the palace's members.
#pragma once

#include "palace/PalacePage.h"

#include <cstdint>
#include <vector>

class CDDSprite;
class CPalace;
class CPerson;
class CWorldArmy;

class CPalaceArmyPage : public CPalacePage
{
public:
    // Sprites of the page.
    static constexpr int LEFT_PANEL = 20, RIGHT_PANEL = 21, PANEL_SET = 25;
    static constexpr int MINIMAP = 17, MINIMAP_CITY = 18, MINIMAP_ARMY = 19;
    // The posts' holders: the ruler, prime minister, bodyguard, culture, economy and military minister.
    static constexpr int RULER_POST = 157565, PRIME_MINISTER_POST = 157566, BODYGUARD_POST = 157567,
                         CULTURE_POST = 157568, ECONOMY_POST = 157569, MILITARY_POST = 157570;
    static constexpr int FREE_SLOTS = 157571, FREE_PER_PAGE = 10;
    static constexpr int ARMY_SLOTS = 157582, ARMY_SLOT_COUNT = 13;
    static constexpr int RECRUIT = 157596, ARMY_FRAME = 157597, NEW_ARMY = 157598, ARMY_SYMBOLS = 157599;
    static constexpr int ASSIGN_GENERALS = 157603, FILL = 157604, DISBAND = 157605;
    static constexpr int NEXT_PAGE = 157606, PREVIOUS_PAGE = 157607;
    // A person's portraits: person id + these (the away portrait half transparent).
    static constexpr int PORTRAIT = 157609, AWAY_PORTRAIT = 207610;
    static constexpr int PORTRAIT_SETS = 100043;
    // Text blocks: the six post titles (ruler first, in the order of POSTS) and the free generals' caption.
    static constexpr int POST_TITLES = 22, FREE_CAPTION = 28;
    static constexpr int FREE_CAPTION_TEXT = 20089, NO_GENERAL_TEXT = 19985;
    // What the fill button takes from the reserves, in percent.
    static constexpr int FILL_PERCENT = 25;
    // An army this far or farther from the capital is away: its generals are not shown.
    static constexpr int AWAY_DISTANCE = 40;
    // The minimap's rectangle.
    static constexpr int MINIMAP_LEFT = 68, MINIMAP_TOP = 125, MINIMAP_WIDTH = 375, MINIMAP_HEIGHT = 109;

    explicit CPalaceArmyPage(CPalace& palace);

    // InitArmyModeImagesAndSprites: panels, holders, titles, buttons, symbols, the minimap and the
    // portraits of everyone the page may show (all hidden).
    void Build() override;
    // ShowArmyMode: every sprite shown or hidden and refreshed from the model.
    void Show(bool bShow) override;
    void OnLButtonDown(const CPt2i& point, bool bClearAllowed) override;
    void OnLButtonUp(const CPt2i& point) override;
    void OnMouseMove(const CPt2i& point) override;

    // The nation's armies that nobody serves in are deleted; the selection is cleared when it was one.
    void RemoveEmptyArmies();
    // The capital recruits a general: his card opens, his portrait is highlighted; no general gives a
    // notice.
    void RecruitNewGeneral();
    // A world point on the minimap.
    CPt2i WorldToArmyMinimap(const CPt2i& world) const;

    // The capital's free generals (active adults), in the page order.
    std::vector<CPerson*> FreeGenerals() const;
    // The free generals' page count: count / 10 + 1.
    int GetGeneralsPageCount() const;
    // The nation's army of the index (0 .. 3) in its list; null past the list.
    CWorldArmy* NationArmy(int nIndex) const;
    CWorldArmy* SelectedArmy() const;
    // Whether the army stands 40 or more from the capital.
    bool IsAway(const CWorldArmy& army) const;
    // The person's portraits, made when missing (the picture and name replaced when present).
    void CreateArmyPortraits(CPerson* person);
    // The post holders' holder sprite ids with the job of each post (the ruler's 16).
    struct SPost
    {
        int holder;
        int32_t job;
    };
    static const SPost POSTS[6];
    // The general recruited last (his portrait is the highlighted one); -1 none.
    int32_t GetHighlightedPersonId() const { return m_nHighlightedPersonId; }

private:
    CPalace& Palace() const;
    CPerson* PostHolder(int32_t job) const;
    void ShowPortraitOn(CDDSprite* portrait, int holder, bool bShow);
    // The page hidden and shown again from the model (the tab released and pressed).
    void Rebuild();
    void RaiseNewArmy();
    void SelectArmy(int nIndex);
    void DropCarried(const CPt2i& point);
    void DropOnArmySlot(CPerson& person, int k, const CPt2i& point);
    void DropOnPost(CPerson& person, int holder);
    void RunButton(int id);
    // Whether the sprite of the id exists, is shown and is hit at the point.
    bool Hit(int id, const CPt2i& point) const;

    int m_nCarriedZ = 0;
    int32_t m_nHighlightedPersonId = -1;
    std::vector<int> m_ShownPortraits; // portraits the last showing put on the page
};
