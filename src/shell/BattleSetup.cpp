#include "shell/BattleSetup.h"

#include "people/PersonList.h"

#include <memory>

void CBattleSetup::Reset()
{
    CBattleSetupData::Reset();
    m_Session.Reset();
}

void CBattleSetup::SetEqualTo(const CBattleSetup& other)
{
    if (&other == this)
        return;
    CopyDataFrom(other);
    // Both sessions' locks (re-entrant) for the whole copy: a change made on another thread under the
    // source's lock is seen whole or not at all, and a reader of this session never sees it half copied.
    // Locking does not change the source's value.
    auto& source = const_cast<CMultiSession&>(other.m_Session);
    source.Lock();
    m_Session.Lock();
    m_Session.CopyFrom(other.m_Session);
    m_Session.Unlock();
    source.Unlock();
}

namespace
{
CPersonList& HeldSingleBattlePersons()
{
    static CPersonList held;
    return held;
}
} // namespace

void GAME_HoldSingleBattlePersons(CPersonList& persons)
{
    GAME_FreeSingleBattlePersons();
    for (CPerson* p : persons)
        HeldSingleBattlePersons().AddTail(p);
    persons.Clear(false);
}

void GAME_FreeSingleBattlePersons()
{
    HeldSingleBattlePersons().Clear(true);
}

int GAME_GetHeldSingleBattlePersonCount()
{
    return HeldSingleBattlePersons().GetCount();
}

namespace
{
std::unique_ptr<CMultiSession>& HeldNetworkSession()
{
    static std::unique_ptr<CMultiSession> held;
    return held;
}
} // namespace

CMultiSession* GAME_HoldNetworkSession(const CMultiSession& session)
{
    GAME_FreeNetworkSession();
    auto held = std::make_unique<CMultiSession>();
    held->CopyFrom(session);
    HeldNetworkSession() = std::move(held);
    return HeldNetworkSession().get();
}

void GAME_FreeNetworkSession()
{
    if (HeldNetworkSession())
        HeldNetworkSession()->DeleteEntries();
    HeldNetworkSession().reset();
}
