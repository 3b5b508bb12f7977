// A sample data tree for one benchmark process: written by the generator (VELLGARD_SAMPLEDATA_EXE, else
// the one built beside the benchmarks) into a folder of the temporary directory named by the caller and
// the process id, removed again at the end.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

struct SBenchSampleFolder
{
    explicit SBenchSampleFolder(const char* pszName)
    {
        path = std::filesystem::temp_directory_path() / (std::string(pszName) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        const char* exe = std::getenv("VELLGARD_SAMPLEDATA_EXE");
        const std::string generator = exe && *exe ? exe : VELLGARD_SAMPLEDATA_EXE;
        const std::string command = "'" + generator + "' '" + path.string() + "' > /dev/null";
        const int status = std::system(command.c_str());
        generated = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    ~SBenchSampleFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    SBenchSampleFolder(const SBenchSampleFolder&) = delete;
    SBenchSampleFolder& operator=(const SBenchSampleFolder&) = delete;
    std::filesystem::path path;
    bool generated = false;
};
