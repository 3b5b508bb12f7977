// CMyFile: disk, memory and hashing back ends behind one wrapper.
#include "base/MyFile.h"
#include "base/MyFileSync.h"

#include "base/Hash.h"
#include "base/Prefault.h"
#include "base/TextConv.h"
#include "base/PathResolver.h"
#include "base/WriteFilter.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <set>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
// Positions are 32-bit in the interface; the last value is the failure result of a seek.
constexpr uint64_t kMaxPosition = 0xFFFFFFFEu;

// 100-nanosecond intervals from 1 January 1601 to 1 January 1970.
constexpr uint64_t kUnixEpochIn100ns = 116444736000000000ull;

FILETIME ToFileTime(int64_t nSeconds, int64_t nNanoseconds)
{
    int64_t n100 = nSeconds * 10'000'000 + nNanoseconds / 100;
    uint64_t u = static_cast<uint64_t>(n100 + static_cast<int64_t>(kUnixEpochIn100ns));
    if (n100 < -static_cast<int64_t>(kUnixEpochIn100ns))
        u = 0;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(u & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(u >> 32);
    return ft;
}

FILETIME NowFileTime()
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return ToFileTime(ns / 1'000'000'000, ns % 1'000'000'000);
}

std::string FolderOf(const std::string& strPath)
{
    const size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos)
        return std::string();
    return strPath.substr(0, nSlash + 1);
}

uint32_t s_nSafeSaveSerial = 0;

// The names of the safe-saves' temporary files this process has open (a name holds the process id and a
// serial, so it is unique whatever the folder is called): a temporary named with this process's id that
// is not among them was left by an earlier process that had the same id.
std::mutex s_liveTempsMutex;
std::set<std::string>& LiveTemps()
{
    static std::set<std::string> s_liveTemps;
    return s_liveTemps;
}
std::string NameOf(const std::string& strPath) { return strPath.substr(strPath.rfind('/') + 1); }
void NoteLiveTemp(const std::string& strTemp, bool bLive)
{
    std::lock_guard<std::mutex> lock(s_liveTempsMutex);
    if (bLive)
        LiveTemps().insert(NameOf(strTemp));
    else
        LiveTemps().erase(NameOf(strTemp));
}

// The failure the test seam injects (CMyFile::InjectSafeSaveFault).
std::atomic<int> s_nFaultStep{0};
std::atomic<int> s_nFaultErrno{0};
// Whether safe-saves flush their file to the device (MYFILE_SetSafeSavesSync).
std::atomic<bool> s_bSyncSafeSaves{true};
// Whether the injected fault hits this step; then errno holds its error.
bool FaultAt(CMyFile::ESafeSaveStep step)
{
    if (s_nFaultStep.load() != static_cast<int>(step))
        return false;
    errno = s_nFaultErrno.load();
    return true;
}

// "<pid>-<serial>" after ".tmp": the process id, or 0 when the rest is not of that form.
pid_t TempOwner(const char* pszRest)
{
    const char* p = pszRest;
    long long nPid = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && nPid <= INT32_MAX)
        nPid = nPid * 10 + (*p++ - '0');
    if (p == pszRest || *p != '-' || nPid <= 0 || nPid > INT32_MAX)
        return 0;
    const char* pSerial = ++p;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        ++p;
    return p != pSerial && *p == '\0' ? static_cast<pid_t>(nPid) : 0;
}

// Whether the temporary at the path, written by that process, is still being written.
bool TempIsLive(const std::string& strPath, pid_t nPid)
{
    if (nPid == getpid())
    {
        std::lock_guard<std::mutex> lock(s_liveTempsMutex);
        return LiveTemps().count(NameOf(strPath)) != 0;
    }
    // A process that exists (also one of another user: EPERM) may still be writing it.
    return kill(nPid, 0) == 0 || errno != ESRCH;
}
} // namespace

int CMyFile::RemoveStaleTemporaries(const std::string& strFolder, const std::string& strName)
{
    const int nSavedErrno = errno; // a sweep leaves the caller's errno as it was
    const std::string strDir = strFolder.empty() ? std::string(".") : strFolder;
    DIR* pDir = opendir(strDir.c_str());
    if (pDir == nullptr)
    {
        errno = nSavedErrno;
        return 0;
    }
    // ".<name>.tmp<pid>-<serial>", of the one file or (no name) of any file.
    const std::string strPrefix = strName.empty() ? std::string(".") : "." + strName + ".tmp";
    int nRemoved = 0;
    while (const dirent* pEntry = readdir(pDir))
    {
        const char* pszEntry = pEntry->d_name;
        if (std::strncmp(pszEntry, strPrefix.c_str(), strPrefix.size()) != 0)
            continue;
        const char* pszRest = pszEntry + strPrefix.size();
        if (strName.empty())
        {
            // Any file's: the last ".tmp" of the name starts the owner.
            const char* pTmp = nullptr;
            for (const char* q = std::strstr(pszRest, ".tmp"); q; q = std::strstr(q + 1, ".tmp"))
                pTmp = q;
            if (pTmp == nullptr || pTmp == pszRest)
                continue;
            pszRest = pTmp + 4;
        }
        const pid_t nPid = TempOwner(pszRest);
        if (nPid == 0)
            continue;
        const std::string strPath = strFolder + pszEntry;
        if (TempIsLive(strPath, nPid))
            continue;
        struct stat st{};
        if (lstat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (unlink(strPath.c_str()) == 0)
        {
            ++nRemoved;
            CPathResolver::Get().NotifyChanged(strPath);
            WLIB_Log(75, "CMyFile - removed %s, the temporary file of a save that was interrupted\n", strPath.c_str());
        }
    }
    closedir(pDir);
    errno = nSavedErrno;
    return nRemoved;
}

int CMyFile::RemoveStaleTemporaries(const char* pszPath, bool bWholeFolder)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return 0;
    const std::string strHost = CPathResolver::Get().Resolve(pszPath);
    const std::string strFolder = FolderOf(strHost);
    return RemoveStaleTemporaries(strFolder, bWholeFolder ? std::string() : strHost.substr(strFolder.size()));
}

