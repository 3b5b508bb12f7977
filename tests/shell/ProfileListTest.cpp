// The profile list: adding, the ten-profile limit, the file and its damaged forms, the current profile
// and the safe save.
#include "shell/GameProfileList.h"

#include "base/MyFile.h"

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
// The path is relative, so a test has to call Enter on its temporary folder before Save, Load or
// ReadCurrentProfile; the folder then stands in for the game's own directory.
const char* const LIST_PATH = "data/cmn/game_profile_list.gpl";

// The checks here are EXPECT because ASSERT returns without a value, which a function returning
// bytes does not allow.
Bytes WriteBytes(const CGameProfileList& list)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryWrite());
    EXPECT_TRUE(list.Write(file));
    return file.TakeBytes();
}

// Hands back the result of Read instead of checking it, so that the damaged cases can expect
// false.
bool ReadBytes(CGameProfileList& list, const Bytes& bytes)
{
    CMyFile file;
    EXPECT_TRUE(file.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return list.Read(file);
}

// "id:name" per profile, then "current:id".
std::vector<std::string> Describe(const CGameProfileList& list)
{
    // Keeps the list's own order, so a comparison also covers the position of each profile: two
    // profiles with the second current give "1:a", "2:b", "current:2".
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(std::to_string(list.GetProfile(i)->m_nProfileId) + ":" +
                      list.GetProfile(i)->m_Name.GetString());
    out.push_back("current:" + std::to_string(list.GetCurrentProfile()));
    return out;
}
} // namespace

TEST(GameProfileList, AddNumbersProfilesAndRefusesTheEleventh)
{
    CGameProfileList list;
    EXPECT_EQ(list.GetCurrentProfile(), -1);
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(list.Add(CMyString(("player" + std::to_string(i)).c_str())));
    EXPECT_FALSE(list.Add(CMyString("eleventh")));
    ASSERT_EQ(list.GetCount(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.GetProfile(i)->m_nProfileId, i + 1);
    EXPECT_EQ(list.FindProfile(10)->m_Name, "player10");
    // FindProfile takes an id and GetProfile a zero-based index. With ten profiles 10 is therefore
    // a valid id but one past the last index, and both functions answer null when nothing matches.
    EXPECT_EQ(list.FindProfile(11), nullptr);
    EXPECT_EQ(list.GetProfile(10), nullptr);
    EXPECT_EQ(list.GetProfile(-1), nullptr);
}

// After a list read from a file with a gap in its ids, a new profile never takes an id already used.
TEST(GameProfileList, AddNeverDuplicatesAnId)
{
    CGameProfileList list;
    // The fields are version 1, count 2, current id 3, then an id and a name per profile. Current
    // id 3 belongs to no profile in the file, yet Read keeps it; the profile added next gets id 3
    // and so becomes the current one.
    ASSERT_TRUE(ReadBytes(list, ByteBuilder().I32(1).I32(2).I32(3).I32(1).Str("a").I32(2).Str("b").Get()));
    ASSERT_TRUE(list.Add(CMyString("c")));
    EXPECT_EQ(Describe(list), (std::vector<std::string>{"1:a", "2:b", "3:c", "current:3"}));

    CGameProfileList gap;
    // Ids 2 and 3 are taken, so numbering by count plus one would give 3 a second time. Add takes
    // the free id 1 instead and still appends the profile at the end.
    ASSERT_TRUE(ReadBytes(gap, ByteBuilder().I32(1).I32(2).I32(-1).I32(2).Str("a").I32(3).Str("b").Get()));
    ASSERT_TRUE(gap.Add(CMyString("c")));
    EXPECT_EQ(Describe(gap), (std::vector<std::string>{"2:a", "3:b", "1:c", "current:-1"}));
}

TEST(GameProfileList, WritesTheDocumentedFileAndReadsItBack)
{
    CGameProfileList list;
    ASSERT_TRUE(list.Add(CMyString("default")));
    ASSERT_TRUE(list.Add(CMyString("Zo\xeb")));
    list.SetCurrentProfile(2);
    // Version 1, two profiles, current id 2, then the records. The byte 0xEB in the second name
    // has to reach the file unchanged, as a single byte.
    const Bytes expected =
        ByteBuilder().I32(1).I32(2).I32(2).I32(1).Str("default").I32(2).Str("Zo\xeb").Get();
    EXPECT_EQ(WriteBytes(list), expected);

    CGameProfileList read;
    ASSERT_TRUE(ReadBytes(read, expected));
    EXPECT_EQ(Describe(read), Describe(list));
}

TEST(GameProfileList, DamagedListsFailAndChangeNothing)
{
    const Bytes good = ByteBuilder().I32(1).I32(2).I32(1).I32(1).Str("x").I32(2).Str("y").Get();
    // The header in each case is version, count and current id. "count 11" is one above the limit
    // of ten, and "count beyond the file" promises three profiles but holds one. The 256-letter
    // name is refused here, whereas Add shortens a name that is too long.
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"version 2", ByteBuilder().I32(2).I32(0).I32(-1).Get()},
        {"count 11", ByteBuilder().I32(1).I32(11).I32(-1).Get()},
        {"count -1", ByteBuilder().I32(1).I32(-1).I32(-1).Get()},
        {"count beyond the file", ByteBuilder().I32(1).I32(3).I32(1).I32(1).Str("x").Get()},
        {"id 0", ByteBuilder().I32(1).I32(1).I32(-1).I32(0).Str("x").Get()},
        {"id 11", ByteBuilder().I32(1).I32(1).I32(-1).I32(11).Str("x").Get()},
        {"id twice", ByteBuilder().I32(1).I32(2).I32(1).I32(1).Str("x").I32(1).Str("y").Get()},
        {"name too long", ByteBuilder().I32(1).I32(1).I32(1).I32(1).Str(std::string(256, 'n')).Get()},
    };
    for (const auto& cut : rt::Truncations(good))
        cases.push_back(cut);

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        CGameProfileList list;
        // The list already holds a profile and a current id, so a Read that cleared or partly
        // filled it before finding the damage would show up in Describe.
        ASSERT_TRUE(list.Add(CMyString("kept")));
        list.SetCurrentProfile(1);
        EXPECT_FALSE(ReadBytes(list, bytes));
        EXPECT_EQ(Describe(list), (std::vector<std::string>{"1:kept", "current:1"}));
    }
}

