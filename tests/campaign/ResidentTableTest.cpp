#include "campaign/ResidentTable.h"

#include "campaign/Castle.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Each answer is the resident list's own (CPersonList::Contains), whatever the order of the questions,
// for lists short and long (a long one is remembered in a set), persons listed twice, persons of
// another city, nobody, and residents the pass appends.
TEST(ResidentTable, AnswersAsTheResidentLists)
{
    struct Case
    {
        const char* what;
        int nResidents; // of the first city
        bool bBackwards; // ask from the last person to the first
    };
    const Case cases[] = {
        {"no residents", 0, false}, {"a few", 5, false}, {"a few, backwards", 5, true},
        {"many", 80, false},        {"many, backwards", 80, true},
    };
    for (const Case& k : cases)
    {
        CCastle first, second;
        std::vector<std::unique_ptr<CPerson>> persons;
        for (int i = 0; i < k.nResidents + 12; ++i)
            persons.push_back(std::make_unique<CPerson>());
        for (int i = 0; i < k.nResidents; ++i)
            first.GetResidentList().AddTail(persons[i].get());
        if (k.nResidents > 2)
            first.GetResidentList().AddTail(persons[1].get()); // listed twice
        for (int i = k.nResidents; i < k.nResidents + 6; ++i)
            second.GetResidentList().AddTail(persons[i].get()); // the last six: listed nowhere

        CResidentTable table;
        std::vector<const CPerson*> asked;
        for (const auto& p : persons)
            asked.push_back(p.get());
        if (k.bBackwards)
            std::reverse(asked.begin(), asked.end());
        for (int round = 0; round < 2; ++round)
            for (const CPerson* p : asked)
                for (const CCastle* city : {&first, &second})
                    EXPECT_EQ(table.Contains(*city, p), city->GetResidentList().Contains(p))
                        << k.what << ", round " << round;
        EXPECT_FALSE(table.Contains(first, nullptr)) << k.what;

        // A resident the pass appends (to a city asked about, and to one not asked about yet).
        CCastle third;
        third.GetResidentList().AddTail(persons.back().get());
        for (CCastle* city : {&first, &third})
        {
            CPerson* pNewcomer = persons[persons.size() - 2].get();
            city->GetResidentList().AddTail(pNewcomer);
            table.Add(*city, pNewcomer);
            EXPECT_TRUE(table.Contains(*city, pNewcomer)) << k.what;
        }
        EXPECT_TRUE(table.Contains(third, persons.back().get())) << k.what;
        EXPECT_FALSE(table.Contains(third, persons[0].get())) << k.what;
    }
}
