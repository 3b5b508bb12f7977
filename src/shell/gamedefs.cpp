#include "shell/gamedefs.h"

#include "base/FileProblems.h"
#include "base/FolderLock.h"
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/Profiler.h"
#include "base/StrToIntMap.h"
#include "base/TextConv.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "engine/FontManager.h"
#include "engine/HeadlessRenderer.h"
#include "engine/ddutil.h"
#include "engine/LocalTextManager.h"
#include "engine/Scene.h"
#include "engine/gl/GLRenderer.h"
#include "battle/ReplayBttlData.h"
#include "shell/Battle3DData.h"
#include "shell/DPlayManager.h"
#include "shell/MultiHostInfo.h"
#include "shell/MultiJoinInfo.h"
#include "shell/MultiplayerGameInfo.h"
#include "platform/platform.h"
#include "campaign/CampaignShell.h"
#include "shell/DDMode.h"
#include "shell/FramePacing.h"
#include "shell/GameHelpers.h"
#include "shell/InputParams.h"
#include "shell/BattleSetup.h"
#include "shell/ModeFactory.h"
#include "shell/ModeIds.h"
#include "shell/NetworkGuest.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/SoundX.h"
#include "shell/filedefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

CDDMode* g_pCurrentMode = nullptr;
int g_nCurrentModeId = 0;
CRenderer* g_pRenderer = nullptr;
CSoundX* g_pSoundX = nullptr;
CDPlayManager* g_pDPlayManager = nullptr;
CLocalTextManager* g_pLocalTextManager = nullptr;
CStrToIntMap* g_pTextKeyMap = nullptr;
COptionsInfo* g_pOptions = nullptr;
HINSTANCE g_hInstance = nullptr;
int g_nActive = 0;
bool g_bReleasing = false;
bool g_bGraphicsProfiling = false;

namespace
{
struct SPlayerNotice
{
    std::string m_Key;
    std::string m_Fallback;
};
std::vector<SPlayerNotice> g_PlayerNotices;
} // namespace

void GAME_QueuePlayerNotice(const char* key, const std::string& fallback)
{
    const std::string k = key ? key : "";
    for (const SPlayerNotice& waiting : g_PlayerNotices)
        if (waiting.m_Key == k)
            return;
    g_PlayerNotices.push_back({k, fallback});
}

bool GAME_HasPlayerNotice()
{
    return !g_PlayerNotices.empty();
}

std::u16string GAME_TakePlayerNotice()
{
    if (g_PlayerNotices.empty())
        return std::u16string();
    const SPlayerNotice notice = g_PlayerNotices.front();
    g_PlayerNotices.erase(g_PlayerNotices.begin());
    if (g_pLocalTextManager && !notice.m_Key.empty())
        if (const CTextBlock* block = g_pLocalTextManager->GetTextBlockByTag(notice.m_Key.c_str()))
            if (!block->GetText().empty())
                return block->GetText();
    return WLIB_AnsiToWideString(notice.m_Fallback);
}

bool GAME_LoadOptions()
{
    delete g_pOptions;
    g_pOptions = new COptionsInfo();
    namespace fs = std::filesystem;
    CPathResolver::Get().ClearCache();
    const std::string host = CPathResolver::Get().Resolve(COptionsInfo::FILE_NAME);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(host, ec)))
        return true; // a new installation: the intro writes the defaults
    const char* what = nullptr;
    if (!fs::is_regular_file(host, ec))
        what = "is not a file";
    else
    {
        CMyFile optionsFile;
        if (!optionsFile.Open(COptionsInfo::FILE_NAME, "rb"))
            what = "cannot be opened";
        else
        {
            // A record that does not read leaves every field as it was: the defaults.
            if (!g_pOptions->Read(optionsFile))
                what = "is damaged (an unknown version, cut short or values out of range)";
            optionsFile.Close();
        }
    }
    if (!what)
        return true;

    // The damaged file is kept for the player under a name that says so; the next write of the options
    // (the intro's) then makes a sound file in its place. A second copy in the folder leaves it alone.
    if (GAME_IsNetworkGuest())
    {
        WLIB_Log(WLIB_LOG_WARNING, "The options file %s; the default options are used\n", what);
        return true;
    }
    std::string keptAs;
    for (int n = 0; n < 10 && keptAs.empty(); ++n)
    {
        // Appended piece by piece: GCC 12 at -O2 warns (-Wrestrict, a false positive) about "." + string.
        std::string aside = host + ".damaged";
        if (n > 0)
        {
            aside += '.';
            aside += std::to_string(n);
        }
        if (fs::exists(fs::symlink_status(aside, ec)))
            continue;
        fs::rename(host, aside, ec);
        if (!ec)
            keptAs = aside;
        else
            break;
    }
    CPathResolver::Get().ClearCache();
    std::string consequence = "the default options are used";
    if (!keptAs.empty())
        consequence = "kept as " + fs::path(keptAs).filename().string() + "; " + consequence;
    else
        consequence = "it could not be moved aside (" + ec.message() + "); " + consequence;
    WLIB_ReportIgnoredFile(COptionsInfo::FILE_NAME, what, consequence.c_str());
    GAME_QueuePlayerNotice("LOCALTEXT_OPTIONS_FILE_DAMAGED",
                           std::string("Your options file could not be read, so the game starts with the default "
                                       "options.\nThe old file was ") +
                               (keptAs.empty() ? std::string("left where it was.")
                                               : "kept as " + fs::path(keptAs).filename().string() + "."));
    return false;
}

