// The game folder's path resolver: documented Windows paths to host paths.
#include "base/PathResolver.h"

#include "base/FileCodePage.h"
#include "base/TextConv.h"
#include "base/FileProblems.h"
#include "base/wlib_sys.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
// A folder whose last change is this recent when it is listed may change again within the same
// time-stamp tick; on a miss its listing is read again instead of trusting its time stamp.
constexpr int64_t kYoungFolderNs = 2'000'000'000;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Asks for the working directory with a 256-byte buffer and doubles it for as long as getcwd
// reports ERANGE. Any other error, or a path too long even for a 2 MiB buffer, gives ".", so
// callers always get a usable prefix.
std::string CurrentFolder()
{
    std::string str(256, '\0');
    for (;;)
    {
        if (getcwd(str.data(), str.size()) != nullptr)
        {
            // getcwd leaves a zero-terminated text in a larger buffer. Without this cut the unused
            // zeros would stay in the string and end up in the middle of every joined path.
            str.resize(std::char_traits<char>::length(str.c_str()));
            return str;
        }
        if (errno != ERANGE || str.size() > (1u << 20))
            return ".";
        str.resize(str.size() * 2);
    }
}

// An empty folder yields the bare name, which lets ResolveImpl grow a relative path from nothing
// without a leading slash. The root keeps its single slash: "/" and "data" give "/data", not
// "//data".
std::string JoinPath(const std::string& strFolder, const std::string& strName)
{
    if (strFolder.empty())
        return strName;
    if (strFolder.back() == '/')
        return strFolder + strName;
    return strFolder + "/" + strName;
}

