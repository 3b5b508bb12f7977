// The base of the 2-D scenes a mode owns. The shell needs only this much of it: preparing a frame,
// the scene type the renderer dispatches on, the active flag and the dialog it shows on top.
#pragma once

#include "platform/win32.h"

class CDDDialog;

class CDDScene
{
public:
    virtual ~CDDScene() = default;

    virtual void PrepareForRendering() {}
    virtual int GetSceneType() const { return 0; }

    void SetDialog(CDDDialog* dialog) { m_pDialog = dialog; }
    void ClearDialog() { m_pDialog = nullptr; }
    CDDDialog* GetDialog() const { return m_pDialog; }

    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }

protected:
    CDDDialog* m_pDialog = nullptr;
    bool m_bActive = true;
};