bool GAME_SaveOptions()
{
    if (!g_pOptions)
        return false;
    if (g_pOptions->Save(COptionsInfo::FILE_NAME))
        return true;
    WLIB_Log(WLIB_LOG_WARNING, "The options could not be stored in %s\n", COptionsInfo::FILE_NAME);
    GAME_QueuePlayerNotice("LOCALTEXT_OPTIONS_NOT_STORED",
                           "Your options could not be stored: the options file cannot be written.\n"
                           "They apply until the game ends.");
    return false;
}

void GAME_ResetShellState()
{
    g_PlayerNotices.clear();
    GAME_ResetBattleLauncher();
    GAME_FreeSingleBattlePersons();
    GAME_FreeNetworkSession();
    GAME_GetScreenRegistry().Clear();
    GAME_SetLoopHook(nullptr);
    GAME_Release();
    GAME_FreeSound();
    GAME_FreeDirectPlay();
    g_bReleasing = false;
    g_nActive = 0;
    g_nCurrentModeId = 0;
}

const char* const g_FontNames[30] = {
    "Default",        "MenuUp",
    "MenuDown",       "ExitUp",
    "ExitDn",         "ExitTitle",
    "CMenuDesc",      "CMenuTitle",
    "CMenuDescSubtitle", "CMenuOKCancel",
    "TctcOKCancel",   "WrldDefaultTitle",
    "BttlPanelTabLabelUp", "BttlPanelTabLabelDn",
    "CLoadSlotNameDn", "CLoadSlotNameUp",
    "CLoadSlotNameGreyedOut", "OptionsSlotNameDn",
    "OptionsSlotNameUp", "OptionsSlotNameGreyedOut",
    "Tooltip",        "PalaceDefault",
    "New_FontDef",    "Talk_Dialog",
    "MultiplayChatYellow", "MultiplayChatRed",
    "MultiplayChatWhite", "DialogText11",
    "BookAntiqua_italic", "CmpgnEnd",
};