void CMyFile::InjectSafeSaveFault(ESafeSaveStep step, int nErrno)
{
    s_nFaultErrno.store(nErrno);
    s_nFaultStep.store(static_cast<int>(step));
}

void MYFILE_SetSafeSavesSync(bool bSync) { s_bSyncSafeSaves.store(bSync); }

const char* MYFILE_DescribeError(int nErrno)
{
    switch (nErrno)
    {
    case 0:
        return "the data could not be written";
    case ENOSPC:
        return "no space left on the device";
    case EROFS:
        return "read-only file system";
    case EDQUOT:
        return "the disk quota is used up";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EFBIG:
        return "the file is too large";
    case EIO:
        return "an input/output error of the device";
    case ENOENT:
        return "the folder does not exist";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EISDIR:
        return "the name is a folder";
    case ENAMETOOLONG:
        return "the name is too long";
    case EMFILE:
    case ENFILE:
        return "too many open files";
    default:
        return std::strerror(nErrno);
    }
}

// ---------------------------------------------------------------------------------------------------
// Back ends

class CMyFileBackend
{
public:
    explicit CMyFileBackend(bool bWriting) : m_bWriting(bWriting) {}
    virtual ~CMyFileBackend() = default;

    // Transfer at the current position; the result is the number of bytes moved.
    virtual uint32_t ReadAt(void* pDest, uint32_t nBytes) = 0;
    virtual uint32_t WriteAt(const void* pSrc, uint32_t nBytes) = 0;
    virtual uint64_t Size() = 0;
    virtual bool Times(FILETIME* pCreation, FILETIME* pLastAccess, FILETIME* pLastWrite) = 0;
    // Ends the file; true when everything written reached its place.
    virtual bool Finish() = 0;
    // Ends the file without keeping what was written where that is possible (a safe-save).
    virtual void Abandon() { Finish(); }

    // The window at the current position (see CMyFile): bytes of the back end's own store that may be
    // written (a file open for writing) or read directly. Null when there is none; never empty
    // otherwise.
    virtual void GetWindow(uint8_t*& pStart, uint8_t*& pEnd) = 0;
    // nBytes went through the window from the current position.
    virtual void Advance(uint32_t nBytes) = 0;

    bool m_bWriting;
    bool m_bWriteFailed = false;
    int m_nErrno = 0; // the error of the first write, flush, sync, close or rename that failed
    uint64_t m_nPos = 0;
};

namespace
{
class CMemoryBackend final : public CMyFileBackend
{
public:
    // Storage grows in steps of at least this much, and the window reaches at least this far ahead.
    static constexpr size_t kMinGrowth = 4096;

    CMemoryBackend(bool bWriting, std::vector<uint8_t>&& bytes)
        : CMyFileBackend(bWriting), m_bytes(std::move(bytes)), m_time(NowFileTime())
    {
        if (bWriting)
        {
            // An empty file in the given storage, all of which stays usable. The storage's bytes are
            // an earlier file's: rather than zeroing them all, a gap is zeroed when a write leaves one
            // (ZeroGap); what is written over needs no zeroing.
            m_nStaleEnd = m_bytes.size();
            m_bytes.resize(m_bytes.capacity());
        }
        m_nSize = bWriting ? 0 : m_bytes.size();
    }

    uint32_t ReadAt(void* pDest, uint32_t nBytes) override
    {
        if (m_nPos >= m_nSize)
            return 0;
        const uint64_t nAvail = m_nSize - m_nPos;
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(nAvail, nBytes));
        if (n > 0)
            std::memcpy(pDest, m_bytes.data() + m_nPos, n);
        m_nPos += n;
        return n;
    }

    uint32_t WriteAt(const void* pSrc, uint32_t nBytes) override
    {
        const uint64_t nEnd = m_nPos + nBytes;
        if (nEnd > kMaxPosition + 1)
        {
            m_bWriteFailed = true;
            return 0;
        }
        if (!Reserve(nEnd))
        {
            m_bWriteFailed = true;
            return 0;
        }
        ZeroGap();
        if (nBytes > 0)
            std::memcpy(m_bytes.data() + m_nPos, pSrc, nBytes);
        m_nPos = nEnd;
        m_nSize = std::max(m_nSize, m_nPos);
        m_nClean = std::max(m_nClean, m_nPos);
        return nBytes;
    }

    uint64_t Size() override { return m_nSize; }

    void GetWindow(uint8_t*& pStart, uint8_t*& pEnd) override
    {
        pStart = pEnd = nullptr;
        if (!m_bWriting)
        {
            if (m_nPos < m_nSize)
            {
                pStart = m_bytes.data() + m_nPos;
                pEnd = m_bytes.data() + m_nSize;
            }
            return;
        }
        if (m_bWriteFailed || m_nPos > kMaxPosition)
            return;
        if (!Reserve(std::min<uint64_t>(m_nPos + 8, kMaxPosition + 1)))
            return; // the slow path will report the failure
        ZeroGap();
        pStart = m_bytes.data() + m_nPos;
        pEnd = m_bytes.data() + std::min<uint64_t>(m_bytes.size(), kMaxPosition + 1);
    }

    void Advance(uint32_t nBytes) override
    {
        m_nPos += nBytes;
        if (m_bWriting)
        {
            m_nSize = std::max(m_nSize, m_nPos);
            m_nClean = std::max(m_nClean, m_nPos);
        }
    }

    // The storage cut to the file's length.
    std::vector<uint8_t>& Bytes()
    {
        m_bytes.resize(static_cast<size_t>(m_nSize)); // shrinking keeps the capacity
        m_nStaleEnd = std::min(m_nStaleEnd, m_nSize);
        return m_bytes;
    }

