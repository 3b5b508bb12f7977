/*
 * Builds the title screen and does the start-up work that goes with it. Init runs in a fixed
 * order: picture, caption and version line, options file, profile list, music; only a background
 * that fails to load stops it, while a failed save of the options or the profile list is just
 * logged. Input asks for MODE_MENU, and both Release and the destructor go through
 * FreeModeObjects, which drops the scene and the sounds.
 */
#include "shell/DDModeIntro.h"

#include "base/MyFile.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "shell/GameProfileList.h"
#include "shell/ModeIds.h"
#include "shell/OptionsInfo.h"
#include "shell/SoundX.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

namespace
{
constexpr int CAPTION_X = 265;
constexpr int CAPTION_Y = 600;
constexpr int VERSION_X = 395;
constexpr int VERSION_Y = 583;
// Room of the version line; the line is cut to it.
constexpr size_t VERSION_LINE_UNITS = 256;

const char* const NO_OPENGL_TEXT =
    "WARNING:  No OpenGL drivers found.\nThis will severely limit the speed of the game on your system.\n"
    "Please check with your hardware vendor for new drivers.";
const char* const NO_OPENGL_CAPTION = "WARNING: No OpenGL Drivers Found";

// The profile list of a new installation, when there is none yet. An existing list is left as it is.
void CreateProfileListWhenMissing()
{
    CMyFile file;
    // Opening for reading serves only as a test that the list exists; nothing is read from it, and
    // a failure to open counts as a missing list.
    if (FILE_OpenById(file, FILEID_PROFILE_LIST, "rb"))
    {
        file.Close();
        return;
    }
    // The new profile becomes the current one at once, so the first start does not run without a
    // profile.
    CGameProfileList profiles;
    profiles.MakeDefault();
    if (!profiles.Save())
        WLIB_Log(100, "CDDModeIntro::Init - the profile list could not be written\n");
}
} // namespace

CDDModeIntro::CDDModeIntro(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_INTRO);
}

CDDModeIntro::~CDDModeIntro()
{
    WLIB_Log(25, "Entering CDDModeIntro::Release()");
    FreeModeObjects();
}

void CDDModeIntro::FreeModeObjects()
{
    ReleaseScene();
    // This is not limited to the intro music, so a sound that another mode loaded before this runs
    // would be lost with it.
    SOUND_DeleteAllSounds();
}

HRESULT CDDModeIntro::Init()
{
    if (g_pRenderer && !g_pRenderer->IsHardwareAccelerated())
        MessageBoxA(nullptr, NO_OPENGL_TEXT, NO_OPENGL_CAPTION, MB_OK);

    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    // Leaving here skips the options file, the profile list and the music as well; the scene stays
    // in m_pScene for FreeModeObjects.
    if (!scene->NewBackground(BACKGROUND_PATH))
        return E_FAIL;

    CTextBlock* captionSource = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_NTRO_CAPTION")
                                                    : nullptr;
    CTextBlock* versionSource =
        g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag("LOCALTEXT_NTRO_VERSION_TITLE") : nullptr;

    if (captionSource)
    {
        // NewTextBlock is given only the font, text and position, so the size and alignment of the
        // source block are copied by hand below.
        CTextBlock* caption = scene->NewTextBlock(CAPTION_BLOCK_ID, captionSource->m_nFont,
                                                  captionSource->GetText().c_str(), CPt2i(CAPTION_X, CAPTION_Y));
        if (caption)
        {
            caption->m_nHeight = captionSource->m_nHeight;
            caption->m_nWidth = captionSource->m_nWidth;
            caption->m_nAlignment = captionSource->m_nAlignment;
        }
    }

    CTextBlock* version =
        versionSource ? scene->NewLocalTextBlock(VERSION_BLOCK_ID, versionSource, CPt2i(VERSION_X, VERSION_Y)) : nullptr;
    if (version)
        version->m_nWidth = 0;

    // The options file carries the version of the program that wrote it last.
    if (g_pOptions)
    {
        // Has to precede the version line below, which reads the text back from g_pOptions;
        // without options the line uses the constant directly.
        g_pOptions->m_VersionText.Assign(INTRO_VERSION_TEXT);
        if (!GAME_SaveOptions()) // logged; the player is told on the next screen
            WLIB_Log(100, "CDDModeIntro::Init - the options file could not be written\n");
    }

    if (version)
    {
        char16_t line[VERSION_LINE_UNITS] = {};
        const char16_t* versionText = g_pOptions ? g_pOptions->m_VersionText.GetString() : INTRO_VERSION_TEXT;
        // With a title text of "Version", say, the line becomes "Version 1.00 (Limited External
        // Release)". The title is read from the block before SetText replaces it.
        WLIB_FormatW(line, VERSION_LINE_UNITS, u"%s %s (%s)", version->GetText().c_str(), versionText,
                     INTRO_BUILD_LABEL);
        version->SetText(line);
    }

    CreateProfileListWhenMissing();

    SOUND_DeleteAllSounds();
    SOUND_LoadSoundById(FILEID_INTRO_MUSIC, SOUNDX_ID_INTRO_MUSIC);
    SOUND_Play(SOUNDX_ID_INTRO_MUSIC, SOUNDX_PLAY_LOOPING, SOUNDX_FULL_VOLUME, SOUNDX_CENTRE_PAN);
    return S_OK;
}

HRESULT CDDModeIntro::SpecificAction()
{
    WLIB_Log(25, "Entering CDDModeIntro::SpecificAction()\n");
    return S_OK;
}

LRESULT CDDModeIntro::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeIntro::HandleMessage\n");
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_LBUTTONDOWN)
        SignalModeChange(MODE_MENU);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeIntro::Release()
{
    WLIB_Log(25, "Entering CDDModeIntro::Release()");
    FreeModeObjects();
}
