// The game options: one global object (g_pOptions), read once at start-up from the options file and
// written whole whenever an option changes.
//
// Options file "data\cmn\cmn_data_option_settings.opt", little-endian, after the int32 version:
//   1: bytes spare, 16-bit colour, bilinear, fog, high detail (two), compression;
//      int32 spare, scroll delay, game-speed delay; bytes music on, effects on;
//      int32 music volume, effects volume
//   2: as 1, then the two ask-again flags (bytes)
//   3: as 1, then the six one-time flags (bytes)
//   4: as 3, then the version text (UTF-16 units and a 0 unit)
// The writer always writes version 4; the reader accepts 1 to 4, and fields a version lacks keep the
// values they had.
#pragma once

#include "base/MyWideString.h"
#include "base/RecordFields.h"

#include <cstdint>

class CMyFile;

class COptionsInfo
{
public:
    static constexpr const char* FILE_NAME = "data\\cmn\\cmn_data_option_settings.opt";
    static constexpr int32_t CURRENT_VERSION = 4;

    // Longest version text the reader accepts (units).
    static constexpr uint32_t MAX_VERSION_TEXT = 255;
    // Valid ranges of the stored values; a file holding anything else is refused as damaged.
    static constexpr int32_t MAX_VOLUME = 10000;
    static constexpr int32_t MAX_SCROLL_DELAY = 500;     // slider 0
    static constexpr int32_t MAX_GAME_SPEED_DELAY = 150; // slider 0
    static constexpr int MAX_SLIDER = 10;

    COptionsInfo();

    // Sets the version to 4 and writes the record. False when a write failed.
    bool Write(CMyFile& file);
    // Reads a record of version 1 to 4. Any other version, a record that ends early or holds values
    // outside their ranges: false with a log line, every field as it was and the version -1.
    bool Read(CMyFile& file);

    // Writes the whole record to a file through a temporary name: the old file is replaced only when
    // everything was written. False (logged) when the save failed; the old file is then untouched.
    bool Save(const char* pszPath = FILE_NAME);
    // Opens the file and reads it. False when it does not open or Read fails (values then unchanged).
    bool Load(const char* pszPath = FILE_NAME);

    // Slider levels 0..10 (10 is fastest) <-> stored delays: scroll 500 - 50 * s, game speed
    // 150 - 15 * s. A level outside 0..10 is taken as the nearest end.
    void SetScrollSpeed(int nSlider);
    int GetScrollSpeed() const;
    void SetGameSpeed(int nSlider);
    int GetGameSpeed() const;

    // ---- the six one-time flags ----------------------------------------------------------------
    bool m_bAskGeneralToFleet = true; // ask before a general joins a fleet (question 20452)
    bool m_bAskAdmiralToArmy = true;  // ask before a naval commander joins a land army (question 20997)
    bool m_bSpareFlag = false;        // kept in the file only
    bool m_bWorldMapVisited = false;  // help shown on the world map
    bool m_bCityVisited = false;      // help shown on the city screen
    bool m_bPalaceVisited = false;    // help shown in the palace

    CMyWideString m_VersionText; // "0.0"; the intro sets the program's version at every start

    bool m_bSpareByte = true;   // kept in the file only
    bool m_b16BitColor = false; // battle in 16-bit colour (false: true colour)
    bool m_bBilinearFiltering = true;
    bool m_bFog = true;
    bool m_bHighDetailTextures = true; // the options dialog sets both high-detail flags together
    bool m_bHighDetailTerrainTextures = true;
    bool m_bTextureCompression = true;
    bool m_bMusicOn = true;
    bool m_bEffectsOn = true;
    int32_t m_nSpareInt = 1024;     // kept in the file only
    int32_t m_nScrollDelay = 0;     // 500 - 50 * scroll slider
    int32_t m_nGameSpeedDelay = 0;  // 150 - 15 * game-speed slider
    int32_t m_nMusicVolume = 10000; // 0..10000, 10000 full volume
    int32_t m_nEffectsVolume = 10000;
    int32_t m_nVersion = -1; // version of the last read or write

    static constexpr const char* RECORD_NAME = "COptionsInfo";
    // The record's fields (base/RecordFields.h): a flag byte other than 0 reads as true.
    template <class V, class... Self> static void VisitRecord(V& v, Self&... self)
    {
        v.Version(CURRENT_VERSION, 1, self.m_nVersion...);
        v.LooseFlag("spare byte", self.m_bSpareByte...);
        v.LooseFlag("16-bit colour", self.m_b16BitColor...);
        v.LooseFlag("bilinear filtering", self.m_bBilinearFiltering...);
        v.LooseFlag("fog", self.m_bFog...);
        v.LooseFlag("high-detail textures", self.m_bHighDetailTextures...);
        v.LooseFlag("high-detail terrain textures", self.m_bHighDetailTerrainTextures...);
        v.LooseFlag("texture compression", self.m_bTextureCompression...);
        v("spare int", self.m_nSpareInt...);
        v.Range("scroll delay", 0, MAX_SCROLL_DELAY, self.m_nScrollDelay...);
        v.Range("game speed delay", 0, MAX_GAME_SPEED_DELAY, self.m_nGameSpeedDelay...);
        v.LooseFlag("music", self.m_bMusicOn...);
        v.LooseFlag("effects", self.m_bEffectsOn...);
        v.Range("music volume", 0, MAX_VOLUME, self.m_nMusicVolume...);
        v.Range("effects volume", 0, MAX_VOLUME, self.m_nEffectsVolume...);
        if (v.Since(2))
        {
            v.LooseFlag("ask general to fleet", self.m_bAskGeneralToFleet...);
            v.LooseFlag("ask admiral to army", self.m_bAskAdmiralToArmy...);
        }
        if (v.Since(3))
        {
            v.LooseFlag("spare flag", self.m_bSpareFlag...);
            v.LooseFlag("world map visited", self.m_bWorldMapVisited...);
            v.LooseFlag("city visited", self.m_bCityVisited...);
            v.LooseFlag("palace visited", self.m_bPalaceVisited...);
        }
        if (v.Since(4))
            v.Text("version text", MAX_VERSION_TEXT, self.m_VersionText...);
    }
};
