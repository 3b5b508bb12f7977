#include "multiplayer/DDModeMultiConnect.h"

#include "shell/ModeIds.h"

CDDModeMultiConnect::CDDModeMultiConnect(CPrevModeData* prevModeData) : CDDModePlaceholder(nullptr, MODE_MULTI_CONNECT)
{
    if (prevModeData)
    {
        if (auto* payload = dynamic_cast<CMultiJoinInfo*>(prevModeData->m_pModeData))
            m_Info = *payload;
        delete prevModeData;
    }
}
