// The sample data tree of the build for tests: generated once into the build folder and shared by every
// test program and every test process CTest starts, generated again only when the generator changed
// (its --version differs from the tree's stamp). Tests that change files copy the tree first.
// Beside the tree, "<tree>.key" holds the version and the sizes and times of the files it hashes.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace testdata
{
// The generator of the build; VELLGARD_SAMPLEDATA_EXE in the environment names another one.
inline std::string SampleDataGenerator()
{
    const char* exe = std::getenv("VELLGARD_SAMPLEDATA_EXE");
    return exe && *exe ? exe : VELLGARD_SAMPLEDATA_EXE;
}

// A path in single quotes for the shell. Built by appending: "'" + a temporary inserts at the temporary's
// front, which GCC 12 wrongly reports as overlapping copies (-Wrestrict).
inline std::string Quoted(const std::string& path)
{
    std::string quoted;
    quoted.reserve(path.size() + 2);
    quoted += '\'';
    quoted += path;
    quoted += '\'';
    return quoted;
}

// Runs the generator into `dir`; its exit code (-1 when it did not end normally).
inline int GenerateSampleData(const std::filesystem::path& dir, const std::string& flags = "")
{
    const std::string command = Quoted(SampleDataGenerator()) + " " + flags + (flags.empty() ? "" : " ") +
                                Quoted(dir.string()) + " > /dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string GeneratorVersion()
{
    const std::string command = Quoted(SampleDataGenerator()) + " --version";
    std::string version;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char line[128] = {};
        if (std::fgets(line, sizeof line, pipe))
            version = line;
        ::pclose(pipe);
    }
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r'))
        version.pop_back();
    return version;
}

// The generator's version inputs (--version-inputs: the program and the files it reads) with their sizes
// and modification times, one "size nanoseconds path" line each; empty when one cannot be read.
inline std::string VersionInputsKey()
{
    const std::string command = Quoted(SampleDataGenerator()) + " --version-inputs";
    std::string key;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char line[4096] = {};
    bool ok = true;
    while (std::fgets(line, sizeof line, pipe))
    {
        std::string path = line;
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        struct stat st{};
        if (path.empty() || ::stat(path.c_str(), &st) != 0)
            ok = false;
        else
            key += std::to_string(st.st_size) + " " +
                   std::to_string(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec) + " " +
                   path + "\n";
    }
    if (::pclose(pipe) != 0 || !ok)
        return {};
    return key;
}

// True when the key file beside the tree (written by a process that found the tree current) still
// describes the generator's inputs and the tree carries the version it names. Asking the generator for its
// version hashes its whole sanitized executable: more than a second of CPU in every test process that
// uses the tree, hundreds of processes in a test run; this takes a few stat calls.
inline bool KeyStillHolds(const std::filesystem::path& keyFile, const std::filesystem::path& tree)
{
    std::ifstream in(keyFile);
    std::string version;
    if (!std::getline(in, version) || version.empty())
        return false;
    std::string stamp;
    std::getline(std::ifstream(tree / "sampledata.version"), stamp);
    if (stamp != version)
        return false;
    std::string line;
    int nInputs = 0;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        long long size = -1, nanoseconds = -1;
        std::string path;
        fields >> size >> nanoseconds;
        std::getline(fields >> std::ws, path);
        struct stat st{};
        if (path.empty() || ::stat(path.c_str(), &st) != 0 || st.st_size != size ||
            static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec != nanoseconds)
            return false;
        ++nInputs;
    }
    return nInputs > 0;
}

// Makes sure the shared tree is complete and current; returns the generator's exit code (0: ready).
// Several processes may ask at once: one generates, the others wait on a lock file. A process asks the
// generator once per generator: its version hashes the generator's own executable and the sample
// sources (most of a second under the sanitizers), and neither changes while a test program runs, so
// a tree found ready stays ready for the rest of the process (tests that change files copy it first).
inline int SharedSampleData(std::filesystem::path& tree)
{
    tree = std::filesystem::path(VELLGARD_TEST_SAMPLEDATA_DIR);
    const std::string generator = SampleDataGenerator();
    if (generator != VELLGARD_SAMPLEDATA_EXE)
    {
        tree += "-"; // another generator, another tree
        tree += std::to_string(std::hash<std::string>{}(generator));
    }
    static std::set<std::string> s_ready; // the generators whose tree this process found ready
    static std::mutex s_readyLock;
    {
        const std::lock_guard<std::mutex> hold(s_readyLock);
        if (s_ready.count(generator) != 0 && std::filesystem::exists(tree / "sampledata.version"))
            return 0;
    }
    const std::filesystem::path keyFile = tree.string() + ".key";
    if (KeyStillHolds(keyFile, tree))
    {
        const std::lock_guard<std::mutex> hold(s_readyLock);
        s_ready.insert(generator);
        return 0;
    }
    std::filesystem::create_directories(tree.parent_path());
    const int lock = ::open((tree.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (lock >= 0)
        ::flock(lock, LOCK_EX);
    int result = 0;
    if (!KeyStillHolds(keyFile, tree)) // another process may have made the tree while this one waited
    {
        // The inputs' times before the version is taken: a file changed in between fails the next check.
        const std::string inputs = VersionInputsKey();
        const std::string version = GeneratorVersion();
        std::string stamp;
        std::getline(std::ifstream(tree / "sampledata.version"), stamp);
        std::error_code ec;
        std::filesystem::remove(keyFile, ec);
        if (version.empty() || stamp != version)
        {
            std::filesystem::remove_all(tree, ec); // a fresh tree: nothing of an older generator is left
            result = GenerateSampleData(tree);
        }
        if (result == 0 && !version.empty() && !inputs.empty())
        {
            const std::filesystem::path written = keyFile.string() + ".new";
            std::ofstream(written) << version << "\n" << inputs;
            std::filesystem::rename(written, keyFile, ec);
        }
    }
    if (lock >= 0)
    {
        ::flock(lock, LOCK_UN);
        ::close(lock);
    }
    if (result == 0)
    {
        const std::lock_guard<std::mutex> hold(s_readyLock);
        s_ready.insert(generator);
    }
    return result;
}
} // namespace testdata
