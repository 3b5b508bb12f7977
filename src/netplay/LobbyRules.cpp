/*
 * Decides colours, slots, sides and army places for a two-place network game, and checks the
 * generals and army set-up a peer sent. The functions keep no state between calls: they work on
 * their arguments and answer with a value, or with false and a text. The two peer checks stop at
 * the first failure, while LOBBY_TakeClientEntry goes on and notes every value it refuses.
 * LOBBY_FillBattleSetup comes last: it sorts the places into armies 0..3 and then asks
 * LOBBY_PlaceArmies for codes, facings and relations, which depend on which armies exist.
 */
#include "netplay/LobbyRules.h"

#include "army/ArmyInfo.h"
#include "army/ArmyFormation.h"
#include "battle/BattleSetupData.h"
#include "battle/FormationSet.h"
#include "base/wlib_sys.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <set>

namespace
{
// Both ends belong to the range, so callers pass the last valid value, such as LOBBY_COLOUR_COUNT
// - 1.
bool InRange(int32_t n, int32_t nMin, int32_t nMax)
{
    return n >= nMin && n <= nMax;
}

// A null set counts as one without the formation, so LOBBY_CheckPeerArmy can ask both sets without
// testing them first.
bool HasArmyFormation(const CFormationSet* pSet, int32_t nId)
{
    return pSet != nullptr && FORMATION_FindById(pSet->GetArmyFormations(), nId) != nullptr;
}
} // namespace

int LOBBY_FirstFreeColour(const LobbyColours& inUse)
{
    for (int c = 0; c < LOBBY_COLOUR_COUNT; ++c)
        if (!inUse[c])
            return c;
    // The -1 that follows must not be used as an index into LobbyColours.
    WLIB_Log(100, "Lobby: every colour is in use\n");
    return -1;
}

int LOBBY_StepColour(int nCurrent, int nStep, const LobbyColours& inUse)
{
    // An entry without a colour holds -1 and starts from 0, so its first candidate is 1 going up
    // or 17 going down.
    int c = InRange(nCurrent, 0, LOBBY_COLOUR_COUNT - 1) ? nCurrent : 0;
    // Going down adds 17 modulo 18, which keeps the sum positive: from 5, 22 % 18 = 4; from 0, 17.
    // Only the sign of nStep counts.
    const int nDelta = nStep < 0 ? LOBBY_COLOUR_COUNT - 1 : 1;
    // At most one round: with every other colour taken the search ends where it began.
    for (int n = 0; n < LOBBY_COLOUR_COUNT; ++n)
    {
        c = (c + nDelta) % LOBBY_COLOUR_COUNT;
        if (!inUse[c])
            return c;
    }
    // Reached after 18 steps, when c is back at its start, even though that colour is marked as in
    // use.
    return c;
}

int LOBBY_FirstFreeSlot(std::span<const int32_t> usedSlots)
{
    for (int s = 0; s < LOBBY_SLOT_COUNT; ++s)
    {
        // Values other than 0 and 1 and duplicates in usedSlots do no harm: {1, 1} still gives
        // slot 0, {0, 1} gives -1.
        bool bUsed = false;
        for (int32_t n : usedSlots)
            bUsed = bUsed || n == s;
        if (!bUsed)
            return s;
    }
    return -1;
}

int LOBBY_CheckSides(std::span<const int32_t> sides)
{
    int anCount[2] = {0, 0};
    for (int32_t nSide : sides)
        if (nSide == 0 || nSide == 1)
            ++anCount[nSide];
    // Tested before the empty side, because three entries on side 0 meet both conditions and the
    // full side is the one to report.
    if (anCount[0] > 2 || anCount[1] > 2)
        return LOBBY_TEXT_SIDE_FULL;
    // Two entries on one side end here: {0, 0} counts 2 and 0. {0, 1} passes.
    if (anCount[0] == 0 || anCount[1] == 0)
        return LOBBY_TEXT_SIDE_EMPTY;
    return 0;
}

