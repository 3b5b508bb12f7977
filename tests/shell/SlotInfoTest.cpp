// The saved-slot description: its file, the round trip, damaged files, the slot file ids and the safe
// save.
#include "shell/SavedGameSlotInfo.h"

#include "base/MyFile.h"
#include "shell/filedefs.h"

#include "support/FileSizeLimit.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <vector>

using rt::Bytes;
using rt::ReadAll;
using rt::TempFolder;
using rt::ByteBuilder;
using rt::SmallFileSizeLimit;

namespace
{
// Builds the filled record that the other tests start from and compare with. No field holds the
// empty text or the -1 of a reset record, so a field that Read or Write skips shows up.
// SampleBytes() spells out the same values as a file, so a change here needs the same change
// there.
CSavedGameSlotInfo Sample()
{
    CSavedGameSlotInfo info;
    info.m_SlotName.Assign("Before the winter");
    info.m_SaveDate.Assign("03/07/24");
    info.m_SaveTime.Assign("21:05:09");
    info.m_FlagImage.Assign("images\\cmn\\nationflags\\cmn_btn_NationFlag007Mini.bmp");
    info.m_PortraitImage.Assign("images\\cmn\\portraits\\ruler12Mini.bmp");
    info.m_CampaignDate.Assign(u"260 BC, March");
    info.m_NationName.Assign(u"R\u00f6mer");
    // U+0100 has a zero low byte, so a text cut down to one byte per character would not survive
    // the round trip.
    info.m_RulerName.Assign(u"Marcus \u0100");
    info.m_nColorIndex = 4;
    info.m_nNationId = 7;
    info.m_nRulerId = 1234;
    return info;
}

// The expected file, put together by hand instead of by Write, so that an error made alike in
// Write and Read is still caught. The order of the calls is the file format: the version, five
// narrow texts, three wide texts, then the colour, nation and ruler numbers.
Bytes SampleBytes()
{
    return ByteBuilder()
        .I32(1)
        .Str("Before the winter")
        .Str("03/07/24")
        .Str("21:05:09")
        .Str("images\\cmn\\nationflags\\cmn_btn_NationFlag007Mini.bmp")
        .Str("images\\cmn\\portraits\\ruler12Mini.bmp")
        .Wide(u"260 BC, March")
        .Wide(u"R\u00f6mer")
        .Wide(u"Marcus \u0100")
        .I32(4)
        .I32(7)
        .I32(1234)
        .Get();
}

// Runs Read over the bytes through a memory file and passes its result on. The record comes from
// the caller, so a test can hand in a filled one and see what Read leaves of it.
bool ReadSlotBytes(CSavedGameSlotInfo& info, const Bytes& bytes)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return info.Read(file);
}

// A reset record has eight empty texts and -1, not 0, in all four numbers, the version included.
void ExpectReset(const CSavedGameSlotInfo& info)
{
    for (const CMyString* text :
         {&info.m_SlotName, &info.m_SaveDate, &info.m_SaveTime, &info.m_FlagImage, &info.m_PortraitImage})
        EXPECT_TRUE(text->IsEmpty());
    for (const CMyWideString* text : {&info.m_CampaignDate, &info.m_NationName, &info.m_RulerName})
        EXPECT_TRUE(text->IsEmpty());
    EXPECT_EQ(info.m_nColorIndex, -1);
    EXPECT_EQ(info.m_nNationId, -1);
    EXPECT_EQ(info.m_nRulerId, -1);
    EXPECT_EQ(info.m_nVersion, -1);
}

// Compares the texts with a fresh Sample(). The numbers stand as literals, and the version has to:
// Sample() does not assign it, so the 1 must come from reading.
void ExpectSample(const CSavedGameSlotInfo& info)
{
    const CSavedGameSlotInfo sample = Sample();
    EXPECT_EQ(info.m_SlotName, sample.m_SlotName);
    EXPECT_EQ(info.m_SaveDate, sample.m_SaveDate);
    EXPECT_EQ(info.m_SaveTime, sample.m_SaveTime);
    EXPECT_EQ(info.m_FlagImage, sample.m_FlagImage);
    EXPECT_EQ(info.m_PortraitImage, sample.m_PortraitImage);
    EXPECT_EQ(info.m_CampaignDate, sample.m_CampaignDate);
    EXPECT_EQ(info.m_NationName, sample.m_NationName);
    EXPECT_EQ(info.m_RulerName, sample.m_RulerName);
    EXPECT_EQ(info.m_nColorIndex, 4);
    EXPECT_EQ(info.m_nNationId, 7);
    EXPECT_EQ(info.m_nRulerId, 1234);
    EXPECT_EQ(info.m_nVersion, 1);
}
} // namespace

