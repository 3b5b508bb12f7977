// Billboard types cut from sheets (equal cells or trimmed through shrink data), their texture ids,
// and the instance map.
#include "engine/3d/Billboard.h"
#include "engine/3d/BillboardInstMap.h"

#include "base/MyFile.h"
#include "base/MyImage.h"
#include "base/PathResolver.h"
#include "engine/ImageShrinkData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
// A scratch folder for the sheets, removed at the end of the test.
class BillboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::path(testing::TempDir()) /
                ("vellgard_billboard_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        CPathResolver::Get().ClearCache();
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        CPathResolver::Get().ClearCache();
    }
    std::string Sheet(const char* name, int width, int height)
    {
        CMyImage image;
        EXPECT_EQ(image.Create(height, width, width * 3, MYIMAGE_FORMAT_BGR), S_OK);
        const std::string path = (m_dir / name).string();
        EXPECT_EQ(image.Save(path.c_str()), S_OK);
        return path;
    }
    std::filesystem::path m_dir;
};
} // namespace

TEST_F(BillboardTest, EqualCellsFromAWholeSheet)
{
    CBillboard type;
    EXPECT_EQ(type.Load(4, 2, Sheet("sheet.bmp", 256, 128).c_str()), 0);
    ASSERT_EQ(type.GetCellCount(), 8);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const int k = type.GetCellIndex(r, c);
            EXPECT_EQ(type.m_CellRects[static_cast<size_t>(k)], CRect(0, 0, 64, 64));
            const CBillboardTexCoords& t = type.m_CellTexCoords[static_cast<size_t>(k)];
            EXPECT_FLOAT_EQ(t.fLeft, 0.25f * c);
            EXPECT_FLOAT_EQ(t.fRight, 0.25f * (c + 1));
            EXPECT_FLOAT_EQ(t.fTop, 0.5f * r);
            EXPECT_FLOAT_EQ(t.fBottom, 0.5f * (r + 1));
        }
    // A missing sheet gives empty cells and nothing fails.
    CBillboard missing;
    EXPECT_EQ(missing.Load(2, 2, (m_dir / "none.bmp").string().c_str()), 0);
    EXPECT_EQ(missing.m_CellRects[3], CRect(0, 0, 0, 0));
}

TEST_F(BillboardTest, TrimmedCellsFromShrinkData)
{
    // One row of two 40 x 50 cells; the second cell's content (45..70, 10..50) was packed at
    // (30, 0) of a 64 x 64 picture.
    CImageShrinkData shrink;
    ASSERT_TRUE(shrink.Create(1, 2));
    ASSERT_TRUE(shrink.SetCell(0, 0, CRect(0, 0, 40, 50), CRect(5, 0, 35, 50), CRect(0, 0, 30, 50)));
    ASSERT_TRUE(shrink.SetCell(0, 1, CRect(40, 0, 80, 50), CRect(45, 10, 70, 50), CRect(30, 0, 55, 40)));
    const std::string isd = (m_dir / "sheet.isd").string();
    {
        CMyFile file;
        ASSERT_TRUE(file.Open(isd.c_str(), "wb"));
        ASSERT_TRUE(shrink.Write(file));
        ASSERT_TRUE(file.Close());
    }
    CBillboard type;
    EXPECT_EQ(type.LoadWithShrinkData(isd.c_str(), Sheet("packed.bmp", 64, 64).c_str()), 0);
    ASSERT_EQ(type.GetCellCount(), 2);
    EXPECT_EQ(type.m_nColumns, 2);
    // x from the cell's left edge, y upward from its bottom edge.
    EXPECT_EQ(type.m_CellRects[1], CRect(5, 0, 30, 40));
    EXPECT_FLOAT_EQ(type.m_CellTexCoords[1].fLeft, 30.0f / 64.0f);
    EXPECT_FLOAT_EQ(type.m_CellTexCoords[1].fRight, 55.0f / 64.0f);
    EXPECT_FLOAT_EQ(type.m_CellTexCoords[1].fTop, 0.0f);
    EXPECT_FLOAT_EQ(type.m_CellTexCoords[1].fBottom, 40.0f / 64.0f);

    // Shrink data that cannot be read leaves no cells.
    CBillboard broken;
    EXPECT_EQ(broken.LoadWithShrinkData((m_dir / "none.isd").string().c_str(), "x.bmp"), 0);
    EXPECT_EQ(broken.GetCellCount(), 0);
}

