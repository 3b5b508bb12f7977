// The wrapper of the peer-session layer that the shell creates for the multiplayer modes.
#pragma once

#include "platform/dpnet.h"

#include <cstdint>

using PFNDPNMESSAGEHANDLER = HRESULT (*)(void* userContext, DWORD messageType, void* message);

struct DPN_BUFFER_DESC
{
    DWORD dwBufferSize;
    const uint8_t* pBufferData;
};

class CDPlayManager
{
public:
    CDPlayManager() = default;
    virtual ~CDPlayManager() = default;

    virtual HRESULT InitDirectPlay(PFNDPNMESSAGEHANDLER handler);
    virtual HRESULT InitDirectPlayObj(PFNDPNMESSAGEHANDLER handler);
    virtual HRESULT SendDirectPlayMessageToAllPlayers(const DPN_BUFFER_DESC* buffer, DWORD timeout, DWORD flags);
    virtual HRESULT SendDirectPlayMessageToThisPlayer(int32_t playerId, const DPN_BUFFER_DESC* buffer,
                                                      DWORD timeout, DWORD flags);
    virtual HRESULT EnumerateHosts(const GUID& application, const char* hostAddress, DWORD port);

protected:
    PFNDPNMESSAGEHANDLER m_pHandler = nullptr;
};
