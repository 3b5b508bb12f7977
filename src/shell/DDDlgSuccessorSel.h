// CDDDlgSuccessorSel: the choice of the heir with whom a campaign goes on. A message with options (dialog
// type 13) whose options are the dead ruler's children, one per child in list order; beside each option
// row the child's small portrait, his age, whether he will be married and how many children he will
// have (the campaign-end mode decided both before opening the dialog). The result is the base's:
// m_bConfirmed and m_nChosenOption (1 = the first child). The dialog owns none of the persons it shows.
#pragma once

#include "base/UIntMap.h"
#include "shell/DDDlgMessageWithOptions.h"

#include <string>

class CCampaignData;
class CPersonList;
class CWideStringList;

class CDDDlgSuccessorSel : public CDDDlgMessageWithOptions
{
public:
    static constexpr CPt2i POSITION{300, 100};
    static constexpr CPt2i FIRST_OPTION{320, 200};
    static constexpr int ROW_SPACING = 35, OPTIONS_PER_COLUMN = 5;
    // Relative to the dialog: the i-th child's portrait at (70, 135 + 67 i); his lines start 37 px right
    // of the portrait and 30 px above its top, 20 px apart, the values 120 px right of their labels.
    static constexpr int PORTRAIT_X = 70, PORTRAIT_Y = 135, PORTRAIT_STEP = 67;
    static constexpr int LABEL_GAP = 37, LABEL_RISE = 30, LINE_STEP = 20, VALUE_OFFSET = 120;
    static constexpr int PORTRAIT_SPRITE_BASE = 50, PORTRAIT_SET_BASE = 50; // + child index
    static constexpr int LABEL_BLOCK_BASE = 100; // + 6 x child index + 0..5 (label, value per line)

    CDDDlgSuccessorSel(const CPersonList& children, CCampaignData* campaign, CWideStringList& options,
                       const char16_t* message, const char* backgroundImage, const CUIntMap& childrenToCreate,
                       const CUIntMap& married);
    ~CDDDlgSuccessorSel() override = default;

    CCampaignData* GetCampaign() const { return m_pCampaign; }

    // The texts of a child's three lines (age, married status, number of children), for the tests.
    static std::u16string MarriedText(const CUIntMap& married, int32_t personId);
    static int32_t ChildrenCount(const CUIntMap& childrenToCreate, int32_t personId);

private:
    void AddChildRows(const CPersonList& children, const CUIntMap& childrenToCreate, const CUIntMap& married);

    CCampaignData* m_pCampaign = nullptr; // not owned: used for the person's details
};
