// The mailbox between the session's thread and the main thread, and the bookkeeping of acknowledged
// messages and their resends.
#include "netplay/NetExchange.h"

#include "netplay/NetMessages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Protocol messages share one place, where a later Put overwrites an unread one, while chat lines
// collect in a list that TakeChat empties in one go. Take returns false while the place is empty.
TEST(NetExchange, TheMailboxKeepsTheNewestMessageAndEveryChatLine)
{
    CExchangeMailbox mailbox;
    SHeldMessage held;
    EXPECT_FALSE(mailbox.Take(held));
    const uint8_t generals[] = {NETMSG_GENERALS, 1, 2};
    const uint8_t start[] = {NETMSG_START_GAME};
    const uint8_t line1[] = {NETMSG_CHAT, 'a', 0};
    const uint8_t line2[] = {NETMSG_CHAT, 'b', 0};
    mailbox.Put(7, 1, generals, sizeof generals);
    mailbox.Put(7, 1, line1, sizeof line1);
    mailbox.Put(7, 1, start, sizeof start);
    mailbox.Put(7, 1, line2, sizeof line2);
    // An empty Put must be ignored: if it were stored, the Take below would return no bytes
    // instead of the start message.
    mailbox.Put(7, 1, nullptr, 0);
    ASSERT_TRUE(mailbox.Take(held));
    EXPECT_EQ(held.bytes, std::vector<uint8_t>{NETMSG_START_GAME}) << "the newer message replaced the older";
    EXPECT_EQ(held.nSender, 7u);
    EXPECT_EQ(held.nSlot, 1);
    // Only the generals message was overwritten unread; chat lines and the empty Put do not count.
    EXPECT_EQ(mailbox.GetReplacedCount(), 1u);
    EXPECT_FALSE(mailbox.Take(held));
    const auto lines = mailbox.TakeChat();
    ASSERT_EQ(lines.size(), 2u) << "two lines between two frames both stay";
    EXPECT_EQ(lines[0].bytes[1], 'a');
    EXPECT_EQ(lines[1].bytes[1], 'b');
    EXPECT_TRUE(mailbox.TakeChat().empty());
}

TEST(NetExchange, KeptApartTypesWaitTheNewestOfEachBesideTheHeldMessage)
{
    CExchangeMailbox mailbox{NETMSG_COMPUTER_ENTRIES, NETMSG_HUMAN_ENTRIES};
    const uint8_t humans1[] = {NETMSG_HUMAN_ENTRIES, 1};
    const uint8_t computers[] = {NETMSG_COMPUTER_ENTRIES, 2};
    const uint8_t humans2[] = {NETMSG_HUMAN_ENTRIES, 3};
    const uint8_t generals[] = {NETMSG_GENERALS, 4};
    const uint8_t start[] = {NETMSG_START_GAME};
    mailbox.Put(7, 1, humans1, sizeof humans1);
    mailbox.Put(7, 1, generals, sizeof generals);
    mailbox.Put(7, 1, computers, sizeof computers);
    mailbox.Put(7, 1, humans2, sizeof humans2);
    mailbox.Put(7, 1, start, sizeof start);
    const auto apart = mailbox.TakeKeptApart();
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_EQ(apart[0].bytes, (std::vector<uint8_t>{NETMSG_COMPUTER_ENTRIES, 2}));
    // The first human list arrived before the computer one, but its replacement arrived after it
    // and is expected second.
    EXPECT_EQ(apart[1].bytes, (std::vector<uint8_t>{NETMSG_HUMAN_ENTRIES, 3})) << "the newer list, behind";
    EXPECT_EQ(apart[1].nSender, 7u);
    EXPECT_TRUE(mailbox.TakeKeptApart().empty());
    SHeldMessage held;
    ASSERT_TRUE(mailbox.Take(held));
    EXPECT_EQ(held.bytes, std::vector<uint8_t>{NETMSG_START_GAME}) << "other types still share one place";
    // One replacement in each kind of place: the second human list over the first, and the start
    // message over the generals.
    EXPECT_EQ(mailbox.GetReplacedCount(), 2u);
    // Without kept-apart types every protocol message shares the one place.
    CExchangeMailbox plain;
    plain.Put(7, 1, humans1, sizeof humans1);
    plain.Put(7, 1, computers, sizeof computers);
    EXPECT_TRUE(plain.TakeKeptApart().empty());
    ASSERT_TRUE(plain.Take(held));
    EXPECT_EQ(held.bytes[0], NETMSG_COMPUTER_ENTRIES);
}

