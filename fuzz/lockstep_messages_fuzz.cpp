// Fuzz target: the messages a peer sends into a network battle's lockstep (CLockstep::OnReceive), as the
// host or as the client of a two-player battle on an open field. Input: byte 0 chooses the role (bit 0:
// host); then messages, each a sender byte (bit 0 set: a stranger without a slot), a 16-bit little-endian
// length and that many bytes (the whole message, type byte first). The lockstep's checks run after every
// fourth message and ten frames are driven through it at the end. Promises: nothing a message holds
// changes the battle before a boundary applies it (the state hash after the checks is the one before);
// every order entry that reaches the battle is one the entry checks accept.
#include "FuzzSupport.h"

#include "battle/BattleDriver.h"
#include "battle/BattleSession.h"
#include "netplay/Lockstep.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
class CSilentPort final : public IPeerPort
{
public:
    explicit CSilentPort(PlayerId nSelf) : m_nSelf(nSelf) {}
    PlayerId GetLocalPlayerId() const override { return m_nSelf; }
    bool SendTo(PlayerId, std::span<const uint8_t>) override { return true; }
    bool SendToOthers(std::span<const uint8_t>) override { return true; }

private:
    PlayerId m_nSelf;
};

constexpr uint32_t FUZZ_HOST_ID = 11;
constexpr uint32_t FUZZ_CLIENT_ID = 22;
constexpr uint32_t FUZZ_STRANGER_ID = 999;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const bool bHost = (data[0] & 1) != 0;
    CBattleSession session;
    session.InitOpenField();
    CSilentPort port(bHost ? FUZZ_HOST_ID : FUZZ_CLIENT_ID);
    CLockstep lockstep(session, port);
    lockstep.AddPlayer({FUZZ_HOST_ID, 0, 0, -1, true, bHost, u""});
    lockstep.AddPlayer({FUZZ_CLIENT_ID, 1, 1, 2, false, !bHost, u""});
    const uint32_t nOther = bHost ? FUZZ_CLIENT_ID : FUZZ_HOST_ID;

    const uint64_t nHashBefore = session.Hash();
    uint32_t nNow = 1000;
    size_t nAt = 1;
    int nMessages = 0;
    while (nAt + 3 <= size)
    {
        const uint32_t nSender = (data[nAt] & 1) != 0 ? FUZZ_STRANGER_ID : nOther;
        const size_t nLength = static_cast<size_t>(data[nAt + 1]) | (static_cast<size_t>(data[nAt + 2]) << 8);
        nAt += 3;
        const size_t nTake = nLength < size - nAt ? nLength : size - nAt;
        lockstep.OnReceive(nSender, data + nAt, nTake);
        nAt += nTake;
        if (++nMessages % 4 == 0)
        {
            nNow += 2500;
            lockstep.Check(nNow);
        }
    }
    lockstep.Check(nNow += 10);
    FUZZ_CHECK(session.Hash() == nHashBefore);

    CBattleDriver driver(session, lockstep);
    for (int i = 0; i < 10; ++i)
    {
        if (lockstep.Check(nNow += 10))
            driver.RunFrames(1);
        for (const COrderInformation* pEntry : session.GetPendingOrders())
        {
            std::string strReason;
            FUZZ_CHECK(lockstep.IsAcceptableEntry(*pEntry, -1, strReason));
        }
    }
    return 0;
}
