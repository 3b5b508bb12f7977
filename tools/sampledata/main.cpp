// vellgard-sampledata [--force] DIR | --version | --version-inputs: writes the free sample data tree the
// game runs on, with the game's own record writers. The output is the same, byte for byte, on every run.
//
// A game folder is played in: the tree is written when its version stamp is missing or differs from
// this generator's version, and the player's files (options, profiles, saved games, screenshots, the
// log) are never overwritten. --force writes everything again, the player's files with their defaults.
#include "BattleDialogData.h"
#include "BattleSceneArt.h"
#include "BattlefieldData.h"
#include "CampaignSampleData.h"
#include "DeploymentArt.h"
#include "DialogData.h"
#include "FontData.h"
#include "FormationData.h"
#include "BattleDescriptionData.h"
#include "FrontEndData.h"
#include "GraphData.h"
#include "LookupData.h"
#include "MeshData.h"
#include "MultiplayerArt.h"
#include "BattleInterfaceArt.h"
#include "DialogKitArt.h"
#include "NoticeArt.h"
#include "AfterBattleArt.h"
#include "CampaignEndArt.h"
#include "CampaignMenuArt.h"
#include "OptionsData.h"
#include "OptionsDialogData.h"
#include "PlayerFiles.h"
#include "PathMapData.h"
#include "SampleBattlefields.h"
#include "PersonData.h"
#include "SoundData.h"
#include "SingleBattleArt.h"
#include "SpriteData.h"
#include "VideoData.h"
#include "WorldEventData.h"
#include "WorldMapArt.h"
#include "CityBuildingDialogsArt.h"
#include "CityBuildingsArt.h"
#include "CityPersonnelArt.h"
#include "PalaceArmyArt.h"
#include "PersonnelQuestionsArt.h"
#include "PersonCardArt.h"
#include "CityScreenArt.h"
#include "PalaceArt.h"
#include "PalaceVisitorsArt.h"
#include "PalaceDiplomacyArt.h"
#include "WorldNoticeArt.h"
#include "WorldMapSampleData.h"
#include "TextCatalogue.h"

#include "base/MyFileSync.h"
#include "base/wlib_sys.h"
#include "shell/filedefs.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The folders of the game tree; files add their own sub-folders when written.
const char* const FOLDERS[] = {
    "data",        "data/cmn",  "data/cmn/fonts", "data/wrld", "data/bttl3d", "data/bttl3d/replays", "data/bttl3d/descriptions",
    "data/avi",    "images",    "images/cmn",     "images/cmn/fonts", "images/intro", "sound",
};

int Fail(const std::string& text)
{
    std::fprintf(stderr, "vellgard-sampledata: %s\n", text.c_str());
    return 1;
}

std::string ReadStamp(const fs::path& file)
{
    std::ifstream in(file);
    std::string stamp;
    std::getline(in, stamp);
    return stamp;
}

