// The options record: the four file versions, the round trip, damaged files, the slider conversions and
// the safe save.
#include "shell/OptionsInfo.h"

#include "base/MyFile.h"

#include "support/FileSizeLimit.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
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
// The part every version shares, with values unlike the defaults.
ByteBuilder Version1Body(int32_t version)
{
    // The bytes must follow the order in which Read takes them. The version fills offsets 0 to 3,
    // the seven flag bytes 4 to 10, the three ints start at 11, 15 and 19, the two sound flags are
    // at 23 and 24, and the volumes start at 25 and 29. The damaged-file test patches values by
    // these offsets, so a change here must be carried over there.
    ByteBuilder b;
    b.I32(version);
    b.U8s({0 /*spare*/, 1 /*16-bit*/, 0 /*bilinear*/, 0 /*fog*/, 0, 0 /*high detail*/, 0 /*compression*/});
    b.I32(77).I32(150).I32(45); // spare int, scroll delay (slider 7), game-speed delay (slider 7)
    b.U8s({0 /*music on*/, 0 /*effects on*/});
    b.I32(8200).I32(9000); // music, effects volume
    return b;
}

// Returns the result of Read itself, so callers can expect success or failure. The open is checked
// with EXPECT because gtest's ASSERT macros work only in functions returning void.
bool ReadBytes(COptionsInfo& options, const Bytes& bytes)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return options.Read(file);
}

// Takes the record by non-const reference, since Write leaves the written version in m_nVersion.
Bytes WriteBytes(COptionsInfo& options)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryWrite());
    EXPECT_TRUE(options.Write(file));
    return file.TakeBytes();
}

// Expects exactly the values of Version1Body, so the two must be changed together. The version and
// the six later flags are left out because they differ between the callers.
void ExpectVersion1Values(const COptionsInfo& o)
{
    EXPECT_FALSE(o.m_bSpareByte);
    EXPECT_TRUE(o.m_b16BitColor);
    EXPECT_FALSE(o.m_bBilinearFiltering);
    EXPECT_FALSE(o.m_bFog);
    EXPECT_FALSE(o.m_bHighDetailTextures);
    EXPECT_FALSE(o.m_bHighDetailTerrainTextures);
    EXPECT_FALSE(o.m_bTextureCompression);
    EXPECT_EQ(o.m_nSpareInt, 77);
    EXPECT_EQ(o.m_nScrollDelay, 150);
    EXPECT_EQ(o.m_nGameSpeedDelay, 45);
    EXPECT_FALSE(o.m_bMusicOn);
    EXPECT_FALSE(o.m_bEffectsOn);
    EXPECT_EQ(o.m_nMusicVolume, 8200);
    EXPECT_EQ(o.m_nEffectsVolume, 9000);
}

// Every field, for comparing two records.
std::vector<int64_t> Fields(const COptionsInfo& o)
{
    // The flags and ints are widened to one type so that a single EXPECT_EQ compares the whole
    // record. m_VersionText is not in the list and has to be compared separately. A field added to
    // the record goes unchecked until it is added here.
    return {o.m_bAskGeneralToFleet,
            o.m_bAskAdmiralToArmy,
            o.m_bSpareFlag,
            o.m_bWorldMapVisited,
            o.m_bCityVisited,
            o.m_bPalaceVisited,
            o.m_bSpareByte,
            o.m_b16BitColor,
            o.m_bBilinearFiltering,
            o.m_bFog,
            o.m_bHighDetailTextures,
            o.m_bHighDetailTerrainTextures,
            o.m_bTextureCompression,
            o.m_bMusicOn,
            o.m_bEffectsOn,
            o.m_nSpareInt,
            o.m_nScrollDelay,
            o.m_nGameSpeedDelay,
            o.m_nMusicVolume,
            o.m_nEffectsVolume,
            o.m_nVersion};
}

} // namespace

