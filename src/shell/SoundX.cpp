#include "shell/SoundX.h"

#include "base/FileProblems.h"
#include "base/MmioWave.h"
#include "base/MyFile.h"
#include "base/WaveSound.h"
#include "base/wlib_sys.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr LONG SILENT = DSBVOLUME_MIN; // -10,000

// Index of an ambience id in the counters and the history (−1 for other ids).
int AmbientIndex(int nSoundId)
{
    switch (nSoundId)
    {
    case SOUNDX_ID_CAV_CHARGE_LOOP:
        return 0;
    case SOUNDX_ID_INF_WALKING_LOOP:
        return 1;
    case SOUNDX_ID_BATTLE_LOOP1:
        return 2;
    case SOUNDX_ID_BATTLE_LOOP2:
        return 3;
    case SOUNDX_ID_CAV_WALKING_LOOP:
        return 4;
    case SOUNDX_ID_SPEAR_WALKING_LOOP:
        return 5;
    default:
        return -1;
    }
}

bool IsAmbientId(int nSoundId)
{
    return nSoundId >= SOUNDX_ID_BATTLE_LOOP1 && nSoundId <= SOUNDX_ID_SPEAR_WALKING_LOOP;
}

LONG ClampAttenuation(long long lAttenuation)
{
    return static_cast<LONG>(std::clamp<long long>(lAttenuation, DSBVOLUME_MIN, DSBVOLUME_MAX));
}

bool IsPlayingBuffer(IDirectSoundBuffer* pBuffer)
{
    DWORD status = 0;
    return pBuffer != nullptr && SUCCEEDED(pBuffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}
} // namespace

CSoundX::CSoundX()
{
    Reset();
}

CSoundX::~CSoundX()
{
    DeleteAllSounds();
    // The device is released by its own destructor.
}

HRESULT CSoundX::Init(HWND hwnd, bool bCreate)
{
    m_hWnd = hwnd;
    HRESULT hr = S_OK;
    if (bCreate)
        hr = m_SoundDevice.Init(hwnd, DSSCL_EXCLUSIVE, 2, 22050, 16);
    m_bInitialised = SUCCEEDED(hr);
    m_bEffectsOn = m_bInitialised;
    m_bMusicOn = m_bInitialised;
    return hr;
}

namespace
{
// A sound whose wave file is missing or damaged is passed over (the game plays on without it); the
// player learns which file it was. Failures of the device itself are not the file's.
void ReportUnusableWave(const char* pszFileName)
{
    CMmioWave wave;
    if (SUCCEEDED(wave.Open(pszFileName, nullptr, WAVEFILE_READ)))
        return;
    CMyFile file;
    WLIB_ReportIgnoredFile(pszFileName,
                           file.Open(pszFileName, "rb") ? "is damaged (not a RIFF WAVE file the game reads)"
                                                        : "is missing",
                           "ignored, the game plays on without this sound");
}
} // namespace

CWaveSound* CSoundX::NewSound(const char* pszFileName, int nSoundId)
{
    if (pszFileName == nullptr)
        return nullptr;
    const size_t length = std::strlen(pszFileName);
    if (length > SOUNDX_MAX_NAME_LENGTH)
    {
        WLIB_Log(75, "CSoundX::NewSound - error creating sound %.255s\n", pszFileName);
        return nullptr;
    }
    char szName[SOUNDX_MAX_NAME_LENGTH + 1];
    std::memcpy(szName, pszFileName, length + 1);

    CWaveSound* pSound = nullptr;
    HRESULT hr = m_SoundDevice.CreateSound(&pSound, nSoundId, szName, DSBCAPS_CTRLVOLUME, nullptr, 1);
    if (FAILED(hr) || pSound == nullptr)
    {
        WLIB_Log(75, "CSoundX::NewSound - error creating sound %s\n", szName);
        ReportUnusableWave(szName);
        return nullptr;
    }
    m_Sounds.Add(pSound);
    return pSound;
}

int CSoundX::LoadSound(const char* pszFileName, int nSoundId)
{
    NewSound(pszFileName, nSoundId);
    return 0;
}

CWaveSound* CSoundX::NewSoundById(int nFileId, int nSoundId)
{
    return NewSound(FILE_GetFileName(nFileId), nSoundId);
}

int CSoundX::LoadSoundById(int nFileId, int nSoundId)
{
    NewSoundById(nFileId, nSoundId);
    return 0;
}