TEST(BillboardIdsTest, TextureIdsAndInstanceMap)
{
    CBillboard type;
    type.m_nFirstTextureId = 1000;
    type.m_nColumns = 4;
    type.m_nRows = 2;
    EXPECT_EQ(type.GetTextureId(1, 3), 1000); // texture mode 1: one texture for the sheet
    type.m_nTextureMode = 0;
    EXPECT_EQ(type.GetTextureId(1, 3), 1007);

    CBillboardInstMap map;
    auto* a = new CBillboardInst;
    a->m_nId = 5;
    a->m_pType = &type;
    a->m_nRow = 1;
    a->m_nColumn = 2;
    map.Add(a);
    EXPECT_EQ(a->GetTextureId(), 1006);
    EXPECT_EQ(map.Find(5), a);
    EXPECT_EQ(map.Remove(6), nullptr);
    EXPECT_EQ(map.GetCount(), 1u);
    auto* b = new CBillboardInst;
    b->m_nId = 5;
    map.Add(b); // the id now names the new instance
    EXPECT_EQ(map.Find(5), b);
    delete a;
    map.DeleteAll(true);
    EXPECT_EQ(map.GetCount(), 0u);

    CBillboardList types;
    auto owned = std::make_unique<CBillboard>();
    owned->m_nId = 12;
    CBillboard* raw = owned.get();
    types.Append(std::move(owned));
    EXPECT_EQ(types.Find(12), raw);
    EXPECT_EQ(types.Find(13), nullptr);
}

// The instance map against a plain ordered map under random adds (ids above and below the largest, ids
// already present), removes (present and absent) and walks: the same instance for every id, the same
// count, and every walk in ascending id order with exactly the present entries.
TEST(BillboardIdsTest, InstanceMapKeepsAscendingIdsThroughChurn)
{
    std::mt19937 random(130);
    std::vector<std::unique_ptr<CBillboardInst>> owned;
    CBillboardInstMap map;
    std::map<int32_t, CBillboardInst*> expected;
    const auto walkIsExpected = [&]
    {
        std::vector<std::pair<int32_t, CBillboardInst*>> walked;
        for (const auto& [id, inst] : map)
            walked.emplace_back(id, inst);
        return walked == std::vector<std::pair<int32_t, CBillboardInst*>>(expected.begin(), expected.end());
    };
    for (int step = 0; step < 20000; ++step)
    {
        const int32_t nId = std::uniform_int_distribution<int32_t>(0, step < 5000 ? 400 : 3000)(random);
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        if (action < 5)
        {
            owned.push_back(std::make_unique<CBillboardInst>());
            owned.back()->m_nId = nId;
            map.Add(owned.back().get());
            expected[nId] = owned.back().get();
        }
        else if (action < 9)
        {
            const auto it = expected.find(nId);
            EXPECT_EQ(map.Remove(nId), it != expected.end() ? it->second : nullptr) << step;
            if (it != expected.end())
                expected.erase(it);
        }
        else
            ASSERT_TRUE(walkIsExpected()) << step;
        const auto it = expected.find(nId);
        ASSERT_EQ(map.Find(nId), it != expected.end() ? it->second : nullptr) << step;
        ASSERT_EQ(map.GetCount(), expected.size()) << step;
    }
    EXPECT_TRUE(walkIsExpected());
    map.DeleteAll(false);
    EXPECT_EQ(map.GetCount(), 0u);
    EXPECT_EQ(map.begin(), map.end());
}
