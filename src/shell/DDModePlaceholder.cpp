#include "shell/DDModePlaceholder.h"

#include "engine/Renderer.h"
#include "shell/gamedefs.h"

HRESULT CDDModePlaceholder::Render()
{
    return g_pRenderer ? g_pRenderer->Clear(0) : E_FAIL;
}
