// The file-id table: every id against the reviewed listing, the caller-side id formulas, the lifetime of
// returned names and opening files by id.
#include "shell/filedefs.h"

#include "base/MyFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

// Checks FILE_GetFileName against a listing with one line per id, against names written out by
// hand, and against the arithmetic by which callers turn a profile, slot or clan into an id.
// Another test holds returned pointers across later lookups. The last tests go through
// FILE_OpenById inside a temporary folder, because the names are relative paths. An id without a
// name gives an empty string and cannot be opened.
const char* const kListingPath = VELLGARD_FIXTURES "/file_ids.txt";

// The listing is written by the tool vellgard-fileids (tools/fileids); the fixture is its output after
// review.
TEST(FileIds, EveryIdMatchesTheReviewedListing)
{
    std::ifstream in(kListingPath, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << kListingPath;
    std::string line;
    int nExpectedId = FILE_ID_FIRST;
    while (std::getline(in, line))
    {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << "bad line " << line;
        // Ids must run on without a gap. A missing, repeated or misplaced line ends the test here,
        // as the comparisons after it would all be shifted.
        ASSERT_EQ(std::stoi(line.substr(0, tab)), nExpectedId);
        EXPECT_EQ(FILE_GetFileName(nExpectedId), line.substr(tab + 1)) << "file id " << nExpectedId;
        ++nExpectedId;
    }
    // Catches a listing that stops early: the counter stands one past the last line read, so it
    // reaches FILE_ID_LAST + 1 only when the final id was listed.
    EXPECT_EQ(nExpectedId, FILE_ID_LAST + 1);
}

// Names the game's documentation spells out, independent of the listing.
TEST(FileIds, DocumentedExamples)
{
    struct
    {
        int nId;
        const char* pszName;
    } const aCases[] = {
        {0, "data\\avi\\Ending Victory.avi"},
        {84, "data\\cmn\\profile11\\customized_army_formation_clan1.frm"},
        {128, "images\\cmn\\dlgoptions_ bkgnd.bmp"},
        {2893, "images\\wrld\\wrld_anim_ArmyDot.bmp"},
        {2878, "images\\wrld\\wrld_anim_ArmyDotgreen_cyan.bmp"},
        {3484, "images\\wrld\\dlgCityMain_btn_ArmyFlag09.bmp"},
        {3485, "images\\wrld\\dlgCityMain_btn_ArmyFlag10.bmp"},
        {3677, "images\\wrld\\dlgCityMain_btn_NavyFlag101.bmp"},
        {FILEID_SAVED_CAMPAIGN_FIRST, "data\\cmn\\profile1\\wrld_data_slot1_saved_game.ste"},
        {3881, "data\\cmn\\profile11\\wrld_data_slot1_saved_game.ste"},
        {FILEID_SLOT_INFO_FIRST, "data\\cmn\\profile1\\save_game_slot1_info.slt"},
        {4950, "images\\bttl\\terrain\\bttl_icon_FlagCarthage1.bmp"},
        {5025, "images\\bttl\\terrain\\bttl_icon_FlagCarthage1.bmp"},
        {5081, "images\\bttl\\terrain\\bttl_icon_TreeDead4Shadow.bmp"},
        {6208, "images\\bttl\\terrain\\bttl_icon_PlantReeds5ShadowAlpha.bmp"},
        {FILEID_UNIT_SET_ROME_HEAVY_INFANTRY, "images\\bttl\\unit sets\\rome\\bttl_anim_RomeHeavyInfantryGeneric.bmp"},
        {7422, "images\\bttl\\unit sets\\rome\\bttl_anim_RomeCatapultred.bmp"},
        {7440, "images\\bttl\\unit sets\\rome\\bttl_anim_RomeCatapult.bmp"},
        {9119, "images\\bttl\\unit sets\\Gaul\\bttl_anim_GaulMarshallGeneric.bmp"},
        {FILEID_FONT_LOOKUP_FIRST, "data\\cmn\\fonts\\cmn_data_EnglishFontDefault.luf"},
        {9487, "images\\cmn\\fonts\\cmn_anim_EnglishFontCmpgnEnd.bmp"},
        {9560, "imgaes\\cmn\\cmn_anim_exclamation_45.bmp"},
        {FILEID_INTRO_MUSIC, "Sound\\intro\\music\\track1.wav"},
        {9570, "images\\bttl\\bttl_loading_bkgrnd.bmp"},
        // Reserved and undefined ids, and shadows of unnamed terrain icons, name nothing.
        {3939, ""},
        {7441, ""},
        {9120, ""},
        {5026, ""},
        {7041, ""},
        {9121, ""},
        {5027, ""},
        {7028, ""},
        {217, ""},
        {-1, ""},
        {9571, ""},
        {INT_MIN, ""},
        {INT_MAX, ""},
    };
    // Compared by content, letter case and backslashes included. Ids 4950 and 5025 show that two
    // ids may share one name.
    for (const auto& c : aCases)
        EXPECT_STREQ(FILE_GetFileName(c.nId), c.pszName) << "file id " << c.nId;
}

// Callers reach a profile p (from 1) and slot s (0 to 4) by formula.
TEST(FileIds, SavedGameAndFormationFormulas)
{
    for (int p = 1; p <= 10; ++p)
    {
        const std::string profile = "data\\cmn\\profile" + std::to_string(p) + "\\";
        for (int s = 0; s <= 4; ++s)
        {
            const std::string slot = std::to_string(s + 1);
            EXPECT_EQ(FILE_GetFileName(FILEID_SAVED_CAMPAIGN_FIRST + 5 * (p - 1) + s),
                      profile + "wrld_data_slot" + slot + "_saved_game.ste");
            EXPECT_EQ(FILE_GetFileName(FILEID_SLOT_INFO_FIRST + 5 * (p - 1) + s), profile + "save_game_slot" + slot + "_info.slt");
            // Here p enters without subtracting 1: profile 1 starts at 3780, and profile 10 with s
            // = 4 ends at 3829.
            EXPECT_EQ(FILE_GetFileName(3775 + 5 * p + s),
                      profile + "wrld_data_slot" + slot + "_saved_game.gs");
        }
        // Eight clans per profile: profile 10, clan 8 is 4 + 72 + 7 = 83, directly before id 84,
        // which the examples above give as clan 1 of profile 11.
        for (int c = 1; c <= 8; ++c)
            EXPECT_EQ(FILE_GetFileName(4 + 8 * (p - 1) + (c - 1)),
                      profile + "customized_army_formation_clan" + std::to_string(c) + ".frm");
    }
}

// A name handed out earlier is never overwritten by a later lookup, built or fixed.
TEST(FileIds, ReturnedNamesStayValid)
{
    const char* pszShadow = FILE_GetFileName(5081);
    const char* pszPortrait = FILE_GetFileName(700);
    const char* pszUnitSet = FILE_GetFileName(FILEID_UNIT_SET_ROME_HEAVY_INFANTRY);
    // The results are dropped: these lookups only give the function a chance to reuse the storage
    // behind the three pointers held above.
    FILE_GetFileName(6082);
    FILE_GetFileName(701);
    FILE_GetFileName(217);
    EXPECT_STREQ(pszShadow, "images\\bttl\\terrain\\bttl_icon_TreeDead4Shadow.bmp");
    EXPECT_STREQ(pszPortrait, "images\\cmn\\portraits\\cmn_icon_Portrait375.bmp");
    EXPECT_STREQ(pszUnitSet, "images\\bttl\\unit sets\\rome\\bttl_anim_RomeHeavyInfantryGeneric.bmp");
    // EXPECT_EQ on two const char* compares addresses, so asking again must return the very same
    // pointer, not an equal copy.
    EXPECT_EQ(FILE_GetFileName(5081), pszShadow);
}

// Gives each test its own folder with data/cmn in it and enters it, so that the relative names
// resolve there. TearDown leaves it before m_folder is destroyed.
class FileIdsOpen : public testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir / "data" / "cmn");
        m_folder.Enter();
    }
    void TearDown() override { m_folder.Leave(); }

    rt::TempFolder m_folder;
    // Initialised from m_folder, so it has to stay declared after it: members are built in
    // declaration order.
    const std::filesystem::path m_dir = m_folder.Path();
};