SLobbyEntryValues LOBBY_TakeClientEntry(const SLobbyEntryValues& current, const SLobbyEntryValues& sent,
                                       int32_t nOtherColour, std::string& strNote)
{
    strNote.clear();
    // Starting from the host's own copy means that a refused value simply stays as it was. The
    // slot is not copied at all, only noted.
    SLobbyEntryValues kept = current;
    if (sent.nSlot != current.nSlot)
        strNote += "slot " + std::to_string(sent.nSlot) + " (kept " + std::to_string(current.nSlot) + ") ";
    if (sent.nColour != current.nColour)
    {
        // With the host at colour 3 and the other place at 5, a sent 5 is refused: 3 stays and the
        // note reads "colour 5".
        if (InRange(sent.nColour, 0, LOBBY_COLOUR_COUNT - 1) && sent.nColour != nOtherColour)
            kept.nColour = sent.nColour;
        else
            strNote += "colour " + std::to_string(sent.nColour) + " ";
    }
    if (InRange(sent.nSide, 0, 1))
        kept.nSide = sent.nSide;
    else
        strNote += "side " + std::to_string(sent.nSide) + " ";
    if (InRange(sent.nCivilisation, 1, 8))
        kept.nCivilisation = sent.nCivilisation;
    else
        strNote += "civilisation " + std::to_string(sent.nCivilisation) + " ";
    kept.bReady = sent.bReady;
    // Each piece of the note ends in a space; pop_back on an empty string would be undefined.
    if (!strNote.empty())
        strNote.pop_back();
    return kept;
}

bool LOBBY_CheckPeerGenerals(const CPersonList& generals, int32_t nSlot, int32_t nBudget, const SLobbyUnitCosts& costs,
                             std::string& strCheck)
{
    // Must come first, as the id range below is computed from the slot: slot 1 gives 50000..99999.
    if (!LOBBY_IsSlot(nSlot))
    {
        strCheck = "the sender has no place";
        return false;
    }
    if (generals.GetCount() > LOBBY_MAX_GENERALS)
    {
        strCheck = std::to_string(generals.GetCount()) + " generals, at most " + std::to_string(LOBBY_MAX_GENERALS);
        return false;
    }
    const int32_t nFirst = nSlot * LOBBY_ID_STEP;
    std::set<int32_t> ids;
    int64_t nCost = 0;
    for (const CPerson* pPerson : generals)
    {
        if (pPerson == nullptr)
        {
            strCheck = "an unbound general";
            return false;
        }
        const int32_t nId = pPerson->GetId();
        const std::string strWho = "general " + std::to_string(nId) + ": ";
        // The insert runs only for an id within the range; its second is false when the id is
        // already in the set.
        if (!InRange(nId, nFirst, nFirst + LOBBY_ID_STEP - 1) || !ids.insert(nId).second)
        {
            strCheck = strWho + "id outside " + std::to_string(nFirst) + ".." + std::to_string(nFirst + LOBBY_ID_STEP - 1) +
                       " or twice";
            return false;
        }
        const int32_t nType = pPerson->GetUnitType();
        // Checked before the cost functions are called, so they are asked about types 0..8 only.
        if (!InRange(nType, 0, LOBBY_LAST_UNIT_TYPE))
        {
            strCheck = strWho + "unit type " + std::to_string(nType);
            return false;
        }
        // Without a divisionSize function the size is 0, and only a general with no soldiers
        // passes.
        const int32_t nSize = costs.divisionSize ? costs.divisionSize(nType) : 0;
        const int32_t nSoldiers = pPerson->GetSoldierCount();
        if (!InRange(nSoldiers, 0, nSize))
        {
            strCheck = strWho + std::to_string(nSoldiers) + " soldiers, division size " + std::to_string(nSize);
            return false;
        }
        // Widened before the multiplication, so that a large price cannot overflow 32 bits.
        nCost += static_cast<int64_t>(nSoldiers) * (costs.costPerSoldier ? costs.costPerSoldier(nType) : 0);
    }
    // A general whose troops the budget could not pay leads one soldier for free (the army's makers give
    // him that); allow one soldier's cost per general on top of the budget.
    int64_t nFree = 0;
    // The first loop has already refused null entries and unknown types. With a budget of 1000 and
    // two generals at 10 per soldier, a cost of up to 1020 passes.
    for (const CPerson* pPerson : generals)
        nFree += costs.costPerSoldier ? costs.costPerSoldier(pPerson->GetUnitType()) : 0;
    if (nCost > static_cast<int64_t>(nBudget) + nFree)
    {
        strCheck = "the generals cost " + std::to_string(nCost) + ", the budget is " + std::to_string(nBudget);
        return false;
    }
    return true;
}

