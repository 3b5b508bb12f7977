/*
 * Stores and loads the options record, and converts slider levels to stored delays and back.
 */
#include "shell/OptionsInfo.h"

#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_sys.h"

#include <algorithm>

COptionsInfo::COptionsInfo() : m_VersionText(u"0.0") {}

bool COptionsInfo::Write(CMyFile& file)
{
    const bool ok = RECORD_Write(*this, file);
    if (!ok)
        WLIB_Log(75, "COptionsInfo::Write - writing the options failed\n");
    return ok;
}

bool COptionsInfo::Read(CMyFile& file)
{
    if (RECORD_Read(*this, file))
        return true;
    m_nVersion = -1;
    return false;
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
    // Level 3 gives 500 - 150 = 350, and GetScrollSpeed turns that back into 10 - 350 / 50 = 3.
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
    // The division drops the remainder, so a delay between two steps counts as the faster level:
    // 100 gives 10 - 6 = 4, the level whose own delay is 90.
    return 10 - m_nGameSpeedDelay / 15;
}
