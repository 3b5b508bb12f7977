// CWaveSoundList: a list of sounds found by their id. Whether clearing the list also deletes the
// sounds is the caller's choice (RemoveAll); the destructor deletes nothing.
#pragma once

#include <cstddef>
#include <vector>

class CWaveSound;

class CWaveSoundList
{
public:
    CWaveSoundList() = default;
    virtual ~CWaveSoundList() = default;

    CWaveSoundList(const CWaveSoundList&) = delete;
    CWaveSoundList& operator=(const CWaveSoundList&) = delete;

    void Add(CWaveSound* pSound);
    // The first sound with the id, or null.
    CWaveSound* FindById(int nSoundId) const;
    // Empties the list; with bDelete the sounds are deleted too.
    void RemoveAll(bool bDelete);

    size_t GetCount() const { return m_Sounds.size(); }
    CWaveSound* GetAt(size_t i) const { return i < m_Sounds.size() ? m_Sounds[i] : nullptr; }
    auto begin() const { return m_Sounds.begin(); }
    auto end() const { return m_Sounds.end(); }

private:
    std::vector<CWaveSound*> m_Sounds;
};
