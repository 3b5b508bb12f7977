// The log lines written while an object of this class lives: the log opens in a temporary folder at
// threshold 0 (so the levels 25, 75 and 100 of the screens' lines reach it), or at the threshold given
// (WLIB_LOG_DEFAULT_THRESHOLD: what a player's log gets), and Text closes it and gives what was written.
#pragma once

#include "TempFolder.h"

#include "base/wlib_sys.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rt
{
class CapturedLog
{
public:
    explicit CapturedLog(UINT threshold = 0)
    {
        m_nOldThreshold = WLIB_GetLogThreshold();
        WLIB_SetLogThreshold(threshold);
        m_bOpen = WLIB_OpenLog((m_Dir / "log.txt").c_str()) == S_OK;
    }
    ~CapturedLog() { Close(); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    // Closes the log (once) and returns its text.
    std::string Text()
    {
        Close();
        std::ifstream in(m_Dir / "log.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Contains(const std::string& line) { return Text().find(line) != std::string::npos; }
    // The bytes written so far (every line is flushed as it is written); the log stays open.
    std::uintmax_t Size() const
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(m_Dir / "log.txt", error);
        return error ? 0 : size;
    }
    bool IsOpen() const { return m_bOpen; }

private:
    void Close()
    {
        if (m_bOpen)
            WLIB_CloseLog();
        m_bOpen = false;
        WLIB_SetLogThreshold(m_nOldThreshold);
    }

    TempFolder m_Dir;
    UINT m_nOldThreshold = 0;
    bool m_bOpen = false;
};
} // namespace rt