bool WriteStamp(const fs::path& file, const std::string& stamp)
{
    std::ofstream out(file, std::ios::trunc);
    out << stamp << "\n";
    out.close();
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv)
{
    // The game's writers log what goes wrong, but the game folder's result.txt is the player's: the
    // generator writes none (its failures go to standard error).
    WLIB_SetLogThreshold(UINT_MAX);
    if (argc == 2 && std::string(argv[1]) == "--version")
    {
        // The stamp an up-to-date tree carries (tests compare it to reuse a tree they generated).
        std::string versionError;
        const std::string version = SampleDataVersion(VELLGARD_SAMPLEDATA_SOURCE, versionError);
        if (version.empty())
            return Fail("cannot work out the generator's version: " + versionError);
        std::printf("%s\n", version.c_str());
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version-inputs")
    {
        // The files that version hashes, one a line, this program by its own path: a caller that keeps
        // their sizes and times knows the version is unchanged while they are, without asking again.
        std::string versionError;
        std::vector<std::string> files = SampleDataVersionInputs(VELLGARD_SAMPLEDATA_SOURCE, versionError);
        std::error_code ec;
        if (!files.empty())
            files.front() = fs::read_symlink(files.front(), ec).string();
        if (files.empty() || ec)
            return Fail("cannot work out the generator's version inputs: " + (ec ? ec.message() : versionError));
        for (const std::string& file : files)
            std::printf("%s\n", file.c_str());
        return 0;
    }
    // [--force] DIR, the flag first.
    const bool force = argc == 3 && std::string(argv[1]) == "--force";
    const char* dir = argc == 2 ? argv[1] : force ? argv[2] : nullptr;
    if (!dir || dir[0] == '-')
    {
        std::fprintf(stderr, "usage: vellgard-sampledata [--force] DIR\n"
                             "  writes the sample data tree into DIR when it is missing or out of date;\n"
                             "  --force also resets the player's options and profile list\n");
        return 2;
    }
    SetOverwritePlayerFiles(force);
    // Every file here is written again by the next run that finds the tree's stamp missing (it is written
    // last): no need to wait for the device at each of the two thousand files.
    MYFILE_SetSafeSavesSync(false);
    const fs::path out = fs::absolute(dir);
    const std::string source = VELLGARD_SAMPLEDATA_SOURCE;

    std::string versionError;
    const std::string version = SampleDataVersion(source, versionError);
    if (version.empty())
        return Fail("cannot work out the generator's version: " + versionError);
    const fs::path stampFile = out / SAMPLEDATA_VERSION_FILE;
    if (!force && ReadStamp(stampFile) == version)
        return 0; // written by this very generator: nothing to do

    std::vector<CatalogueText> texts;
    std::string error;
    if (!ReadTextCatalogue(source + "/texts.txt", texts, error))
        return Fail(error);

    std::error_code ec;
    for (const char* folder : FOLDERS)
    {
        fs::create_directories(out / folder, ec);
        if (ec)
            return Fail("cannot create " + (out / folder).string() + ": " + ec.message());
    }
    fs::current_path(out, ec);
    if (ec)
        return Fail("cannot enter " + out.string() + ": " + ec.message());

    // Game paths from here on: backslashes, relative to the game folder.
    // Fonts first: the picture writers below draw their labels with the same faces.
    if (!WriteFontSampleData(error))
        return Fail("cannot write the fonts: " + error);
    if (!InstallArtTextPainter(error))
        return Fail("cannot prepare the label painter: " + error);
    if (!WriteLookupSampleData(texts, error))
        return Fail("cannot write the look-up file: " + error);
    if (!WriteTextKeyMap(texts, "data\\cmn\\cmn_data_EnglishTextDefs.map"))
        return Fail("cannot write the text-key map");
    if (!WriteLocalTextFile(texts, FILE_GetFileName(FILEID_LOCAL_TEXTS)))
        return Fail("cannot write the localised text file");

    if (!WriteOptionsSampleData(error))
        return Fail("cannot write the options and profiles: " + error);
    if (!WritePathMapSampleData(error))
        return Fail("cannot write the path maps: " + error);
    if (!WriteSpriteSampleData(error))
        return Fail("cannot write the unit sprite sheets: " + error);
    if (!WriteSoundSampleData(error))
        return Fail("cannot write the sounds: " + error);
    if (!WriteVideoSampleData(error))
        return Fail("cannot write the opening clip: " + error);
    if (!WriteFrontEndSampleData(error))
        return Fail("cannot write the front-end screens: " + error);
    if (!WriteDialogSampleData(error))
        return Fail("cannot write the common dialogs: " + error);
    if (!WriteOptionsDialogSampleData(error))
        return Fail("cannot write the options dialog: " + error);
    if (!WriteWorldEventSampleData(error))
        return Fail("cannot write the world events: " + error);
    if (!WritePersonSampleData(error))
        return Fail("cannot write the sample persons: " + error);
    if (!WriteNoticeSampleData(error))
        return Fail("cannot write the notice art: " + error);
    if (!WriteDialogKitSampleData(error))
        return Fail("cannot write the dialog kit's art: " + error);
    if (!WriteBattleInterfaceArt(error))
        return Fail("cannot write the battle interface's art: " + error);
    if (!WriteCampaignMenuSampleData(error))
        return Fail("cannot write the campaign menu art: " + error);
    if (!WriteCampaignEndSampleData(error))
        return Fail("cannot write the campaign-end art: " + error);
    if (!WriteAfterBattleArt(error))
        return Fail("cannot write the after-battle art: " + error);
    if (!WriteCampaignSampleData(error))
        return Fail("cannot write the sample campaigns: " + error);
    if (!WriteCourtSavedGame(error))
        return Fail("cannot write the court's saved game: " + error);
    if (!WriteWorldMapSampleData(error))
        return Fail("cannot write the world map pictures and battle maps: " + error);
    if (!WriteWorldMapArt(error))
        return Fail("cannot write the world map art: " + error);
    if (!WriteWorldNoticeArt(error))
        return Fail("cannot write the world map's notice and help art: " + error);
    if (!WriteCityScreenArt(error))
        return Fail("cannot write the city screen's art: " + error);
    if (!WritePalaceArt(error))
        return Fail("cannot write the palace's art: " + error);
    if (!WritePalaceVisitorsArt(error))
        return Fail("cannot write the palace visitors page's art: " + error);
    if (!WritePalaceDiplomacyArt(error))
        return Fail("cannot write the treaty offer's art: " + error);
    if (!WriteCityPersonnelArt(error))
        return Fail("cannot write the city personnel page's art: " + error);
    if (!WritePalaceArmyArt(error))
        return Fail("cannot write the palace army page's art: " + error);
    if (!WritePersonnelQuestionsArt(error))
        return Fail("cannot write the personnel questions' art: " + error);
    if (!WritePersonCardArt(error))
        return Fail("cannot write the person card's art: " + error);
    if (!WriteCityBuildingsArt(error))
        return Fail("cannot write the city buildings page's art: " + error);
    if (!WriteCityBuildingDialogsArt(error))
        return Fail("cannot write the building dialogs' art: " + error);
    // After the campaigns and the pictures: the set-up reads both.
    if (!WriteMapCacheSampleData(error))
        return Fail("cannot write the world map's caches: " + error);
    if (!WriteMeshSampleData(error))
        return Fail("cannot write the battlefield meshes: " + error);
    if (!WriteBattlefieldSampleData(error))
        return Fail("cannot write the battlefield surroundings: " + error);
    if (!WriteSampleBattlefields(error))
        return Fail("cannot write the sample battlefields: " + error);
    if (!WriteBattleDialogSampleData(error))
        return Fail("cannot write the battle dialogs: " + error);
    if (!WriteSingleBattleSampleData(error))
        return Fail("cannot write the single-battle menu art: " + error);
    if (!WriteMultiplayerArt(error))
        return Fail("cannot write the network-play screens' art: " + error);
    if (!WriteFormationSampleData(error))
        return Fail("cannot write the formation sets: " + error);
    if (!WriteBattleDescriptionSampleData(error))
        return Fail("cannot write the battle descriptions: " + error);
    if (!WriteBattleSceneArt(error))
        return Fail("cannot write the battle scene art: " + error);
    if (!WriteDeploymentSampleData(error))
        return Fail("cannot write the deployment art: " + error);

    // Last, so that a run that stopped half-way is done again next time.
    if (!WriteStamp(stampFile, version))
        return Fail("cannot write " + stampFile.string());
    return 0;
}