TEST(NetExchange, AChatFloodKeepsTheNewestLines)
{
    CExchangeMailbox mailbox;
    std::thread sender([&] {
        for (int i = 0; i < 100; ++i)
        {
            // The loop counter is the text byte, so each line can be told apart afterwards.
            const uint8_t line[] = {NETMSG_CHAT, static_cast<uint8_t>(i), 0};
            mailbox.Put(3, 0, line, sizeof line);
        }
    });
    // Joining before TakeChat makes sure all 100 lines have been put, so the result does not
    // depend on thread timing.
    sender.join();
    const auto lines = mailbox.TakeChat();
    ASSERT_EQ(lines.size(), CExchangeMailbox::MAX_CHAT_LINES);
    EXPECT_EQ(lines.back().bytes[1], 99);
    // The lines are numbered 0 to 99 and the oldest are dropped, so the first one kept is 100
    // minus the limit.
    EXPECT_EQ(lines.front().bytes[1], 100 - CExchangeMailbox::MAX_CHAT_LINES);
}

TEST(NetExchange, AMessageIsDueFiveSecondsAfterItsSendUntilAcknowledged)
{
    CAckedSends acks;
    EXPECT_FALSE(acks.IsDue(NETMSG_GENERALS, 1, 100000)) << "never sent";
    acks.Sent(NETMSG_GENERALS, 1, 1000);
    EXPECT_TRUE(acks.WasSent(NETMSG_GENERALS, 1));
    EXPECT_FALSE(acks.WasSent(NETMSG_GENERALS, 0));
    // The limit is inclusive: 5999 - 1000 = 4999 is too early, 6000 - 1000 = 5000 is due.
    EXPECT_FALSE(acks.IsDue(NETMSG_GENERALS, 1, 5999));
    EXPECT_TRUE(acks.IsDue(NETMSG_GENERALS, 1, 6000));
    acks.Acknowledge(NETMSG_GENERALS, 1);
    EXPECT_FALSE(acks.IsDue(NETMSG_GENERALS, 1, 60000));
    // A send to both places clears both and stamps both; ticks wrap.
    acks.Acknowledge(NETMSG_BATTLE_INFO, 0);
    // Slot -1 addresses both places. The tick is 4096 short of wrapping, so 5000 later the clock
    // reads 904, and only wrapping unsigned arithmetic still finds 5000 elapsed.
    acks.Sent(NETMSG_BATTLE_INFO, -1, 0xFFFFF000u);
    EXPECT_FALSE(acks.IsAcknowledged(NETMSG_BATTLE_INFO, 0));
    EXPECT_TRUE(acks.IsDue(NETMSG_BATTLE_INFO, 0, 0xFFFFF000u + 5000u));
    EXPECT_TRUE(acks.IsDue(NETMSG_BATTLE_INFO, 1, 0xFFFFF000u + 5000u));
    // Slots and types out of range change nothing.
    acks.Acknowledge(NETMSG_BATTLE_INFO, 5);
    // Ping is not a tracked type, so neither this call nor the send after it may leave a record.
    acks.Acknowledge(NETMSG_PING, 0);
    acks.Sent(NETMSG_PING, 0, 10);
    EXPECT_FALSE(acks.IsAcknowledged(NETMSG_BATTLE_INFO, 5));
    EXPECT_FALSE(acks.WasSent(NETMSG_PING, 0));
}
} // namespace
