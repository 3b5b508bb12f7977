// The folder lock: one holder at a time, across processes and within one; a holder that dies (a
// crash) leaves a lock file that the next one takes over.
#include "base/FolderLock.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Result = CFolderLock::EResult;

class FolderLockTest : public ::testing::Test
{
protected:
    // Runs `child` in a forked process and returns its exit code (-1: it did not exit normally).
    template <typename Child> static int InChild(Child child)
    {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(child());
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid)
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    rt::TempFolder m_Folder;
    const std::string m_Dir = m_Folder.Path().string();
};

TEST_F(FolderLockTest, AnotherProcessIsRefusedWhileTheHolderLives)
{
    CFolderLock lock;
    ASSERT_EQ(lock.Acquire(m_Dir), Result::Acquired);
    EXPECT_TRUE(lock.IsHeld());
    const std::string dir = m_Dir;
    EXPECT_EQ(InChild([&dir] { return CFolderLock().Acquire(dir) == Result::HeldElsewhere ? 0 : 1; }), 0);

    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(InChild([&dir] { return CFolderLock().Acquire(dir) == Result::Acquired ? 0 : 1; }), 0);
}

// Two opens of the lock file in one process are two holders: the second is refused, and it gets the
// folder once the first lets go (and not before, whatever the first's other descriptors do).
TEST_F(FolderLockTest, ASecondHolderInTheSameProcessIsRefused)
{
    CFolderLock first, second;
    ASSERT_EQ(first.Acquire(m_Dir), Result::Acquired);
    EXPECT_EQ(first.Acquire(m_Dir), Result::Acquired); // asking again while holding is no conflict
    EXPECT_EQ(second.Acquire(m_Dir), Result::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(second.LastError().empty());

    first.Release();
    EXPECT_EQ(second.Acquire(m_Dir), Result::Acquired);
}

// A crashed holder (killed, nothing released by it) leaves its lock file: the next start takes it over.
TEST_F(FolderLockTest, ALockFileLeftByAKilledHolderIsTakenOver)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        CFolderLock lock;
        const char answer = lock.Acquire(m_Dir) == Result::Acquired ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, 'y');

    CFolderLock lock;
    EXPECT_EQ(lock.Acquire(m_Dir), Result::HeldElsewhere);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    ASSERT_TRUE(std::filesystem::exists(m_Folder.Path() / CFolderLock::FILE_NAME));
    EXPECT_EQ(lock.Acquire(m_Dir), Result::Acquired);
}

TEST_F(FolderLockTest, ALeftoverLockFileWithoutHolderIsTakenOverAndStays)
{
    m_Folder.MakeFile(CFolderLock::FILE_NAME, rt::Bytes{'4', '2', '\n'});
    {
        CFolderLock lock;
        EXPECT_EQ(lock.Acquire(m_Dir), Result::Acquired);
    }
    // The file stays: removing it would let a newcomer lock a new file while the old one is held.
    EXPECT_TRUE(std::filesystem::exists(m_Folder.Path() / CFolderLock::FILE_NAME));

    // The working folder is the default.
    m_Folder.Enter();
    CFolderLock lock;
    EXPECT_EQ(lock.Acquire(), Result::Acquired);
    CFolderLock other;
    EXPECT_EQ(other.Acquire(m_Dir), Result::HeldElsewhere);
}

TEST_F(FolderLockTest, AFolderThatCannotHoldTheFileFailsWithItsPath)
{
    CFolderLock lock;
    const std::string missing = m_Dir + "/no/such/folder";
    EXPECT_EQ(lock.Acquire(missing), Result::Failed);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_NE(lock.LastError().find(missing), std::string::npos) << lock.LastError();
}
} // namespace
