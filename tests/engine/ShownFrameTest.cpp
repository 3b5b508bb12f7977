// What the window shows: a renderer leaves a frame it already shows where it is, and shows it again
// when it changed, when the window may have lost it, and once a refresh interval has passed.
#include "engine/ShownFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using EVerdict = CShownFrame::EVerdict;

TEST(ShownFrame, OnlyAChangeAForgottenFrameOrTheRefreshIntervalShowsAFrameAgain)
{
    std::vector<uint8_t> frame(1024 * 768 * 3, 40);
    CShownFrame shown;
    EXPECT_FALSE(shown.IsKnown());
    EXPECT_EQ(shown.Offer(frame.data(), frame.size(), 7, 1000), EVerdict::Changed); // nothing shown yet
    EXPECT_EQ(shown.Offer(frame.data(), frame.size(), 7, 1016), EVerdict::Unchanged);

    frame[frame.size() - 1] = 41; // one byte of the last pixel
    EXPECT_EQ(shown.Offer(frame.data(), frame.size(), 7, 1032), EVerdict::Changed);
    EXPECT_EQ(shown.Offer(frame.data(), frame.size(), 7, 1048), EVerdict::Unchanged);

    EXPECT_EQ(shown.Offer(frame.data(), frame.size(), 8, 1064), EVerdict::Changed); // viewport or mark
    EXPECT_EQ(shown.Offer(frame.data(), frame.size() - 3, 8, 1080), EVerdict::Changed); // another size

    shown.Forget(); // exposed: the same picture is shown again, but it is no change
    EXPECT_EQ(shown.Offer(frame.data(), frame.size() - 3, 8, 1096), EVerdict::Refresh);
    EXPECT_EQ(shown.Offer(frame.data(), frame.size() - 3, 8, 1112), EVerdict::Unchanged);

    EXPECT_EQ(shown.Offer(frame.data(), frame.size() - 3, 8, 1096 + CShownFrame::REFRESH_MS - 1),
              EVerdict::Unchanged);
    EXPECT_EQ(shown.Offer(frame.data(), frame.size() - 3, 8, 1096 + CShownFrame::REFRESH_MS), EVerdict::Refresh);
}

TEST(ShownFrame, TheRefreshIntervalHoldsAcrossTheTickCountersWrap)
{
    const std::vector<uint8_t> frame(64, 1);
    CShownFrame shown;
    ASSERT_EQ(shown.Offer(frame.data(), frame.size(), 0, 0xFFFFFFF0u), EVerdict::Changed);
    EXPECT_EQ(shown.Offer(frame.data(), frame.size(), 0, 0x00000100u), EVerdict::Unchanged);
    EXPECT_EQ(shown.Offer(frame.data(), frame.size(), 0, 0xFFFFFFF0u + CShownFrame::REFRESH_MS), EVerdict::Refresh);
}
} // namespace
