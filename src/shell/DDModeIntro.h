// The intro picture mode (mode 2): the title picture with its caption and the version line, the intro
// music, and the first-start work of the program - the options file gets the program's version text and
// a new installation gets its profile list. Any key or click goes on to the main menu.
#pragma once

#include "shell/DDMode.h"

// The program's version, written into the options file at every start, and the build label of the
// version line.
constexpr const char16_t* INTRO_VERSION_TEXT = u"1.00";
constexpr const char16_t* INTRO_BUILD_LABEL = u"Limited External Release";

class CDDModeIntro : public CDDMode
{
public:
    static constexpr const char* BACKGROUND_PATH = "images\\intro\\intro_bkgnd.bmp";
    // Text-block ids of the scene.
    static constexpr int CAPTION_BLOCK_ID = 0;
    static constexpr int VERSION_BLOCK_ID = 1;

    explicit CDDModeIntro(CPrevModeData* prevModeData);
    // Deletes the scene and every sound (the intro music ends with the mode).
    ~CDDModeIntro() override;

    // Builds the picture, rewrites the options file, makes the profile list of a new installation and
    // starts the music. E_FAIL when the background does not load.
    HRESULT Init() override;
    HRESULT SpecificAction() override;
    // A key, a character or a left click: on to the main menu (mode 14).
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Release() override;

private:
    // Deletes the scene and the sounds; safe to call more than once.
    void FreeModeObjects();
};
