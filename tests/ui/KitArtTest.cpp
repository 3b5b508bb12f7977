// The kit's sample pictures: every entry of the art list loads with its cell size and cells, and the
// pictures the kit's code names are in the list.
#include "support/InSampleTree.h"

#include "sampledata/DialogKitArt.h"

#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "ui/DlgAmountSel.h"
#include "ui/PersonPortrait.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using KitArt = testdata::InSampleTree;

TEST_F(KitArt, EveryPictureLoadsWithItsCells)
{
    CDDDialog dialog(CPt2i(0, 0), 0, false);
    int id = 0;
    for (const SDialogKitArt& art : DIALOG_KIT_ART)
    {
        const CDDImageSet* set = dialog.NewImageSet(art.pszPath, ++id, art.nRows, art.nColumns, true);
        ASSERT_NE(set, nullptr) << art.pszPath;
        EXPECT_EQ(set->GetCellWidth(), art.nCellWidth) << art.pszPath;
        EXPECT_EQ(set->GetCellHeight(), art.nCellHeight) << art.pszPath;
    }
}

TEST_F(KitArt, ThePicturesTheKitNamesAreListed)
{
    const auto listed = [](const std::string& path) {
        for (const SDialogKitArt& art : DIALOG_KIT_ART)
            if (path == art.pszPath)
                return true;
        return false;
    };
    EXPECT_TRUE(listed(CDDDlgAmountSel::BAR_IMAGE));
    EXPECT_TRUE(listed(CDDDlgAmountSel::KNOB_IMAGE));
    EXPECT_TRUE(listed(CDDDlgAmountSel::GOLD_BACKGROUND));
    for (int element = 3; element < 8; ++element)
        EXPECT_TRUE(listed(UI_PortraitSheetPath(EUiPortraitSize::Mini, element))) << element;
    EXPECT_TRUE(listed(UI_PortraitSheetPath(EUiPortraitSize::Tiny, 3)));
}
} // namespace
