// The civil rewards page (the shell's CDDDlgPopularityReward, type 40): the ruler, his prime minister
// and, in a grid of 3 x 2 a page, the other ministers, the bodyguard and the governors, joined by lines;
// below them the tokens (one per 100 of the nation's civil reward fund, at most ten shown, in rows of
// five). The player drags a token onto a portrait: the person gets his civil reward at once, paid from
// the fund (CAMPAIGN_GiveCivilReward, one model action), and the token is used up. A person is rewarded
// once an opening; the ruler never (each refusal says why in a small notice and the token goes back). A
// token dropped anywhere else goes back. The arrows turn the grid's pages, wrapping; a right click on a
// portrait opens the person's card (without the world map); OK closes the page. The dialog owns none of
// its persons.
#pragma once

#include "shell/DDDlgPopularityReward.h"
#include "ui/DragController.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CCampaignData;
class CDDCmbSprite;
class CDDSprite;
class CPerson;
class CWorldModeServices;
struct SPopularityRewardRequest;

class CPopularityReward : public CDDDlgPopularityReward
{
public:
    // --- layout (relative to the dialog)
    static constexpr const char* H_LINE = "images\\wrld\\dlgPopularityReward_icon_Hline.bmp";
    static constexpr const char* V_LINE = "images\\wrld\\dlgPopularityReward_icon_Vline.bmp";
    static constexpr const char* LONG_H_LINE = "images\\wrld\\dlgPopularityReward_icon_LongHline.bmp";
    static constexpr const char* PREV_ARROW = "images\\wrld\\dlgPalace_btn_prevarrow.bmp";
    static constexpr const char* NEXT_ARROW = "images\\wrld\\dlgPalace_btn_nextarrow.bmp";
    static constexpr const char* TOKEN = "images\\wrld\\wrld_icon_civilReward.bmp"; // 1 x 2
    static constexpr const char* OK_IMAGE = "images\\cmn\\cmn_btn_OkSmall.bmp";
    static constexpr const char* TITLE_KEY = "LOCALTEXT_POP_REWARD_TITLE";
    static constexpr const char* ONLY_ONE_KEY = "LOCALTEXT_CIVILREWARD_TO_ONLY_ONE";
    static constexpr const char* TO_SELF_KEY = "LOCALTEXT_CIVILREWARD_TO_SELF";
    static constexpr CPt2i OK_AT{510, 300}, TITLE_AT{50, 20};
    static constexpr CPt2i PREV_AT{529, 150}, NEXT_AT{550, 150};
    static constexpr CPt2i RULER_AT{50, 50}, PRIME_MINISTER_AT{165, 50}, GRID_AT{280, 50};
    static constexpr int GRID_COLUMNS = 3, GRID_ROWS = 2, PER_PAGE = GRID_COLUMNS * GRID_ROWS;
    static constexpr int COLUMN_STEP = 85, ROW_STEP = 110;
    static constexpr int LINE_BELOW_TOP = 40; // a line meets a portrait 40 px below its top
    static constexpr CPt2i CITY_BELOW{0, 92}; // the base city's name under the portrait and its name
    static constexpr CPt2i TOKENS_AT{45, 250};
    static constexpr int TOKEN_GAP = 10, TOKENS_PER_ROW = 5;
    static constexpr int TOKEN_Z = 32667;
    // The refusal notice: the small notice's background at (212, 170), its text at (50, 50).
    static constexpr int NOTICE_FILE = 3719;
    static constexpr CPt2i NOTICE_AT{212, 170}, NOTICE_TEXT_AT{50, 50};

