// The kit's dialog router: rows by type, by tag and by text key; the first matching row runs; tag 0 and
// a key the catalogue lacks match nothing.
#include "engine/DDDialog.h"
#include "ui/DialogRouter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The catalogue of the test: "OFFER" has index 7, "REFUSAL" 9, any other key none (0).
int TextIndex(const char* key)
{
    if (key && std::strcmp(key, "OFFER") == 0)
        return 7;
    if (key && std::strcmp(key, "REFUSAL") == 0)
        return 9;
    return 0;
}

struct SCase
{
    const char* name;
    int type;
    int tag;
    const char* ran; // the row that ran; null: none
};
} // namespace

TEST(UiDialogRouter, TheFirstMatchingRowOfTheTypeRuns)
{
    std::vector<std::string> ran;
    CUiDialogRouter router(&TextIndex);
    router.AddKey(2, "OFFER", [&](CDDDialog&) { ran.push_back("offer"); });
    router.AddKey(2, "MISSING", [&](CDDDialog&) { ran.push_back("missing"); });
    router.AddTag(2, 15, [&](CDDDialog&) { ran.push_back("tag 15"); });
    router.Add(2, [&](CDDDialog&) { ran.push_back("any 2"); });
    router.Add(2, [&](CDDDialog&) { ran.push_back("second any 2"); });
    router.AddTag(3, 0, [&](CDDDialog&) { ran.push_back("tag 0"); });

    const SCase cases[] = {
        {"key", 2, 7, "offer"},
        {"tag", 2, 15, "tag 15"},
        {"another tag falls to the type's row", 2, 9, "any 2"},
        {"tag 0 matches no keyed row", 2, 0, "any 2"},
        {"a row of tag 0 never runs", 3, 0, nullptr},
        {"no row of the type", 4, 7, nullptr},
    };
    for (const SCase& c : cases)
    {
        ran.clear();
        CDDDialog dialog(CPt2i(0, 0), c.type, false);
        dialog.SetTag(c.tag);
        EXPECT_EQ(router.Route(dialog), c.ran != nullptr) << c.name;
        EXPECT_EQ(ran, c.ran ? std::vector<std::string>{c.ran} : std::vector<std::string>{}) << c.name;
    }
    EXPECT_TRUE(router.HasType(3));
    EXPECT_FALSE(router.HasType(4));
    EXPECT_EQ(router.GetKeyTag("OFFER"), 7);
    EXPECT_EQ(router.GetKeyTag("MISSING"), 0);
    EXPECT_EQ(router.GetKeyTag("REFUSAL"), 0); // no row has it
}