// A current id outside 1..10 means no profile, whether it is read, set or stored in the file.
TEST(GameProfileList, CurrentProfileOutsideOneToTenIsNoProfile)
{
    struct Case
    {
        const char* name;
        Bytes bytes; // null-size: no file
        int expected;
    };
    // Several cases end right after the header although their count is 1, because
    // ReadCurrentProfile does not need the profile records. "current 3" has a count of 0 and still
    // gives 3: the id is checked against its range, not against the profiles present. "ends early"
    // stops before the current id.
    const Case cases[] = {
        {"no file", {}, -1},
        {"current 3", ByteBuilder().I32(1).I32(0).I32(3).Get(), 3},
        {"current 10", ByteBuilder().I32(1).I32(0).I32(10).Get(), 10},
        {"none", ByteBuilder().I32(1).I32(1).I32(-1).I32(1).Str("default").Get(), -1},
        {"current 0", ByteBuilder().I32(1).I32(1).I32(0).Get(), -1},
        {"current 11", ByteBuilder().I32(1).I32(1).I32(11).Get(), -1},
        {"current -7", ByteBuilder().I32(1).I32(1).I32(-7).Get(), -1},
        {"version 2", ByteBuilder().I32(2).I32(1).I32(1).Get(), -1},
        {"ends early", ByteBuilder().I32(1).I32(1).Get(), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        if (!c.bytes.empty())
            folder.MakeFile(LIST_PATH, c.bytes);
        folder.Enter();
        CGameProfileList list;
        EXPECT_EQ(list.ReadCurrentProfile(), c.expected);
        // The call also stores the id it returns, so the getter has to agree with it.
        EXPECT_EQ(list.GetCurrentProfile(), c.expected);
    }

    CGameProfileList list;
    for (int id : {0, 11, -1, -100})
    {
        list.SetCurrentProfile(id);
        EXPECT_EQ(list.GetCurrentProfile(), -1);
    }
    CGameProfileList read;
    // A current id of 12 does not make the file damaged: Read succeeds and stores -1. A profile
    // whose own id is out of range makes it fail.
    ASSERT_TRUE(ReadBytes(read, ByteBuilder().I32(1).I32(1).I32(12).I32(1).Str("default").Get()));
    EXPECT_EQ(read.GetCurrentProfile(), -1);
}

TEST(GameProfileList, DefaultListIsSavedAndLoaded)
{
    TempFolder folder;
    folder.Enter();
    CGameProfileList list;
    // This profile has to be gone afterwards: MakeDefault replaces the content, and the saved file
    // holds "default" alone.
    ASSERT_TRUE(list.Add(CMyString("someone")));
    list.MakeDefault();
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadAll(folder / LIST_PATH), ByteBuilder().I32(1).I32(1).I32(1).I32(1).Str("default").Get());
    // The folder may hold nothing but the list, so a save that leaves a working file behind fails
    // here.
    EXPECT_EQ(folder.List("data/cmn"), (std::vector<std::string>{"game_profile_list.gpl"}));

    CGameProfileList loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(Describe(loaded), (std::vector<std::string>{"1:default", "current:1"}));
    CGameProfileList current;
    EXPECT_EQ(current.ReadCurrentProfile(), 1);
}