int32_t LOBBY_GetCommanderId(const CPersonList& generals)
{
    // A single general is the commander himself, whatever his superior id holds.
    if (generals.GetCount() == 1)
    {
        const CPerson* pOnly = *generals.begin();
        return pOnly ? pOnly->GetId() : -1;
    }
    for (const CPerson* pPerson : generals)
        if (pPerson != nullptr && pPerson->m_nSuperiorId != -1)
            return pPerson->m_nSuperiorId;
    return -1;
}

std::array<SLobbyArmyPlacement, 4> LOBBY_PlaceArmies(const std::array<bool, 4>& exists, int32_t nToggle)
{
    const bool bToggle = nToggle == 1;
    std::array<SLobbyArmyPlacement, 4> armies{};
    // A code depends on whether the partner army exists. All four armies get 3, 5, 1, 7 with the
    // toggle and 7, 5, 1, 3 without; armies 0 and 2 alone get 4 and 0, or 6 and 2. Armies that do
    // not exist are filled in too, so the caller has to skip them.
    armies[0].nPositionCode = bToggle ? (exists[1] ? 3 : 4) : (exists[1] ? 7 : 6);
    armies[1].nPositionCode = exists[0] ? 5 : (bToggle ? 4 : 6);
    armies[2].nPositionCode = exists[3] ? 1 : (bToggle ? 0 : 2);
    armies[3].nPositionCode = exists[2] ? (bToggle ? 7 : 3) : (bToggle ? 0 : 2);
    for (int a = 0; a < 4; ++a)
    {
        const bool bSide0 = a < 2;
        armies[a].fFacing = bSide0 ? (bToggle ? 0.0f : 90.0f) : (bToggle ? 180.0f : 270.0f);
        // Flipping the lowest bit pairs 0 with 1 and 2 with 3.
        const int nPartner = a ^ 1;
        for (int b = 0; b < 4; ++b)
        {
            // 1 for the army itself and an existing partner, 3 for an existing army of the other
            // side, 0 for an army that does not exist.
            int32_t nRelation = 0;
            if (b == a)
                nRelation = 1;
            else if (b == nPartner)
                nRelation = exists[b] ? 1 : 0;
            else
                nRelation = exists[b] ? 3 : 0;
            armies[a].anRelations[b] = nRelation;
        }
    }
    return armies;
}

bool LOBBY_CheckPeerArmy(const CArmyInfo& army, const SPeerArmyRules& rules, std::string& strCheck)
{
    // These are the receiver's own figures; they are tested first because pExpected is
    // dereferenced further down.
    if (!InRange(rules.nArmyIndex, 0, 3) || !LOBBY_IsSlot(rules.nSlot) || rules.pExpected == nullptr)
    {
        strCheck = "the sender has no army";
        return false;
    }
    if (!HasArmyFormation(rules.pPeerSet, army.m_nArmyFormationID) &&
        !HasArmyFormation(rules.pDefaultSet, army.m_nArmyFormationID))
    {
        strCheck = "army formation " + std::to_string(army.m_nArmyFormationID) + " is in no set of the sender";
        return false;
    }
    const int32_t nFirst = rules.nSlot * LOBBY_ID_STEP;
    for (int d = 0; d < CArmyInfo::GENERAL_COUNT; ++d)
    {
        const int32_t nId = army.GetGeneralID(d);
        if (nId == -1)
            continue;
        // Being in the id range is not enough: the general must also be among the persons that
        // came with this army.
        if (!InRange(nId, nFirst, nFirst + LOBBY_ID_STEP - 1) || army.m_Persons.FindById(nId) == nullptr)
        {
            strCheck = "division " + std::to_string(d) + " names general " + std::to_string(nId) +
                       ", who is not the sender's";
            return false;
        }
    }
    if (!InRange(army.m_eCivilization, 1, 8))
    {
        strCheck = "civilisation " + std::to_string(army.m_eCivilization);
        return false;
    }
    if (!InRange(army.m_nNationColor, 0, 18))
    {
        strCheck = "colour " + std::to_string(army.m_nNationColor);
        return false;
    }
    if (!std::isfinite(army.m_Facing.GetDegrees()))
    {
        strCheck = "a facing that is not a number";
        return false;
    }
    const CPlayer& expected = rules.pExpected->m_Player;
    if (army.m_Player.m_nSlotIndex != rules.nSlot || army.m_Player.m_nKind != expected.m_nKind)
    {
        strCheck = "the army's player is of place " + std::to_string(army.m_Player.m_nSlotIndex);
        return false;
    }
    for (int b = 0; b < 4; ++b)
        if (army.m_Player.GetRelation(b) != expected.GetRelation(b))
        {
            strCheck = "relation to army " + std::to_string(b) + " is " + std::to_string(army.m_Player.GetRelation(b));
            return false;
        }
    return true;
}

