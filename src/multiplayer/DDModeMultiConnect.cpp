#include "multiplayer/DDModeMultiConnect.h"

CDDModeMultiConnect::CDDModeMultiConnect(CPrevModeData* prevModeData) : CDDModePlaceholder(nullptr, 17)
{
    if (prevModeData)
    {
        if (auto* payload = dynamic_cast<CMultiJoinInfo*>(prevModeData->m_pModeData))
            m_Info = *payload;
        delete prevModeData;
    }
}
