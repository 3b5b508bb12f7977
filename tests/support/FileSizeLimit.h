// Limits the size of files this process may write, so that a save fails half-way (the safe-save tests).
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace rt
{
// Limits the size of files this process may write, so that a save fails half-way; the old limit
// comes back at the end of the scope. Not active when the limit cannot be set (the test then skips).
class SmallFileSizeLimit
{
public:
    explicit SmallFileSizeLimit(rlim_t bytes)
    {
        m_bSaved = getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        EXPECT_TRUE(m_bSaved) << "cannot read the file size limit";
        if (!m_bSaved)
            return;
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_bActive = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SmallFileSizeLimit()
    {
        if (!m_bSaved)
            return;
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }
    SmallFileSizeLimit(const SmallFileSizeLimit&) = delete;
    SmallFileSizeLimit& operator=(const SmallFileSizeLimit&) = delete;
    bool IsActive() const { return m_bActive; }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = nullptr;
    bool m_bSaved = false;
    bool m_bActive = false;
};
} // namespace rt
