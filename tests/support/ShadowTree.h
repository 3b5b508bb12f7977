// A game folder that is another one with one file or folder taken out (to be left missing or replaced
// by a damaged copy): every other entry is a symbolic link into the original, so the shared sample tree
// is neither copied nor changed.
#pragma once

#include <cctype>
#include <filesystem>
#include <string>

namespace rt
{

// Builds at `dst` (an empty folder) the tree of `src` without the entry at `rel` ('/'-separated, any
// letter case, as the game's paths are): the folders on the way are real folders holding links to their
// other entries; the entry itself is left out. Returns its path in `dst` in the original's letter case
// (where a replacement goes), or an empty path when `src` holds no such entry.
inline std::filesystem::path ShadowTree(const std::filesystem::path& src, const std::filesystem::path& dst,
                                        const std::string& rel)
{
    namespace fs = std::filesystem;
    auto same = [](const std::string& a, const std::string& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    fs::path from = src, to = dst;
    size_t nStart = 0;
    while (true)
    {
        const size_t nSlash = rel.find('/', nStart);
        const std::string part = rel.substr(nStart, nSlash == std::string::npos ? std::string::npos : nSlash - nStart);
        fs::path next;
        fs::create_directories(to);
        for (const auto& entry : fs::directory_iterator(from))
        {
            const std::string name = entry.path().filename().string();
            if (same(name, part))
                next = name;
            else
                fs::create_symlink(entry.path(), to / name);
        }
        if (next.empty())
            return {};
        if (nSlash == std::string::npos)
            return to / next;
        from /= next;
        to /= next;
        nStart = nSlash + 1;
    }
}

} // namespace rt
