#include "NetworkRoad.h"

#include "shell/FrontEndFixture.h"
#include "support/NetworkTest.h"
#include "support/SampleDataCache.h"

#include "base/MyFile.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "battle/BattleInfo.h"
#include "battlemode/BattleNetPass.h"
#include "battlemode/DDModeAfbt.h"
#include "battlemode/DDModeBattle3D.h"
#include "battlemode/DDModeTctc.h"
#include "city/RecruitmentDialog.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/Scene.h"
#include "multiplayer/DDModeMULTICREATEGAME.h"
#include "multiplayer/DDModeMultiConnect.h"
#include "multiplayer/DDModeMultiSetup.h"
#include "netplay/Lockstep.h"
#include "shell/DPlayManager.h"
#include "shell/ModeIds.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace road
{
namespace
{
using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A real clock whose milliseconds pass CLOCK_SCALE times faster.
class CScaledClock final : public plat::IClock
{
public:
    CScaledClock() : m_Start(std::chrono::steady_clock::now()) {}
    DWORD Ticks() override
    {
        const auto elapsed = std::chrono::steady_clock::now() - m_Start;
        return static_cast<DWORD>(1000 + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() *
                                             CLOCK_SCALE / 1000);
    }
    void Sleep(DWORD milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(uint64_t{milliseconds} * 1000 / CLOCK_SCALE));
    }

private:
    std::chrono::steady_clock::time_point m_Start;
};

// The child's road file: one line at a time, each written whole at once.
class CRoadFile
{
public:
    CRoadFile() : m_pFile(std::fopen("road.txt", "w")) {}
    ~CRoadFile()
    {
        if (m_pFile)
            std::fclose(m_pFile);
    }
    CRoadFile(const CRoadFile&) = delete;
    CRoadFile& operator=(const CRoadFile&) = delete;
    void Add(const std::string& line)
    {
        if (!m_pFile)
            return;
        std::fputs((line + "\n").c_str(), m_pFile);
        std::fflush(m_pFile);
    }

private:
    std::FILE* m_pFile;
};

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

CDDScene* Scene()
{
    return g_pCurrentMode ? g_pCurrentMode->GetScene() : nullptr;
}

// A click on the middle of the scene's sprite; false when the scene has none of that id.
bool Press(int id)
{
    const CDDSprite* sprite = Scene() ? Scene()->GetSprite(id) : nullptr;
    if (!sprite)
        return false;
    FrontEndTest::Click(sprite->GetX() + sprite->GetWidth() / 2, sprite->GetY() + sprite->GetHeight() / 2);
    return true;
}

// What one copy does on each screen, a step per pass of the loop.
class CScript
{
public:
    CScript(bool bHost, int nHoldMode, int nLeaveFrame, CRoadFile& out)
        : m_bHost(bHost), m_nHoldMode(nHoldMode), m_nLeaveFrame(nLeaveFrame), m_Out(out)
    {
    }

    // True once the road is complete (back at the connect screen after a battle, or at the main menu
    // after the other copy went).
    bool Step()
    {
        const int mode = g_pCurrentMode ? g_nCurrentModeId : -1;
        if (mode != m_nMode)
        {
            m_Out.Add("mode " + std::to_string(mode));
            m_nMode = mode;
            // Where the process time goes (standard error: err.txt in the copy's folder).
            std::fprintf(stderr, "mode %d after %.2f s of process time\n", mode,
                         static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
        }
        CDDDialog* dialog = g_pCurrentMode ? g_pCurrentMode->GetCurrentDialog() : nullptr;
        if (dialog != m_pDialog)
        {
            if (dialog)
                m_Out.Add("dialog " + std::to_string(dialog->GetTypeId()) + " in mode " + std::to_string(mode));
            m_pDialog = dialog;
        }
        if (mode == m_nHoldMode || !g_pCurrentMode || g_pCurrentMode->IsChangeRequested())
            return false;
        switch (mode)
        {
        case MODE_MULTI_CREATE:
            if (!m_bCreated && !dialog)
                m_bCreated = Press(CDDModeMULTICREATEGAME::OK_ID);
            return false;
        case MODE_MULTI_CONNECT: return Connect(dialog);
        case MODE_MULTI_SETUP: return Lobby(dialog);
        case MODE_TCTC: Deploy(); return false;
        case MODE_BATTLE3D: Battle(); return false;
        case MODE_AFBT: AfterBattle(); return false;
        case MODE_MENU:
            // A copy whose game was called off: the notice, then a usable menu once it is closed.
            if (dialog)
            {
                g_pCurrentMode->CloseDialog();
                return false;
            }
            if (GAME_HasPlayerNotice() || ++m_nMenuPasses < 3)
                return false; // a notice still to show (the mode shows it in its next pass)
            m_Out.Add("at the main menu");
            return true;
        default: return false;
        }
    }

private:
    bool Connect(CDDDialog* dialog)
    {
        auto* connect = dynamic_cast<CDDModeMultiConnect*>(g_pCurrentMode);
        if (!connect || dialog || connect->IsSearching())
            return false;
        if (m_bBattleSeen)
        {
            m_Out.Add("back at the connect screen");
            return true;
        }
        if (m_bJoinPressed)
            return false;
        if (connect->GetListedCount() == 0)
        {
            // The host is not listed yet: search again.
            Press(CDDModeMultiConnect::SEARCH_ID);
            return false;
        }
        if (connect->GetSelectedRow() != 0)
            Press(CDDModeMultiConnect::RowId(0));
        if (connect->IsJoinEnabled())
        {
            m_Out.Add("joining");
            m_bJoinPressed = Press(CDDModeMultiConnect::JOIN_ID);
        }
        return false;
    }

    // True once the other player, who was there, has gone (the lobby goes on without him).
    bool Lobby(CDDDialog* dialog)
    {
        auto* lobby = dynamic_cast<CDDModeMultiSetup*>(g_pCurrentMode);
        if (!lobby || lobby->HasFailed())
            return false;
        const int slot = lobby->GetLocalSlot();
        const CLobbyPlaces& places = lobby->GetPlaces();
        // Once the other player has gone; a joiner whose host went waits a moment for the session's word
        // that he hosts now (it may come a frame after the host's leaving).
        if (m_bLobbyFull && places.GetHumans().size() < 2 && (lobby->IsHost() || ++m_nLeftPasses > 100))
        {
            // What the player sees: his place, the chat's note, whether he hosts now (and its notice).
            m_Out.Add("the other player left; slot " + std::to_string(slot) + ", host " +
                      std::to_string(lobby->IsHost()) + ", accepting players " +
                      std::to_string(lobby->IsAcceptingPlayers()) + ", start shown " +
                      std::to_string(Scene() && Scene()->GetSprite(CDDModeMultiSetup::START_ID) &&
                                     !Scene()->GetSprite(CDDModeMultiSetup::START_ID)->IsHidden()));
            std::string chat = WLIB_WideToUtf8String(lobby->GetChatWindow());
            std::replace(chat.begin(), chat.end(), '\n', '|');
            m_Out.Add("chat " + chat);
            return true;
        }
        if (dialog)
        {
            CloseRecruitsCard(dialog);
            return false;
        }
        m_pRecruitCard = nullptr;
        if (!LOBBY_IsSlot(slot) || places.GetHumans().size() < 2)
            return false;
        if (!m_bLobbyFull)
        {
            m_bLobbyFull = true;
            m_Out.Add("lobby with two players, slot " + std::to_string(slot));
        }
        const CLobbyPlaces::SEntry* own = places.Find(slot);
        const CLobbyPlaces::SEntry* other = places.Find(1 - slot);
        if (!own || !other)
            return false;
        if (!own->values.bReady)
        {
            // The joiner takes the other side; each recruits a general, then gets ready.
            if (!m_bHost && own->values.nSide == other->values.nSide)
                Press(CDDModeMultiSetup::SideRightId(slot));
            else if (lobby->GetLocalGenerals().GetCount() == 0)
                Press(CDDModeMultiSetup::RECRUIT_ID);
            else if (m_bHost ? other->values.bReady && other->values.nSide != own->values.nSide : true)
                Press(CDDModeMultiSetup::READY_ID);
            return false;
        }
        if (m_bHost && !m_bStartPressed && other->values.bReady)
        {
            m_Out.Add("start");
            m_bStartPressed = Press(CDDModeMultiSetup::START_ID);
        }
        return false;
    }

    // A recruit's card (open at once on him), closed as a player closes it, a step a pass: its
    // recruitment's knob dragged to the end (a full division), OK, then a click beside the card's buttons.
    void CloseRecruitsCard(CDDDialog* card)
    {
        if (card->GetTypeId() != DDDLG_TYPE_PERSONNEL_INFO)
            return;
        if (card != m_pRecruitCard)
        {
            m_pRecruitCard = card;
            m_bDivisionDragged = false;
            m_bRecruitmentAccepted = false;
        }
        CDDDialog* recruitment = card->GetChild();
        if (!recruitment)
        {
            // The recruitment opens with the card's first frame; once it has been accepted, the card goes.
            if (m_bRecruitmentAccepted)
            {
                FrontEndTest::Click(5, 5);
                m_Out.Add("card closed");
            }
            return;
        }
        const CDDSprite* knob = recruitment->GetSprite(CRecruitmentDialog::KNOB);
        const CDDSprite* track = recruitment->GetSprite(CRecruitmentDialog::TRACK);
        const CDDSprite* ok = recruitment->GetSprite(CRecruitmentDialog::OK_BUTTON);
        if (recruitment->GetTypeId() != DDDLG_TYPE_RECRUITMENT || !knob || !track || !ok)
            return;
        if (!m_bDivisionDragged)
        {
            m_bDivisionDragged = true;
            const int y = knob->GetY() + knob->GetHeight() / 2;
            const int to = track->GetX() + track->GetWidth() + 20;
            FrontEndTest::Send(WM_LBUTTONDOWN, MK_LBUTTON, knob->GetX() + knob->GetWidth() / 2, y);
            FrontEndTest::Send(WM_MOUSEMOVE, MK_LBUTTON, to, y);
            FrontEndTest::Send(WM_LBUTTONUP, 0, to, y);
            return;
        }
        m_bRecruitmentAccepted = true;
        FrontEndTest::Click(ok->GetX() + ok->GetWidth() / 2, ok->GetY() + ok->GetHeight() / 2);
        m_Out.Add("recruitment accepted");
    }

    void Deploy()
    {
        auto* deployment = dynamic_cast<CDDModeTctc*>(g_pCurrentMode);
        if (!deployment || m_bDeployed)
            return;
        m_bDeployed = true;
        deployment->CallWithStreams([deployment] {
            deployment->Autodeploy();
            deployment->Start();
        });
        m_Out.Add("deployed");
    }

    void Battle()
    {
        auto* battle = dynamic_cast<CDDModeBattle3D*>(g_pCurrentMode);
        if (!battle)
            return;
        m_bBattleSeen = true;
        if (!m_bInfoWritten)
        {
            m_bInfoWritten = true;
            // The start handshake's limit is the game's in real time, not in the scaled clock's: on a
            // loaded machine the other copy may reach its battle seconds later.
            if (CLockstep* lockstep = battle->GetOrderLockstep())
                lockstep->SetStartLimit(CLockstep::START_LIMIT_MS * CLOCK_SCALE);
            CMyFile file;
            if (file.OpenMemoryWrite() && battle->GetBattleInfo().Write(file))
                m_Out.Add("description " + Hex(file.TakeBytes()));
            else
                m_Out.Add("description unwritten");
            m_Out.Add("seeds " + std::to_string(battle->GetBattleInfo().m_nRandomSeed) + " " +
                      std::to_string(battle->GetBattleInfo().m_nSecondSeed) + " local army " +
                      std::to_string(battle->GetLocalArmy()));
        }
        // The lockstep's state at every turn boundary, as it notes it.
        if (const CLockstep* lockstep = battle->GetOrderLockstep())
            for (const SLockstepTurnHash& turn : lockstep->GetTurnHashes())
                if (turn.nFrame > m_nLastTurn)
                {
                    m_nLastTurn = turn.nFrame;
                    char line[96];
                    std::snprintf(line, sizeof line, "turn frame %d hash %08x draws %u", turn.nFrame, turn.nHash,
                                  turn.nDraws);
                    m_Out.Add(line);
                }
        const int32_t frame = battle->GetSession().GetBattleFrame();
        if (m_bHost && !m_bLeft && frame >= m_nLeaveFrame)
        {
            // The leave-battle button's action.
            m_bLeft = true;
            battle->CallWithStreams([battle] { battle->LeaveBattle(); });
            m_Out.Add("left the battle at frame " + std::to_string(frame));
        }
    }

    void AfterBattle()
    {
        auto* afbt = dynamic_cast<CDDModeAfbt*>(g_pCurrentMode);
        if (!afbt || m_bAfterBattleLeft)
            return;
        m_bAfterBattleLeft = true;
        afbt->CallWithStreams([afbt] { afbt->Leave(); });
    }

    const bool m_bHost;
    const int m_nHoldMode;
    const int m_nLeaveFrame;
    CRoadFile& m_Out;
    int m_nMode = -2;
    CDDDialog* m_pDialog = nullptr;
    CDDDialog* m_pRecruitCard = nullptr;
    bool m_bDivisionDragged = false;
    bool m_bRecruitmentAccepted = false;
    bool m_bCreated = false;
    bool m_bJoinPressed = false;
    bool m_bLobbyFull = false;
    bool m_bStartPressed = false;
    bool m_bDeployed = false;
    bool m_bBattleSeen = false;
    bool m_bInfoWritten = false;
    int32_t m_nLastTurn = -1;
    int m_nMenuPasses = 0;
    int m_nLeftPasses = 0;
    bool m_bLeft = false;
    bool m_bAfterBattleLeft = false;
};

int EnvNumber(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}
} // namespace

// ---- the parent's side

CPeer::CPeer(const std::filesystem::path& folder, const std::string& role, const std::vector<std::string>& env)
    : m_Folder(folder)
{
    std::filesystem::path tree;
    if (testdata::SharedSampleData(tree) != 0)
        return;
    // The game folder: a copy of data\cmn, the one folder the road writes into (the person file, the
    // formation lists, the player-name file); the other folders, which the game only reads, link to the
    // shared tree's (nearly all of its 200 MB). The tree's own files are copied, but for the log another
    // program left there: each copy writes its own result.txt, which a link would share with every
    // other test using the tree.
    for (const auto& entry : std::filesystem::directory_iterator(tree))
        if (entry.is_directory() && entry.path().filename() != "data")
            std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
        else if (entry.is_regular_file() && entry.path().filename() != "result.txt")
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    std::filesystem::create_directory(folder / "data");
    for (const auto& entry : std::filesystem::directory_iterator(tree / "data"))
        if (entry.path().filename() == "cmn")
            FrontEndTest::CopyTree(entry.path(), folder / "data" / "cmn");
        else
            std::filesystem::create_symlink(entry.path(), folder / "data" / entry.path().filename());
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> args = {exe, "--gtest_filter=NetworkRoadChild.DISABLED_Peer",
                                     "--gtest_also_run_disabled_tests"};
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("GTEST_", 0) != 0) // the child's report is not ours
            variables.emplace_back(*e);
    variables.push_back(std::string(ROLE_VARIABLE) + "=" + role);
    variables.insert(variables.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string dir = folder.string();
    const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
    m_Pid = fork();
    if (m_Pid == 0)
    {
        if (chdir(dir.c_str()) != 0)
            _exit(3);
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0)
            _exit(3);
        dup2(o, 1);
        dup2(e, 2);
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(4);
    }
}

