// CSoundX: the game's sound layer. It owns the sound device and every loaded sound, keeps the two
// volume groups (effects and music) with their on/off switches, plays sounds by small integer ids and
// drives the battle ambience: six looping sounds whose loudness follows how many soldiers march,
// charge or fight in the current frame.
//
// Sound ids: 0 morale drum, 1 many arrows, 2 single arrow, 3 and 4 battle loops, 5 cavalry charge,
// 6 cavalry walking, 7 infantry walking, 8 spear walking, 9 friendly army order ping (the effects
// group), 10 intro music, 11 battle music, 13 world map music, 14 and 15 after-battle music (10 to 15
// are the music group). Ids 3 to 8 are the ambience sounds.
//
// Volumes run from 0 (silent) to 10,000 (full) and are applied to the buffers as attenuations in
// hundredths of a decibel, volume - 10,000. A volume of exactly 10,000 passed to Play means "the
// group's volume". Pan runs from 0 to 20,000, 10,000 being the centre.
//
// The one sound layer of the game is g_pSoundX (shell/gamedefs.h). It can be null: it does not exist
// before GAME_InitSound, after a failed start or GAME_FreeSound, and while a video plays (the video
// clip deletes it and creates it anew). Code that may run at such a time tests g_pSoundX first or
// uses the SOUND_ functions below, which do nothing (and report failure) without a sound layer.
// A CSoundX whose Init failed is safe too: every call does nothing.
#pragma once

#include "base/SoundDevice.h"
#include "base/WaveSoundList.h"
#include "platform/win32.h"

class CWaveSound;

// Sound ids.
constexpr int SOUNDX_ID_MORALE_DRUM = 0;
constexpr int SOUNDX_ID_ARROW_MULTIPLE = 1;
constexpr int SOUNDX_ID_ARROW_SINGLE = 2;
constexpr int SOUNDX_ID_BATTLE_LOOP1 = 3;
constexpr int SOUNDX_ID_BATTLE_LOOP2 = 4;
constexpr int SOUNDX_ID_CAV_CHARGE_LOOP = 5;
constexpr int SOUNDX_ID_CAV_WALKING_LOOP = 6;
constexpr int SOUNDX_ID_INF_WALKING_LOOP = 7;
constexpr int SOUNDX_ID_SPEAR_WALKING_LOOP = 8;
constexpr int SOUNDX_ID_ORDER_PING = 9;
constexpr int SOUNDX_ID_INTRO_MUSIC = 10;
constexpr int SOUNDX_ID_BATTLE_MUSIC = 11;
constexpr int SOUNDX_ID_WORLD_MUSIC = 13;
constexpr int SOUNDX_ID_DEFEAT_MUSIC = 14;
constexpr int SOUNDX_ID_VICTORY_MUSIC = 15;

constexpr int SOUNDX_FULL_VOLUME = 10000; // also "the group's volume" in Play
constexpr int SOUNDX_CENTRE_PAN = 10000;
constexpr DWORD SOUNDX_PLAY_LOOPING = 1;

// The longest sound file name NewSound takes (the name is kept in a buffer of 256 bytes).
constexpr size_t SOUNDX_MAX_NAME_LENGTH = 255;

constexpr int SOUNDX_AMBIENT_COUNT = 6;

class CSoundX
{
public:
    CSoundX();
    virtual ~CSoundX();

    CSoundX(const CSoundX&) = delete;
    CSoundX& operator=(const CSoundX&) = delete;

    // Stores the window; with bCreate opens the device (exclusive level, 2 channels, 22,050 Hz,
    // 16 bits). Initialised and both switches on exactly when that succeeded.
    HRESULT Init(HWND hwnd, bool bCreate);

    // Loads a wave file as sound nSoundId (volume control, one buffer). Null (and a log line) when
    // the file does not read or the name is longer than SOUNDX_MAX_NAME_LENGTH.
    CWaveSound* NewSound(const char* pszFileName, int nSoundId);
    int LoadSound(const char* pszFileName, int nSoundId); // NewSound; always 0
    CWaveSound* NewSoundById(int nFileId, int nSoundId);
    int LoadSoundById(int nFileId, int nSoundId);
    // A streamed sound (refilled block by block in Update); the game itself makes none.
    CWaveSound* NewStreamedSound(const char* pszFileName, int nSoundId, DWORD dwNotifyCount,
                                 DWORD dwNotifySize);

