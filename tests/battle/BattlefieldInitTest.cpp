// The battlefield set up from a small description and database written into a temporary game folder.
#include "battle/Battlefield.h"

#include "TerrainKit.h"
#include "army/Army.h"
#include "base/MyFile.h"
#include "base/MyImage.h"
#include "support/RecordTest.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Gives each test a temporary game folder with a small object database and a battlefield that is
// not set up yet. A test writes a description with WriteField, then passes the bare name to Init,
// which finds the file under that folder.
class BattlefieldInitTest : public ::testing::Test
{
protected:
    BattlefieldInitTest()
    {
        auto db = terrainkit::SmallDB();
        m_Folder.MakeFile("data/bttl/bttl_data_TerrainObjDB.tom", rt::WriteToBytes(*db));
        // Entered last, with the database already in place; the relative paths in the tests start
        // from this folder.
        m_Folder.Enter();
    }

    // Writes the description as data\bttl3d\terrain\<name>.ted.
    void WriteField(const char* pszName, const CBattlefieldInfo& info, int32_t nVersion)
    {
        m_Folder.MakeFile(std::string("data/bttl3d/terrain/") + pszName + ".ted",
                          terrainkit::DescriptionBytes(info, nVersion));
    }

    // Declared ahead of the field, so it is destroyed after it and the folder outlives the
    // battlefield. The field is constructed before the constructor body writes the database, so
    // the database has to be read by Init.
    rt::TempFolder m_Folder;
    CBattlefield m_Field{BATTLEFIELD_SIZE, BATTLEFIELD_SIZE, BATTLEFIELD_CELL_SIZE};
};

TEST_F(BattlefieldInitTest, ObjectsFromThePlacementRecordsAreRegisteredOncePerCell)
{
    auto info = std::make_unique<CBattlefieldInfo>();
    // Step 2 of 8 is 2 x 360 / 8 = 90 degrees, which is checked below as the facing.
    info->m_TerrainObjRecords.Add(CTerrainObjRecord(1, 1, CPt2i(256, 300), COrientation(8, 2)));
    info->m_TerrainObjRecords.Add(CTerrainObjRecord(2, 3, CPt2i(1000, 1000), COrientation(8, 4)));
    info->m_TerrainObjRecords.Add(CTerrainObjRecord(3, 1000, CPt2i(500, 500), COrientation())); // no such type
    info->m_TerrainObjRecords.Add(CTerrainObjRecord(4, 2, CPt2i(2000, 2000), COrientation()));
    WriteField("small", *info, 4);
    ASSERT_TRUE(m_Field.Init("small"));
    const CTerrainList& objects = m_Field.GetTerrainObjects();
    // Three of the four records become objects: the unknown type is skipped without failing Init.
    ASSERT_EQ(objects.GetSize(), 3);
    EXPECT_EQ(objects.GetAt(0)->GetObjectId(), 1);
    EXPECT_EQ(objects.GetAt(1)->GetObjectId(), 2);
    EXPECT_TRUE(objects.GetAt(1)->IsKind2());
    EXPECT_TRUE(objects.GetAt(0)->IsDirectional());
    EXPECT_EQ(objects.GetAt(0)->GetFacing().GetDegrees(), 90.0f);
    // The wall (224..287 x 288..311 once aligned) straddles columns 0 and 1 of row 1.
    EXPECT_TRUE(m_Field.GetCell(0, 1).GetTerrain().Contains(objects.GetAt(0)));
    EXPECT_TRUE(m_Field.GetCell(1, 1).GetTerrain().Contains(objects.GetAt(0)));
    EXPECT_EQ(m_Field.GetCell(1, 1).GetTerrain().GetSize(), 1);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "");
    // Version 4 carries no path maps: they are built from the objects (the gate by its open posts).
    const CPathMapInformation& units = m_Field.GetInfo().m_UnitPathMap;
    EXPECT_EQ(units.GetNumColumns(), 560);
    EXPECT_EQ(units.GetCell(units.WorldToCell(CPt2i(256, 300))), 255);
    // The middle of the gate costs 2, close to a post yet passable, while the point 30 units to
    // its left falls on a post and is blocked.
    EXPECT_EQ(units.GetCell(units.WorldToCell(CPt2i(1000, 1000))), 2);
    EXPECT_EQ(units.GetCell(units.WorldToCell(CPt2i(970, 1000))), 255);
    // In whole numbers 1000 / 128 = 7, so this is division cell (7, 7), dearer for the gate but
    // still passable.
    EXPECT_EQ(m_Field.GetInfo().m_DivisionPathMap.GetCell(CPt2i(1000 / 128, 1000 / 128)), 2);
    // The objects' approach points were moved onto passable ground.
    for (const CTerrain* p : objects)
        EXPECT_TRUE(units.IsPassableWorld(p->GetApproachPoint()));
}