TEST_F(FileIdsOpen, ReadsAndWritesTheFileOfAnId)
{
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // opened by id.
        std::ofstream out(m_dir / "data" / "cmn" / "cmn_data_InputParams.ini", std::ios::binary);
        out << "abc";
    }
    CMyFile file;
    ASSERT_TRUE(FILE_OpenById(file, FILEID_INPUT_PARAMS, "rb"));
    char szText[3] = {};
    EXPECT_TRUE(file.Read(szText, 3));
    EXPECT_EQ(std::string(szText, 3), "abc");
    file.Close();

    // A write creates the folders on the way with the documented spelling.
    ASSERT_TRUE(FILE_OpenById(file, FILEID_SLOT_INFO_FIRST, "wb"));
    EXPECT_TRUE(file.Write(int32_t{7}));
    EXPECT_TRUE(file.Close());
    // SetUp made only data/cmn, so profile1 can only come from the write, with the backslashes of
    // the name taken as folder steps.
    EXPECT_TRUE(std::filesystem::exists(m_dir / "data" / "cmn" / "profile1" / "save_game_slot1_info.slt"));
}

TEST_F(FileIdsOpen, FailsForMissingFilesAndIdsWithoutName)
{
    // One object goes through all the failed opens, so the last check shows that none of them left
    // it open.
    CMyFile file;
    EXPECT_FALSE(FILE_OpenById(file, 9560, "rb")); // named, but not there
    EXPECT_FALSE(FILE_OpenById(file, 3940, "rb")); // reserved
    EXPECT_FALSE(FILE_OpenById(file, 217, "rb"));  // undefined
    EXPECT_FALSE(FILE_OpenById(file, 217, "wb"));  // nothing is created for an id without a name
    EXPECT_FALSE(FILE_OpenById(file, -5, "rb"));
    EXPECT_FALSE(file.IsOpen());
}

} // namespace
