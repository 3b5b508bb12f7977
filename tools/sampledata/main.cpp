// vellgard-sampledata DIR: writes the free sample data tree the game runs on, with the game's own
// record writers. The output is the same, byte for byte, on every run.
#include "BattleDialogData.h"
#include "BattlefieldData.h"
#include "FontData.h"
#include "FrontEndData.h"
#include "GraphData.h"
#include "MeshData.h"
#include "OptionsData.h"
#include "PathMapData.h"
#include "PersonData.h"
#include "SoundData.h"
#include "SpriteData.h"
#include "VideoData.h"
#include "WorldEventData.h"
#include "TextCatalogue.h"

#include "shell/filedefs.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The folders of the game tree; files add their own sub-folders when written.
const char* const FOLDERS[] = {
    "data",        "data/cmn",  "data/cmn/fonts", "data/wrld", "data/bttl3d", "data/bttl3d/replays",
    "data/avi",    "images",    "images/cmn",     "images/cmn/fonts", "images/intro", "sound",
};

int Fail(const std::string& text)
{
    std::fprintf(stderr, "vellgard-sampledata: %s\n", text.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: vellgard-sampledata DIR\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[1]);
    const std::string source = VELLGARD_SAMPLEDATA_SOURCE;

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
    if (!WriteTextKeyMap(texts, "data\\cmn\\cmn_data_EnglishTextDefs.map"))
        return Fail("cannot write the text-key map");
    if (!WriteLocalTextFile(texts, FILE_GetFileName(FILEID_LOCAL_TEXTS)))
        return Fail("cannot write the localised text file");

    if (!WriteOptionsSampleData(error))
        return Fail("cannot write the options and profiles: " + error);
    if (!WriteGraphSampleData(error))
        return Fail("cannot write the highway graphs: " + error);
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
    if (!WriteWorldEventSampleData(error))
        return Fail("cannot write the world events: " + error);
    if (!WritePersonSampleData(error))
        return Fail("cannot write the sample persons: " + error);
    if (!WriteMeshSampleData(error))
        return Fail("cannot write the battlefield meshes: " + error);
    if (!WriteBattlefieldSampleData(error))
        return Fail("cannot write the battlefield surroundings: " + error);
    if (!WriteBattleDialogSampleData(error))
        return Fail("cannot write the battle dialogs: " + error);

    return 0;
}
