/*
 * Switches the game from one mode to the next and fills the screen registry. GAME_ChangeModes
 * takes the transfer record out of the current mode, releases that mode and passes the record to
 * GAME_InitMode, which builds the new mode through GAME_CreateMode and runs its Init. The shell
 * lock covers the exchange of g_pCurrentMode but is let go before Init runs. The registration
 * functions hand the registry makers and a launcher, so that modes can open screens without
 * including them.
 */
#include "shell/ModeFactory.h"

#include "base/wlib_sys.h"
#include "shell/gamedefs.h"

#include "shell/DDModeOpeningVideo.h"
#include "shell/DDModeIntro.h"
#include "battlemode/DDModeBattle3D.h"
#include "battlemode/DDModeTctc.h"
#include "worldmap/DDModeWrld.h"
#include "battlemode/DDModeAfbt.h"
#include "shell/DDModeCLoad.h"
#include "shell/DDModeDual.h"
#include "shell/DDModeCredits.h"
#include "shell/DDModeSMenu.h"
#include "shell/DDModeCMenu.h"
#include "shell/DDModeDMenu.h"
#include "shell/DDModeMenu.h"
#include "shell/DDModeExit.h"
#include "shell/DDModeCmpgnEnd.h"
#include "multiplayer/DDModeMultiConnect.h"
#include "multiplayer/DDModeMULTICREATEGAME.h"
#include "multiplayer/DDModeMultiSetup.h"

#include "shell/ModeIds.h"
#include "shell/ScreenRegistry.h"

#include "campaign/BattleDescription.h"
#include "shell/BattleLauncher.h"
#include "city/CityMainScreen.h"
#include "city/CityPopup.h"
#include "city/PersonCard.h"
#include "city/RecruitmentDialog.h"
#include "palace/Palace.h"
#include "palace/Treaties.h"
#include "palace/PopularityReward.h"
#include "palace/TreatyOffer.h"

#include <cstdio>
#include <memory>
#include <new>


void GAME_RegisterMakers()
{
    CScreenRegistry& registry = GAME_GetScreenRegistry();
    // Clearing has to come first: it takes back earlier registrations, so done later it would also
    // drop the ones made here.
    registry.Clear();
    GAME_RegisterBattleLauncher();
    registry.SetCityScreenMaker(&CITY_MakeMainScreen);
    registry.SetCityPopupMaker(&CITY_MakePopup);
    registry.SetPersonCardMaker(&CITY_MakePersonCard);
    registry.SetRecruitmentMaker(&CITY_MakeRecruitment);
    registry.SetPopularityRewardMaker(&PALACE_MakePopularityReward);
    registry.SetPalaceMaker(&PALACE_MakePalace);
    registry.SetTreatiesMaker(&PALACE_MakeTreaties);
    registry.SetConfirmTreatyMaker(&PALACE_MakeTreatyOffer);
}

void GAME_RegisterBattleLauncher()
{
    GAME_GetScreenRegistry().SetBattleLauncher(std::make_shared<CSetupBattleLauncher>(), true);
}

void GAME_ResetBattleLauncher()
{
    GAME_GetScreenRegistry().SetBattleLauncher(nullptr, false);
}