TEST_F(BattlefieldInitTest, FlagsArePlantedOutsideTheCellsAndCheckedByTheInvariants)
{
    auto info = std::make_unique<CBattlefieldInfo>();
    WriteField("empty", *info, 14);
    ASSERT_TRUE(m_Field.Init("empty"));
    // The field owns the army once AddArmy has taken it, so the test does not delete it.
    auto* pArmy = new CArmy(2, &m_Field);
    m_Field.AddArmy(pArmy);
    m_Field.PlantArmyFlags();
    ASSERT_NE(pArmy->GetFlag(0), nullptr);
    ASSERT_NE(pArmy->GetFlag(1), nullptr);
    EXPECT_EQ(pArmy->GetFlag(0)->GetType(), 502);
    EXPECT_EQ(pArmy->GetFlag(1)->GetPosition(), CPt2i(4480 + 120, 4480));
    EXPECT_EQ(pArmy->GetFlag(0)->GetHitPoints(), 100);
    // The description held no objects, so these two are the flags.
    EXPECT_EQ(m_Field.GetTerrainObjects().GetSize(), 2);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "");
    // Lowering the flags while both flag objects still exist contradicts the army's state; the
    // check answers with a message, where a sound field gives an empty string.
    pArmy->SetFlagsUp(false);
    EXPECT_EQ(m_Field.CheckTerrainInvariants(), "an army whose flags are down has lost both");
}

TEST_F(BattlefieldInitTest, ADamagedDescriptionFailsTheInitAndLeavesTheFieldCleared)
{
    auto info = std::make_unique<CBattlefieldInfo>();
    terrainkit::SmallDescription(*info);
    rt::Bytes bytes = terrainkit::DescriptionBytes(*info, 14);
    // The start of the file stays intact, so the reader has to notice the short end itself.
    bytes.resize(bytes.size() - 3);
    m_Folder.MakeFile("data/bttl3d/terrain/cut.ted", bytes);
    // Nothing but a version number, one above the 14 used for the other descriptions.
    m_Folder.MakeFile("data/bttl3d/terrain/future.ted", rt::ByteBuilder().I32(15).Get());
    // The same field takes the three failures in a row, so what one leaves behind would show in
    // the next.
    for (const char* pszName : {"cut", "future", "missing"})
    {
        EXPECT_FALSE(m_Field.Init(pszName)) << pszName;
        EXPECT_TRUE(m_Field.GetTerrainObjects().IsEmpty()) << pszName;
        EXPECT_FALSE(m_Field.GetInfo().m_UnitPathMap.HasCells()) << pszName;
    }
    EXPECT_FALSE(m_Field.InitFromFileId(3721));
}

TEST_F(BattlefieldInitTest, WithoutTheDatabaseNoObjectIsMade)
{
    std::filesystem::remove(m_Folder.Path() / "data/bttl/bttl_data_TerrainObjDB.tom");
    // A path remembered from before the removal could otherwise still stand for the deleted file.
    CPathResolver::Get().ClearCache();
    auto info = std::make_unique<CBattlefieldInfo>();
    terrainkit::SmallDescription(*info);
    WriteField("nodb", *info, 14);
    ASSERT_TRUE(m_Field.Init("nodb"));
    EXPECT_TRUE(m_Field.GetTerrainObjects().IsEmpty());
    // Maps built from the objects would have 560 columns, as in the version 4 test, so 20 shows
    // that these were read.
    EXPECT_EQ(m_Field.GetInfo().m_UnitPathMap.GetNumColumns(), 20); // the file's own maps
}

// Names from the description and the battle stay inside the battlefields' folder: an altitude map
// that goes up a folder is not opened, nor a battlefield named up and back in.
TEST_F(BattlefieldInitTest, NamesThatLeaveTheBattlefieldsFolderAreNotOpened)
{
    CMyImage picture;
    ASSERT_EQ(picture.Create(3, 3, 4, MYIMAGE_FORMAT_PAL8), S_OK);
    ASSERT_EQ(picture.CreatePalette(), S_OK);
    ASSERT_EQ(picture.Save("data\\bttl3d\\terrain\\inside.bmp"), S_OK);
    // Both pictures exist on disk, so a name that is not opened cannot be put down to a missing
    // file.
    ASSERT_EQ(picture.Save("data\\bttl3d\\outside.bmp"), S_OK);
    CPathResolver::Get().ClearCache();
    const struct
    {
        const char* altitudeName;
        // The third name leads back to the very file the first one opens: going up a folder is
        // refused even when the path ends inside.
        bool loaded;
    } cases[] = {{"inside.bmp", true}, {"..\\outside.bmp", false}, {"..\\terrain\\inside.bmp", false}};
    for (const auto& c : cases)
    {
        auto info = std::make_unique<CBattlefieldInfo>();
        info->SetAltitudeMapName(c.altitudeName);
        WriteField("named", *info, 4);
        // A refused picture does not fail the Init; the field just has no altitude image.
        ASSERT_TRUE(m_Field.Init("named")) << c.altitudeName;
        EXPECT_EQ(!m_Field.GetInfo().m_AltitudeMap.m_Image.IsEmpty(), c.loaded) << c.altitudeName;
    }
    // The loop has written this file and loaded it by its plain name, so the failure comes from
    // the way the name is spelled.
    EXPECT_FALSE(m_Field.Init("..\\terrain\\named"));
    EXPECT_FALSE(m_Field.GetInfo().m_UnitPathMap.HasCells());
}

} // namespace