CWaveSound* CSoundX::NewStreamedSound(const char* pszFileName, int nSoundId, DWORD dwNotifyCount,
                                      DWORD dwNotifySize)
{
    if (pszFileName == nullptr || std::strlen(pszFileName) > SOUNDX_MAX_NAME_LENGTH)
        return nullptr;
    CWaveSound* pSound = nullptr;
    HRESULT hr = m_SoundDevice.CreateStreamingSound(&pSound, nSoundId, pszFileName, DSBCAPS_CTRLVOLUME,
                                                    nullptr, dwNotifyCount, dwNotifySize);
    if (FAILED(hr) || pSound == nullptr)
    {
        WLIB_Log(75, "CSoundX::NewSound - error creating sound %s\n", pszFileName);
        return nullptr;
    }
    m_Sounds.Add(pSound);
    m_StreamedSounds.Add(pSound);
    return pSound;
}

void CSoundX::SetBufferVolume(int nSoundId, IDirectSoundBuffer* pBuffer, LONG lAttenuation)
{
    HRESULT hr = pBuffer->SetVolume(lAttenuation);
    if (FAILED(hr))
        WLIB_Log(75, "Error setting buffer (ID:%d) volume: %s\n", nSoundId, GetErrorString(hr));
}

bool CSoundX::Play(int nSoundId, DWORD dwFlags, int nVolume, int nPan)
{
    if (!m_bInitialised)
        return false;
    for (;;)
    {
        const int volume = nVolume == SOUNDX_FULL_VOLUME
                               ? (IsMusicId(nSoundId) ? m_nMusicVolume : m_nEffectsVolume)
                               : nVolume;
        // A volume outside 0 .. 10,000 is taken as the nearest end (never louder than full, and a
        // volume below 0 is silent rather than the buffer's previous level).
        LONG attenuation = ClampAttenuation(static_cast<long long>(volume) - 10000);

        CWaveSound* pSound = m_Sounds.FindById(nSoundId);
        if (pSound == nullptr)
        {
            WLIB_Log(75, "CSoundX::Play - unable to find sound #%d\n", nSoundId);
            return false;
        }
        const LONG pan = std::clamp(nPan, 0, 20000) - 10000;
        IDirectSoundBuffer* pBuffer = pSound->GetBuffer(0);
        if (pBuffer == nullptr)
            return false;

        if (pSound->IsPlaying())
        {
            if (nSoundId == SOUNDX_ID_MORALE_DRUM || nSoundId == SOUNDX_ID_ORDER_PING)
            {
                DWORD playCursor = 0;
                pBuffer->GetCurrentPosition(&playCursor, nullptr);
                const DWORD size = pSound->GetBufferSize();
                const uint64_t percent = size ? static_cast<uint64_t>(playCursor) * 100 / size : 100;
                LONG current = SILENT;
                pBuffer->GetVolume(&current);
                if (percent <= 85 && current >= attenuation)
                    return true; // the louder or equal sound goes on
                pSound->Stop();
                pSound->Reset();
            }
            else if (nSoundId == SOUNDX_ID_ARROW_MULTIPLE)
                return true;
            else if (nSoundId == SOUNDX_ID_ARROW_SINGLE)
            {
                // A second single arrow while one sounds becomes a volley.
                nSoundId = SOUNDX_ID_ARROW_MULTIPLE;
                continue;
            }
        }

        if (!IsGroupOn(nSoundId))
            attenuation = SILENT;
        SetBufferVolume(nSoundId, pBuffer, attenuation);
        pBuffer->SetPan(pan); // the buffers have no pan control: this fails and the sound plays centred
        if (attenuation != SILENT)
            pSound->Play(0, dwFlags);
        return true;
    }
}

void CSoundX::SetVolumes(int nEffectsVolume, int nPrevEffectsVolume, int nMusicVolume)
{
    if (!m_bInitialised)
        return;
    m_nEffectsVolume = nEffectsVolume;
    m_nMusicVolume = nMusicVolume;
    for (CWaveSound* pSound : m_Sounds)
    {
        IDirectSoundBuffer* pBuffer = pSound->GetBuffer(0);
        if (!IsPlayingBuffer(pBuffer))
            continue;
        const int id = pSound->GetSoundId();
        LONG attenuation;
        if (IsMusicId(id))
            attenuation = ClampAttenuation(static_cast<long long>(nMusicVolume) - 10000);
        else if (IsAmbientId(id) || id == 16)
        {
            attenuation = GetAmbientVolume(id);
            if (attenuation == SILENT)
            {
                pBuffer->Stop();
                pBuffer->SetCurrentPosition(0);
            }
        }
        else if (nPrevEffectsVolume != 0)
        {
            // Keeps the sound's loudness relative to its group: (current level) ÷ previous × new.
            LONG current = SILENT;
            pBuffer->GetVolume(&current);
            const long long scaled =
                (static_cast<long long>(current) + 10000) * nEffectsVolume / nPrevEffectsVolume;
            attenuation = ClampAttenuation(scaled - 10000);
        }
        else
            attenuation = ClampAttenuation(static_cast<long long>(nEffectsVolume) - 10000);
        SetBufferVolume(id, pBuffer, attenuation);
    }
}

