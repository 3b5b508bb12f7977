// The game options. The shell reads them once at start; the options record and dialog come with their
// own work, and until then the defaults stand.
#pragma once

class CMyFile;

class COptionsInfo
{
public:
    bool Read(CMyFile& file);

    bool m_bEffectsOn = true;
    bool m_bMusicOn = true;
    int m_nEffectsVolume = 10000;
    int m_nMusicVolume = 10000;
    bool m_bBilinearFiltering = true;
    bool m_bFog = true;
    bool m_bHighDetailTextures = true;
    bool m_bHighDetailTerrainTextures = true;
    bool m_bTextureCompression = false;
};