int LOBBY_FillBattleSetup(CBattleSetupData& setup, std::span<SLobbyHandOverPlace> places,
                          const SLobbyGameSettings& settings)
{
    std::array<SLobbyHandOverPlace*, 4> armies{};
    // Slot order: the places as the lobby's sorted lists hold them.
    std::vector<SLobbyHandOverPlace*> sorted;
    for (SLobbyHandOverPlace& place : places)
    {
        // Cleared for every place, so one that gets no army reads -1 even if the record was used
        // before.
        place.nArmyIndex = -1;
        sorted.push_back(&place);
    }
    // Pointers are sorted, so the caller's own order stays; equal slots keep the order in which
    // they were given.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SLobbyHandOverPlace* a, const SLobbyHandOverPlace* b) { return a->nSlot < b->nSlot; });
    int nCount = 0;
    for (SLobbyHandOverPlace* pPlace : sorted)
    {
        const int nFirst = pPlace->nSide == 1 ? 2 : 0;
        const int nArmy = armies[nFirst] == nullptr ? nFirst : (armies[nFirst + 1] == nullptr ? nFirst + 1 : -1);
        // A side other than 0 or 1 was given nFirst 0 above and is turned away here before it can
        // take an army. Slot 0 on side 1 and slot 1 on side 0 become armies 2 and 0.
        if (nArmy < 0 || !InRange(pPlace->nSide, 0, 1))
        {
            WLIB_Log(100, "Lobby: the place of slot %d on side %d gets no army\n", pPlace->nSlot, pPlace->nSide);
            continue;
        }
        armies[nArmy] = pPlace;
        pPlace->nArmyIndex = nArmy;
        ++nCount;
    }
    std::array<bool, 4> exists{};
    for (int a = 0; a < 4; ++a)
        exists[a] = armies[a] != nullptr;
    // Only now are all partners known, on which the codes and relations depend.
    const auto placement = LOBBY_PlaceArmies(exists, settings.nDeploymentToggle);

    setup.m_nArmyCount = nCount;
    setup.m_nBattleOrigin = CBattleSetupData::ORIGIN_NETWORK;
    setup.m_nPersonFileId = LOBBY_PERSON_FILE_ID;
    setup.m_nWeather = settings.nWeather;
    setup.m_strTerrainName.Assign(settings.strTerrainName.c_str());
    for (int a = 0; a < 4; ++a)
    {
        const SLobbyHandOverPlace* pPlace = armies[a];
        // The set-up of an army without a place is left untouched, which is why the caller resets
        // it beforehand.
        if (pPlace == nullptr)
            continue;
        setup.m_anLordId[a] = pPlace->nCommanderId;
        setup.m_anNationId[a] = pPlace->nCivilisation;
        setup.m_anCivilization[a] = pPlace->nCivilisation;
        setup.m_anPositionCode[a] = placement[a].nPositionCode;
        setup.m_aFacing[a].SetDegrees(placement[a].fFacing);
        setup.m_anNationColor[a] = pPlace->nColour;
        setup.m_anNationFlagId[a] = a < 2 ? 0 : 1;
        CPlayer* pPlayer = setup.m_Players.GetPlayer(a);
        pPlayer->m_nPlayerId = a;
        pPlayer->m_nKind = pPlace->bHuman ? CBattleSetupData::PLAYER_HUMAN : CBattleSetupData::PLAYER_COMPUTER;
        pPlayer->m_nSlotIndex = pPlace->nSlot;
        for (int b = 0; b < 4; ++b)
            pPlayer->SetRelation(b, placement[a].anRelations[b]);
    }
    return nCount;
}
