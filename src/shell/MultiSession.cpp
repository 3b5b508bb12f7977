/*
 * Keeps the state of one network game and shares its lobby entries between copies of the session.
 * Reset, CopyFrom and the destructor only let go of entry pointers; DeleteEntries is the one
 * function here that frees them.
 */
#include "shell/MultiSession.h"

CMultiSession::CMultiSession()
{
    // The critical section must exist before Reset, which locks it.
    InitializeCriticalSection(&m_csLists);
    Reset();
}

CMultiSession::~CMultiSession()
{
    Lock();
    // The list members' own destructors run after this body and delete whatever they still hold,
    // so the shared entries have to be let go here.
    m_ComputerEntries.Clear(false);
    m_HumanEntries.Clear(false);
    m_ClosedPlaces.Clear();
    Unlock();
    DeleteCriticalSection(&m_csLists);
}

void CMultiSession::Reset()
{
    m_szSessionName.fill(0);
    m_szPlayerName.fill(0);
    m_szPort.fill(0);
    m_bIsHost = 0;
    m_bStarted = 0;
    m_nLocalSlot = -1;
    m_strChosenHost.clear();
    Lock();
    m_ComputerEntries.Clear(false);
    m_HumanEntries.Clear(false);
    m_ClosedPlaces.Clear();
    Unlock();
}

void CMultiSession::CopyFrom(const CMultiSession& other)
{
    // Copying onto itself would clear each list before reading it and so lose the entries.
    if (&other == this)
        return;
    m_GameInfo.CopyFrom(other.m_GameInfo);
    GAME_CopyFixedText(m_szSessionName, other.m_szSessionName.data(), SESSION_NAME_CHARS);
    GAME_CopyFixedText(m_szPlayerName, other.m_szPlayerName.data(), PLAYER_NAME_CHARS);
    GAME_CopyFixedText(m_szPort, other.m_szPort.data(), PORT_CHARS);
    m_bIsHost = other.m_bIsHost;
    m_bStarted = other.m_bStarted;
    m_nLocalSlot = other.m_nLocalSlot;
    m_strChosenHost = other.m_strChosenHost;
    Lock();
    const auto share = [](CMultiPlayerInfoList& to, const CMultiPlayerInfoList& from) {
        to.Clear(false);
        for (CMultiPlayerInfo* pEntry : from)
        {
            // Pin and Unpin cancel out, so a copy adds no lasting reference.
            pEntry->Pin();
            to.InsertSorted(pEntry);
            pEntry->Unpin();
        }
    };
    share(m_ComputerEntries, other.m_ComputerEntries);
    share(m_HumanEntries, other.m_HumanEntries);
    m_ClosedPlaces.Clear();
    m_ClosedPlaces.Append(other.m_ClosedPlaces);
    Unlock();
}

void CMultiSession::DeleteEntries()
{
    Lock();
    m_ComputerEntries.Clear(true);
    m_HumanEntries.Clear(true);
    m_ClosedPlaces.Clear();
    Unlock();
}
