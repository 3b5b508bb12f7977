// The mailbox gives every receive buffer back exactly once: a replaced message at once, a taken one by
// its taker, one still held when the mailbox goes.
#include "shell/NetMailbox.h"

#include <gtest/gtest.h>

#include <vector>

TEST(NetMessages, AReplacedMailboxMessageGivesItsBufferBack)
{
    std::vector<uint64_t> given;
    {
        CNetMailbox mailbox([&](uint64_t h) { given.push_back(h); });
        SNetMailMessage taken;
        EXPECT_FALSE(mailbox.Take(taken));
        mailbox.Put({7, nullptr, 0, 1});
        mailbox.Put({7, nullptr, 0, 2}); // replaces 1
        EXPECT_EQ(given, (std::vector<uint64_t>{1}));
        ASSERT_TRUE(mailbox.Take(taken));
        EXPECT_EQ(taken.hBuffer, 2u); // the taker's to give back
        EXPECT_FALSE(mailbox.Take(taken));
        mailbox.Put({7, nullptr, 0, 3});
    }
    EXPECT_EQ(given, (std::vector<uint64_t>{1, 3}));
}