CDDMode* GAME_CreateMode(int modeId, CPrevModeData* prevModeData)
{
    try
    {
        switch (modeId)
        {
        case MODE_OPENING_VIDEO: return new CDDModeOpeningVideo(prevModeData);
        case MODE_INTRO: return new CDDModeIntro(prevModeData);
        case MODE_BATTLE3D: return new CDDModeBattle3D(prevModeData);
        case MODE_TCTC: return new CDDModeTctc(prevModeData);
        case MODE_WORLD: return new CDDModeWrld(prevModeData);
        case MODE_AFBT: return new CDDModeAfbt(prevModeData);
        case MODE_CLOAD: return new CDDModeCLoad(prevModeData);
        case MODE_DUAL: return new CDDModeDual(prevModeData);
        case MODE_CREDITS: return new CDDModeCredits(prevModeData);
        case MODE_SMENU: return new CDDModeSMenu(prevModeData);
        case MODE_CMENU: return new CDDModeCMenu(prevModeData);
        case MODE_DMENU: return new CDDModeDMenu(prevModeData);
        case MODE_MENU: return new CDDModeMenu(prevModeData);
        case MODE_EXIT: return new CDDModeExit(prevModeData);
        case MODE_CMPGNEND: return new CDDModeCmpgnEnd(prevModeData);
        case MODE_MULTI_CONNECT: return new CDDModeMultiConnect(prevModeData);
        case MODE_MULTI_CREATE: return new CDDModeMULTICREATEGAME(prevModeData);
        case MODE_MULTI_SETUP: return new CDDModeMultiSetup(prevModeData);
        // Ids without a case end here, MODE_QUIT (0) and MODE_BATTLE (3) among them. No
        // constructor has run, so the record still belongs to the caller.
        default: return nullptr;
        }
    }
    catch (const std::bad_alloc&)
    {
        // Running out of memory gives the same null as an unknown id; GAME_InitMode tells the two
        // apart by looking at the id.
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------
// Switching

HRESULT GAME_ChangeModes(int newModeId)
{
    WLIB_Log(25, "::GAME_ChangeModes(old mode:%d, new mode:%d)\n", g_pCurrentMode ? g_pCurrentMode->GetModeId() : -1,
             newModeId);
    // With no current mode there is no transfer record to carry over, so the switch is refused
    // before anything is locked.
    if (!g_pCurrentMode)
        return E_FAIL;
    GAME_LockShell();
    // The record is taken out before the release because it has to outlive the old mode and reach
    // the next one.
    CPrevModeData* record = g_pCurrentMode->TakePrevModeData();
    GAME_ReleaseCurrentMode();
    GAME_UnlockShell();
    return GAME_InitMode(newModeId, record);
}

HRESULT GAME_InitMode(int newModeId, CPrevModeData* prevModeData)
{
    WLIB_Log(25, "::GAME_InitMode(nNewMode=%d)\n", newModeId);
    GAME_LockShell();
    // This drops the pointer and deletes nothing, so a former mode must already have been
    // released, as GAME_ChangeModes does. If the build below fails, no mode is current.
    g_pCurrentMode = nullptr;
    if (newModeId == MODE_TCTC)
        WLIB_Log(100, "Calling new CDDModeTctc()\n");

    CDDMode* mode = GAME_CreateMode(newModeId, prevModeData);
    if (!mode)
    {
        // MODE_BATTLE needs its own test because it lies inside the range: 3 is between 1 and 19,
        // yet no mode is built for it. A null for any other id in the range means that memory ran
        // out, and no message is shown.
        if (newModeId == MODE_BATTLE || newModeId < MODE_FIRST || newModeId > MODE_LAST)
        {
            char text[64];
            char caption[64];
            std::snprintf(text, sizeof text, "%s", "Invalid Mode specified");
            std::snprintf(caption, sizeof caption, "%s", "Vellgard - Error");
            MessageBoxA(nullptr, text, caption, MB_OK);
            // The record is not handed to any mode; it is freed here rather than lost.
            delete prevModeData;
        }
        GAME_UnlockShell();
        return S_OK;
    }
    // The mode becomes current before its Init runs, so code called from Init already finds it in
    // g_pCurrentMode.
    g_pCurrentMode = mode;
    GAME_UnlockShell();
    const HRESULT hr = mode->CallWithStreams([mode] { return mode->Init(); });
    // A mode that cannot start but has asked for a way back (the world map without its campaign goes
    // back to where the player came from) is left by the next frame instead of ending the game.
    if (FAILED(hr) && mode->IsChangeRequested())
    {
        WLIB_Log(100, "::GAME_InitMode - mode %d could not start; it goes back to mode %d\n", newModeId,
                 mode->GetPrevModeData() ? mode->GetPrevModeData()->m_nNextModeId : -1);
        return S_OK;
    }
    // A failure without a requested change goes to the caller as it is; the mode is not released
    // here.
    return hr;
}