// Pins the file byte by byte, so that a reader and writer that change in the same wrong way cannot
// pass unnoticed, as they could in a round trip alone.
TEST(OptionsInfo, DefaultsWriteTheDocumentedVersion4File)
{
    COptionsInfo options;
    const Bytes expected = ByteBuilder()
                               .I32(4)
                               .U8s({1, 0, 1, 1, 1, 1, 1})
                               .I32(1024)
                               .I32(0)
                               .I32(0)
                               .U8s({1, 1})
                               .I32(10000)
                               .I32(10000)
                               .U8s({1, 1, 0, 0, 0, 0})
                               .Wide(u"0.0")
                               .Get();
    EXPECT_EQ(WriteBytes(options), expected);
    EXPECT_EQ(options.m_nVersion, 4);
}

// Versions 1 to 3 set what they hold; the fields they lack keep the values they had before the read.
TEST(OptionsInfo, OlderVersionsSetOnlyTheirFields)
{
    struct Case
    {
        int32_t version;
        // The bytes that follow the shared body: none for version 1, two ask-again flags for
        // version 2, and four more flags for version 3.
        std::vector<uint8_t> tail;
        std::vector<bool> flagsAfter; // the six one-time flags after reading
    };
    // Version 1 has no flag bytes, so its row shows a fresh record's flags: the first two true,
    // the rest false. The other rows store the opposite value in each flag they hold, which proves
    // that the bytes were taken.
    const Case cases[] = {
        {1, {}, {true, true, false, false, false, false}},
        {2, {0, 0}, {false, false, false, false, false, false}},
        {3, {0, 0, 1, 1, 1, 1}, {false, false, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        ByteBuilder b = Version1Body(c.version);
        b.Raw(c.tail);

        COptionsInfo options;
        // Differs from the default text "0.0", so a read that reset the text would be noticed too.
        options.m_VersionText.Assign(u"1.00");
        ASSERT_TRUE(ReadBytes(options, b.Get()));
        EXPECT_EQ(options.m_nVersion, c.version);
        ExpectVersion1Values(options);
        const std::vector<bool> flags = {options.m_bAskGeneralToFleet, options.m_bAskAdmiralToArmy,
                                         options.m_bSpareFlag,         options.m_bWorldMapVisited,
                                         options.m_bCityVisited,       options.m_bPalaceVisited};
        EXPECT_EQ(flags, c.flagsAfter);
        EXPECT_EQ(options.m_VersionText.GetStdString(), u"1.00"); // only version 4 holds the text
    }
}

// A version-2 file sets the two ask-again flags; flags already set stay set.
TEST(OptionsInfo, Version2KeepsTheFourLaterFlags)
{
    ByteBuilder b = Version1Body(2);
    // One flag of each value: the first must change from its default of true, while the second
    // must stay true.
    b.U8s({0, 1});
    COptionsInfo options;
    options.m_bCityVisited = true;
    ASSERT_TRUE(ReadBytes(options, b.Get()));
    EXPECT_FALSE(options.m_bAskGeneralToFleet);
    EXPECT_TRUE(options.m_bAskAdmiralToArmy);
    EXPECT_FALSE(options.m_bSpareFlag);
    EXPECT_FALSE(options.m_bWorldMapVisited);
    EXPECT_TRUE(options.m_bCityVisited);
    EXPECT_FALSE(options.m_bPalaceVisited);
}

TEST(OptionsInfo, Version4ReadsTheVersionText)
{
    ByteBuilder b = Version1Body(4);
    // The six flags come before the text. Its last character lies outside ASCII, so a text cut
    // down to 7 bits per character would fail.
    b.U8s({1, 0, 0, 1, 0, 1}).Wide(u"1.00\u00e9");
    COptionsInfo options;
    ASSERT_TRUE(ReadBytes(options, b.Get()));
    ExpectVersion1Values(options);
    EXPECT_EQ(options.m_VersionText.GetStdString(), u"1.00\u00e9");
    EXPECT_TRUE(options.m_bAskGeneralToFleet);
    EXPECT_FALSE(options.m_bAskAdmiralToArmy);
    EXPECT_TRUE(options.m_bWorldMapVisited);
    EXPECT_TRUE(options.m_bPalaceVisited);
    EXPECT_EQ(options.m_nVersion, 4);
}

TEST(OptionsInfo, WrittenRecordReadsBackEqual)
{
    COptionsInfo fresh;
    COptionsInfo changed;
    changed.m_bAskAdmiralToArmy = false;
    changed.m_bSpareFlag = true;
    changed.m_bPalaceVisited = true;
    changed.m_bSpareByte = false;
    changed.m_b16BitColor = true;
    changed.m_bFog = false;
    changed.m_bTextureCompression = false;
    changed.m_bEffectsOn = false;
    changed.m_nSpareInt = -3;
    // The setters store delays, not slider positions: 3 becomes (10 - 3) * 50 = 350 and 8 becomes
    // (10 - 8) * 15 = 30. Both lie within the ranges that Read accepts.
    changed.SetScrollSpeed(3);
    changed.SetGameSpeed(8);
    changed.m_nMusicVolume = 0;
    changed.m_nEffectsVolume = 8400;
    changed.m_VersionText.Assign(u"2.10");

    for (COptionsInfo* written : {&fresh, &changed})
    {
        const Bytes bytes = WriteBytes(*written);
        COptionsInfo read;
        read.m_bCityVisited = true; // must be overwritten
        ASSERT_TRUE(ReadBytes(read, bytes));
        // Fields includes m_nVersion, so this also needs the written record to hold 4 by now,
        // which Write sees to.
        EXPECT_EQ(Fields(read), Fields(*written));
        EXPECT_EQ(read.m_VersionText, written->m_VersionText);
        EXPECT_EQ(read.m_nVersion, 4);
    }
}

// Unknown versions, files that end early and values out of range fail; the record keeps every value
// and its version becomes -1.
TEST(OptionsInfo, DamagedFilesFailAndChangeNothing)
{
    std::vector<std::pair<std::string, Bytes>> cases;
    // 0 and 5 are the nearest numbers outside the known versions 1 to 4.
    for (int32_t version : {0, 5, -1, 0x7FFFFFFF})
        cases.push_back({"version " + std::to_string(version), Version1Body(version).Get()});
    // Nearly all values here differ from the defaults, so a read that stored some fields before
    // failing would show up in the comparison below.
    const Bytes good = ByteBuilder(Version1Body(4)).U8s({0, 0, 1, 1, 1, 1}).Wide(u"9.9").Get();
    for (const auto& cut : rt::Truncations(good))
        cases.push_back(cut);
    // Out-of-range values at their offsets: scroll delay 15, game-speed delay 19, volumes 25 and 29.
    const std::pair<size_t, int32_t> badValues[] = {{15, 501}, {15, -50}, {19, 151}, {25, 10001}, {29, -1}};
    // Each value lies just outside its range: 501 and 151 are one above the delays of slider 0,
    // -50 is what slider 11 would give without clamping, and the volumes must stay within 0 to
    // 10000.
    for (const auto& [offset, value] : badValues)
    {
        Bytes bad = good;
        // Stores the value lowest byte first, as the file does: 501 is 0x1F5 and becomes F5 01 00
        // 00. The cast to unsigned keeps the shift well defined for negative values, so -1 becomes
        // four FF bytes.
        for (int i = 0; i < 4; ++i)
            bad[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        cases.push_back({"value " + std::to_string(value) + " at " + std::to_string(offset), bad});
    }
    // A version text without its 0 unit.
    Bytes unterminated(good.begin(), good.end() - 2);
    cases.push_back({"unterminated text", unterminated});

    {
        COptionsInfo check;
        ASSERT_TRUE(ReadBytes(check, good)); // the base of the damaged cases is itself good
    }
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        COptionsInfo options;
        // Starts from a valid version, so the -1 expected below can only come from the failed
        // read.
        options.m_nVersion = 4;
        COptionsInfo before;
        before.m_nVersion = -1;
        EXPECT_FALSE(ReadBytes(options, bytes));
        EXPECT_EQ(Fields(options), Fields(before));
        EXPECT_EQ(options.m_VersionText.GetStdString(), u"0.0");
    }
}

TEST(OptionsInfo, SliderConversions)
{
    COptionsInfo options;
    // A fresh record has both delays at 0, which is the fastest setting, slider 10.
    EXPECT_EQ(options.GetScrollSpeed(), 10);
    EXPECT_EQ(options.GetGameSpeed(), 10);

    struct Case
    {
        int slider;
        int32_t scrollDelay;
        int32_t speedDelay;
        int readBack;
    };
    // A higher slider means a shorter delay: 50 per step for scrolling and 15 for the game speed.
    // Slider 7 gives 3 * 50 = 150 and 3 * 15 = 45, and both read back as 7. Slider 11 is stored
    // like 10, so it reads back as 10.
    const Case cases[] = {
        {10, 0, 0, 10}, {0, 500, 150, 0},  {1, 450, 135, 1}, {7, 150, 45, 7},
        {11, 0, 0, 10}, {-3, 500, 150, 0}, // out-of-range sliders are taken as the nearest end
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slider);
        options.SetScrollSpeed(c.slider);
        options.SetGameSpeed(c.slider);
        EXPECT_EQ(options.m_nScrollDelay, c.scrollDelay);
        EXPECT_EQ(options.m_nGameSpeedDelay, c.speedDelay);
        EXPECT_EQ(options.GetScrollSpeed(), c.readBack);
        EXPECT_EQ(options.GetGameSpeed(), c.readBack);
    }
}

TEST(OptionsInfo, SaveAndLoadThroughTheGamePath)
{
    TempFolder folder;
    folder.Enter();
    COptionsInfo options;
    options.m_bCityVisited = true;
    options.m_VersionText.Assign(u"1.00");
    ASSERT_TRUE(options.Save());
    // The whole listing is compared, so a temporary file left behind by the save would fail here.
    EXPECT_EQ(folder.List("data/cmn"), (std::vector<std::string>{"cmn_data_option_settings.opt"}));

    COptionsInfo loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.m_bCityVisited);
    EXPECT_EQ(loaded.m_VersionText.GetStdString(), u"1.00");

    COptionsInfo missing;
    EXPECT_FALSE(missing.Load("data\\cmn\\no_such.opt"));
    // A missing file leaves the record like a fresh one, version included.
    EXPECT_EQ(Fields(missing), Fields(COptionsInfo()));
}

TEST(OptionsInfo, FailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    // Five bytes are too few for a record, so Save could not have produced them.
    const Bytes old = {4, 0, 0, 0, 42};
    folder.MakeFile("data/cmn/cmn_data_option_settings.opt", old);
    folder.Enter();

    COptionsInfo options;
    // Starts as true so that only a Save that reports failure can satisfy the check below.
    bool saved = true;
    {
        // Room for the first 16 of 4 + 7 + 12 + 2 + 8 + 6 + 8 = 47 bytes, so the write breaks off
        // partway. The block keeps the limit to the save alone, and the checks run after it.
        SmallFileSizeLimit limit(16); // the record is 47 bytes
        if (!limit.IsActive())
            GTEST_SKIP() << "cannot limit the file size";
        saved = options.Save();
    }
    EXPECT_FALSE(saved);
    // Holds only if the save leaves the old file untouched until the new one is complete.
    EXPECT_EQ(ReadAll(folder / "data/cmn/cmn_data_option_settings.opt"), old);
    EXPECT_EQ(folder.List("data/cmn"), (std::vector<std::string>{"cmn_data_option_settings.opt"}));
}
