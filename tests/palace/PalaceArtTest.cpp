// The palace's sample pictures: every entry of the art list loads with its cell size and cells; each
// civilisation has its hall (Mongolia's a bitmap), six labelled tabs and its table; the map panel holds
// the sample world in the map rectangle and the layers' picture is black and of that rectangle's size.
#include "support/InSampleTree.h"

#include "sampledata/PalaceArt.h"
#include "sampledata/PalaceArtManifest.h"
#include "sampledata/SampleWorldMap.h"

#include "base/MyImage.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
using PalaceArt = testdata::InSampleTree;

TEST_F(PalaceArt, EveryListedPictureLoadsWithItsCells)
{
    CDDDialog dialog(CPt2i(0, 0), 0, false);
    int id = 0;
    for (const SPalaceArtEntry& art : PALACE_ART_MANIFEST)
    {
        const CDDImageSet* set = dialog.NewImageSet(art.pszPath, ++id, art.nRows, art.nColumns, true);
        ASSERT_NE(set, nullptr) << art.pszPath;
        EXPECT_EQ(set->GetCellWidth(), art.nCellWidth) << art.pszPath;
        EXPECT_EQ(set->GetCellHeight(), art.nCellHeight) << art.pszPath;
    }
}

TEST_F(PalaceArt, EachCivilisationHasItsHallTabsTableAndMarker)
{
    EXPECT_EQ(PALACE_BackgroundPath(7), "images\\wrld\\wrld_dlg_bkgnd_PalaceMain_Mongolia.bmp");
    EXPECT_EQ(PALACE_BackgroundPath(1), "images\\wrld\\wrld_dlg_bkgnd_PalaceMain_Rome.jpg");
    EXPECT_EQ(PALACE_BackgroundPath(0), "");
    EXPECT_EQ(PALACE_BackgroundPath(9), "");
    CDDDialog dialog(CPt2i(0, 0), 0, false);
    int id = 0;
    char path[260];
    for (int civ = 1; civ <= 8; ++civ)
    {
        const char* name = PALACE_CIVILISATION_NAMES[civ];
        const CDDImageSet* hall = dialog.NewImageSet(PALACE_BackgroundPath(civ).c_str(), ++id, 1, 1, false);
        ASSERT_NE(hall, nullptr) << name;
        EXPECT_EQ(hall->GetCellWidth(), 1024) << name;
        EXPECT_EQ(hall->GetCellHeight(), 768) << name;
        for (const SPalaceTabArt& tab : PALACE_TAB_ART)
        {
            std::snprintf(path, sizeof path, tab.pszPattern, name);
            const CDDImageSet* set = dialog.NewImageSet(path, ++id, 1, 2, true);
            ASSERT_NE(set, nullptr) << path;
            EXPECT_EQ(set->GetCellWidth(), tab.nWidth) << path;
        }
        std::snprintf(path, sizeof path, "images\\wrld\\dlgpalace_icon_Table%s.bmp", name);
        ASSERT_NE(dialog.NewImageSet(path, ++id, 1, 1, true), nullptr) << path;
        std::snprintf(path, sizeof path, "images\\wrld\\dlgPalace_btn_CityView%sGeneric.bmp", name);
        const CDDImageSet* marker = dialog.NewImageSet(path, ++id, 2, 1, true);
        ASSERT_NE(marker, nullptr) << path;
        EXPECT_EQ(marker->GetCellWidth(), 16) << path;
    }
}

TEST_F(PalaceArt, TheMapPanelShowsTheWorldAndTheLayersPictureIsBlack)
{
    CMyImage mask;
    ASSERT_EQ(mask.LoadBmp(PALACE_MAP_MASK_PATH), S_OK);
    ASSERT_EQ(mask.GetWidth(), PALACE_MAP_WIDTH);
    ASSERT_EQ(mask.GetHeight(), PALACE_MAP_HEIGHT);
    for (int y = 0; y < PALACE_MAP_HEIGHT; y += 30)
        for (int x = 0; x < PALACE_MAP_WIDTH; x += 50)
            EXPECT_EQ(mask.GetPixelRGB(x, y), 0u);

    CMyImage panel;
    ASSERT_EQ(panel.LoadBmp(PALACE_PANEL_PATH), S_OK);
    ASSERT_EQ(panel.GetWidth(), PALACE_PANEL_WIDTH);
    // Inside the map rectangle each pixel shows its cell of the sample world: water blue, land not.
    const uint32_t water = 46u | (84u << 8) | (140u << 16);
    int nWater = 0, nLand = 0;
    for (int j = 0; j < PALACE_MAP_HEIGHT; j += 9)
        for (int i = 0; i < PALACE_MAP_WIDTH; i += 13)
        {
            const bool bWater = IsSampleWater(i * SAMPLE_WORLD_COLUMNS / PALACE_MAP_WIDTH,
                                              j * SAMPLE_WORLD_ROWS / PALACE_MAP_HEIGHT);
            const uint32_t c = panel.GetPixelRGB(PALACE_MAP_LEFT - PALACE_PANEL_X + i, PALACE_MAP_TOP + j);
            EXPECT_EQ(c == water, bWater) << i << ", " << j;
            (bWater ? nWater : nLand)++;
        }
    EXPECT_GT(nWater, 0);
    EXPECT_GT(nLand, 0);
}

// Nobody's portraits (a city without governor) show a figure in shadow, not an empty frame; the mini
// one is as wide as a small flag, since the information box's texts start right of it below the flag.
TEST_F(PalaceArt, NobodysPortraitsShowAFigureAndTheMiniOneIsAsWideAsASmallFlag)
{
    for (const char* path : {"images\\wrld\\dlgPalace_icon_noGovernorPortraitTiny.bmp",
                             "images\\wrld\\dlgPalace_icon_noGovernorPortraitMini.bmp"})
    {
        CMyImage picture;
        ASSERT_EQ(picture.LoadBmp(path), S_OK) << path;
        const int w = picture.GetWidth(), h = picture.GetHeight();
        const uint32_t inside = picture.GetPixelRGB(w / 8 + 1, h / 8 + 1);
        EXPECT_NE(picture.GetPixelRGB(w / 2, h * 2 / 5), inside) << path << ": the head";
        EXPECT_NE(picture.GetPixelRGB(w / 2, h - 2), inside) << path << ": the shoulders";
    }
    CDDDialog dialog(CPt2i(0, 0), 0, false);
    const CDDImageSet* mini = dialog.NewImageSet("images\\wrld\\dlgPalace_icon_noGovernorPortraitMini.bmp", 1, 1, 1, true);
    const CDDImageSet* flag = dialog.NewImageSet("images\\cmn\\nationflags\\cmn_btn_NationFlag000Mini.bmp", 2, 1, 2, true);
    ASSERT_TRUE(mini && flag);
    EXPECT_EQ(mini->GetCellWidth(), flag->GetCellWidth());
}
} // namespace
