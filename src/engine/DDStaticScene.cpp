/*
 * Sets up a static scene and swaps its background picture, reporting a picture that fails to load.
 */
#include "engine/DDStaticScene.h"

#include "base/FileProblems.h"
#include "base/MyImage.h"
#include "base/wlib_sys.h"
#include "engine/DDBkgnd.h"

CDDStaticScene::CDDStaticScene()
{
    m_nSceneType = DDSCENE_STATIC;
}

CDDStaticScene::~CDDStaticScene()
{
    m_pToolTip = nullptr;
}

CDDBkgnd* CDDStaticScene::NewBackground(const char* path)
{
    WLIB_Log(25, "CDDStaticScene::NewBackground\n");
    delete m_pBackground;
    // Cleared before loading, so the failure return cannot leave a pointer to the deleted
    // background.
    m_pBackground = nullptr;
    auto* image = new CMyImage();
    // A null path skips the load and takes the same failure branch.
    const HRESULT hr = path ? image->LoadBmp(path) : E_POINTER;
    if (FAILED(hr))
    {
        WLIB_Log(100, "Failed to create background from bitmap %s.\n", path ? path : "(null)");
        // A mode cannot go on without its background: the shell names the file when it stops.
        WLIB_NoteFileProblem(path, CMyImage::DescribeLoadFailure(path, hr).c_str());
        delete image;
        return nullptr;
    }
    m_pBackground = new CDDBkgnd(image);
    return m_pBackground;
}
