/*
 * Turns a civilisation number from 1 to 8 into its name and into the picture paths of the palace
 * dialog. Apart from the exit tab's fixed path, the look-ups share one range check and one name
 * table, so the table's spelling is also part of the file names. The name and background look-ups
 * log an unknown number, while the tab and table pictures give an empty path silently.
 */
#include "palace/PalaceLookups.h"

#include "base/wlib_sys.h"

#include <array>

namespace
{
// Indexed by civilisation minus one; reordering or respelling an entry changes which picture files
// are asked for.
constexpr std::array<const char*, 8> CIVILIZATION_NAMES = {"Rome",  "Carthage", "Persia",   "Egypt",
                                                           "India", "China",    "Mongolia", "Gaul"};
// Counted from 1 like the parameters, so it matches index 6 of the table.
constexpr int MONGOLIA = 7;

bool IsKnown(int civilization) { return civilization >= 1 && civilization <= 8; }

// The civilisation's file of the pattern "<prefix><name><suffix>"; empty for an unknown civilisation.
std::string CivilizationFile(const char* prefix, int civilization, const char* suffix)
{
    if (!IsKnown(civilization))
        return {};
    // For example the army tab's prefix with civilisation 4 and ".bmp" gives
    // images\wrld\dlgpalace_btn_ArmyEgypt.bmp.
    return std::string(prefix) + CIVILIZATION_NAMES[static_cast<size_t>(civilization - 1)] + suffix;
}
} // namespace

std::string PALACE_GetCivilizationName(int civilization)
{
    if (!IsKnown(civilization))
    {
        WLIB_Log(75, "Palace: no civilisation %d\n", civilization);
        return {};
    }
    return CIVILIZATION_NAMES[static_cast<size_t>(civilization - 1)];
}

std::string PALACE_GetBackgroundFile(int civilization)
{
    // Tested here as well so that the failure is logged; CivilizationFile alone would return the
    // empty path without a log line.
    if (!IsKnown(civilization))
    {
        WLIB_Log(75, "Warning:Palace couldn't determine capital city civ\n");
        return {};
    }
    return CivilizationFile("images\\wrld\\wrld_dlg_bkgnd_PalaceMain_", civilization,
                            civilization == MONGOLIA ? ".bmp" : ".jpg");
}

std::string PALACE_GetGuestButtonFile(int civilization)
{
    return CivilizationFile("images\\wrld\\dlgpalace_btn_Guest", civilization, ".bmp");
}

std::string PALACE_GetIntelligenceButtonFile(int civilization)
{
    return CivilizationFile("images\\wrld\\dlgpalace_btn_Intelligence", civilization, ".bmp");
}

std::string PALACE_GetEmpireButtonFile(int civilization)
{
    return CivilizationFile("images\\wrld\\dlgpalace_btn_Empire", civilization, ".bmp");
}

std::string PALACE_GetArmyButtonFile(int civilization)
{
    return CivilizationFile("images\\wrld\\dlgpalace_btn_Army", civilization, ".bmp");
}

std::string PALACE_GetCitiesButtonFile(int civilization)
{
    return CivilizationFile("images\\wrld\\dlgpalace_btn_Cities", civilization, ".bmp");
}

std::string PALACE_GetInfoButtonFile(int civilization)
{
    return CivilizationFile("images\\wrld\\dlgpalace_btn_Info", civilization, ".bmp");
}

std::string PALACE_GetExitButtonFile() { return "images\\wrld\\dlgpalace_btn_Exit.bmp"; }

std::string PALACE_GetTableIconFile(int civilization)
{
    return CivilizationFile("images\\wrld\\dlgpalace_icon_Table", civilization, ".bmp");
}