    // --- ids
    static constexpr int OK_BUTTON = 1, PREV_BUTTON = 2, NEXT_BUTTON = 3, V_LINE_SPRITE = 4;
    static constexpr int TITLE_BLOCK = 1;
    static constexpr int PORTRAIT_BASE = 1000;  // + the person's place in GetPersons()
    static constexpr int LINE_BASE = 2000;      // + place: the line left of the portrait
    static constexpr int ICON_SPRITE_BASE = 3000; // + 10 x place + 0..7
    static constexpr int TOKEN_BASE = 500;      // + token 0..9
    static constexpr int CITY_BLOCK_BASE = 100; // + place
    static constexpr int ICON_SET_BASE = 100;   // 100..107: the big icon sheets
    static constexpr int PORTRAIT_SET_BASE = 10000; // + the person's id

    // What a dropped token did.
    enum EDrop
    {
        DROP_BACK = 0,    // dropped on no portrait: back where it was
        DROP_GIVEN,       // the person got his reward; the token is used up
        DROP_ONLY_ONE,    // refused: the person was rewarded already in this opening
        DROP_TO_SELF,     // refused: the ruler does not reward himself
        DROP_NOT_GIVEN,   // the model gave nothing (no fund left, no nation): back
    };

    // The tokens and persons as the skeleton takes them; the campaign pays the rewards (null: a page that
    // refuses every drop), the world map (null outside it) goes nowhere: the card opens without it.
    CPopularityReward(CWorldModeServices* world, CCampaignData* campaign, int32_t nTokens,
                      const CPersonList& persons);
    ~CPopularityReward() override = default;

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    int GetPage() const { return m_nPage; }
    int GetPageCount() const { return m_nPageCount; }
    // The page a person's portrait is on (-1: the ruler and the prime minister, always shown; -2: not
    // shown at all).
    int PageOf(const CPerson* person) const;
    // The portrait sprite of the person (null: none).
    CDDSprite* PortraitOf(const CPerson* person) const;
    // The shown person whose portrait is at the point (null: none).
    CPerson* PersonAt(const CPt2i& point) const;
    // The tokens still there, in their order.
    std::vector<CDDSprite*> Tokens() const;
    const std::set<int32_t>& GetRewarded() const { return m_Rewarded; }
    EDrop GetLastDrop() const { return m_eLastDrop; }
    CWorldModeServices* GetWorld() const { return m_pWorld; }

    // Turns to the page (wrapping both ways); the grid's persons of that page are shown, the others
    // hidden, and the vertical line shows when the page holds more than three persons.
    void ShowPage(int page);
    // A token dropped on the person: the reward, or the refusal with its notice.
    EDrop RewardWithToken(CDDSprite* token, CPerson* person);
    // The person's card over the page (from the registry, without the world map); false when none opened.
    bool OpenCard(CPerson* person);

private:
    void Build();
    CDDSprite* AddPortrait(CPerson* person, int place, const CPt2i& at, bool shown);
    void AddLine(CDDSprite* portrait, int place, int setId);
    void AddTokens();
    void Refuse(const char* key);
    void RefreshIcons(CPerson* person, int place);
    int GridCountOnPage(int page) const;
    void OnPress(const CPt2i& point);
    void OnMove(const CPt2i& point);
    void OnRelease(const CPt2i& point);

    CWorldModeServices* m_pWorld = nullptr; // not owned
    CCampaignData* m_pCampaign = nullptr;   // not owned
    std::vector<CPerson*> m_Places;         // GetPersons() in order (not owned)
    std::vector<int> m_Page;                // per place: its grid page, or -1 (ruler, prime minister)
    int m_nGridCount = 0;
    int m_nPageCount = 1;
    int m_nPage = 0;
    std::set<int32_t> m_Rewarded; // ids of the persons rewarded in this opening
    CUiDragController m_Drag;
    CDDSprite* m_pDragged = nullptr; // the token being dragged
    CPt2i m_ptTokenStart;            // and where it was picked up
    EDrop m_eLastDrop = DROP_BACK;
};

// The registry's maker of the civil rewards page (shell/ScreenRegistry.h).
std::unique_ptr<CDDDlgPopularityReward> PALACE_MakePopularityReward(CWorldModeServices& world,
                                                                   const SPopularityRewardRequest& request);
