#include "base/FlatKeyTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace
{

// Keys that fall into the same slots of a small table, spread ones, the free-slot mark and zero.
std::vector<uint64_t> AwkwardKeys()
{
    std::vector<uint64_t> keys = {0, 1, ~uint64_t{0}, ~uint64_t{0} - 1, uint64_t{1} << 63};
    for (uint64_t i = 0; i < 3000; ++i)
        keys.push_back(i * 4096 + 0x7f0000000000ull); // addresses a page apart
    for (uint64_t i = 0; i < 3000; ++i)
        keys.push_back(i * 7); // small ids
    return keys;
}

} // namespace

TEST(FlatKeyTable, AnswersAsAMapThatKeepsTheFirstValue)
{
    CFlatKeyTable<int> table;
    std::map<uint64_t, int> reference;
    int value = 0;
    for (uint64_t key : AwkwardKeys())
    {
        ++value;
        const bool bNew = reference.emplace(key, value).second;
        EXPECT_EQ(table.Insert(key, value), bNew) << key;
        // Every key held so far, now and then (each check walks the reference).
        if (value % 500 == 0)
            for (const auto& [k, v] : reference)
            {
                const int* pFound = table.Find(k);
                ASSERT_NE(pFound, nullptr) << k;
                EXPECT_EQ(*pFound, v) << k;
            }
    }
    EXPECT_EQ(table.GetCount(), reference.size());
    // A second insert of a held key changes nothing.
    for (const auto& [k, v] : reference)
    {
        EXPECT_FALSE(table.Insert(k, -1));
        EXPECT_EQ(*table.Find(k), v);
    }
    // Keys never inserted are not found.
    for (uint64_t key : {uint64_t{2}, uint64_t{5}, uint64_t{0x7f0000000001ull}, ~uint64_t{0} - 2})
        EXPECT_EQ(table.Find(key), nullptr) << key;
}

TEST(FlatKeyTable, SetHoldsWhatWasInserted)
{
    CFlatKeySet set(4);
    EXPECT_FALSE(set.Contains(~uint64_t{0}));
    std::vector<int> objects(100);
    for (const int& o : objects)
        EXPECT_TRUE(set.Insert(CFlatKeySet::Word(&o)));
    EXPECT_FALSE(set.Insert(CFlatKeySet::Word(&objects[50])));
    EXPECT_TRUE(set.Insert(~uint64_t{0}));
    EXPECT_FALSE(set.Insert(~uint64_t{0}));
    EXPECT_EQ(set.GetCount(), 101u);
    for (const int& o : objects)
        EXPECT_TRUE(set.Contains(CFlatKeySet::Word(&o)));
    EXPECT_FALSE(set.Contains(CFlatKeySet::Word(objects.data() + objects.size())));
    EXPECT_FALSE(set.Contains(0));
}
