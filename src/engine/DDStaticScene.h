// CDDStaticScene: the fixed 1024 x 768 screen of menus and picture modes - a 2-D scene (type 0) with a
// background picture.
#pragma once

#include "engine/Scene.h"

class CDDStaticScene : public CDD2DScene
{
public:
    // Scene type 0, no background.
    CDDStaticScene();
    // Deletes the background (through the 2-D scene) and forgets the tooltip.
    ~CDDStaticScene() override;

    // Deletes the previous background, loads the picture and makes it the scene's background, which is
    // returned. A picture that cannot be loaded is logged and gives null: the scene then has no
    // background.
    CDDBkgnd* NewBackground(const char* path);
};
