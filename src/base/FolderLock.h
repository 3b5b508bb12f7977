// One process per folder: an advisory lock (flock) on a lock file in the folder, held while the
// object lives. The kernel drops the lock when the holder ends, however it ends, so a lock file left
// behind by a crash holds nothing and is simply taken over by the next one who asks.
#pragma once

#include <string>

class CFolderLock
{
public:
    // The lock file's name in the locked folder. It stays in the folder after the holder ends:
    // removing it would let a newcomer lock a fresh file while another still holds the old one.
    static constexpr const char* FILE_NAME = "vellgard.lock";

    enum class EResult
    {
        Acquired,      // this object holds the folder now (or held it already)
        HeldElsewhere, // another holder (another process, or another CFolderLock) has it
        Failed,        // the lock file could not be opened or locked; see LastError()
    };

    CFolderLock() = default;
    ~CFolderLock() { Release(); }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Locks `strFolder` (host path; empty: the working folder) without waiting, through the lock file
    // of that name (another name is another lock on the same folder).
    EResult Acquire(const std::string& strFolder = std::string(), const char* pszFileName = FILE_NAME);
    void Release();
    bool IsHeld() const { return m_nFd >= 0; }
    const std::string& LastError() const { return m_strError; }

private:
    int m_nFd = -1;
    std::string m_strError;
};
