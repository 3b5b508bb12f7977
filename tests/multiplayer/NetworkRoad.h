// Two copies of the game on 127.0.0.1: each a process of this test program (its hidden child test), in
// its own copy of the sample tree, with the headless back end, scripted input and a clock that runs
// faster (the lobby's and the deployment's 5000 ms resends and the battle's pacing pass quickly). A copy
// starts as the command line says (`-host 0 -playersName "A"`, `-join 127.0.0.1:PORT -playersName "B"`)
// and plays its part of the road: the create-game or connect screen, the lobby (places, a general,
// sides, ready, start), the deployment (autodeploy, OK), the battle, the after-battle screen and back to
// the connect screen. What it saw goes line by line to "road.txt" in its folder, which the test reads.
//
// Every child ends by itself at its own deadline; the test kills a child that outlives its limit, so no
// wait hangs on a dead peer.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace road
{
// The variables that tell the child its part.
constexpr const char* ROLE_VARIABLE = "VELLGARD_ROAD_ROLE";         // "host" or "join"
constexpr const char* PORT_VARIABLE = "VELLGARD_ROAD_PORT";         // the host's port, for the joiner
constexpr const char* HOLD_VARIABLE = "VELLGARD_ROAD_HOLD";         // a mode in which the child stops acting
constexpr const char* DEADLINE_VARIABLE = "VELLGARD_ROAD_DEADLINE"; // milliseconds of real time
constexpr const char* FRAMES_VARIABLE = "VELLGARD_ROAD_FRAMES";     // battle frames before the host leaves
constexpr int CLOCK_SCALE = 20;

// One copy of the game in the background.
class CPeer
{
public:
    // A fresh copy of the shared sample tree in `folder`, then the hidden child test started there.
    CPeer(const std::filesystem::path& folder, const std::string& role, const std::vector<std::string>& env);
    ~CPeer();
    CPeer(const CPeer&) = delete;
    CPeer& operator=(const CPeer&) = delete;

    // Whether the child's road file (or another file of its folder) holds a line that starts with
    // `prefix`, waiting at most `limit` (false at once when the child has ended without it).
    bool WaitFor(const std::string& prefix, std::chrono::milliseconds limit, const char* file = "road.txt");
    // The first line of the file that starts with `prefix` (empty when none).
    std::string Line(const std::string& prefix, const char* file = "road.txt") const;
    std::string Road() const;
    std::string Log() const;    // the game's own log, result.txt
    std::string Errors() const; // the child's standard error
    void Kill();
    // The child's exit code once it ended, waiting at most `limit` (then killed: -1).
    int Wait(std::chrono::milliseconds limit);
    const std::filesystem::path& Folder() const { return m_Folder; }

private:
    bool Ended();
    std::filesystem::path m_Folder;
    pid_t m_Pid = -1;
    bool m_bReaped = false;
    int m_nStatus = -1;
};

// The child's part (the hidden test calls it): plays until its road ends or its deadline; the exit code.
int RunChild();
} // namespace road
