#include "multiplayer/DPlayManager.h"

// The peer-session layer (hosting, joining, enumeration and sends) is not built yet: the manager
// accepts its handler and refuses every network operation, so callers take their failure paths.

HRESULT CDPlayManager::InitDirectPlay(PFNDPNMESSAGEHANDLER handler)
{
    m_pHandler = handler;
    return S_OK;
}

HRESULT CDPlayManager::InitDirectPlayObj(PFNDPNMESSAGEHANDLER handler)
{
    m_pHandler = handler;
    return S_OK;
}

HRESULT CDPlayManager::SendDirectPlayMessageToAllPlayers(const DPN_BUFFER_DESC*, DWORD, DWORD)
{
    return E_NOTIMPL;
}

HRESULT CDPlayManager::SendDirectPlayMessageToThisPlayer(int32_t, const DPN_BUFFER_DESC*, DWORD, DWORD)
{
    return E_NOTIMPL;
}

HRESULT CDPlayManager::EnumerateHosts(const GUID&, const char*, DWORD)
{
    return E_NOTIMPL;
}
