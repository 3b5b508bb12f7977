#include "OptionsData.h"

#include "PlayerFiles.h"

#include "base/MyFile.h"
#include "shell/GameProfileList.h"
#include "shell/OptionsInfo.h"
#include "shell/filedefs.h"

#include <cstring>

namespace
{

const char INPUT_PARAMS_TEXT[] = "% Input parameters: ten integers, one per line.\r\n"
                                 "% Lines beginning with '%' or a blank are skipped.\r\n"
                                 "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
} // namespace

bool WriteOptionsSampleData(std::string& error)
{
    // The player's options and profiles stay as the player left them.
    COptionsInfo options;
    if (!KeepPlayerFile(COptionsInfo::FILE_NAME) && !options.Save(COptionsInfo::FILE_NAME))
    {
        error = std::string("cannot write ") + COptionsInfo::FILE_NAME;
        return false;
    }

    CGameProfileList profiles;
    profiles.MakeDefault();
    if (!KeepPlayerFile(FILE_GetFileName(CGameProfileList::FILE_ID)) && !profiles.Save())
    {
        error = std::string("cannot write ") + FILE_GetFileName(CGameProfileList::FILE_ID);
        return false;
    }

    CMyFile file;
    if (!FILE_OpenById(file, FILEID_INPUT_PARAMS, "swb") ||
        !file.Write(INPUT_PARAMS_TEXT, static_cast<uint32_t>(std::strlen(INPUT_PARAMS_TEXT))) ||
        !file.Close())
    {
        file.Discard();
        error = std::string("cannot write ") + FILE_GetFileName(FILEID_INPUT_PARAMS);
        return false;
    }
    return true;
}
