/*
 * Checks that GetTickCount and Sleep follow whichever clock is installed through plat::SetClock,
 * so a fake clock can set, advance and wrap the time until null brings the real one back.
 */
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace
{

class ClockTest : public testing::Test
{
protected:
    // The platform holds a plain pointer to m_clock, so it must be taken out before the fixture
    // destroys the clock.
    void TearDown() override { plat::SetClock(nullptr); }
    plat::FakeClock m_clock{1000};
};

TEST_F(ClockTest, FakeClockDrivesTickCountAndSleep)
{
    plat::SetClock(&m_clock);
    EXPECT_EQ(plat::GetClock(), &m_clock);
    EXPECT_EQ(GetTickCount(), 1000u);
    Sleep(250); // sleeping advances fake time instead of waiting
    EXPECT_EQ(GetTickCount(), 1250u);
    m_clock.Advance(50);
    EXPECT_EQ(GetTickCount(), 1300u);
}

TEST_F(ClockTest, TickCountWrapsAndDifferencesStayRight)
{
    plat::SetClock(&m_clock);
    m_clock.Set(0xFFFFFFF0u);
    const DWORD start = GetTickCount();
    Sleep(0x20);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
    EXPECT_EQ(GetTickCount(), 0x10u);
    EXPECT_EQ(GetTickCount() - start, 0x20u); // elapsed time survives the wrap
}

TEST_F(ClockTest, NullRestoresTheRealClock)
{
    plat::SetClock(&m_clock);
    plat::SetClock(nullptr);
    ASSERT_NE(plat::GetClock(), nullptr);
    EXPECT_NE(plat::GetClock(), &m_clock);
    const DWORD first = GetTickCount();
    const DWORD second = GetTickCount();
    EXPECT_LT(second - first, 1000u); // steady: never runs backwards
}

} // namespace
