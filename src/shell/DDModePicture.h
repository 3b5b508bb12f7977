// The common body of the picture modes: one full-screen picture in a static scene, and a key rule that
// leaves for another mode. Credits, dual, exit and dmenu are each this base with their ids.
#pragma once

#include "shell/DDMode.h"

class CDDModePicture : public CDDMode
{
public:
    // pszClassName names the mode in its log lines. The transfer record carries no payload for these
    // modes and is freed at once.
    CDDModePicture(CPrevModeData* prevModeData, int modeId, int pictureFileId, int nextModeId,
                   const char* pszClassName);
    ~CDDModePicture() override = default;

    // The picture; E_FAIL when it does not load.
    HRESULT Init() override;
    HRESULT SpecificAction() override { return S_OK; }
    // Asks for NextModeFor(message, wParam) when that is not -1.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Release() override { ReleaseScene(); }

    int GetPictureFileId() const { return m_nPictureFileId; }

protected:
    // The mode a message leaves for, or -1 to stay. The rule of most picture modes: a key, a character
    // or a left click leaves for the next mode.
    virtual int NextModeFor(UINT message, WPARAM wParam) const;

    const int m_nPictureFileId;
    const int m_nNextModeId;
    const char* const m_pszClassName;
};
