// What the battle model asks of the game shell: the battle's sounds, opening a data file by its file
// id, and the acknowledgement sound of a division order. The model never includes the shell; the
// shell installs its own implementation when a battle mode starts, tests install theirs, and without
// one the defaults below answer: silence, and the files the battle opens by id at their documented
// paths under the game folder.
//
// There is one shell per process, so these services are process-wide, like the campaign's
// (campaign/CampaignShell.h); everything a battle simulates belongs to its battle session. Nothing a
// service answers may change what the simulation does: sounds are only heard.
#pragma once

class CMyFile;

// The files the battle opens by id: the terrain object database, the default and the player's
// customised formation lists (the battle's set-up), the named battlefield descriptions (Snow1,
// Desert1, Default) and the default person list (the division scenario's commanders).
constexpr int BATTLE_FILEID_TERRAIN_OBJECT_DB = 3720;
constexpr int BATTLE_FILEID_DEFAULT_FORMATIONS = 3721;
constexpr int BATTLE_FILEID_CURRENT_FORMATIONS = 3722;
constexpr int BATTLE_FILEID_BATTLEFIELD_SNOW1 = 3945;
constexpr int BATTLE_FILEID_BATTLEFIELD_DESERT1 = 3946;
constexpr int BATTLE_FILEID_BATTLEFIELD_DEFAULT = 3947;
constexpr int BATTLE_FILEID_DEFAULT_PERSON_LIST = 3723;

// A file the battle opens by id, with its game path (relative to the game folder, backslashes).
struct SBattleFile
{
    int nFileId;
    const char* pszPath;
};

// The game paths of the files above, written only here: the shell's file-id table (shell/filedefs.cpp)
// takes these rows as they are.
inline constexpr SBattleFile BATTLE_FILES[] = {
    {BATTLE_FILEID_TERRAIN_OBJECT_DB, "data\\bttl\\bttl_data_TerrainObjDB.tom"},
    {BATTLE_FILEID_DEFAULT_FORMATIONS, "data\\cmn\\cmn_data_DefaultFormationLists.fed"},
    {BATTLE_FILEID_CURRENT_FORMATIONS, "data\\cmn\\cmn_data_CurrentFormationLists.fed"},
    {BATTLE_FILEID_DEFAULT_PERSON_LIST, "data\\cmn\\cmn_data_DefaultPersonList.per"},
    {BATTLE_FILEID_BATTLEFIELD_SNOW1, "data\\bttl3d\\terrain\\bttl_data_TerrainDataSnow1.ted"},
    {BATTLE_FILEID_BATTLEFIELD_DESERT1, "data\\bttl3d\\terrain\\bttl_data_TerrainDataDesert1.ted"},
    {BATTLE_FILEID_BATTLEFIELD_DEFAULT, "data\\bttl3d\\terrain\\bttl_data_TerrainDataDefault.ted"},
};

// Battle-noise events counted for the sound mix of a frame.
enum EBattleNoise
{
    BATTLE_NOISE_MELEE = 3,
    BATTLE_NOISE_MOUNTED_CHARGE = 5, // mounted footsteps while charging
    BATTLE_NOISE_HEAVY_INFANTRY = 6,
    BATTLE_NOISE_MOUNTED = 7,
    BATTLE_NOISE_FOOTSTEPS = 8, // every other figure's footsteps
};

class CBattleServices
{
public:
    virtual ~CBattleServices() = default;

    // Plays a sound of the battle's sound set (the sound, a second and a third value, the volume
    // 0..10000); a sound the set does not hold plays nothing. The army plays (9, 0, its sound id,
    // 10000), the morale drum (0, 0, the army's sound value, 10000), a division its order's
    // acknowledgement sound.
    virtual void PlaySound(int nSound, int nSecond, int nThird, int nVolume)
    {
        (void)nSound;
        (void)nSecond;
        (void)nThird;
        (void)nVolume;
    }

    // Counts one battle-noise event (EBattleNoise) for the sound mix of the current frame.
    virtual void CountSoundEvent(int nEvent) { (void)nEvent; }

    // Opens the file on the path of a file id with the mode ("rb", "trb"). False when the id names no
    // file the battle knows or the file cannot be opened. The default knows the ids above and opens
    // their documented paths through the game folder's path resolver.
    virtual bool OpenFileById(CMyFile& file, int nFileId, const char* pszMode);

    // The game path of a file id the battle opens, or null for an id it does not know. The default
    // answers the documented paths (BATTLE_GetDefaultFilePath).
    virtual const char* GetFilePath(int nFileId) const;

    // The acknowledgement sound of a division order type, or -1 for none (the default, for every type:
    // no acknowledgement sound is played).
    virtual int GetOrderSoundId(int nOrderType) const
    {
        (void)nOrderType;
        return -1;
    }
};

// The installed services (never null: the defaults above when nothing is installed). Installing
// nullptr restores the defaults; the caller keeps ownership of what it installs.
CBattleServices& BATTLE_GetServices();
void BATTLE_SetServices(CBattleServices* pServices);

// The documented path of a file id the battle opens (BATTLE_FILES), or null for an id it does not know.
const char* BATTLE_GetDefaultFilePath(int nFileId);