CPeer::~CPeer()
{
    Kill();
}

bool CPeer::Ended()
{
    if (m_Pid <= 0 || m_bReaped)
        return true;
    int status = 0;
    if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
    {
        m_bReaped = true;
        m_nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    return false;
}

std::string CPeer::Line(const std::string& prefix, const char* file) const
{
    std::istringstream in(ReadAll(m_Folder / file));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return line;
    return {};
}

bool CPeer::WaitFor(const std::string& prefix, std::chrono::milliseconds limit, const char* file)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        // Whether the child ended is asked first: a line it wrote before ending is still found.
        const bool bEnded = Ended();
        if (!Line(prefix, file).empty())
            return true;
        if (bEnded || std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

std::string CPeer::Road() const
{
    return ReadAll(m_Folder / "road.txt");
}

std::string CPeer::Log() const
{
    return ReadAll(m_Folder / "result.txt");
}

std::string CPeer::Errors() const
{
    return ReadAll(m_Folder / "err.txt");
}

void CPeer::Kill()
{
    if (m_Pid > 0 && !m_bReaped)
    {
        ::kill(m_Pid, SIGKILL);
        waitpid(m_Pid, nullptr, 0);
        m_bReaped = true;
        m_nStatus = -1;
    }
}

int CPeer::Wait(std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!Ended())
    {
        if (std::chrono::steady_clock::now() >= end)
        {
            Kill();
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return m_nStatus;
}

// ---- the child's side

int RunChild()
{
    const std::string role = std::getenv(ROLE_VARIABLE);
    const bool bHost = role == "host";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EnvNumber(DEADLINE_VARIABLE, 40000));
    CRoadFile out;
    if (!plat::Init(plat::Backend::Headless))
    {
        out.Add("no platform");
        return 2;
    }
    CScaledClock clock;
    plat::SetClock(&clock);
    CDPlayManager::SetTestSettings(rt::GameLoopbackNetwork());
    WLIB_OpenLog("result.txt");
    GAME_BuildFontFileMaps();
    const std::string commandLine = bHost ? "-host 0 -playersName \"A\""
                                          : "-join 127.0.0.1:" + std::to_string(EnvNumber(PORT_VARIABLE, 0)) +
                                                " -playersName \"B\"";
    CPrevModeData* firstModeData = nullptr;
    int firstMode = 0;
    int result = 2;
    if (!GAME_ParseCommandLine(commandLine.c_str(), &firstModeData, &firstMode))
        out.Add("the command line was refused");
    else if (FAILED(FrontEndTest::OpenDisplay()) || FAILED(GAME_Init(firstModeData, firstMode)))
        out.Add("the game did not start");
    else
    {
        CScript script(bHost, EnvNumber(HOLD_VARIABLE, -1), EnvNumber(FRAMES_VARIABLE, 40), out);
        // The frame's work at every pass, its drawing at every fourth (the game draws less often while
        // nothing changes, too): most passes wait for the other copy.
        for (int pass = 0; std::chrono::steady_clock::now() < deadline; ++pass)
        {
            if (FAILED(GAME_Action()) || (pass % 4 == 0 && FAILED(GAME_DrawScene())))
            {
                out.Add("a frame failed in mode " + std::to_string(g_nCurrentModeId));
                break;
            }
            if (script.Step())
            {
                result = 0;
                break;
            }
            std::this_thread::sleep_for(2ms);
        }
        if (result != 0)
            out.Add("stopped in mode " + std::to_string(g_nCurrentModeId));
    }
    FrontEndTest::StopShell();
    GAME_FreeDirectPlay();
    GAME_ResetShellState();
    CDPlayManager::ClearTestSettings();
    WLIB_CloseLog();
    plat::SetClock(nullptr);
    plat::Shutdown();
    out.Add("end " + std::to_string(result));
    std::fprintf(stderr, "end after %.2f s of process time\n", static_cast<double>(std::clock()) / CLOCKS_PER_SEC);
    return result;
}
} // namespace road
