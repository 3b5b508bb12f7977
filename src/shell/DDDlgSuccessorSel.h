// CDDDlgSuccessorSel: the choice of the heir with whom a campaign goes on. A message with options (dialog
// type 13) whose options are the dead ruler's children, one per child in list order; beside each option
// row the child's small portrait, his age, whether he will be married and how many children he will
// have (the campaign-end mode decided both before opening the dialog). Each portrait carries the
// royal child's icon and the child's mood; a right click on it opens his person card (from the shell's
// screen registry, without the world map). The result is the base's: m_bConfirmed and m_nChosenOption
// (1 = the first child). The dialog owns none of the persons it shows.
#pragma once

#include "base/UIntMap.h"
#include "shell/DDDlgMessageWithOptions.h"

#include <string>
#include <vector>

class CCampaignData;
class CDDSprite;
class CPerson;
class CPersonList;
class CWideStringList;

class CDDDlgSuccessorSel : public CDDDlgMessageWithOptions
{
public:
    static constexpr CPt2i POSITION{300, 100};
    // One row per child in the options part of the question's panel (414 px wide), which runs from
    // below the divider under the message (LIST_TOP) down to OK (LIST_BOTTOM): his portrait at
    // (215, 270 + 47 i) of the dialog and his three lines beside it, 15 px apart, the values 62 px right
    // of their labels; the option at (20, 282 + 47 i), beside the middle line (rows one step apart: the
    // row's 22 px and the spacing). Five rows fill the part, the fifth ending above OK.
    static constexpr int LIST_TOP = 266, LIST_BOTTOM = 510;
    static constexpr int OPTION_X = 20, PORTRAIT_X = 215, PORTRAIT_Y = 270, ROW_STEP = 47;
    static constexpr int FIRST_ROW_Y = PORTRAIT_Y + 12, PORTRAIT_STEP = ROW_STEP;
    static constexpr CPt2i FIRST_OPTION{POSITION.x + OPTION_X, POSITION.y + FIRST_ROW_Y};
    static constexpr int ROW_SPACING = ROW_STEP - 22, OPTIONS_PER_COLUMN = 5;
    static constexpr int LABEL_GAP = 8, LINE_STEP = 15, VALUE_OFFSET = 62;
    static constexpr int PORTRAIT_SPRITE_BASE = 50, PORTRAIT_SET_BASE = 50; // + child index
    static constexpr int LABEL_BLOCK_BASE = 100; // + 6 x child index + 0..5 (label, value per line)
    // The portraits' icons: the royal child's at (2, 2) and the mood at (0, 0) of the mini portrait.
    static constexpr const char* CHILD_ICON = "images\\cmn\\cmn_icon_miniChild.bmp";
    static constexpr const char* MOOD_ICON = "images\\cmn\\cmn_icon_miniPortraitStatus.bmp"; // 10 x 5
    static constexpr int CHILD_ICON_SET = 240, MOOD_ICON_SET = 241;
    static constexpr int CHILD_ICON_SPRITE_BASE = 250, MOOD_SPRITE_BASE = 270; // + child index
    static constexpr CPt2i CHILD_ICON_AT{2, 2}, MOOD_AT{0, 0};

    CDDDlgSuccessorSel(const CPersonList& children, CCampaignData* campaign, CWideStringList& options,
                       const char16_t* message, const char* backgroundImage, const CUIntMap& childrenToCreate,
                       const CUIntMap& married);
    ~CDDDlgSuccessorSel() override = default;

    CCampaignData* GetCampaign() const { return m_pCampaign; }

    // The texts of a child's three lines (age, married status, number of children), for the tests.
    static std::u16string MarriedText(const CUIntMap& married, int32_t personId);
    static int32_t ChildrenCount(const CUIntMap& childrenToCreate, int32_t personId);

    // The child whose portrait is at the point (null: none).
    CPerson* ChildAt(const CPt2i& point) const;
    // His person card over the dialog (from the registry, without the world map); false when none opened.
    bool OpenCard(CPerson* child);

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

private:
    void AddPortraitIcons(CDDSprite* portrait, CPerson* child, int index);
    void AddChildRows(const CPersonList& children, const CUIntMap& childrenToCreate, const CUIntMap& married);

    CCampaignData* m_pCampaign = nullptr; // not owned: used for the person's details
    std::vector<CPerson*> m_Children;     // not owned: the persons of the portraits, in row order
};
