/*
 * Decides which files the generator leaves alone in a played game folder, and computes the version
 * stamp of its output. KeepPlayerFile combines the overwrite flag, the path test of IsPlayerFile
 * and a look at the disk, so the flag has to be set before the first file is considered.
 * SampleDataVersion hashes the files listed by SampleDataVersionInputs in that order, and returns
 * an empty string with the error set when listing or reading fails.
 */
#include "PlayerFiles.h"

#include "FontData.h"

#include "base/Hash.h"
#include "base/PathResolver.h"
#include "shell/GameProfileList.h"
#include "shell/OptionsInfo.h"
#include "shell/filedefs.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
bool g_bOverwritePlayerFiles = false;

// The game path in lower case with backslashes: game paths are case-insensitive.
std::string Normalise(const std::string& gamePath)
{
    std::string path = gamePath;
    for (char& c : path)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

// 64-bit FNV-1a, folded over the files in order; a file's path and length are hashed with its bytes so
// that moving bytes from one file to the next changes the result.
class CVersionHash
{
public:
    void Add(const void* data, size_t size) { m_hash.Add(data, size); }

    bool AddFile(const std::string& path, std::string& error)
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
        {
            error = "cannot read " + path;
            return false;
        }
        const std::string name = std::filesystem::path(path).filename().string();
        // Only the last part of the path is hashed, with its terminating zero as an end mark, so
        // the folder's location is not part of the hash.
        Add(name.data(), name.size() + 1);
        std::vector<char> buffer(1 << 16);
        uint64_t length = 0;
        while (in)
        {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read is usually short and ends the loop; gcount keeps stale buffer bytes
            // out of the hash.
            const auto got = static_cast<size_t>(in.gcount());
            Add(buffer.data(), got);
            length += got;
        }
        Add(&length, sizeof length);
        return true;
    }

    std::string Text() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016" PRIx64, m_hash.Get());
        return text;
    }

private:
    CFnv1a64 m_hash;
};
} // namespace

void SetOverwritePlayerFiles(bool overwrite)
{
    g_bOverwritePlayerFiles = overwrite;
}

bool IsPlayerFile(const std::string& gamePath)
{
    const std::string path = Normalise(gamePath);
    return path == Normalise(COptionsInfo::FILE_NAME) ||
           path == Normalise(FILE_GetFileName(CGameProfileList::FILE_ID)) ||
           path.starts_with("data\\cmn\\profile") || path == "screenshots" || path.starts_with("screenshots\\") ||
           path == "result.txt" || path == "timerdata.txt";
}

bool KeepPlayerFile(const char* gamePath)
{
    if (g_bOverwritePlayerFiles || !IsPlayerFile(gamePath))
        return false;
    std::error_code ec;
    return std::filesystem::exists(CPathResolver::Get().Resolve(gamePath), ec);
}

std::vector<std::string> SampleDataVersionInputs(const std::string& sourceFolder, std::string& error)
{
    std::vector<std::string> files{"/proc/self/exe"};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sourceFolder, ec))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    if (ec)
    {
        error = "cannot list " + sourceFolder + ": " + ec.message();
        return {};
    }
    // Directory order is unspecified, so the folder's files are sorted to make the hash
    // repeatable. The program stays first, and the fonts follow in their own order.
    std::sort(files.begin() + 1, files.end());
    for (const std::string& font : FontSourceFiles())
        files.push_back(font);
    return files;
}

std::string SampleDataVersion(const std::string& sourceFolder, std::string& error)
{
    const std::vector<std::string> files = SampleDataVersionInputs(sourceFolder, error);
    // A successful list holds at least the program itself, so empty means the listing failed and
    // the error is already set.
    if (files.empty())
        return {};
    CVersionHash hash;
    for (const std::string& file : files)
        if (!hash.AddFile(file, error))
            return {};
    return hash.Text();
}