void CSoundX::SetMusicOn(bool bOn)
{
    m_bMusicOn = bOn;
    if (!bOn)
    {
        const int music = m_nMusicVolume;
        SetVolumes(m_nEffectsVolume, m_nEffectsVolume, 0);
        m_nMusicVolume = music; // only the buffers go silent
    }
    else if (m_bEffectsOn)
        SetVolumes(m_nEffectsVolume, m_nEffectsVolume, m_nMusicVolume);
    else
    {
        const int effects = m_nEffectsVolume;
        SetVolumes(0, 0, m_nMusicVolume);
        m_nEffectsVolume = effects;
    }
}

void CSoundX::SetEffectsOn(bool bOn)
{
    m_bEffectsOn = bOn;
    if (!bOn)
    {
        const int effects = m_nEffectsVolume;
        SetVolumes(0, m_nEffectsVolume, m_nMusicVolume);
        m_nEffectsVolume = effects;
    }
    else if (m_bMusicOn)
        SetVolumes(m_nEffectsVolume, 0, m_nMusicVolume);
    else
    {
        const int music = m_nMusicVolume;
        SetVolumes(m_nEffectsVolume, 0, 0);
        m_nMusicVolume = music;
    }
}

int CSoundX::MusicVolumeFromSlider(int nPosition)
{
    WLIB_ASSERT(nPosition >= 1 && nPosition <= 10);
    return 8000 + 200 * std::clamp(nPosition, 1, 10);
}

int CSoundX::EffectsVolumeFromSlider(int nPosition)
{
    WLIB_ASSERT(nPosition >= 1 && nPosition <= 10);
    return 8000 + 200 * std::clamp(nPosition, 1, 10);
}

bool CSoundX::CountAmbientSource(int nSoundId)
{
    switch (nSoundId)
    {
    case SOUNDX_ID_BATTLE_LOOP1:
        // Fighting feeds both battle loops.
        ++m_anAmbientCount[AmbientIndex(SOUNDX_ID_BATTLE_LOOP1)];
        ++m_anAmbientCount[AmbientIndex(SOUNDX_ID_BATTLE_LOOP2)];
        return true;
    case SOUNDX_ID_CAV_CHARGE_LOOP:
    case SOUNDX_ID_CAV_WALKING_LOOP:
    case SOUNDX_ID_INF_WALKING_LOOP:
    case SOUNDX_ID_SPEAR_WALKING_LOOP:
        ++m_anAmbientCount[AmbientIndex(nSoundId)];
        return true;
    default:
        return false;
    }
}

int CSoundX::GetAmbientCount(int nSoundId) const
{
    int index = AmbientIndex(nSoundId);
    return index < 0 ? -1 : m_anAmbientCount[index];
}

int CSoundX::GetAmbientVolume(int nSoundId) const
{
    if (!IsGroupOn(nSoundId))
        return SILENT;
    if (nSoundId == SOUNDX_ID_BATTLE_MUSIC)
        return ClampAttenuation(static_cast<long long>(m_nMusicVolume) - 10000);

    int percent = 0;
    const int index = AmbientIndex(nSoundId);
    if (index >= 0)
    {
        const int c = m_anAmbientCount[index];
        // Between the silent and the audible counts a sound stays as it was: it keeps sounding only
        // when it has already been audible for more than one update.
        const bool keeps = m_AmbientHistory[index].m_bAudible && m_AmbientHistory[index].m_nRunLength > 1;
        switch (nSoundId)
        {
        case SOUNDX_ID_BATTLE_LOOP1:
            percent = c > 8 ? 100 : c > 2 ? 95 : c <= 0 ? 0 : (keeps ? 95 : 0);
            break;
        case SOUNDX_ID_BATTLE_LOOP2:
            percent = c > 25 ? 100 : c > 15 ? 98 : c > 10 ? 95 : c <= 6 ? 0 : (keeps ? 95 : 0);
            break;
        case SOUNDX_ID_CAV_CHARGE_LOOP:
            percent = c > 30 ? 100 : c > 23 ? 98 : c > 15 ? 97 : c > 10 ? 95 : c <= 5 ? 0 : (keeps ? 95 : 0);
            break;
        case SOUNDX_ID_CAV_WALKING_LOOP:
        case SOUNDX_ID_INF_WALKING_LOOP:
            percent = c > 100   ? 100
                      : c > 50  ? 96
                      : c > 25  ? 92
                      : c > 15  ? 88
                      : c <= 10 ? 0
                                : (keeps ? 88 : 0);
            break;
        case SOUNDX_ID_SPEAR_WALKING_LOOP:
            percent = c > 200   ? 100
                      : c > 75  ? 96
                      : c > 50  ? 92
                      : c > 25  ? 88
                      : c <= 18 ? 0
                                : (keeps ? 88 : 0);
            break;
        default:
            break;
        }
    }
    return ClampAttenuation(static_cast<long long>(percent) * m_nEffectsVolume / 100 - 10000);
}

