// The log lines written while an object of this class lives: the log opens in a temporary folder at
// threshold 0 (so the levels 25, 75 and 100 of the screens' lines reach it) and Text closes it and
// gives what was written.
#pragma once

#include "TempFolder.h"

#include "base/wlib_sys.h"

#include <fstream>
#include <sstream>
#include <string>

namespace rt
{
class CapturedLog
{
public:
    CapturedLog()
    {
        m_nOldThreshold = WLIB_GetLogThreshold();
        WLIB_SetLogThreshold(0);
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
