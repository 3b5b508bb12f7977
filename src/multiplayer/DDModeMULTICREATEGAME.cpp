#include "multiplayer/DDModeMULTICREATEGAME.h"

#include "shell/ModeIds.h"

CDDModeMULTICREATEGAME::CDDModeMULTICREATEGAME(CPrevModeData* prevModeData) : CDDModePlaceholder(nullptr, MODE_MULTI_CREATE)
{
    if (prevModeData)
    {
        if (auto* payload = dynamic_cast<CMultiHostInfo*>(prevModeData->m_pModeData))
            m_Info = *payload;
        delete prevModeData;
    }
}