TEST(SavedGameSlotInfo, WritesTheDocumentedFileAndReadsItBack)
{
    CSavedGameSlotInfo info = Sample();
    CMyFile file;
    ASSERT_TRUE(file.OpenMemoryWrite());
    ASSERT_TRUE(info.Write(file));
    EXPECT_EQ(file.TakeBytes(), SampleBytes());
    // Write also leaves the version in the record, the same 1 that opens the file.
    EXPECT_EQ(info.m_nVersion, 1);

    CSavedGameSlotInfo read;
    // Reads the handmade bytes, not the ones just written, so reading is tested apart from
    // writing.
    ASSERT_TRUE(ReadSlotBytes(read, SampleBytes()));
    ExpectSample(read);

    // A reset record writes empty texts and -1.
    CSavedGameSlotInfo empty;
    // Opening the same file object again must start from nothing, as bytes left from the first
    // record would break the comparison below.
    ASSERT_TRUE(file.OpenMemoryWrite());
    ASSERT_TRUE(empty.Write(file));
    EXPECT_EQ(file.TakeBytes(), ByteBuilder()
                                    .I32(1)
                                    .Str("")
                                    .Str("")
                                    .Str("")
                                    .Str("")
                                    .Str("")
                                    .Wide(u"")
                                    .Wide(u"")
                                    .Wide(u"")
                                    .I32(-1)
                                    .I32(-1)
                                    .I32(-1)
                                    .Get());
}

// Another version, a file that ends early or a text beyond the limit: false, and the record is reset.
TEST(SavedGameSlotInfo, DamagedFilesFailAndLeaveTheRecordReset)
{
    const Bytes good = SampleBytes();
    std::vector<std::pair<std::string, Bytes>> cases;
    // The two neighbours of the valid version 1, and the -1 of a reset record.
    for (int32_t version : {0, 2, -1})
    {
        Bytes bytes = good;
        // The version is stored low byte first: 2 becomes 02 00 00 00, and -1 becomes FF in all
        // four bytes.
        bytes[0] = static_cast<uint8_t>(version);
        bytes[1] = bytes[2] = bytes[3] = static_cast<uint8_t>(version < 0 ? 0xFF : 0);
        cases.push_back({"version " + std::to_string(version), bytes});
    }
    for (const auto& cut : rt::Truncations(good))
        cases.push_back(cut);
    // One character above the limit is the shortest name that must be refused.
    cases.push_back(
        {"name too long",
         ByteBuilder().I32(1).Str(std::string(CSavedGameSlotInfo::MAX_TEXT_LENGTH + 1, 'a')).Get()});

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        // Starts from a filled record, because with an empty one a Read that fails without
        // clearing anything would pass unnoticed.
        CSavedGameSlotInfo info = Sample();
        EXPECT_FALSE(ReadSlotBytes(info, bytes));
        ExpectReset(info);
    }
}

TEST(SavedGameSlotInfo, SlotFileIdsExistOnlyForProfilesOneToTen)
{
    struct Case
    {
        int profile;
        int slot;
        int infoId;
        int campaignId;
    };
    // Five slots per profile give the offset (profile - 1) * 5 + slot: profile 2 slot 0 is 5,
    // profile 10 slot 4 is 49. Both inputs need their own range check, since profile 1 slot 5
    // would otherwise also come out as 5 and reach a file of profile 2.
    const Case cases[] = {
        {1, 0, FILEID_SLOT_INFO_FIRST, FILEID_SAVED_CAMPAIGN_FIRST},
        {1, 4, FILEID_SLOT_INFO_FIRST + 4, FILEID_SAVED_CAMPAIGN_FIRST + 4},
        {2, 0, FILEID_SLOT_INFO_FIRST + 5, FILEID_SAVED_CAMPAIGN_FIRST + 5},
        {10, 4, FILEID_SLOT_INFO_FIRST + 49, FILEID_SAVED_CAMPAIGN_FIRST + 49},
        {-1, 0, -1, -1},
        {0, 4, -1, -1},
        {11, 0, -1, -1},
        {1, 5, -1, -1},
        {1, -1, -1, -1},
        {-1, 4, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.profile) + "/" + std::to_string(c.slot));
        EXPECT_EQ(CSavedGameSlotInfo::GetSlotInfoFileId(c.profile, c.slot), c.infoId);
        EXPECT_EQ(CSavedGameSlotInfo::GetSavedCampaignFileId(c.profile, c.slot), c.campaignId);
    }
    // Every id names the files of its own profile and slot (slot s is the file's slot%d s + 1).
    for (int p = 1; p <= 10; ++p)
    {
        for (int s = 0; s < CSavedGameSlotInfo::NUM_SLOTS; ++s)
        {
            const std::string folder = "data\\cmn\\profile" + std::to_string(p) + "\\";
            const std::string n = std::to_string(s + 1);
            // For example profile 2 and slot 3 give data\cmn\profile2\save_game_slot4_info.slt,
            // the file that the next test saves.
            EXPECT_EQ(FILE_GetFileName(CSavedGameSlotInfo::GetSlotInfoFileId(p, s)),
                      folder + "save_game_slot" + n + "_info.slt");
            EXPECT_EQ(FILE_GetFileName(CSavedGameSlotInfo::GetSavedCampaignFileId(p, s)),
                      folder + "wrld_data_slot" + n + "_saved_game.ste");
        }
    }
}