    bool Times(FILETIME* pCreation, FILETIME* pLastAccess, FILETIME* pLastWrite) override
    {
        // A memory file has one time: when it was opened.
        if (pCreation)
            *pCreation = m_time;
        if (pLastAccess)
            *pLastAccess = m_time;
        if (pLastWrite)
            *pLastWrite = m_time;
        return true;
    }

    bool Finish() override { return !m_bWriteFailed; }

private:
    // A write at a position past the file's length leaves a gap, which reads as zeros, as on disk: the
    // part of it that still holds an earlier file's bytes is zeroed first.
    void ZeroGap()
    {
        if (m_nPos > m_nClean && m_nClean < m_nStaleEnd)
        {
            const uint64_t nEnd = std::min(m_nPos, m_nStaleEnd);
            std::memset(m_bytes.data() + m_nClean, 0, static_cast<size_t>(nEnd - m_nClean));
            m_nClean = nEnd;
        }
    }

    // Makes the storage hold at least nEnd bytes. Bytes past the file's length were never written: up
    // to m_nStaleEnd they may be an earlier file's (see ZeroGap), past it they are zeros.
    bool Reserve(uint64_t nEnd)
    {
        if (nEnd <= m_bytes.size())
            return true;
        try
        {
            const uint64_t nGrown =
                std::max<uint64_t>({nEnd, 2 * static_cast<uint64_t>(m_bytes.size()), kMinGrowth});
            const size_t nNew = static_cast<size_t>(std::min<uint64_t>(nGrown, kMaxPosition + 1));
            // The new storage present at once (base/Prefault.h) before the copy and the zeroes touch it.
            if (nNew > m_bytes.capacity())
            {
                std::vector<uint8_t> grown;
                grown.reserve(nNew);
                WLIB_PrefaultPages(grown.data(), nNew);
                grown.assign(m_bytes.begin(), m_bytes.end());
                m_bytes.swap(grown);
            }
            m_bytes.resize(nNew);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return true;
    }

    std::vector<uint8_t> m_bytes; // the file's bytes, then unwritten bytes up to the storage's size
    uint64_t m_nSize = 0;         // the file's length
    uint64_t m_nClean = 0;        // below this every byte is written or zeroed (at least the length)
    uint64_t m_nStaleEnd = 0;     // from m_nClean up to here the storage may hold an earlier file's bytes
    FILETIME m_time;
};

// A file that keeps none of its bytes: they are folded into a 64-bit FNV-1a hash (base/Hash.h) as they
// leave a window of its own, so that a record hashed every turn is not first written out whole. The
// bytes not yet folded (those from m_nBase on) may still be written again; a write before them, or past
// the file's end (a gap), fails, so a hash is never of other bytes than the file's.
class CHashBackend final : public CMyFileBackend
{
public:
    static constexpr uint32_t kBufferSize = 64 * 1024;

    CHashBackend() : CMyFileBackend(true), m_buffer(kBufferSize), m_time(NowFileTime()) {}

    uint32_t ReadAt(void*, uint32_t) override { return 0; }

    uint32_t WriteAt(const void* pSrc, uint32_t nBytes) override
    {
        if (!Writable(nBytes))
            return 0;
        const auto* p = static_cast<const uint8_t*>(pSrc);
        uint32_t nDone = 0;
        while (nDone < nBytes)
        {
            if (m_nPos - m_nBase == kBufferSize)
                Fold(m_nPos);
            const uint64_t nOff = m_nPos - m_nBase;
            const auto n = static_cast<uint32_t>(std::min<uint64_t>(kBufferSize - nOff, nBytes - nDone));
            std::memcpy(m_buffer.data() + nOff, p + nDone, n);
            nDone += n;
            Advance(n);
        }
        return nBytes;
    }

    uint64_t Size() override { return m_nSize; }

    void GetWindow(uint8_t*& pStart, uint8_t*& pEnd) override
    {
        pStart = pEnd = nullptr;
        if (!Writable(0))
            return; // the slow path reports the failure
        if (m_nPos - m_nBase + 8 > kBufferSize)
            Fold(m_nPos);
        pStart = m_buffer.data() + (m_nPos - m_nBase);
        pEnd = m_buffer.data() + kBufferSize;
    }

    void Advance(uint32_t nBytes) override
    {
        m_nPos += nBytes;
        m_nSize = std::max(m_nSize, m_nPos);
    }

    bool Times(FILETIME* pCreation, FILETIME* pLastAccess, FILETIME* pLastWrite) override
    {
        for (FILETIME* p : {pCreation, pLastAccess, pLastWrite})
            if (p)
                *p = m_time;
        return true;
    }

    bool Finish() override
    {
        if (!m_bWriteFailed)
            Fold(m_nSize);
        return !m_bWriteFailed;
    }

    uint64_t GetHash() const { return m_nHash; }

private:
    // Whether nBytes may be written at the position: not before the bytes still held, not past the end
    // (the file has no gaps), not past the largest position. A refusal fails the file.
    bool Writable(uint32_t nBytes)
    {
        if (!m_bWriteFailed &&
            (m_nPos < m_nBase || m_nPos > m_nSize || m_nPos + nBytes > kMaxPosition + 1))
            m_bWriteFailed = true;
        return !m_bWriteFailed;
    }

    // Folds the held bytes before nUpTo (at most the end) into the hash; the rest moves to the front.
    void Fold(uint64_t nUpTo)
    {
        const auto nFolded = static_cast<size_t>(std::min(nUpTo, m_nSize) - m_nBase);
        const auto nHeld = static_cast<size_t>(m_nSize - m_nBase);
        m_nHash = HASH_Fnv1a64(m_buffer.data(), nFolded, m_nHash);
        std::memmove(m_buffer.data(), m_buffer.data() + nFolded, nHeld - nFolded);
        m_nBase += nFolded;
    }

