#include "shell/OptionsInfo.h"

#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"

#include <algorithm>

namespace
{
bool ReadFlag(CMyFile& file, bool& flag)
{
    uint8_t byte = 0;
    if (!file.Read(byte))
        return false;
    flag = byte != 0;
    return true;
}

bool WriteFlag(CMyFile& file, bool flag)
{
    return file.Write(static_cast<uint8_t>(flag ? 1 : 0));
}

bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}
} // namespace

COptionsInfo::COptionsInfo() : m_VersionText(u"0.0") {}

bool COptionsInfo::Write(CMyFile& file)
{
    m_nVersion = CURRENT_VERSION;
    bool ok = file.Write(m_nVersion);
    ok = ok && WriteFlag(file, m_bSpareByte) && WriteFlag(file, m_b16BitColor) &&
         WriteFlag(file, m_bBilinearFiltering) && WriteFlag(file, m_bFog) &&
         WriteFlag(file, m_bHighDetailTextures) && WriteFlag(file, m_bHighDetailTerrainTextures) &&
         WriteFlag(file, m_bTextureCompression);
    ok = ok && file.Write(m_nSpareInt) && file.Write(m_nScrollDelay) && file.Write(m_nGameSpeedDelay);
    ok = ok && WriteFlag(file, m_bMusicOn) && WriteFlag(file, m_bEffectsOn);
    ok = ok && file.Write(m_nMusicVolume) && file.Write(m_nEffectsVolume);
    ok = ok && WriteFlag(file, m_bAskGeneralToFleet) && WriteFlag(file, m_bAskAdmiralToArmy) &&
         WriteFlag(file, m_bSpareFlag) && WriteFlag(file, m_bWorldMapVisited) &&
         WriteFlag(file, m_bCityVisited) && WriteFlag(file, m_bPalaceVisited);
    ok = ok && m_VersionText.Write(file);
    if (!ok)
        WLIB_Log(75, "COptionsInfo::Write - writing the options failed\n");
    return ok;
}

bool COptionsInfo::Read(CMyFile& file)
{
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "COptionsInfo::Read - the options file holds no version\n");
        m_nVersion = -1;
        return false;
    }
    if (version < 1 || version > CURRENT_VERSION)
    {
        WLIB_Log(75, "COptionsInfo::Read - unknown options version %d\n", version);
        m_nVersion = -1;
        return false;
    }

    // Read into a copy, so that a damaged file changes nothing.
    COptionsInfo read(*this);
    bool ok = ReadFlag(file, read.m_bSpareByte) && ReadFlag(file, read.m_b16BitColor) &&
              ReadFlag(file, read.m_bBilinearFiltering) && ReadFlag(file, read.m_bFog) &&
              ReadFlag(file, read.m_bHighDetailTextures) &&
              ReadFlag(file, read.m_bHighDetailTerrainTextures) && ReadFlag(file, read.m_bTextureCompression);
    ok = ok && file.Read(read.m_nSpareInt) && file.Read(read.m_nScrollDelay) &&
         file.Read(read.m_nGameSpeedDelay);
    ok = ok && ReadFlag(file, read.m_bMusicOn) && ReadFlag(file, read.m_bEffectsOn);
    ok = ok && file.Read(read.m_nMusicVolume) && file.Read(read.m_nEffectsVolume);
    if (ok && version >= 2)
        ok = ReadFlag(file, read.m_bAskGeneralToFleet) && ReadFlag(file, read.m_bAskAdmiralToArmy);
    if (ok && version >= 3)
        ok = ReadFlag(file, read.m_bSpareFlag) && ReadFlag(file, read.m_bWorldMapVisited) &&
             ReadFlag(file, read.m_bCityVisited) && ReadFlag(file, read.m_bPalaceVisited);
    if (ok && version >= 4)
        ok = read.m_VersionText.Read(file, MAX_VERSION_TEXT);
    if (!ok)
    {
        WLIB_Log(75, "COptionsInfo::Read - the options file (version %d) ends early or is damaged\n",
                 version);
        m_nVersion = -1;
        return false;
    }
    if (!InRange(read.m_nScrollDelay, 0, MAX_SCROLL_DELAY) ||
        !InRange(read.m_nGameSpeedDelay, 0, MAX_GAME_SPEED_DELAY) ||
        !InRange(read.m_nMusicVolume, 0, MAX_VOLUME) || !InRange(read.m_nEffectsVolume, 0, MAX_VOLUME))
    {
        WLIB_Log(75, "COptionsInfo::Read - values out of range (scroll %d, speed %d, music %d, effects %d)\n",
                 read.m_nScrollDelay, read.m_nGameSpeedDelay, read.m_nMusicVolume, read.m_nEffectsVolume);
        m_nVersion = -1;
        return false;
    }
    read.m_nVersion = version;
    *this = read;
    return true;
}

bool COptionsInfo::Save(const char* pszPath)
{
    return SAFESAVE_SaveRecord(*this, pszPath, "COptionsInfo::Save");
}

bool COptionsInfo::Load(const char* pszPath)
{
    return SAFESAVE_LoadRecord(*this, pszPath);
}

void COptionsInfo::SetScrollSpeed(int nSlider)
{
    nSlider = std::clamp(nSlider, 0, MAX_SLIDER);
    m_nScrollDelay = 500 - 50 * nSlider;
}

int COptionsInfo::GetScrollSpeed() const
{
    return 10 - m_nScrollDelay / 50;
}

void COptionsInfo::SetGameSpeed(int nSlider)
{
    nSlider = std::clamp(nSlider, 0, MAX_SLIDER);
    m_nGameSpeedDelay = 150 - 15 * nSlider;
}

int COptionsInfo::GetGameSpeed() const
{
    return 10 - m_nGameSpeedDelay / 15;
}
