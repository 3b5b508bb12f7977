#include "shell/ModeFactory.h"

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

#include <new>

CDDMode* GAME_CreateMode(int modeId, CPrevModeData* prevModeData)
{
    try
    {
        switch (modeId)
        {
        case 1: return new CDDModeOpeningVideo(prevModeData);
        case 2: return new CDDModeIntro(prevModeData);
        case 4: return new CDDModeBattle3D(prevModeData);
        case 5: return new CDDModeTctc(prevModeData);
        case 6: return new CDDModeWrld(prevModeData);
        case 7: return new CDDModeAfbt(prevModeData);
        case 8: return new CDDModeCLoad(prevModeData);
        case 9: return new CDDModeDual(prevModeData);
        case 10: return new CDDModeCredits(prevModeData);
        case 11: return new CDDModeSMenu(prevModeData);
        case 12: return new CDDModeCMenu(prevModeData);
        case 13: return new CDDModeDMenu(prevModeData);
        case 14: return new CDDModeMenu(prevModeData);
        case 15: return new CDDModeExit(prevModeData);
        case 16: return new CDDModeCmpgnEnd(prevModeData);
        case 17: return new CDDModeMultiConnect(prevModeData);
        case 18: return new CDDModeMULTICREATEGAME(prevModeData);
        case 19: return new CDDModeMultiSetup(prevModeData);
        default: return nullptr;
        }
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}