    std::vector<uint8_t> m_buffer; // the bytes from m_nBase on (up to the end)
    uint64_t m_nBase = 0;          // the bytes before this are folded into m_nHash
    uint64_t m_nSize = 0;          // the file's length
    uint64_t m_nHash = HASH_FNV1A64_OFFSET;
    FILETIME m_time;
};

// A disk file read or written through a buffer of its own, so that records written field by field
// do not cost one system call per field.
class CDiskBackend final : public CMyFileBackend
{
public:
    static constexpr uint32_t kBufferSize = 64 * 1024;

    CDiskBackend(bool bWriting, int fd, std::string strHostPath, std::string strTempPath)
        : CMyFileBackend(bWriting), m_fd(fd), m_strHostPath(std::move(strHostPath)),
          m_strTempPath(std::move(strTempPath)),
          m_buffer(std::make_unique_for_overwrite<uint8_t[]>(kBufferSize))
    {
    }

    ~CDiskBackend() override
    {
        if (m_fd >= 0)
            Abandon();
    }

    uint32_t ReadAt(void* pDest, uint32_t nBytes) override
    {
        auto* p = static_cast<uint8_t*>(pDest);
        uint32_t nDone = 0;
        while (nDone < nBytes)
        {
            // from the buffer when it holds the position
            if (m_nPos >= m_nBufStart && m_nPos < m_nBufStart + m_nBufLen)
            {
                const uint64_t nOff = m_nPos - m_nBufStart;
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(m_nBufLen - nOff, nBytes - nDone));
                std::memcpy(p + nDone, m_buffer.get() + nOff, n);
                nDone += n;
                m_nPos += n;
                continue;
            }
            const uint32_t nLeft = nBytes - nDone;
            if (nLeft >= kBufferSize)
            {
                const uint32_t n = PRead(p + nDone, nLeft, m_nPos);
                nDone += n;
                m_nPos += n;
                break; // short only at the end of the file or on an error
            }
            m_nBufStart = m_nPos;
            m_nBufLen = PRead(m_buffer.get(), kBufferSize, m_nPos);
            if (m_nBufLen == 0)
                break;
        }
        return nDone;
    }

    uint32_t WriteAt(const void* pSrc, uint32_t nBytes) override
    {
        if (m_bWriteFailed)
            return 0;
        if (m_nPos + nBytes > kMaxPosition + 1)
        {
            Fail(EFBIG);
            return 0;
        }
        if (m_nBufLen > 0 && m_nPos != m_nBufStart + m_nBufLen)
            Flush();
        if (m_nBufLen == 0)
            m_nBufStart = m_nPos;
        const auto* p = static_cast<const uint8_t*>(pSrc);
        if (m_nBufLen + nBytes > kBufferSize)
        {
            Flush();
            m_nBufStart = m_nPos;
            if (nBytes >= kBufferSize)
            {
                if (!PWriteAll(p, nBytes, m_nPos))
                    return 0;
                m_nPos += nBytes;
                m_nBufStart = m_nPos;
                return nBytes;
            }
        }
        std::memcpy(m_buffer.get() + m_nBufLen, p, nBytes);
        m_nBufLen += nBytes;
        m_nPos += nBytes;
        return m_bWriteFailed ? 0 : nBytes;
    }

    uint64_t Size() override
    {
        // A file open for reading cannot be written by anyone meanwhile: its size is taken once.
        if (!m_bWriting && m_bSizeKnown)
            return m_nSize;
        if (m_bWriting)
            Flush();
        struct stat st{};
        if (fstat(m_fd, &st) != 0)
            return 0;
        if (!m_bWriting)
        {
            m_nSize = static_cast<uint64_t>(st.st_size);
            m_bSizeKnown = true;
        }
        return static_cast<uint64_t>(st.st_size);
    }

