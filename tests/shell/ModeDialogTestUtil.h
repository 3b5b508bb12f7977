// A mode and dialogs that write what happens to them into a shared log, for the tests of the mode's
// dialog and tooltip services.
#pragma once

#include "base/MyImage.h"
#include "engine/DDDialog.h"
#include "engine/DDImageSet.h"
#include "engine/DDStaticScene.h"
#include "shell/DDMode.h"
#include "shell/ModeIds.h"

#include <string>
#include <vector>

namespace modedialogtest
{
using Log = std::vector<std::string>;

// An opaque, unkeyed one-cell set (24-bit grey) of the size.
inline CDDImageSet* MakeOpaqueSet(int width, int height, int id = 1, int columns = 1)
{
    auto* image = new CMyImage();
    image->Create(height, width * columns, width * columns * 3, MYIMAGE_FORMAT_BGR);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * columns; ++x)
            image->SetPixel(x, y, 0x808080);
    return new CDDImageSet(id, 1, columns, width, height, false, false, image, nullptr);
}

class LogDialog : public CDDDialog
{
public:
    LogDialog(const char* name, Log* log, int typeId = DDDLG_TYPE_NOTICE, bool modal = true)
        : CDDDialog(CPt2i(0, 0), typeId, false), m_Name(name), m_pLog(log)
    {
        SetModal(modal);
    }
    ~LogDialog() override { m_pLog->push_back(m_Name + ":deleted"); }

    LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM, bool* passOn) override
    {
        m_pLog->push_back(m_Name + ":message");
        *passOn = m_bPassOn;
        return 5;
    }
    HRESULT Update() override
    {
        if (m_bCloseInUpdate)
            RequestClose();
        return S_OK;
    }

    std::string m_Name;
    Log* m_pLog;
    bool m_bPassOn = false;
    bool m_bCloseInUpdate = false;
};

// A mode with or without a static scene that logs its dialog handlers and counts its own frames.
class DialogTestMode : public CDDMode
{
public:
    DialogTestMode(Log* log, bool withScene, int modeId = MODE_MENU) : m_pLog(log)
    {
        if (withScene)
            m_pScene = new CDDStaticScene();
        SetModeId(modeId);
    }
    ~DialogTestMode() override
    {
        delete m_pScene; // the scene takes a dialog it still holds along
        m_pScene = nullptr;
        DeletePrevModeData(); // no next mode takes the record
    }
    HRESULT Init() override { return S_OK; }
    HRESULT SpecificAction() override
    {
        ++m_nFrames;
        return S_OK;
    }
    LRESULT HandleMessage(HWND, UINT message, WPARAM, LPARAM) override
    {
        if (message != WM_MOUSEMOVE)
            m_pLog->push_back("mode:message");
        return 9;
    }
    int HandleDialogClosing(CDDDialog* dialog) override
    {
        m_pLog->push_back("mode:closing " + static_cast<LogDialog*>(dialog)->m_Name);
        return 0;
    }
    void HandleOptionsDialogClosing(CDDDialog* dialog) override
    {
        m_pLog->push_back("mode:options closing " + static_cast<LogDialog*>(dialog)->m_Name);
        CDDMode::HandleOptionsDialogClosing(dialog);
    }
    void HandleOptionsDialogOpening() override { m_pLog->push_back("mode:options opening"); }
    void Release() override {}

    CDDDialog* CreateOptionsDialog(bool inWorldMap, bool savedCampaignFound) override
    {
        m_bAskedInWorldMap = inWorldMap;
        m_bAskedSavedCampaignFound = savedCampaignFound;
        ++m_nOptionsAsked;
        return m_bHasOptionsDialog ? new LogDialog("options", m_pLog, DDDLG_TYPE_OPTIONS) : nullptr;
    }
    bool OptionsDialogWantsMainMenu(CDDDialog*) override { return m_bOptionsWantMainMenu; }

    using CDDMode::m_pScene;
    Log* m_pLog;
    int m_nFrames = 0;
    bool m_bHasOptionsDialog = false;
    bool m_bOptionsWantMainMenu = false;
    int m_nOptionsAsked = 0;
    bool m_bAskedInWorldMap = false;
    bool m_bAskedSavedCampaignFound = false;
};

} // namespace modedialogtest