int64_t MTimeNs(const struct stat& st)
{
    // The seconds are widened to 64 bits before the multiplication; nanoseconds since 1970 do not
    // fit in 32 bits.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Decodes UTF-8 into Windows-1252 bytes; false when the text is not valid UTF-8 or holds a character
// that Windows-1252 lacks.
bool Utf8ToCp1252(const std::string& str, std::string& out)
{
    out.clear();
    out.reserve(str.size());
    size_t i = 0;
    while (i < str.size())
    {
        // The lead byte gives the sequence length n and the top bits of the character; each
        // following byte adds six more. C3 A9, for example, starts with cp = 3 and n = 2 and ends
        // as (3 << 6) | 0x29 = 0xE9.
        const uint8_t c = static_cast<uint8_t>(str[i]);
        uint32_t cp = 0;
        size_t n = 0;
        if (c < 0x80)
        {
            cp = c;
            n = 1;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            cp = c & 0x1F;
            n = 2;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            cp = c & 0x0F;
            n = 3;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            cp = c & 0x07;
            n = 4;
        }
        else
            return false;
        // A sequence cut off by the end of the text is rejected here, before the loop below would
        // read past it.
        if (i + n > str.size())
            return false;
        for (size_t k = 1; k < n; ++k)
        {
            const uint8_t cc = static_cast<uint8_t>(str[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // overlong forms are not valid UTF-8
        if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000))
            return false;
        // A character the code page lacks comes back as '?': such a name has no game spelling.
        const char byte = WLIB_WideCharToAnsi(cp);
        // A real question mark also converts to '?', so only a '?' that came from some other
        // character counts as a failure.
        if (byte == '?' && cp != '?')
            return false;
        out.push_back(byte);
        i += n;
    }
    return true;
}
} // namespace

CPathResolver& CPathResolver::Get()
{
    static CPathResolver s_resolver;
    return s_resolver;
}

// Each byte widens to one 16-bit unit, so three UTF-8 bytes are the longest form needed. The euro
// sign, byte 0x80, becomes U+20AC and is written as E2 82 AC.
std::string CPathResolver::Cp1252ToUtf8(const std::string& str)
{
    std::string out;
    out.reserve(str.size());
    for (char ch : str)
    {
        // The cast to unsigned char keeps bytes from 0x80 up from turning into negative values
        // where char is signed.
        const char16_t u = WLIB_AnsiCharToWide(static_cast<unsigned char>(ch));
        if (u < 0x80)
            out.push_back(static_cast<char>(u));
        else if (u < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

// Listing entries and looked-up names both pass through here with bHostName true, so they meet
// under the same key. A host name that converts is folded as Windows-1252 bytes; one that does not
// keeps its bytes apart from a-z, so it can still be found by its exact name or an ASCII case
// variant.
std::string CPathResolver::FoldName(const std::string& strName, bool bHostName)
{
    std::string str;
    if (!bHostName || !Utf8ToCp1252(strName, str))
    {
        // Windows-1252 already, or host bytes that are no Windows-1252 text: only ASCII letters fold.
        str = strName;
        if (bHostName)
        {
            for (char& ch : str)
                if (ch >= 'a' && ch <= 'z')
                    ch = static_cast<char>(ch - 0x20);
            return str;
        }
    }
    for (char& ch : str)
        ch = static_cast<char>(filecp::ToUpper(static_cast<uint8_t>(ch)));
    return str;
}

// Returns the cached listing, or reads the folder when it is not cached or bRefresh is set. The
// pointer refers into m_cache: it stays valid while other folders are added, but not after this
// folder's entry is erased or the cache is cleared. Null means that the path is no folder or
// cannot be opened.
CPathResolver::SFolder* CPathResolver::GetFolder(const std::string& strAbsFolder, bool bRefresh)
{
    auto it = m_cache.find(strAbsFolder);
    if (it != m_cache.end() && !bRefresh)
        return &it->second;

    SFolder folder;
    struct stat st{};
    // The time stamp is taken before the entries are read. A change made during the reading then
    // leaves an older stamp in the record, and the next miss notices the difference.
    if (stat(strAbsFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    {
        if (DIR* pDir = opendir(strAbsFolder.c_str()))
        {
            ++m_nListingReads;
            folder.bExists = true;
            folder.nMTimeNs = MTimeNs(st);
            while (const dirent* pEntry = readdir(pDir))
            {
                const std::string strName = pEntry->d_name;
                if (strName == "." || strName == "..")
                    continue;
                // Names that differ only in case, such as "Data" and "data", can coexist on the
                // host and share one key. They are kept sorted, so the choice among them does not
                // depend on the order in which readdir returns them.
                auto& names = folder.entries[FoldName(strName, true)];
                names.insert(std::lower_bound(names.begin(), names.end(), strName), strName);
            }
            closedir(pDir);
            // A folder changed half a second before the listing is young, one changed five seconds
            // before is not. A time stamp ahead of the clock gives a negative age and counts as
            // young too.
            folder.bYoung = NowNs() - folder.nMTimeNs < kYoungFolderNs;
        }
    }
    if (!folder.bExists)
    {
        // A missing folder is not cached: it may be created at any time.
        if (it != m_cache.end())
            m_cache.erase(it);
        return nullptr;
    }
    // On a refresh this overwrites the existing entry in place, so a pointer to it then shows the
    // new listing.
    SFolder& slot = m_cache[strAbsFolder];
    slot = std::move(folder);
    return &slot;
}

// The first pass looks in the cached listing. On a miss the folder is read again if it may have
// changed, and the second pass decides for good. When nothing matches, the given spelling comes
// back, so the caller can create the entry under that name.
std::string CPathResolver::MatchComponent(const std::string& strAbsFolder, const std::string& strHostName)
{
    const std::string strKey = FoldName(strHostName, true);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        const SFolder* pFolder = GetFolder(strAbsFolder, false);
        if (pFolder == nullptr)
            return strHostName;
        auto it = pFolder->entries.find(strKey);
        if (it != pFolder->entries.end() && !it->second.empty())
        {
            // An exact spelling wins over the sort order. Otherwise the first name in byte order
            // is taken, which puts upper case first: "DATA" before "Data" before "data".
            for (const std::string& strName : it->second)
                if (strName == strHostName)
                    return strName;
            return it->second.front();
        }
        if (nPass == 1)
            break;
        // Not in the listing: read it again only when the folder may have changed since.
        struct stat st{};
        // The folder has vanished since it was listed. Its entry is dropped, and pFolder must not
        // be used after that.
        if (stat(strAbsFolder.c_str(), &st) != 0)
        {
            m_cache.erase(strAbsFolder);
            return strHostName;
        }
        // An unchanged time stamp proves the miss only for a listing that was not young. A file
        // created within the same tick as the listing leaves the stamp equal, so a young listing
        // is read again on each miss until one is taken late enough.
        if (!pFolder->bYoung && MTimeNs(st) == pFolder->nMTimeNs)
            break;
        GetFolder(strAbsFolder, true);
    }
    return strHostName;
}

// Splits the path, then walks its components, matching each against the folder reached so far and
// creating folders on request. Lookups use absolute paths built from strBase, while the result for
// a relative path stays relative to the current folder. After a failed creation the walk goes on,
// so strHostPath still gets the whole path.
bool CPathResolver::ResolveImpl(const char* pszPath, bool bCreateFolders, bool bLastIsFolder, std::string& strHostPath)
{
    strHostPath.clear();
    if (pszPath == nullptr)
        return false;
    const std::string strPath = pszPath;
    // Only a forward slash makes a path absolute. A leading backslash is a plain separator, so
    // "\data" is looked up in the current folder just like "data".
    const bool bAbsolute = !strPath.empty() && strPath[0] == '/';

    std::vector<std::string> components;
    size_t nStart = 0;
    while (nStart <= strPath.size())
    {
        size_t nEnd = nStart;
        while (nEnd < strPath.size() && !IsSeparator(strPath[nEnd]))
            ++nEnd;
        // Runs of separators and a trailing one produce empty pieces, which are skipped:
        // "data\\cmn/" gives "data" and "cmn".
        if (nEnd > nStart)
            components.push_back(strPath.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }

    // Absolute lookup paths keep the cache keys distinct when the current folder changes between
    // calls.
    const std::string strBase = bAbsolute ? std::string("/") : CurrentFolder();
    std::vector<std::string> resolved; // host names of the components so far
    size_t nLeadingUps = 0;            // ".." of a relative path that climb above the game folder
    bool bOk = true;

    // Climbs above the start stay in the path as literal ".." parts. NotifyChanged arrives at the
    // same spelling when it puts the current folder before a relative result, so both use the same
    // cache key.
    auto hostFolder = [&]() {
        std::string str = strBase;
        if (!bAbsolute)
            for (size_t i = 0; i < nLeadingUps; ++i)
                str = JoinPath(str, "..");
        for (const std::string& strName : resolved)
            str = JoinPath(str, strName);
        return str;
    };

    for (size_t i = 0; i < components.size(); ++i)
    {
        const std::string& strComp = components[i];
        if (strComp == ".")
            continue;
        // ".." is settled in the text, by dropping the last resolved name. With none left, a
        // relative path counts one climb and an absolute one stays at the root: "a\..\..\b"
        // becomes "../b", "/../b" becomes "/b".
        if (strComp == "..")
        {
            if (!resolved.empty())
                resolved.pop_back();
            else if (!bAbsolute)
                ++nLeadingUps;
            continue;
        }
        const std::string strFolder = hostFolder();
        const std::string strName = MatchComponent(strFolder, bAbsolute ? strComp : Cp1252ToUtf8(strComp));
        resolved.push_back(strName);

        // The last component is a folder only for CreateFolders. ResolveForWrite on "save\a.sav"
        // thus creates "save" but leaves "a.sav" to its caller.
        const bool bIsFolder = i + 1 < components.size() || bLastIsFolder;
        if (bCreateFolders && bIsFolder && bOk)
        {
            const std::string strFull = JoinPath(strFolder, strName);
            struct stat st{};
            // An existing entry must be a folder, since a plain file in its place blocks the path.
            // EEXIST from mkdir means that something created the entry after this check, which
            // counts as success. In both cases the parent's cached listing is out of date and is
            // dropped.
            if (stat(strFull.c_str(), &st) == 0)
            {
                if (!S_ISDIR(st.st_mode))
                    bOk = false;
            }
            else if (mkdir(strFull.c_str(), 0777) == 0 || errno == EEXIST)
                NotifyChanged(strFull);
            else
                bOk = false;
        }
    }

    if (bAbsolute)
    {
        // assign(1, c) rather than = "/": GCC 12 at -O2 takes the literal's copy for an overlapping one
        // (-Wrestrict, a known false positive of std::string assignment from a literal).
        strHostPath.assign(1, '/');
        for (const std::string& strName : resolved)
            strHostPath = JoinPath(strHostPath, strName);
    }
    else
    {
        for (size_t i = 0; i < nLeadingUps; ++i)
            strHostPath = JoinPath(strHostPath, "..");
        for (const std::string& strName : resolved)
            strHostPath = JoinPath(strHostPath, strName);
        // A relative path whose components cancel out, such as "" or "data\..", means the current
        // folder itself.
        if (strHostPath.empty())
            strHostPath.assign(1, '.'); // not = ".": see above
    }
    return bOk;
}

// The flag can be ignored because nothing is created here: it is false only for a null path, which
// gives an empty string.
std::string CPathResolver::Resolve(const char* pszPath)
{
    std::string str;
    ResolveImpl(pszPath, false, false, str);
    return str;
}

// The file itself is not announced to the cache. Once the caller has created it, a lookup finds it
// through the time-stamp check in MatchComponent.
bool CPathResolver::ResolveForWrite(const char* pszPath, std::string& strHostPath)
{
    return ResolveImpl(pszPath, true, false, strHostPath) && !strHostPath.empty();
}

// The host path is handed out on failure as well, so the caller can name the folder in a message.
bool CPathResolver::CreateFolders(const char* pszPath, std::string* pstrHostPath)
{
    std::string str;
    const bool bOk = ResolveImpl(pszPath, true, true, str);
    if (pstrHostPath != nullptr)
        *pstrHostPath = str;
    return bOk;
}

void CPathResolver::NotifyChanged(const std::string& strHostPath)
{
    // The folder that holds the entry, as an absolute cache key.
    std::string strFull = strHostPath;
    if (strFull.empty() || strFull[0] != '/')
        strFull = JoinPath(CurrentFolder(), strFull);
    // Trailing slashes go first, so that "/game/maps/" drops the listing of "/game", which holds
    // the entry, and not that of "maps".
    while (strFull.size() > 1 && strFull.back() == '/')
        strFull.pop_back();
    const size_t nSlash = strFull.rfind('/');
    // For an entry directly below the root the slash is at position 0 and the substring would be
    // empty, hence the explicit "/".
    const std::string strFolder = nSlash == 0 ? std::string("/") : strFull.substr(0, nSlash);
    m_cache.erase(strFolder);
}

void CPathResolver::ClearCache() { m_cache.clear(); }

// Judges the text of the name alone; the file need not exist. The first reason found is the one
// logged. The result is still a game path with a backslash, to be resolved like any other.
bool WLIB_JoinDataFileName(const char* pszFolder, const char* pszName, const char* pszReader,
                           std::string& strPath)
{
    strPath.clear();
    const std::string strName = pszName != nullptr ? pszName : "";
    const char* pszWhy = nullptr;
    if (strName.empty())
        pszWhy = "it is empty";
    else if (IsSeparator(strName[0]))
        pszWhy = "it is absolute";
    else if (strName.find(':') != std::string::npos)
        pszWhy = "it names a drive";
    else
    {
        size_t nStart = 0;
        while (pszWhy == nullptr && nStart <= strName.size())
        {
            size_t nEnd = nStart;
            while (nEnd < strName.size() && !IsSeparator(strName[nEnd]))
                ++nEnd;
            // The whole component is compared, so "rock\..\x" is refused while "a..b" passes.
            // After a trailing separator nStart equals the size, a start position that compare
            // still accepts.
            if (strName.compare(nStart, nEnd - nStart, "..") == 0)
                pszWhy = "it goes up a folder";
            nStart = nEnd + 1;
        }
    }
    if (pszWhy != nullptr)
    {
        WLIB_Log(WLIB_LOG_FILE_WARNING, "%s: the file name \"%s\" is refused: %s (names stay inside %s)\n",
                 pszReader != nullptr ? pszReader : "a data file", strName.c_str(), pszWhy,
                 pszFolder != nullptr && pszFolder[0] != 0 ? pszFolder : "the game folder");
        return false;
    }
    strPath = (pszFolder != nullptr && pszFolder[0] != 0) ? std::string(pszFolder) + "\\" + strName : strName;
    return true;
}
