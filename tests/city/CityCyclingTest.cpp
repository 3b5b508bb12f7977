// City cycling: by name, both ways, wrapping, past cities under self control or in unrest.
#include "campaign/Castle.h"
#include "city/CityCycling.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The three things the walk looks at, so a test names just these and leaves the rest of the city
// at its defaults.
struct SCity
{
    const char* name;
    bool selfControl;
    bool unrest;
};

struct Cities
{
    explicit Cities(std::initializer_list<SCity> list)
    {
        // Ids run 1, 2, 3 in list order, so no city here has an id that could be taken for the -1
        // or -2 used below.
        int32_t id = 1;
        for (const SCity& c : list)
        {
            auto city = std::make_unique<CCastle>();
            city->SetId(id++);
            city->SetName(c.name);
            city->m_nControlFlags = c.selfControl ? CCastle::CONTROL_SELF : 0;
            city->m_bInRevolt = c.unrest ? 1 : 0;
            owned.push_back(std::move(city));
        }
    }
    // The pointers are borrowed from owned, so they are good only while this Cities object lives.
    std::vector<const CCastle*> List() const
    {
        std::vector<const CCastle*> out;
        for (const auto& c : owned)
            out.push_back(c.get());
        return out;
    }
    int32_t IdOf(const char* name) const
    {
        for (const auto& c : owned)
            if (std::string(c->GetNameText()) == name)
                return c->GetId();
        // A name not in the list gives -2 and not -1, so a misspelt expected city can't pass as
        // the "none" answer of CITY_FindCycledCity.
        return -2;
    }
    std::vector<std::unique_ptr<CCastle>> owned;
};
} // namespace

TEST(CityCycling, WalksByNameBothWaysAndWraps)
{
    const Cities c({{"Thebes", false, false}, {"Alexandria", false, false}, {"Memphis", false, false}});
    struct SCase
    {
        const char* from;
        bool forward;
        const char* to;
    };
    // By name the order is Alexandria, Memphis, Thebes, so forward from Thebes and back from
    // Alexandria are the two steps that wrap.
    for (const SCase& s : {SCase{"Alexandria", true, "Memphis"}, SCase{"Memphis", true, "Thebes"},
                           SCase{"Thebes", true, "Alexandria"}, SCase{"Alexandria", false, "Thebes"},
                           SCase{"Memphis", false, "Alexandria"}})
        EXPECT_EQ(CITY_FindCycledCity(c.List(), c.IdOf(s.from), s.forward), c.IdOf(s.to)) << s.from << " " << s.forward;
}

TEST(CityCycling, SkipsSelfControlAndUnrest)
{
    // B and C lie between A and D by name, so each direction must pass both kinds of barred city
    // in one step.
    const Cities c({{"A", false, false}, {"B", true, false}, {"C", false, true}, {"D", false, false}});
    EXPECT_EQ(CITY_FindCycledCity(c.List(), c.IdOf("A"), true), c.IdOf("D"));
    EXPECT_EQ(CITY_FindCycledCity(c.List(), c.IdOf("D"), false), c.IdOf("A"));
}

TEST(CityCycling, OneCityOrNoOtherEligibleCityGivesNone)
{
    const Cities alone({{"A", false, false}});
    EXPECT_EQ(CITY_FindCycledCity(alone.List(), alone.IdOf("A"), true), -1);
    const Cities others({{"A", false, false}, {"B", true, false}, {"C", false, true}});
    EXPECT_EQ(CITY_FindCycledCity(others.List(), others.IdOf("A"), true), -1);
    // 999 belongs to none of the three cities, and an unknown start also gives -1.
    EXPECT_EQ(CITY_FindCycledCity(others.List(), 999, true), -1);
}