    bool Times(FILETIME* pCreation, FILETIME* pLastAccess, FILETIME* pLastWrite) override
    {
        if (m_bWriting)
            Flush();
        struct statx stx{};
        if (statx(m_fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &stx) == 0)
        {
            const FILETIME ftWrite = ToFileTime(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
            if (pCreation)
            {
                if (stx.stx_mask & STATX_BTIME)
                    *pCreation = ToFileTime(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
                else
                    *pCreation = ftWrite; // a file system without birth times
            }
            if (pLastAccess)
                *pLastAccess = ToFileTime(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
            if (pLastWrite)
                *pLastWrite = ftWrite;
            return true;
        }
        struct stat st{};
        if (fstat(m_fd, &st) != 0)
            return false;
        const FILETIME ftWrite = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        if (pCreation)
            *pCreation = ftWrite;
        if (pLastAccess)
            *pLastAccess = ToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
        if (pLastWrite)
            *pLastWrite = ftWrite;
        return true;
    }

    bool Finish() override
    {
        bool bOk = true;
        if (m_bWriting)
        {
            Flush();
            if (!m_strTempPath.empty() && !m_bWriteFailed &&
                (FaultAt(CMyFile::ESafeSaveStep::Sync) || (s_bSyncSafeSaves.load() && fsync(m_fd) != 0)))
                Fail(errno);
            bOk = !m_bWriteFailed;
        }
        if (close(m_fd) != 0 && m_bWriting)
        {
            if (bOk)
                m_nErrno = errno;
            bOk = false;
        }
        m_fd = -1;
        if (!m_strTempPath.empty())
        {
            // safe-save: the new file replaces the old one only when all of it was written
            if (bOk && (FaultAt(CMyFile::ESafeSaveStep::Rename) ||
                        rename(m_strTempPath.c_str(), m_strHostPath.c_str()) != 0))
            {
                m_nErrno = errno;
                bOk = false;
            }
            if (!bOk)
                unlink(m_strTempPath.c_str());
            ForgetTemp();
        }
        return bOk;
    }

    void Abandon() override
    {
        if (m_fd < 0)
            return;
        if (m_strTempPath.empty())
        {
            Finish();
            return;
        }
        close(m_fd);
        m_fd = -1;
        unlink(m_strTempPath.c_str());
        ForgetTemp();
    }

    void GetWindow(uint8_t*& pStart, uint8_t*& pEnd) override
    {
        pStart = pEnd = nullptr;
        if (!m_bWriting)
        {
            // the rest of what the buffer holds
            if (m_nPos >= m_nBufStart && m_nPos < m_nBufStart + m_nBufLen)
            {
                pStart = m_buffer.get() + (m_nPos - m_nBufStart);
                pEnd = m_buffer.get() + m_nBufLen;
            }
            return;
        }
        // the buffer's free room, when the position is where the buffered bytes end
        if (m_bWriteFailed || m_nPos > kMaxPosition)
            return;
        if (m_nBufLen == 0)
            m_nBufStart = m_nPos;
        if (m_nPos != m_nBufStart + m_nBufLen || m_nBufLen >= kBufferSize)
            return;
        const uint64_t nRoom = std::min<uint64_t>(kBufferSize - m_nBufLen, kMaxPosition + 1 - m_nPos);
        pStart = m_buffer.get() + m_nBufLen;
        pEnd = pStart + nRoom;
    }

    void Advance(uint32_t nBytes) override
    {
        m_nPos += nBytes;
        if (m_bWriting)
            m_nBufLen += nBytes;
    }

    int m_fd;
    std::string m_strHostPath; // the file as the caller named it, resolved
    std::string m_strTempPath; // a safe-save's temporary file, until it is renamed or removed

private:
    uint32_t PRead(uint8_t* p, uint32_t nBytes, uint64_t nAt)
    {
        uint32_t nDone = 0;
        while (nDone < nBytes)
        {
            const ssize_t n = pread(m_fd, p + nDone, nBytes - nDone, static_cast<off_t>(nAt + nDone));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            nDone += static_cast<uint32_t>(n);
        }
        return nDone;
    }

    bool PWriteAll(const uint8_t* p, uint32_t nBytes, uint64_t nAt)
    {
        uint32_t nDone = 0;
        while (nDone < nBytes)
        {
            const ssize_t n = !m_strTempPath.empty() && FaultAt(CMyFile::ESafeSaveStep::Write)
                                  ? -1
                                  : pwrite(m_fd, p + nDone, nBytes - nDone, static_cast<off_t>(nAt + nDone));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                // A write that moves nothing: the device is full.
                Fail(n == 0 ? ENOSPC : errno);
                return false;
            }
            nDone += static_cast<uint32_t>(n);
        }
        return true;
    }

    void Fail(int nErrno)
    {
        if (!m_bWriteFailed)
            m_nErrno = nErrno;
        m_bWriteFailed = true;
    }

    // The safe-save's temporary file is gone (renamed or removed).
    void ForgetTemp()
    {
        NoteLiveTemp(m_strTempPath, false);
        CPathResolver::Get().NotifyChanged(m_strTempPath);
        m_strTempPath.clear();
    }

    void Flush()
    {
        if (!m_bWriting)
            return;
        if (m_nBufLen > 0 && !m_bWriteFailed)
            PWriteAll(m_buffer.get(), m_nBufLen, m_nBufStart);
        m_nBufStart += m_nBufLen;
        m_nBufLen = 0;
    }

    // Left uninitialised: only the bytes read or written into it are ever used (zeroing 64 KB per
    // opened file was most of the cost of opening a small one).
    std::unique_ptr<uint8_t[]> m_buffer;
    uint64_t m_nBufStart = 0; // file offset of the buffer's first byte
    uint32_t m_nBufLen = 0;   // bytes held (read ahead, or written and not yet flushed)
    uint64_t m_nSize = 0;     // size of a file open for reading, once asked
    bool m_bSizeKnown = false;
};

const std::string s_strNoPath;
} // namespace

// ---------------------------------------------------------------------------------------------------
// Opening and closing

CMyFile::CMyFile() = default;

CMyFile::~CMyFile()
{
    CloseWindow();
    if (m_pBackend)
        m_pBackend->Abandon();
}

void CMyFile::CloseWindow() const
{
    if (m_pWindowStart == nullptr)
        return;
    const uint8_t* pAt = m_pPutEnd ? m_pPut : m_pGet;
    const auto nMoved = static_cast<uint32_t>(pAt - m_pWindowStart);
    m_pPut = m_pPutEnd = nullptr;
    m_pGet = m_pGetEnd = nullptr;
    m_pWindowStart = nullptr;
    if (nMoved > 0)
        m_pBackend->Advance(nMoved);
}

void CMyFile::OpenWindow()
{
    CloseWindow();
    if (!m_pBackend)
        return;
    uint8_t* pStart = nullptr;
    uint8_t* pEnd = nullptr;
    m_pBackend->GetWindow(pStart, pEnd);
    if (pStart == nullptr || pStart == pEnd)
        return;
    m_pWindowStart = pStart;
    if (m_pBackend->m_bWriting)
    {
        m_pPut = pStart;
        m_pPutEnd = pEnd;
    }
    else
    {
        m_pGet = pStart;
        m_pGetEnd = pEnd;
    }
}

bool CMyFile::Open(const char* pszPath, const char* pszMode)
{
    if (m_eState == EState::Open)
        Close();
    CloseWindow();
    m_pBackend.reset();
    m_eState = EState::Failed;
    m_nErrno = 0;
    if (pszPath == nullptr || pszMode == nullptr || *pszPath == '\0')
        return false;

    const std::string strMode = pszMode;
    const bool bRead = strMode == "rb" || strMode == "trb";
    const bool bWrite = strMode == "wb" || strMode == "twb";
    const bool bSafe = strMode == "swb";
    if (!bRead && !bWrite && !bSafe)
        return false;

    CPathResolver& resolver = CPathResolver::Get();
    if (bRead)
    {
        const std::string strHost = resolver.Resolve(pszPath);
        const int fd = open(strHost.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st{};
        if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        {
            close(fd);
            return false;
        }
        m_pBackend = std::make_unique<CDiskBackend>(false, fd, strHost, std::string());
        m_eState = EState::Open;
        return true;
    }

    if (!FILE_MayWrite(pszPath))
    {
        m_nErrno = EROFS;
        return false;
    }
    std::string strHost;
    errno = 0;
    if (!resolver.ResolveForWrite(pszPath, strHost))
    {
        m_nErrno = errno;
        return false;
    }
    struct stat stOld{};
    const bool bExisted = stat(strHost.c_str(), &stOld) == 0;
    if (bExisted && S_ISDIR(stOld.st_mode))
    {
        m_nErrno = EISDIR;
        return false;
    }

    if (bWrite)
    {
        const int fd = open(strHost.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            m_nErrno = errno;
            return false;
        }
        if (!bExisted)
            resolver.NotifyChanged(strHost);
        m_pBackend = std::make_unique<CDiskBackend>(true, fd, strHost, std::string());
        m_eState = EState::Open;
        return true;
    }

    // Safe-save: a new, hidden file beside the target, after the temporaries of earlier saves of the
    // same file that were interrupted (their process is gone) are removed.
    const std::string strFolder = FolderOf(strHost);
    const std::string strName = strHost.substr(strFolder.size());
    RemoveStaleTemporaries(strFolder, strName);
    for (int nTry = 0; nTry < 100; ++nTry)
    {
        const std::string strTemp = strFolder + "." + strName + ".tmp" + std::to_string(getpid()) + "-" +
                                    std::to_string(++s_nSafeSaveSerial);
        const int fd = FaultAt(ESafeSaveStep::Create) ? -1
                                                      : open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            m_nErrno = errno;
            return false;
        }
        if (bExisted)
            fchmod(fd, stOld.st_mode & 07777); // the new file keeps the old one's permissions
        NoteLiveTemp(strTemp, true);
        resolver.NotifyChanged(strTemp);
        m_pBackend = std::make_unique<CDiskBackend>(true, fd, strHost, strTemp);
        m_eState = EState::Open;
        return true;
    }
    m_nErrno = EEXIST;
    return false;
}

bool CMyFile::OpenMemoryRead(const void* pData, uint32_t nBytes)
{
    if (pData == nullptr && nBytes > 0)
    {
        if (m_eState == EState::Open)
            Close();
        CloseWindow();
        m_pBackend.reset();
        m_eState = EState::Failed;
        return false;
    }
    std::vector<uint8_t> bytes;
    try
    {
        const auto* p = static_cast<const uint8_t*>(pData);
        bytes.assign(p, p + nBytes);
    }
    catch (const std::bad_alloc&)
    {
        if (m_eState == EState::Open)
            Close();
        CloseWindow();
        m_pBackend.reset();
        m_eState = EState::Failed;
        return false;
    }
    return OpenMemoryRead(std::move(bytes));
}

bool CMyFile::OpenMemoryRead(std::vector<uint8_t>&& bytes)
{
    if (m_eState == EState::Open)
        Close();
    CloseWindow();
    if (bytes.size() > kMaxPosition + 1)
    {
        m_pBackend.reset();
        m_eState = EState::Failed;
        return false;
    }
    m_pBackend = std::make_unique<CMemoryBackend>(false, std::move(bytes));
    m_eState = EState::Open;
    return true;
}

bool CMyFile::OpenMemoryWrite() { return OpenMemoryWrite(std::vector<uint8_t>()); }

bool CMyFile::OpenMemoryWrite(std::vector<uint8_t>&& storage)
{
    if (m_eState == EState::Open)
        Close();
    CloseWindow();
    m_pBackend = std::make_unique<CMemoryBackend>(true, std::move(storage));
    m_eState = EState::Open;
    return true;
}

const std::vector<uint8_t>* CMyFile::GetMemoryBytes() const
{
    auto* pMemory = dynamic_cast<CMemoryBackend*>(m_pBackend.get());
    if (pMemory == nullptr || !pMemory->m_bWriting)
        return nullptr;
    CloseWindow(); // the storage is cut to the file's length: the next write opens a new window
    return &pMemory->Bytes();
}

bool CMyFile::OpenHashWrite()
{
    if (m_eState == EState::Open)
        Close();
    CloseWindow();
    m_pBackend = std::make_unique<CHashBackend>();
    m_eState = EState::Open;
    return true;
}

bool CMyFile::TakeHash(uint64_t& nHash)
{
    auto* pHash = dynamic_cast<CHashBackend*>(m_pBackend.get());
    if (pHash == nullptr)
        return false;
    CloseWindow();
    const bool ok = pHash->Finish();
    if (ok)
        nHash = pHash->GetHash();
    m_pBackend.reset();
    m_eState = EState::Closed;
    return ok;
}

std::vector<uint8_t> CMyFile::TakeBytes()
{
    auto* pMemory = dynamic_cast<CMemoryBackend*>(m_pBackend.get());
    if (pMemory == nullptr || !pMemory->m_bWriting)
        return {};
    CloseWindow();
    std::vector<uint8_t> bytes = std::move(pMemory->Bytes());
    m_pBackend.reset();
    m_eState = EState::Closed;
    return bytes;
}

BOOL CMyFile::Close()
{
    CloseWindow();
    BOOL bResult = FALSE;
    m_nErrno = 0;
    if (m_pBackend)
    {
        bResult = m_pBackend->Finish() ? TRUE : FALSE;
        m_nErrno = m_pBackend->m_nErrno;
    }
    m_pBackend.reset();
    m_eState = EState::Closed;
    return bResult;
}

void CMyFile::Discard()
{
    CloseWindow();
    m_nErrno = 0;
    if (m_pBackend)
    {
        m_nErrno = m_pBackend->m_nErrno;
        m_pBackend->Abandon();
    }
    m_pBackend.reset();
    m_eState = EState::Closed;
}

int CMyFile::GetErrno() const { return m_pBackend ? m_pBackend->m_nErrno : m_nErrno; }

bool CMyFile::IsOpen() const { return m_eState == EState::Open; }
bool CMyFile::IsFailed() const { return m_eState == EState::Failed; }
bool CMyFile::IsMemory() const { return dynamic_cast<const CMemoryBackend*>(m_pBackend.get()) != nullptr; }
bool CMyFile::IsWriting() const { return m_pBackend && m_pBackend->m_bWriting; }
bool CMyFile::HasWriteFailed() const { return m_pBackend && m_pBackend->m_bWriteFailed; }

const std::string& CMyFile::GetHostPath() const
{
    if (auto* pDisk = dynamic_cast<const CDiskBackend*>(m_pBackend.get()))
        return pDisk->m_strHostPath;
    return s_strNoPath;
}

// ---------------------------------------------------------------------------------------------------
// Raw transfer

bool CMyFile::Read(void* pDest, uint32_t nBytes)
{
    if (!m_pBackend || m_pBackend->m_bWriting)
        return false;
    if (nBytes == 0)
        return true;
    if (pDest == nullptr)
        return false;
    if (static_cast<size_t>(m_pGetEnd - m_pGet) >= nBytes)
    {
        std::memcpy(pDest, m_pGet, nBytes);
        m_pGet += nBytes;
        return true;
    }
    CloseWindow();
    const bool bRead = m_pBackend->ReadAt(pDest, nBytes) == nBytes;
    OpenWindow();
    return bRead;
}

bool CMyFile::Write(const void* pSrc, uint32_t nBytes)
{
    if (!m_pBackend || !m_pBackend->m_bWriting)
        return false;
    if (nBytes == 0)
        return !m_pBackend->m_bWriteFailed;
    if (pSrc == nullptr)
        return false;
    if (static_cast<size_t>(m_pPutEnd - m_pPut) >= nBytes)
    {
        std::memcpy(m_pPut, pSrc, nBytes);
        m_pPut += nBytes;
        return true;
    }
    CloseWindow();
    const bool bWritten = m_pBackend->WriteAt(pSrc, nBytes) == nBytes && !m_pBackend->m_bWriteFailed;
    OpenWindow();
    return bWritten;
}

// ---------------------------------------------------------------------------------------------------
// Texts

namespace
{
constexpr uint32_t kScanChunk = 256; // bytes or units looked at per read while finding a terminator
}

bool CMyFile::ReadString(char* pszDest, uint32_t nCapacity)
{
    CloseWindow();
    if (pszDest == nullptr || nCapacity == 0)
        return false;
    pszDest[0] = '\0';
    if (!m_pBackend || m_pBackend->m_bWriting)
        return false;

    const uint64_t nStart = m_pBackend->m_nPos;
    uint32_t nHave = 0;
    while (nHave < nCapacity)
    {
        const uint32_t nWant = std::min(kScanChunk, nCapacity - nHave);
        const uint32_t nGot = m_pBackend->ReadAt(pszDest + nHave, nWant);
        if (const void* pZero = std::memchr(pszDest + nHave, 0, nGot))
        {
            const uint32_t nLength = static_cast<uint32_t>(static_cast<const char*>(pZero) - pszDest);
            m_pBackend->m_nPos = nStart + nLength + 1;
            return true;
        }
        nHave += nGot;
        if (nGot < nWant)
            break; // the file ended before the terminator
    }
    // no terminator within the file or the capacity
    m_pBackend->m_nPos = nStart;
    pszDest[0] = '\0';
    return false;
}

bool CMyFile::ReadWideString(char16_t* pszDest, uint32_t nCapacity)
{
    CloseWindow();
    if (pszDest == nullptr || nCapacity == 0)
        return false;
    pszDest[0] = u'\0';
    if (!m_pBackend || m_pBackend->m_bWriting)
        return false;

    const uint64_t nStart = m_pBackend->m_nPos;
    uint8_t bytes[kScanChunk * 2];
    uint32_t nHave = 0;
    while (nHave < nCapacity)
    {
        const uint32_t nWant = std::min(kScanChunk, nCapacity - nHave);
        const uint32_t nGotBytes = m_pBackend->ReadAt(bytes, nWant * 2);
        const uint32_t nGot = nGotBytes / 2;
        for (uint32_t i = 0; i < nGot; ++i)
        {
            const char16_t u = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            pszDest[nHave + i] = u;
            if (u == 0)
            {
                m_pBackend->m_nPos = nStart + 2ull * (nHave + i + 1);
                return true;
            }
        }
        nHave += nGot;
        if (nGot < nWant)
            break;
    }
    m_pBackend->m_nPos = nStart;
    pszDest[0] = u'\0';
    return false;
}

bool CMyFile::ReadString(std::string& strDest, uint32_t nMaxLength)
{
    CloseWindow();
    strDest.clear();
    if (!m_pBackend || m_pBackend->m_bWriting)
        return false;
    const uint64_t nStart = m_pBackend->m_nPos;
    const uint64_t nCapacity = static_cast<uint64_t>(nMaxLength) + 1;
    char chunk[kScanChunk];
    while (strDest.size() < nCapacity)
    {
        const uint32_t nWant = static_cast<uint32_t>(std::min<uint64_t>(kScanChunk, nCapacity - strDest.size()));
        const uint32_t nGot = m_pBackend->ReadAt(chunk, nWant);
        if (const void* pZero = std::memchr(chunk, 0, nGot))
        {
            const size_t n = static_cast<size_t>(static_cast<const char*>(pZero) - chunk);
            strDest.append(chunk, n);
            m_pBackend->m_nPos = nStart + strDest.size() + 1;
            return true;
        }
        strDest.append(chunk, nGot);
        if (nGot < nWant)
            break;
    }
    m_pBackend->m_nPos = nStart;
    strDest.clear();
    return false;
}

bool CMyFile::ReadWideString(std::u16string& strDest, uint32_t nMaxLength)
{
    CloseWindow();
    strDest.clear();
    if (!m_pBackend || m_pBackend->m_bWriting)
        return false;
    const uint64_t nStart = m_pBackend->m_nPos;
    const uint64_t nCapacity = static_cast<uint64_t>(nMaxLength) + 1;
    uint8_t bytes[kScanChunk * 2];
    while (strDest.size() < nCapacity)
    {
        const uint32_t nWant = static_cast<uint32_t>(std::min<uint64_t>(kScanChunk, nCapacity - strDest.size()));
        const uint32_t nGot = m_pBackend->ReadAt(bytes, nWant * 2) / 2;
        for (uint32_t i = 0; i < nGot; ++i)
        {
            const char16_t u = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
            if (u == 0)
            {
                m_pBackend->m_nPos = nStart + 2ull * (strDest.size() + 1);
                return true;
            }
            strDest.push_back(u);
        }
        if (nGot < nWant)
            break;
    }
    m_pBackend->m_nPos = nStart;
    strDest.clear();
    return false;
}

bool CMyFile::WriteString(const char* psz)
{
    if (psz == nullptr)
        return false;
    const size_t n = std::strlen(psz);
    if (n >= kMaxPosition)
        return false;
    return Write(psz, static_cast<uint32_t>(n + 1));
}

bool CMyFile::WriteString(const std::string& str)
{
    if (str.size() >= kMaxPosition)
        return false;
    bool bOk = Write(str.data(), static_cast<uint32_t>(str.size()));
    return Write(static_cast<uint8_t>(0)) && bOk;
}

bool CMyFile::WriteWideString(const char16_t* psz)
{
    if (psz == nullptr)
        return false;
    return WriteWideString(std::u16string(psz));
}

bool CMyFile::WriteWideString(const std::u16string& str)
{
    if (str.size() >= kMaxPosition / 2)
        return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * (str.size() + 1));
    for (char16_t u : str)
    {
        bytes.push_back(static_cast<uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<uint8_t>(u >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// ---------------------------------------------------------------------------------------------------
// Formatted texts

bool CMyFile::Printf(const char* pszFormat, ...)
{
    if (pszFormat == nullptr)
        return false;
    char buffer[1024];
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vsnprintf(buffer, sizeof(buffer), pszFormat, args);
    va_end(args);
    if (n < 0)
        return false;
    // a longer text is cut to the buffer, which vsnprintf has already ended with its 0
    const uint32_t nLength = static_cast<uint32_t>(std::min(n, static_cast<int>(sizeof(buffer) - 1)));
    return Write(buffer, nLength + 1);
}

bool CMyFile::PrintfW(const char16_t* pszFormat, ...)
{
    if (pszFormat == nullptr)
        return false;
    char16_t buffer[256];
    va_list args;
    va_start(args, pszFormat);
    const int n = WLIB_VFormatW(buffer, 256, pszFormat, args);
    va_end(args);
    if (n < 0)
        return false;
    const size_t nUnits = std::min<size_t>(static_cast<size_t>(n), 255) + 1;
    uint8_t bytes[512];
    for (size_t i = 0; i < nUnits; ++i)
    {
        bytes[2 * i] = static_cast<uint8_t>(buffer[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(buffer[i] >> 8);
    }
    return Write(bytes, static_cast<uint32_t>(2 * nUnits));
}

// ---------------------------------------------------------------------------------------------------
// Position, size, times

DWORD CMyFile::Seek(uint32_t nOffset)
{
    if (!m_pBackend || nOffset > kMaxPosition)
        return MYFILE_INVALID_POSITION;
    CloseWindow();
    m_pBackend->m_nPos = nOffset;
    return nOffset;
}

DWORD CMyFile::SeekRelative(int32_t nOffset)
{
    if (!m_pBackend)
        return MYFILE_INVALID_POSITION;
    CloseWindow();
    const int64_t nNew = static_cast<int64_t>(m_pBackend->m_nPos) + nOffset;
    if (nNew < 0 || static_cast<uint64_t>(nNew) > kMaxPosition)
        return MYFILE_INVALID_POSITION; // the position stays where it was
    m_pBackend->m_nPos = static_cast<uint64_t>(nNew);
    return static_cast<DWORD>(nNew);
}

DWORD CMyFile::GetPosition() const
{
    if (!m_pBackend)
        return 0;
    uint64_t nPos = m_pBackend->m_nPos;
    if (m_pWindowStart != nullptr)
        nPos += static_cast<uint64_t>((m_pPutEnd ? m_pPut : m_pGet) - m_pWindowStart);
    return static_cast<DWORD>(nPos);
}

uint32_t CMyFile::GetSize()
{
    if (!m_pBackend)
        return 0;
    if (m_pPutEnd != nullptr)
        CloseWindow(); // what the window wrote counts; reading leaves the size as it is
    return static_cast<uint32_t>(m_pBackend->Size() & 0xFFFFFFFFu);
}

bool CMyFile::GetFileTime(FILETIME* pCreation, FILETIME* pLastAccess, FILETIME* pLastWrite)
{
    if (!m_pBackend)
        return false;
    CloseWindow();
    return m_pBackend->Times(pCreation, pLastAccess, pLastWrite);
}

// ---------------------------------------------------------------------------------------------------
// The write filter (base/WriteFilter.h)

namespace
{
std::atomic<PFN_FILE_WRITE_FILTER> g_WriteFilter{nullptr};
} // namespace

void FILE_SetWriteFilter(PFN_FILE_WRITE_FILTER filter)
{
    g_WriteFilter = filter;
}

bool FILE_MayWrite(const char* gamePath)
{
    const PFN_FILE_WRITE_FILTER filter = g_WriteFilter.load();
    return filter == nullptr || filter(gamePath);
}
