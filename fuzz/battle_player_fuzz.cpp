// Fuzz target: the participant reader (CPlayer, versions 1 and 2). A failed read must leave the player
// as it was but for its version (0); a player that reads has a name of at most 10 units and writes back
// to bytes that read again to the same bytes.
#include "FuzzSupport.h"

#include "battle/Player.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    CMyFile file;
    fuzz::OpenInput(file, data, size);
    CPlayer player;
    player.m_nPlayerId = 7;
    player.m_nKind = 0;
    player.m_nSlotIndex = 2;
    player.SetRelation(1, PLAYER_RELATION_ENEMY);
    player.SetName(u"Before");
    const fuzz::Bytes before = fuzz::WriteRecord(player);
    if (!player.Read(file))
    {
        FUZZ_CHECK(player.m_nVersion == 0);
        FUZZ_CHECK(fuzz::WriteRecord(player) == before);
        return 0;
    }
    FUZZ_CHECK(player.m_nVersion == 1 || player.m_nVersion == 2);
    FUZZ_CHECK(player.GetName().size() < PLAYER_NAME_UNITS);
    (void)player.IsHuman();
    (void)player.IsLocalPlayer(PLAYER_DEFAULT_LOCAL_SLOT);
    for (int nArmy = -1; nArmy <= PLAYER_ARMY_COUNT; ++nArmy)
        (void)player.GetRelation(nArmy);

    CPlayerList list;
    list.GetPlayer(3)->CopyFrom(player);
    const fuzz::Bytes written = fuzz::WriteRecord(player);
    FUZZ_CHECK(fuzz::WriteRecord(*list.GetPlayer(3)) == written);
    CPlayer again;
    FUZZ_CHECK(fuzz::ReadRecord(again, written));
    FUZZ_CHECK(fuzz::WriteRecord(again) == written);
    fuzz::ExpectDeclaredRoundTrip(player, written);
    return 0;
}
