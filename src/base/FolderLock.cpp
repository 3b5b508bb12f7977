#include "base/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CFolderLock::EResult CFolderLock::Acquire(const std::string& strFolder, const char* pszFileName)
{
    if (m_nFd >= 0)
        return EResult::Acquired;
    m_strError.clear();
    const std::string strName = pszFileName && *pszFileName ? pszFileName : FILE_NAME;
    const std::string strPath = strFolder.empty() ? strName : strFolder + "/" + strName;
    // Close-on-exec: a program the holder starts must not keep the folder locked after the holder ends.
    const int nFd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (nFd < 0)
    {
        m_strError = strPath + ": " + std::strerror(errno);
        return EResult::Failed;
    }
    // flock, not fcntl: its lock belongs to the open file description, so a second open in the same
    // process conflicts too, and closing another descriptor of the same file does not drop it.
    int nResult;
    do
        nResult = ::flock(nFd, LOCK_EX | LOCK_NB);
    while (nResult != 0 && errno == EINTR);
    if (nResult != 0)
    {
        const int nError = errno;
        ::close(nFd);
        if (nError == EWOULDBLOCK)
            return EResult::HeldElsewhere;
        m_strError = strPath + ": " + std::strerror(nError);
        return EResult::Failed;
    }
    m_nFd = nFd;
    return EResult::Acquired;
}

void CFolderLock::Release()
{
    if (m_nFd < 0)
        return;
    ::close(m_nFd); // closing the only descriptor of the description drops the lock
    m_nFd = -1;
}