void CSoundX::UpdateAmbientSound(int nSoundId)
{
    CWaveSound* pSound = m_Sounds.FindById(nSoundId);
    if (pSound == nullptr)
    {
        WLIB_Log(75, "Could not find sound (id:%d)", nSoundId);
        return;
    }
    IDirectSoundBuffer* pBuffer = pSound->GetBuffer(0);
    if (pBuffer == nullptr)
        return;
    const LONG attenuation = GetAmbientVolume(nSoundId);
    SetBufferVolume(nSoundId, pBuffer, attenuation);
    if (IsMusicId(nSoundId))
    {
        if (attenuation != SILENT)
            pBuffer->Play(0, 0, 0);
        return;
    }
    const int index = AmbientIndex(nSoundId);
    if (index >= 0)
    {
        SAmbientHistory& history = m_AmbientHistory[index];
        const bool audible = attenuation != SILENT;
        if (audible == history.m_bAudible)
            ++history.m_nRunLength;
        else
        {
            history.m_bAudible = audible;
            history.m_nRunLength = 1;
        }
    }
    // A silent ambience sound goes on at the silent level, so that it comes back in step.
    pBuffer->Play(0, 0, DSBPLAY_LOOPING);
}

void CSoundX::UpdateBattleAmbience()
{
    if (!m_bInitialised)
        return;
    static constexpr int ORDER[SOUNDX_AMBIENT_COUNT] = {
        SOUNDX_ID_CAV_CHARGE_LOOP,  SOUNDX_ID_INF_WALKING_LOOP, SOUNDX_ID_SPEAR_WALKING_LOOP,
        SOUNDX_ID_CAV_WALKING_LOOP, SOUNDX_ID_BATTLE_LOOP1,     SOUNDX_ID_BATTLE_LOOP2,
    };
    for (int id : ORDER)
        UpdateAmbientSound(id);
    std::fill(std::begin(m_anAmbientCount), std::end(m_anAmbientCount), 0);
}

void CSoundX::Update()
{
    for (CWaveSound* pSound : m_StreamedSounds)
    {
        HANDLE event = pSound->GetNotifyEvent();
        if (event == nullptr || WaitForSingleObject(event, 0) != WAIT_OBJECT_0)
            continue;
        const int id = pSound->GetSoundId();
        pSound->RefillStream(id >= 3 && id <= 16 && id != SOUNDX_ID_ORDER_PING);
    }
}

void CSoundX::DeleteAllSounds()
{
    m_StreamedSounds.RemoveAll(false);
    m_Sounds.RemoveAll(true);
}

void CSoundX::Reset()
{
    for (CWaveSound* pSound : m_Sounds)
        pSound->Stop();
    DeleteAllSounds();
    std::fill(std::begin(m_anAmbientCount), std::end(m_anAmbientCount), 0);
    for (SAmbientHistory& history : m_AmbientHistory)
        history = SAmbientHistory{};
}

const char* CSoundX::GetErrorString(HRESULT hr)
{
    switch (hr)
    {
    case E_INVALIDARG:
        return "DSERR_INVALIDPARAM";
    case E_FAIL:
        return "DSERR_GENERIC";
    case DSERR_CONTROLUNAVAIL:
        return "DSERR_CONTROLUNAVAIL";
    case DSERR_PRIOLEVELNEEDED:
        return "DSERR_PRIOLEVELNEEDED";
    default:
        return "UNKOWN DS ERROR";
    }
}

// ---------------------------------------------------------------------------------------------------

bool SOUND_Play(int nSoundId, DWORD dwFlags, int nVolume, int nPan)
{
    return g_pSoundX != nullptr && g_pSoundX->Play(nSoundId, dwFlags, nVolume, nPan);
}

int SOUND_LoadSound(const char* pszFileName, int nSoundId)
{
    return g_pSoundX != nullptr ? g_pSoundX->LoadSound(pszFileName, nSoundId) : E_FAIL;
}

int SOUND_LoadSoundById(int nFileId, int nSoundId)
{
    return g_pSoundX != nullptr ? g_pSoundX->LoadSoundById(nFileId, nSoundId) : E_FAIL;
}

void SOUND_DeleteAllSounds()
{
    if (g_pSoundX != nullptr)
        g_pSoundX->DeleteAllSounds();
}

bool SOUND_CountAmbientSource(int nSoundId)
{
    return g_pSoundX != nullptr && g_pSoundX->CountAmbientSource(nSoundId);
}

void SOUND_UpdateBattleAmbience()
{
    if (g_pSoundX != nullptr)
        g_pSoundX->UpdateBattleAmbience();
}

void SOUND_Update()
{
    if (g_pSoundX != nullptr)
        g_pSoundX->Update();
}