namespace
{
constexpr const char* TEXT_KEY_FILE = "data\\cmn\\cmn_data_EnglishTextDefs.map";
constexpr int TEXT_BLOCK_CAPACITY = 21893;
constexpr uint32_t MAX_TEXT_KEY_LENGTH = 255;

std::recursive_timed_mutex g_ShellLock;
// Alt+X asked for the close that follows: it is not questioned.
bool g_bExitCommanded = false;
GameLoopHook g_LoopHook;

enum class FatalLog
{
    Write,
    Skip, // the log belongs to another copy of the game: not even opened
};

// A start that fails must say so where the player sees it, not only in the log.
void ReportFatal(const char* text, FatalLog log = FatalLog::Write)
{
    std::fprintf(stderr, "vellgard: %s\n", text);
    std::fflush(stderr);
    if (log == FatalLog::Write)
        WLIB_Log(WLIB_LOG_FAILURE, "%s\n", text);
}

// The fatal line names the file whose problem stopped the game when one was noted ("<path> is
// damaged (...); <text>"); otherwise it is the text alone, with the detail when there is one.
void ReportFatalWithFileProblem(const std::string& text, const std::string& detail = std::string())
{
    const std::string problem = WLIB_TakeFileProblem();
    if (!problem.empty())
        ReportFatal((problem + "; " + text).c_str());
    else if (!detail.empty())
        ReportFatal((text + " (" + detail + ")").c_str());
    else
        ReportFatal(text.c_str());
}

// Copies a narrow text into a wide, zero-filled fixed buffer (the texts here are digits, dots and
// the player's name as typed).
template <size_t N> void CopyToWide(std::array<char16_t, N>& dest, const char* src, size_t maxChars)
{
    dest.fill(0);
    for (size_t i = 0; i < maxChars && i + 1 < N && src[i]; ++i)
        dest[i] = static_cast<char16_t>(static_cast<unsigned char>(src[i]));
}

// Up to nine digits from `from` on; any other character ends the port text.
std::string ReadPortText(const std::string& line, size_t from)
{
    std::string port;
    for (size_t i = from; i < line.size() && port.size() < 9 && line[i] >= '0' && line[i] <= '9'; ++i)
        port += line[i];
    return port;
}

const char* const USAGE_TEXT =
    "Valid Parameters:\n\t-host [port number to host on]\n\t-playersName \"name\" (quotes required)\n\t-join "
    "[ip address of hosted game(s)][:port number of hosted game(s) (note the colon at the start of the port "
    "number)]\n\t-replay name (plays data\\bttl3d\\replays\\name.rpd; no separators, \"..\" or control "
    "characters, at most 259 characters)\n";

// The text-key file is the first game file the program reads: when it is missing, the program is most
// likely not running in a game folder at all, and the player needs to know where it looked.
std::string DescribeMissingTextKeyFile()
{
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    if (std::filesystem::exists(CPathResolver::Get().Resolve(TEXT_KEY_FILE), ec))
        return std::string("the text-key file ") + TEXT_KEY_FILE + " in " + folder + " is damaged";
    return "no game data in " + folder + " (" + TEXT_KEY_FILE +
           " is missing): run the game inside a game folder; from the source checkout, ./play writes the "
           "sample data and starts the game in it";
}

void ShutdownAfterFailure()
{
    if (g_pRenderer)
        g_pRenderer->Shutdown();
    GAME_FreeSound();
    GAME_FreeDirectPlay();
    delete g_pRenderer;
    g_pRenderer = nullptr;
}
} // namespace

void GAME_LockShell()
{
    g_ShellLock.lock();
}

void GAME_UnlockShell()
{
    g_ShellLock.unlock();
}

void GAME_SetLoopHook(GameLoopHook hook)
{
    g_LoopHook = std::move(hook);
}

std::string GAME_JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    bool quoteNext = false;
    for (int i = 1; i < argc; ++i)
    {
        if (!line.empty())
            line += ' ';
        std::string arg = argv[i] ? argv[i] : "";
        if (quoteNext && (arg.empty() || arg.front() != '"'))
            line += '"' + arg + '"';
        else
            line += arg;
        quoteNext = arg == "-playersName" || arg == "-replay";
    }
    return line;
}

// ---------------------------------------------------------------------------------------------------
// Command line

bool GAME_ParseCommandLine(const char* commandLine, CPrevModeData** firstModeData, int* firstModeId)
{
    *firstModeData = nullptr;
    *firstModeId = 0;
    const std::string line = commandLine ? commandLine : "";
    if (line.empty())
    {
        *firstModeData = new CPrevModeData();
        *firstModeId = MODE_OPENING_VIDEO;
        return true;
    }

    char playerName[11] = {};
    size_t namePos = line.find("-playersName");
    if (namePos != std::string::npos)
    {
        size_t quote = line.find('"', namePos);
        if (quote != std::string::npos)
        {
            for (size_t i = quote + 1, n = 0; i < line.size() && line[i] != '"' && n < 10; ++i, ++n)
                playerName[n] = line[i];
        }
    }

    // Ends the parse with a transfer record whose payload is the given host or join record.
    auto start = [&](CModeData* info, int modeId) {
        auto* record = new CPrevModeData();
        record->m_pModeData = info;
        *firstModeData = record;
        *firstModeId = modeId;
        return true;
    };

    // -replay NAME (or "NAME"): mode 4 plays "data\bttl3d\replays\" + NAME + ".rpd"; a name that could
    // leave the replay folder is refused before any file is opened.
    size_t replayPos = line.find("-replay");
    if (replayPos != std::string::npos)
    {
        std::string name;
        size_t at = replayPos + std::strlen("-replay");
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at < line.size() && line[at] == '"')
        {
            const size_t end = line.find('"', at + 1);
            name = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        }
        else
            name = line.substr(at, line.find(' ', at) == std::string::npos ? std::string::npos : line.find(' ', at) - at);
        if (!CReplayBttlData::IsValidName(name.c_str()))
        {
            WLIB_Log(200, "The cmd line '%s' is invalid: the replay name is refused.\n%s", line.c_str(), USAGE_TEXT);
            return false;
        }
        auto* info = new CBattle3DData();
        info->m_Info.m_bPlayback = true;
        info->m_Info.SetReplayName(name.c_str());
        return start(info, MODE_BATTLE3D);
    }

    size_t hostPos = line.find("-host");
    if (hostPos != std::string::npos)
    {
        auto* info = new CMultiHostInfo();
        CopyToWide(info->m_szPlayerName, playerName, 10);
        size_t blank = line.find(' ', hostPos);
        if (blank != std::string::npos)
            CopyToWide(info->m_szPort, ReadPortText(line, blank + 1).c_str(), 9);
        return start(info, MODE_MULTI_CREATE);
    }

    size_t joinPos = line.find("-join");
    if (joinPos != std::string::npos)
    {
        auto* info = new CMultiJoinInfo();
        CopyToWide(info->m_szPlayerName, playerName, 10);
        size_t blank = line.find(' ', joinPos);
        if (blank != std::string::npos)
        {
            char address[21] = {};
            for (size_t i = blank + 1, n = 0; i < line.size() && n < 20; ++i, ++n)
            {
                char c = line[i];
                if (c == '-' || c == ':')
                    break;
                if ((c >= '0' && c <= '9') || c == '.')
                    address[n] = c; // anything else leaves a zero, which ends the address there
            }
            CopyToWide(info->m_szAddress, address, 20);
        }
        size_t colon = line.find(':', joinPos);
        if (colon != std::string::npos)
            CopyToWide(info->m_szPort, ReadPortText(line, colon + 1).c_str(), 9);
        return start(info, MODE_MULTI_CONNECT);
    }

    WLIB_Log(200, "The cmd line '%s' is invalid.\n%s", line.c_str(), USAGE_TEXT);
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Renderer, texts, fonts

