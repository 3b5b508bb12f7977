// Shared pieces of the record-file tests (options, profile list, slot descriptions): a little-endian
// byte builder for hand-made files, and a file-size limit that makes a save fail half-way.
#pragma once

#include "base/FileTestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <sys/resource.h>

namespace recordtest
{
// Little-endian byte builder for hand-made files.
struct ByteBuilder
{
    filetest::Bytes bytes;
    ByteBuilder& I32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    ByteBuilder& U8(std::initializer_list<uint8_t> values)
    {
        bytes.insert(bytes.end(), values);
        return *this;
    }
    // Narrow text with its terminating zero.
    ByteBuilder& Str(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    // UTF-16 text, little-endian, with its terminating zero.
    ByteBuilder& Wide(const std::u16string& text)
    {
        for (char16_t c : text)
            U8({static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)});
        return U8({0, 0});
    }
};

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
} // namespace recordtest
