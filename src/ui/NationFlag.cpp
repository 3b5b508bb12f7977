/*
 * Builds a nation's flag from two stacked pictures, a background chosen by colour and an emblem
 * chosen by number. The path helpers turn the nation's values into file names, and
 * UI_AddNationFlag loads both pictures into the dialog under the ids the caller supplies.
 */
#include "ui/NationFlag.h"

#include "engine/DDDialog.h"
#include "people/Nation.h"
#include "shell/GameHelpers.h"

#include <cstdio>

int32_t UI_ShownEmblem(int32_t emblem)
{
    return emblem < 0 ? NATION_FLAG_NONE : emblem;
}

std::string UI_FlagBackgroundPath(int colour, bool mini)
{
    char path[260];
    std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%s%s.bmp",
                  GAME_GetColorName(colour), mini ? "Mini" : "");
    return path;
}

std::string UI_FlagEmblemPath(int32_t emblem, bool mini)
{
    char path[260];
    // The precision pads the number with zeros to three digits, so emblem 7 gives
    // "cmn_btn_NationFlag007.bmp".
    std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3d%s.bmp",
                  static_cast<int>(emblem), mini ? "Mini" : "");
    return path;
}

CDDSprite* UI_AddNationFlag(CDDDialog& dialog, const CNation* nation, const SUiFlagIds& ids,
                            const CPt2i& position, bool mini)
{
    if (!nation)
        return nullptr;
    const std::string background = UI_FlagBackgroundPath(nation->m_nColour, mini);
    const std::string emblem = UI_FlagEmblemPath(UI_ShownEmblem(nation->m_nFlagNumber), mini);
    // Both sprites share one position, so the caller's z values alone decide that the emblem
    // covers the background.
    dialog.NewImageSetAndSprite(background.c_str(), ids.backgroundSet, ids.backgroundSprite, 1, 2, position.x,
                                position.y, ids.backgroundZ, true);
    return dialog.NewImageSetAndSprite(emblem.c_str(), ids.emblemSet, ids.emblemSprite, 1, 2, position.x,
                                       position.y, ids.emblemZ, true);
}