int GAME_CreateRenderer(bool useOpenGL, HINSTANCE instance, int showCommand)
{
    WLIB_HARD_ASSERT(g_pRenderer == nullptr);
    (void)useOpenGL; // start-up always takes the OpenGL renderer; headless runs take the headless one
    // VELLGARD_RENDERER=display: the software display (2-D only), for development and tests.
    const char* rendererChoice = std::getenv("VELLGARD_RENDERER");
    if (rendererChoice && std::strcmp(rendererChoice, "display") == 0)
        g_pRenderer = new CDisplay();
    else if (plat::IsHeadless())
        g_pRenderer = new CHeadlessRenderer();
    else
        g_pRenderer = new CGLRenderer();

    if (FAILED(g_pRenderer->CreateAppWindow(instance, showCommand, GAME_WndProc)))
    {
        delete g_pRenderer;
        g_pRenderer = nullptr;
        return 0;
    }
    const std::vector<int> depths{24, 32, 16};
    if (FAILED(g_pRenderer->InitDisplay(depths, 1024, 768, true)))
    {
        delete g_pRenderer;
        g_pRenderer = nullptr;
        WLIB_Log(100, "Renderer init failed. \nExiting program.\n");
    }
    return 0;
}

bool GAME_LoadTextKeyMap(CStrToIntMap& map)
{
    CMyFile file;
    if (!file.Open(TEXT_KEY_FILE, "rb"))
    {
        WLIB_Log(100, "GAME_LoadTextKeyMap - cannot open %s\n", TEXT_KEY_FILE);
        return false;
    }
    bool ok = GAME_ReadTextKeyMap(file, map);
    file.Close();
    return ok;
}

bool GAME_ReadTextKeyMap(CMyFile& file, CStrToIntMap& map)
{
    int32_t count = 0;
    // Each entry takes at least a one-byte key (its terminator) and a four-byte index.
    const uint32_t size = file.GetSize();
    if (!file.Read(count) || count < 0 || static_cast<uint32_t>(count) > size / 5)
    {
        WLIB_Log(100, "GAME_LoadTextKeyMap - bad entry count in %s\n", TEXT_KEY_FILE);
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        std::string key;
        int32_t index = 0;
        if (!file.ReadString(key, MAX_TEXT_KEY_LENGTH) || !file.Read(index))
        {
            WLIB_Log(100, "GAME_LoadTextKeyMap - entry %d of %s is damaged\n", i, TEXT_KEY_FILE);
            return false;
        }
        map.Set(key.c_str(), index); // a later equal key overwrites
    }
    return true;
}

void GAME_RegisterFontNames()
{
    for (int i = 0; i < 30; ++i)
        g_pLocalTextManager->RegisterFontName(g_FontNames[i], i);
}

