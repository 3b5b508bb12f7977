/*
 * Keeps sound pointers in the order they were added, leaving null ones out so that the lookup can
 * follow each entry without a check.
 */
#include "base/WaveSoundList.h"

#include "base/WaveSound.h"

void CWaveSoundList::Add(CWaveSound* pSound)
{
    if (pSound != nullptr)
        m_Sounds.push_back(pSound);
}

CWaveSound* CWaveSoundList::FindById(int nSoundId) const
{
    for (CWaveSound* sound : m_Sounds)
        if (sound->GetSoundId() == nSoundId)
            return sound;
    return nullptr;
}

void CWaveSoundList::RemoveAll(bool bDelete)
{
    if (bDelete)
        for (CWaveSound* sound : m_Sounds)
            delete sound;
    m_Sounds.clear();
}