TEST(SavedGameSlotInfo, SaveAndLoadByFileId)
{
    TempFolder folder;
    // The file names are relative, so the test must enter the temporary folder before it saves or
    // loads.
    folder.Enter();
    const int id = CSavedGameSlotInfo::GetSlotInfoFileId(2, 3);
    CSavedGameSlotInfo info = Sample();
    ASSERT_TRUE(info.SaveById(id));
    EXPECT_EQ(ReadAll(folder / "data/cmn/profile2/save_game_slot4_info.slt"), SampleBytes());
    // Exactly one file in the folder: the save leaves no helper file behind.
    EXPECT_EQ(folder.List("data/cmn/profile2"), (std::vector<std::string>{"save_game_slot4_info.slt"}));

    CSavedGameSlotInfo loaded;
    ASSERT_TRUE(loaded.LoadById(id));
    ExpectSample(loaded);

    // Slot 4 was not saved, so there is no file to open. Unlike a damaged file, which resets the
    // record, this failure must leave it as it was.
    CSavedGameSlotInfo missing = Sample();
    EXPECT_FALSE(missing.LoadById(CSavedGameSlotInfo::GetSlotInfoFileId(2, 4)));
    EXPECT_EQ(missing.m_nNationId, 7); // nothing opened: unchanged
    // -1 is what GetSlotInfoFileId returns for a bad profile or slot, so such an id must end in a
    // failed save.
    EXPECT_FALSE(missing.SaveById(-1));
}

TEST(SavedGameSlotInfo, FailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    const Bytes old = SampleBytes();
    folder.MakeFile("data/cmn/profile1/save_game_slot1_info.slt", old);
    folder.Enter();

    CSavedGameSlotInfo info = Sample();
    // The name alone is longer than the 32 bytes allowed below, so the new file cannot be written
    // in full.
    info.m_SlotName.Assign(std::string(200, 'x').c_str());
    bool limited = false;
    bool ok = true;
    {
        // The limit lasts only for this block. The results are kept in variables and checked after
        // it, when files can be written normally again.
        SmallFileSizeLimit limit(32);
        limited = limit.IsActive();
        ok = info.Save("data\\cmn\\profile1\\save_game_slot1_info.slt");
    }
    // Without a working limit the save would simply succeed and say nothing about a failed one.
    if (!limited)
        GTEST_SKIP() << "cannot limit the file size";

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(folder / "data/cmn/profile1/save_game_slot1_info.slt"), old);
    // Neither a cut-off file under the real name nor a partly written second file may remain.
    EXPECT_EQ(folder.List("data/cmn/profile1"), (std::vector<std::string>{"save_game_slot1_info.slt"}));
}

// The rows show the stored MM/DD/YY date as year-month-day; anything else as stored.
TEST(SavedGameSlotInfo, RowsShowTheSaveDateYearFirst)
{
    // Two-digit years count from 2000, so 00 gives 2000. A month of 13, single digits, letters and
    // a four-digit year each make the text come back unchanged.
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {{"12/14/26", "2026-12-14"}, {"03/07/24", "2024-03-07"}, {"01/31/00", "2000-01-31"},
                 {"13/01/24", "13/01/24"},   {"3/7/24", "3/7/24"},       {"", ""},
                 {"ab/cd/ef", "ab/cd/ef"},   {"03/07/2024", "03/07/2024"}};
    for (const auto& c : cases)
        EXPECT_EQ(CSavedGameSlotInfo::FormatSaveDateForDisplay(c.stored), c.shown) << c.stored;
    // A null pointer is accepted and gives the empty text.
    EXPECT_EQ(CSavedGameSlotInfo::FormatSaveDateForDisplay(nullptr), "");
}
