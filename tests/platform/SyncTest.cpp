/*
 * Exercises the Win32-style critical sections and events of platform/win32.h, with a second thread
 * where blocking matters. The tests share no state; each makes its own objects. A wait with a
 * short limit shows that something is still blocked, and a wait without limit that it is let
 * through.
 */
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

TEST(CriticalSectionTest, IsReentrantAndExcludesOtherThreads)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    HANDLE entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> otherDone{false};

    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs); // the owner may enter again
    LeaveCriticalSection(&cs);
    // The event is set from inside the section, so it tells the main thread that this thread has
    // really got in. One of the two entries is still open, and the matching second leave is what
    // frees it.
    std::thread other([&] {
        EnterCriticalSection(&cs);
        SetEvent(entered);
        LeaveCriticalSection(&cs);
        otherDone = true;
    });
    // Still held once: the other thread cannot get in.
    EXPECT_EQ(WaitForSingleObject(entered, 50), WAIT_TIMEOUT);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(WaitForSingleObject(entered, INFINITE), WAIT_OBJECT_0);
    other.join();
    EXPECT_TRUE(otherDone);
    CloseHandle(entered);
    DeleteCriticalSection(&cs);
    EXPECT_EQ(cs.impl, nullptr);
}

TEST(CriticalSectionTest, SectionUsedBeforeInitialisationStillLocks)
{
    // InitializeCriticalSection is left out on purpose; impl must exist after the first use all
    // the same.
    CRITICAL_SECTION cs;
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    EXPECT_NE(cs.impl, nullptr);
    DeleteCriticalSection(&cs);
}

TEST(EventTest, AutoResetReleasesOneWaitAndManualResetStays)
{
    // Created signalled, so the first wait succeeds and uses the signal up.
    HANDLE autoEvent = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);

    HANDLE manualEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manualEvent));
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manualEvent));
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);

    EXPECT_TRUE(CloseHandle(autoEvent));
    EXPECT_TRUE(CloseHandle(manualEvent));
}

TEST(EventTest, WaitTimesOutThenWakesOnSetFromAnotherThread)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    // The set may come before or during the wait below. An auto-reset event stays signalled until
    // one wait takes it, so either order works.
    std::thread setter([event] { SetEvent(event); });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(event);
}

TEST(EventTest, ClosedOrForeignHandlesFailWithoutCrashing)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    // The closed handle is used again on purpose: each call must report failure.
    EXPECT_FALSE(SetEvent(event));
    EXPECT_FALSE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    // A new event never reuses the closed handle.
    HANDLE next = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_NE(next, event);
    CloseHandle(next);
}

} // namespace