void GAME_BuildFontFileMaps()
{
    for (int i = 0; i < 30; ++i)
    {
        g_FontManager.m_ImagePaths.Set(i, FILE_GetFileName(FILEID_FONT_IMAGE_FIRST + i));
        g_FontManager.m_LookupPaths.Set(i, FILE_GetFileName(FILEID_FONT_LOOKUP_FIRST + i));
    }
}

// ---------------------------------------------------------------------------------------------------
// Initialisation and release

HRESULT GAME_Init(CPrevModeData* firstModeData, int firstModeId)
{
    WLIB_Log(25, "::GAME_Init\n");
    PROFILER_Create();
    WLIB_InitTrigTables();

    g_pLocalTextManager = new CLocalTextManager(TEXT_BLOCK_CAPACITY);
    g_pTextKeyMap = new CStrToIntMap();
    if (!GAME_LoadTextKeyMap(*g_pTextKeyMap))
    {
        ReportFatal(DescribeMissingTextKeyFile().c_str());
        delete firstModeData;
        return E_FAIL;
    }
    g_pLocalTextManager->SetTagMap(g_pTextKeyMap);
    GAME_RegisterFontNames();
    const char* textPath = FILE_GetFileName(FILEID_LOCAL_TEXTS);
    if (!g_pLocalTextManager->Read(textPath, 0))
        WLIB_ReportIgnoredFile(textPath, "is missing or cannot be read", "the game shows no texts");
    else if (!g_pLocalTextManager->GetReadProblem().empty())
        WLIB_ReportIgnoredFile(textPath, ("is damaged (" + g_pLocalTextManager->GetReadProblem() + ")").c_str(),
                               "the texts before the damage are used, the rest is ignored");
    CAMPAIGN_SetShell(&GAME_GetCampaignShellServices());

    g_pCurrentMode = nullptr;

    GAME_LoadOptions();
    GAME_RegisterMakers();

    HRESULT hr = GAME_InitMode(firstModeId, firstModeData);
    if (FAILED(hr))
        ReportFatalWithFileProblem("the first game mode could not start");
    return hr;
}

void GAME_ReleaseCurrentMode()
{
    WLIB_Log(25, "::GAME_ReleaseCurrentMode() - current mode=%d\n", g_pCurrentMode ? g_pCurrentMode->GetModeId() : -1);
    GAME_LockShell();
    delete g_pCurrentMode;
    g_pCurrentMode = nullptr;
    GAME_UnlockShell();
}

