// Files of the tests: a fresh temporary folder per test, removed afterwards (optionally the current
// folder while the test runs: the game folder of the path resolver, restored at the end), and reading
// a whole file.
#pragma once

#include "base/PathResolver.h"

#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace rt
{

class TempFolder
{
public:
    TempFolder()
    {
        static std::atomic<int> s_nSerial{0};
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "vellgard_file_";
        if (info != nullptr)
            name += std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        // Appended piece by piece: "_" + a temporary inserts at the temporary's front, which GCC 12
        // wrongly reports as overlapping copies (-Wrestrict).
        name += '_';
        name += std::to_string(getpid());
        name += '_';
        name += std::to_string(++s_nSerial);
        m_path = std::filesystem::path(testing::TempDir()) / name;
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
        m_path = std::filesystem::canonical(m_path);
        CPathResolver::Get().ClearCache();
    }
    ~TempFolder()
    {
        Leave();
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        CPathResolver::Get().ClearCache();
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Makes the folder the current (game) folder until Leave or the end of the test.
    void Enter()
    {
        if (m_old.empty())
            m_old = std::filesystem::current_path();
        std::filesystem::current_path(m_path);
    }
    void Leave()
    {
        if (!m_old.empty())
        {
            std::filesystem::current_path(m_old);
            m_old.clear();
        }
    }

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& rel) const { return (m_path / rel).string(); }

    // Creates a file (and its folders) with the given bytes, behind the resolver's back.
    void MakeFile(const std::string& rel, const Bytes& bytes = {}) const
    {
        const auto full = m_path / rel;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Names in the folder (not recursive), sorted.
    std::vector<std::string> List(const std::string& rel = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(rel.empty() ? m_path : m_path / rel))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_old;
};

inline Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace rt