TEST(GameProfileList, FailedSaveKeepsTheOldFile)
{
    TempFolder folder;
    // Four numbers and "old" with its zero make 20 bytes, written before the limit is in force.
    const Bytes old = ByteBuilder().I32(1).I32(1).I32(1).I32(1).Str("old").Get();
    folder.MakeFile(LIST_PATH, old);
    folder.Enter();

    CGameProfileList list;
    // Each record takes 4 bytes of id and 27 of name with its zero. Ten of them and the 12-byte
    // header make 322 bytes, well over the limit of 64, so the save cannot finish.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(list.Add(CMyString("a rather long profile name")));
    bool limited = false;
    bool ok = true;
    {
        // The limit applies to the whole process, so it lasts only for this block. The results are
        // kept in variables and checked after the old limit is back.
        SmallFileSizeLimit limit(64);
        limited = limit.IsActive();
        ok = list.Save();
    }
    if (!limited)
        GTEST_SKIP() << "cannot limit the file size";

    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(folder / LIST_PATH), old);
    EXPECT_EQ(folder.List("data/cmn"), (std::vector<std::string>{"game_profile_list.gpl"}));
}

TEST(GameProfileList, OverlongNameIsCutSoThatTheListReadsBack)
{
    CGameProfileList list;
    // If Add kept all 300 letters, the list would write a file that its own Read refuses.
    ASSERT_TRUE(list.Add(CMyString(std::string(300, 'n').c_str())));
    CGameProfileList read;
    ASSERT_TRUE(ReadBytes(read, WriteBytes(list)));
    EXPECT_EQ(read.GetProfile(0)->m_Name.GetStdString(), std::string(CGameProfile::MAX_NAME_LENGTH, 'n'));
}

TEST(GameProfileList, DeleteAllCanLeaveTheProfilesToTheirOwner)
{
    CGameProfileList list;
    ASSERT_TRUE(list.Add(CMyString("a")));
    // The pointer is taken before the list is emptied, since the list gives no way to reach the
    // profile afterwards.
    CGameProfile* kept = list.GetProfile(0);
    list.DeleteAll(false);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(kept->m_Name, "a"); // still alive: it is the caller's now
    delete kept;
    ASSERT_TRUE(list.Add(CMyString("b")));
    // Numbering follows the profiles now in the list, so an emptied list starts again at 1.
    EXPECT_EQ(list.GetProfile(0)->m_nProfileId, 1);
}