    // Plays a sound. Rules: the morale drum (0) and the order ping (9) keep playing when asked again
    // at a volume that is not louder while at most 85 % has played, else they restart; many arrows
    // (1) are not restarted; a single arrow (2) asked while it plays becomes many arrows (1). With
    // the sound's group switched off nothing starts, yet the call succeeds. False when not
    // initialised or the sound is not loaded.
    bool Play(int nSoundId, DWORD dwFlags, int nVolume, int nPan);

    // New group volumes; sounds that play follow (an effect keeps its loudness relative to the
    // effects group; ambience sounds take their ambience level; music the music volume).
    virtual void SetVolumes(int nEffectsVolume, int nPrevEffectsVolume, int nMusicVolume);
    // Switching a group off silences its playing sounds but keeps the stored group volume;
    // switching it on brings them back to the group's volume.
    virtual void SetEffectsOn(bool bOn);
    virtual void SetMusicOn(bool bOn);

    // Slider positions 1 to 10 of the options dialog → 8,200 .. 10,000 (positions outside are
    // taken as the nearest end).
    static int MusicVolumeFromSlider(int nPosition);
    static int EffectsVolumeFromSlider(int nPosition);

    // Battle ambience: soldiers count themselves during a battle frame (ids 3, 5, 6, 7, 8; id 3
    // counts for both battle loops; other ids are refused), then UpdateBattleAmbience sets the six
    // loops' levels and clears the counts.
    bool CountAmbientSource(int nSoundId);
    void UpdateBattleAmbience();
    // Attenuation of an ambience sound (or of the battle music, 11) for the current counts.
    int GetAmbientVolume(int nSoundId) const;
    void UpdateAmbientSound(int nSoundId);

    // Once per frame: refills streamed sounds whose notification fired.
    void Update();
    // Deletes every sound.
    void DeleteAllSounds();
    // Stops and deletes every sound and clears the ambience counts and history.
    void Reset();

    static const char* GetErrorString(HRESULT hr);

    // ---- state --------------------------------------------------------------------------------
    bool IsInitialised() const { return m_bInitialised; }
    bool IsEffectsOn() const { return m_bEffectsOn; }
    bool IsMusicOn() const { return m_bMusicOn; }
    int GetEffectsVolume() const { return m_nEffectsVolume; }
    int GetMusicVolume() const { return m_nMusicVolume; }
    CWaveSound* FindSound(int nSoundId) const { return m_Sounds.FindById(nSoundId); }
    size_t GetSoundCount() const { return m_Sounds.GetCount(); }
    // The count of the current frame for an ambience id (−1 for any other id).
    int GetAmbientCount(int nSoundId) const;
    CSoundDevice& GetSoundDevice() { return m_SoundDevice; }

    static bool IsMusicId(int nSoundId) { return nSoundId >= 10 && nSoundId <= 15; }

private:
    struct SAmbientHistory
    {
        int m_nRunLength = 0;    // updates in a row with the same state
        bool m_bAudible = false; // audible at the last update
    };

    bool IsGroupOn(int nSoundId) const { return IsMusicId(nSoundId) ? m_bMusicOn : m_bEffectsOn; }
    void SetBufferVolume(int nSoundId, IDirectSoundBuffer* pBuffer, LONG lAttenuation);

    CSoundDevice m_SoundDevice;
    HWND m_hWnd = nullptr;
    int m_nEffectsVolume = SOUNDX_FULL_VOLUME;
    int m_nMusicVolume = SOUNDX_FULL_VOLUME;
    CWaveSoundList m_Sounds;         // owns its sounds
    CWaveSoundList m_StreamedSounds; // does not own (its sounds are also in m_Sounds)
    bool m_bInitialised = false;
    bool m_bEffectsOn = false;
    bool m_bMusicOn = false;
    // Indexed in the order cavalry charge (5), infantry walking (7), battle loop 1 (3), battle loop 2
    // (4), cavalry walking (6), spear walking (8).
    SAmbientHistory m_AmbientHistory[SOUNDX_AMBIENT_COUNT];
    int m_anAmbientCount[SOUNDX_AMBIENT_COUNT] = {};
};

// ---------------------------------------------------------------------------------------------------
// The sound layer g_pSoundX, or nothing when it does not exist.
bool SOUND_Play(int nSoundId, DWORD dwFlags = 0, int nVolume = SOUNDX_FULL_VOLUME,
                int nPan = SOUNDX_CENTRE_PAN);
int SOUND_LoadSound(const char* pszFileName, int nSoundId);
int SOUND_LoadSoundById(int nFileId, int nSoundId);
void SOUND_DeleteAllSounds();
bool SOUND_CountAmbientSource(int nSoundId);
void SOUND_UpdateBattleAmbience();
void SOUND_Update();
