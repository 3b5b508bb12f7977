#include "multiplayer/DDModeMULTICREATEGAME.h"

CDDModeMULTICREATEGAME::CDDModeMULTICREATEGAME(CPrevModeData* prevModeData) : CDDModePlaceholder(nullptr, 18)
{
    if (prevModeData)
    {
        if (auto* payload = dynamic_cast<CMultiHostInfo*>(prevModeData->m_pModeData))
            m_Info = *payload;
        delete prevModeData;
    }
}