void GAME_Release()
{
    WLIB_Log(25, "::GAME_Release\n");
    g_bReleasing = true;
    if (g_pCurrentMode)
    {
        g_pCurrentMode->DeletePrevModeData();
        GAME_ReleaseCurrentMode();
    }
    if (g_pRenderer)
    {
        g_pRenderer->Shutdown();
        delete g_pRenderer;
        g_pRenderer = nullptr;
    }
    PROFILER_Release();
    g_FontManager.m_Fonts.DeleteAll(true);
    g_FontManager.m_ImagePaths.Clear();
    g_FontManager.m_LookupPaths.Clear();
    CAMPAIGN_SetShell(nullptr);
    delete g_pLocalTextManager;
    g_pLocalTextManager = nullptr;
    delete g_pOptions;
    g_pOptions = nullptr;
    delete g_pTextKeyMap;
    g_pTextKeyMap = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// The frame

HRESULT GAME_Action()
{
    WLIB_Log(25, "Entering GAME_Action\n");
    if (!g_pCurrentMode)
        return E_FAIL;
    if (g_pCurrentMode->IsChangeRequested())
    {
        CPrevModeData* record = g_pCurrentMode->GetPrevModeData();
        if (!record)
            return S_OK; // a quit is already under way
        int next = record->m_nNextModeId;
        if (GAME_IsNetworkGuest())
        {
            // A second copy in this game folder stays on network play's screens (shell/NetworkGuest.h).
            const int guestNext = GAME_GuestNextMode(g_nCurrentModeId, next);
            if (guestNext != next)
                WLIB_Log(WLIB_LOG_WARNING, "Mode %d is not for a second copy in this game folder: mode %d instead\n", next,
                         guestNext);
            next = record->m_nNextModeId = guestNext;
        }
        if (next == MODE_QUIT)
        {
            PostQuitMessage(0);
            g_pCurrentMode->DeletePrevModeData();
            return S_OK;
        }
        return GAME_ChangeModes(next);
    }
    HRESULT hr = g_pCurrentMode->Action();
    return FAILED(hr) ? hr : S_OK;
}

HRESULT GAME_DrawScene()
{
    WLIB_Log(25, "::GAME_DrawScene\n");
    if (g_bGraphicsProfiling)
        PROFILER_StartTimer("gamedefs::Rendering");
    if (!g_pCurrentMode)
        return S_OK;
    if (g_pRenderer)
        g_pRenderer->SetGraphicsProfiling(g_bGraphicsProfiling);

    if (g_bGraphicsProfiling)
        PROFILER_StartTimer("gamedefs::SpriteSort");
    g_pCurrentMode->PrepareForRendering();
    if (g_bGraphicsProfiling)
        PROFILER_StopTimer("gamedefs::SpriteSort");
    HRESULT hr = g_pCurrentMode->Render();
    if (g_bGraphicsProfiling)
    {
        PROFILER_StopTimer("gamedefs::Rendering");
        PROFILER_StartTimer("gamedefs::Drawing");
    }
    if (FAILED(hr))
    {
        WLIB_Log(75, "GAME_DrawScene - rendering failed: %s\n", g_pRenderer->GetErrorString(hr));
        return hr;
    }

    hr = g_pRenderer->Present();
    if (SUCCEEDED(hr))
    {
        if (g_bGraphicsProfiling)
            PROFILER_StopTimer("gamedefs::Drawing");
        return S_OK;
    }
    WLIB_Log(75, "Error flipping surfaces: %s\n", g_pRenderer->GetErrorString(hr));
    if (hr == DDERR_SURFACELOST)
        return g_pRenderer->RestoreSurfaces();
    return hr;
}

CDDScene* GAME_GetCurrentScene()
{
    return g_pCurrentMode ? g_pCurrentMode->GetScene() : nullptr;
}

LRESULT GAME_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        g_nActive = (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE) ? 0 : 1;
        if (g_pRenderer)
            g_pRenderer->ForgetShownFrame(); // the frame's place in the window may have moved
        break;
    case WM_PAINT:
        // Exposed: the window system may have dropped the picture the renderer left there.
        if (g_pRenderer)
            g_pRenderer->ForgetShownFrame();
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_ACCEL_EXIT)
        {
            g_bExitCommanded = true;
            PostMessageA(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        // Alt+X always ends the game at once. The close button first asks when a campaign is held, also
        // over an open dialog; with the question already open a second close answers it and the window
        // closes, so that a dialog that takes every message never keeps it open.
        if (!g_bExitCommanded && g_pCurrentMode && g_pCurrentMode->HoldsCampaign() &&
            g_pCurrentMode->AskBeforeClosing())
            return 0;
        g_bExitCommanded = false;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SYSCOMMAND:
        if (wParam == SC_SIZE || wParam == SC_MOVE || wParam == SC_MAXIMIZE || wParam == SC_MONITORPOWER)
            return 1;
        break;
    default:
        break;
    }
    if (g_pCurrentMode)
        return g_pCurrentMode->RouteMessage(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------------
// Sound and network

int GAME_InitSound(HWND hwnd)
{
    g_pSoundX = new CSoundX();
    HRESULT hr = g_pSoundX->Init(hwnd, 1);
    if (FAILED(hr))
    {
        WLIB_Log(100, "Could not initialize direct sound!\n");
        return hr;
    }
    if (g_pOptions)
    {
        g_pSoundX->SetEffectsOn(g_pOptions->m_bEffectsOn);
        g_pSoundX->SetMusicOn(g_pOptions->m_bMusicOn);
        g_pSoundX->SetVolumes(g_pOptions->m_nEffectsVolume, g_pOptions->m_nEffectsVolume, g_pOptions->m_nMusicVolume);
    }
    return 0;
}

void GAME_FreeSound()
{
    WLIB_Log(25, "Entering GAME_FreeSound()\n");
    delete g_pSoundX;
    g_pSoundX = nullptr;
}

int GAME_InitDirectPlay()
{
    g_pDPlayManager = new CDPlayManager();
    // Peers must run the same program on the same battle data: the version text carries the game
    // version, a build fingerprint and a data fingerprint, so a mismatch refuses instead of desyncing.
    if (g_pOptions)
        g_pDPlayManager->SetVersionText(GAME_MakeVersionText(g_pOptions->m_VersionText.GetString()));
    HRESULT hr = g_pDPlayManager->InitDirectPlay(GAME_DirectPlayCallback);
    if (FAILED(hr))
    {
        WLIB_Log(100, "Could not initialize direct play!\n");
        return hr;
    }
    return 0;
}

int GAME_ReinitDirectPlay()
{
    if (!g_pDPlayManager)
        return E_FAIL;
    return g_pDPlayManager->InitDirectPlayObj(GAME_DirectPlayCallback);
}

void GAME_FreeDirectPlay()
{
    WLIB_Log(25, "Entering GAME_FreeDirectPlay()\n");
    delete g_pDPlayManager;
    g_pDPlayManager = nullptr;
}

HRESULT GAME_DirectPlayCallback(void* userContext, DWORD messageType, void* message)
{
    // Runs on the network thread: hold the shell lock so that the mode cannot be deleted meanwhile. The
    // main thread may hold the lock while it closes the network (a mode's release), and closing waits
    // for this thread: the wait for the lock therefore gives up, dropping the message, once a close
    // has begun.
    std::unique_lock<std::recursive_timed_mutex> guard(g_ShellLock, std::defer_lock);
    while (!guard.try_lock_for(std::chrono::milliseconds(5)))
        if (CDPlayManager::IsAnyClosing())
            return 0;
    if (!g_pCurrentMode)
        return 0;
    return g_pCurrentMode->HandleDirectPlayEntry(userContext, messageType, message);
}

HRESULT GAME_SendSignal(int playerId, uint8_t code)
{
    if (!g_pDPlayManager)
        return S_OK;
    const uint8_t payload[2] = {10, code};
    DPN_BUFFER_DESC desc{2, payload};
    if (playerId == -1)
        return g_pDPlayManager->SendDirectPlayMessageToAllPlayers(&desc, nullptr, false);
    return g_pDPlayManager->SendDirectPlayMessageToThisPlayer(static_cast<DPNID>(playerId), &desc, nullptr, false);
}

// ---------------------------------------------------------------------------------------------------
// The program

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int showCommand)
{
    // One game per game folder: a second copy would truncate the first one's log under it and share
    // its options, profiles and saves. The lock is held until the game ends (a crash drops it too).
    // The one exception is a second copy for network play, which saves nothing (shell/NetworkGuest.h).
    CFolderLock folderLock;
    CFolderLock guestLock;
    const CFolderLock::EResult folderLockResult = folderLock.Acquire();
    if (folderLockResult == CFolderLock::EResult::HeldElsewhere)
    {
        std::error_code error;
        const std::string folder = std::filesystem::current_path(error).string();
        if (!GAME_IsNetworkCommandLine(commandLine))
        {
            const std::string text = "the game already runs in this folder (" + folder +
                                     "); end it first, start this copy in another game folder, or start it with "
                                     "-host or -join for network play";
            ReportFatal(text.c_str(), FatalLog::Skip);
            return EXIT_CODE_STARTUP_FAILED;
        }
        if (guestLock.Acquire(std::string(), GUEST_LOCK_FILE) != CFolderLock::EResult::Acquired)
        {
            const std::string text = "the game already runs twice in this folder (" + folder +
                                     "), once for network play; end one first, or start this copy in another game "
                                     "folder";
            ReportFatal(text.c_str(), FatalLog::Skip);
            return EXIT_CODE_STARTUP_FAILED;
        }
        GAME_SetNetworkGuest(true);
        WLIB_OpenLog(GUEST_LOG_FILE);
        WLIB_Log(WLIB_LOG_WARNING,
                 "The game already runs in this folder: this copy is for network play only and saves nothing "
                 "(its log is %s)\n",
                 GUEST_LOG_FILE);
        std::fprintf(stderr, "vellgard: the game already runs in this folder: this copy is for network play only and "
                             "saves nothing (its log is %s)\n",
                     GUEST_LOG_FILE);
    }

    if (!plat::IsInitialised())
    {
        const char* headless = std::getenv("VELLGARD_HEADLESS");
        plat::Backend backend = (headless && std::strcmp(headless, "1") == 0) ? plat::Backend::Headless
                                                                              : plat::Backend::Sdl;
        if (!plat::Init(backend))
        {
            std::string text = std::string("cannot open a display: ") + plat::LastError();
            ReportFatal(text.c_str());
            return EXIT_CODE_STARTUP_FAILED;
        }
    }

    CInputParams inputParams;
    WLIB_ResetFileProblems();
    if (!GAME_IsNetworkGuest())
        WLIB_OpenLog("result.txt");
    // A folder that cannot be locked (a file system without locks) does not keep the game from starting.
    if (folderLockResult == CFolderLock::EResult::Failed)
        WLIB_Log(WLIB_LOG_WARNING, "The game folder could not be locked against a second copy of the game (%s)\n",
                 folderLock.LastError().c_str());
    inputParams.Read(9559);
    GAME_BuildFontFileMaps();

    g_hInstance = instance;
    std::srand(GetTickCount());

    GAME_CreateRenderer(true, instance, showCommand);
    if (!g_pRenderer)
    {
        std::string text = std::string("the renderer or its window could not be created: ") + plat::LastError();
        ReportFatal(text.c_str());
        return EXIT_CODE_STARTUP_FAILED;
    }
    HWND mainWindow = g_pRenderer->GetWindow();
    HACCEL accelerators = g_pRenderer->GetAccelerators();

    CPrevModeData* firstModeData = nullptr;
    int firstModeId = 0;
    if (!GAME_ParseCommandLine(commandLine, &firstModeData, &firstModeId))
    {
        ShutdownAfterFailure();
        ReportFatal("invalid command line (see result.txt for the valid parameters)");
        return EXIT_CODE_BAD_COMMAND_LINE;
    }
    if (FAILED(GAME_Init(firstModeData, firstModeId)))
    {
        // Everything GAME_Init built (the first mode, the tables) goes with the renderer.
        GAME_Release();
        GAME_FreeSound();
        GAME_FreeDirectPlay();
        g_bReleasing = false;
        return EXIT_CODE_STARTUP_FAILED;
    }
    if (!g_pSoundX && FAILED(GAME_InitSound(mainWindow)))
    {
        delete g_pSoundX;
        g_pSoundX = nullptr;
        GAME_Release();
        WLIB_Log(100, "DirectSound init failed. \nExiting program.\n");
        ReportFatal("the sound device could not be opened");
        return EXIT_CODE_STARTUP_FAILED;
    }

    int exitCode = EXIT_CODE_OK;
    int pass = 0;
    CRedrawSchedule redraw; // draws less often while nothing changes (FramePacing.h)
    for (;;)
    {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        {
            if (!GetMessageA(&msg, nullptr, 0, 0))
            {
                exitCode = static_cast<int>(msg.wParam);
                GAME_Release();
                GAME_FreeSound();
                GAME_FreeDirectPlay();
                break;
            }
            if (!TranslateAcceleratorA(mainWindow, accelerators, &msg))
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (msg.hwnd && msg.hwnd != mainWindow && (msg.message == WM_KEYDOWN || msg.message == WM_LBUTTONDOWN) &&
                g_pCurrentMode)
                g_pCurrentMode->RouteMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            redraw.NoteMessage(GetTickCount());
        }
        else if (g_nActive)
        {
            const DWORD frameStart = GetTickCount();
            HRESULT hr = GAME_Action();
            if (FAILED(hr))
            {
                WLIB_Log(100, "frame action failed: %s\n  The program will now exit.\n",
                         g_pRenderer ? g_pRenderer->GetErrorString(hr) : "");
                GAME_Release();
                GAME_FreeSound();
                GAME_FreeDirectPlay();
                // Standard error as well as the log: the line names what failed.
                ReportFatalWithFileProblem("a frame failed; the program will now exit",
                                           g_pRenderer ? g_pRenderer->GetErrorString(hr) : "");
                exitCode = EXIT_CODE_RUN_FAILED;
                break;
            }
            if (redraw.ShouldDraw(GetTickCount()))
            {
                if (g_bGraphicsProfiling)
                    PROFILER_StartTimer("gamedefs::TotalGraphics");
                hr = GAME_DrawScene();
                if (g_bGraphicsProfiling)
                    PROFILER_StopTimer("gamedefs::TotalGraphics");
                redraw.NoteDrawn(GetTickCount(), !g_pRenderer || g_pRenderer->DidLastFrameChange());
            }
            if (FAILED(hr))
            {
                GAME_Release();
                GAME_FreeSound();
                GAME_FreeDirectPlay();
                WLIB_Log(100, "Displaying the next frame failed. The program will now exit.\n");
                ReportFatal("displaying the next frame failed; the program will now exit");
                exitCode = EXIT_CODE_RUN_FAILED;
                break;
            }
            GAME_PaceFrame(frameStart, plat::GetDisplayFrameTime());
            if (g_LoopHook)
                g_LoopHook(pass);
            ++pass;
        }
        else
        {
            WaitMessage();
            if (g_LoopHook)
                g_LoopHook(pass);
            ++pass;
        }
    }
    // What the last battle left held for the screens after it (its persons, a network game's session)
    // goes with the program.
    GAME_FreeSingleBattlePersons();
    GAME_FreeNetworkSession();
    g_bReleasing = false;
    g_nActive = 0;
    return exitCode;
}
