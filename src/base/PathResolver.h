// The game folder's path resolver.
//
// The game names its files as Windows does: relative to the game folder (the current folder), with
// backslashes and case-insensitive names ("data\cmn\cmn_data_option_settings.opt"). The resolver
// turns such a path into a host path:
//   - both '\' and '/' separate components; empty and "." components are dropped, ".." goes up;
//   - each component is matched without regard to letter case (ASCII and the Windows-1252 letters)
//     against the entries that exist in its folder; an exact match wins over a case-folded one;
//   - a component that does not exist keeps the spelling it was given, so files and folders the game
//     creates get the documented spelling;
//   - the 8-bit texts of relative game paths are Windows-1252 and become UTF-8 host names;
//     absolute host paths (beginning with '/') are taken as host bytes and only matched.
// Folder listings are cached per absolute folder. The cache of a folder is dropped when the game
// creates an entry in it through the resolver, and re-read when a name is missing from it and the
// folder changed since it was read.
//
// The resolver belongs to the main thread, like every file of records.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CPathResolver
{
public:
    // The program's one resolver.
    static CPathResolver& Get();

    // The host path of a game path, for reading or testing: nothing is created.
    std::string Resolve(const char* pszPath);

    // The host path of a file the caller is about to create or overwrite: the folders on its way
    // are created when missing (with the given spelling). False when a folder cannot be created
    // (strHostPath then holds the path as far as it was resolved).
    bool ResolveForWrite(const char* pszPath, std::string& strHostPath);

    // Resolves a folder path and creates every missing folder of it (e.g. "screenshots").
    bool CreateFolders(const char* pszPath, std::string* pstrHostPath = nullptr);

    // Tells the resolver that an entry was created, renamed or removed in the folder of this host
    // path, so that the folder's listing is read again.
    void NotifyChanged(const std::string& strHostPath);

    // Drops every cached listing.
    void ClearCache();

    // How many folder listings were read from the file system (tests and benchmarks).
    uint32_t GetListingReads() const { return m_nListingReads; }

    // The key under which a name is compared: the name in Windows-1252 with its letters in upper
    // case. bHostName: the name is host bytes (UTF-8 when valid) rather than Windows-1252.
    static std::string FoldName(const std::string& strName, bool bHostName);

    // Windows-1252 text to UTF-8 (the five unassigned bytes become the control characters of the
    // same value, as Windows converts them).
    static std::string Cp1252ToUtf8(const std::string& str);

private:
    struct SFolder
    {
        // folded name -> the names that exist with that key, in byte order
        std::map<std::string, std::vector<std::string>> entries;
        int64_t nMTimeNs = 0;  // the folder's last change when it was listed
        bool bExists = false;
        bool bYoung = false;   // listed so soon after a change that its time stamp may not move again
    };

    bool ResolveImpl(const char* pszPath, bool bCreateFolders, bool bLastIsFolder, std::string& strHostPath);
    SFolder* GetFolder(const std::string& strAbsFolder, bool bRefresh);
    std::string MatchComponent(const std::string& strAbsFolder, const std::string& strHostName);

    std::map<std::string, SFolder> m_cache;
    uint32_t m_nListingReads = 0;
};

// The game path of a file that a data file names (a battlefield's altitude map, a sky box's pictures):
// pszFolder + '\\' + the name. A name read from a file stays inside that folder of the game folder; it
// is refused (false, strPath empty, a log line naming pszReader, the name and why) when it is empty,
// absolute (a separator first), holds a drive letter or any other ':', or has a ".." component.
// Sub-folders below the folder ("rock\\cliff.bmp") are kept.
bool WLIB_JoinDataFileName(const char* pszFolder, const char* pszName, const char* pszReader,
                           std::string& strPath);
