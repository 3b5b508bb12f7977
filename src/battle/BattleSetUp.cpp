/*
 * Turns a battle description into a fought-ready session: field, weather, armies, first orders,
 * late arrivals and flags. BATTLE_SetUpFromInfo drives the steps, and the work on the battle goes
 * through session.SetUp callbacks whose random draws follow one another, so moving a step or
 * adding a draw changes what later steps get. The local army index is settled first, because it
 * decides which formation set an army takes, who counts as friendly and which popups appear.
 * Armies need the field, orders need the armies, and the pre-battle contest comes after the first
 * orders. BATTLE_RecordSetUp runs afterwards and reads the human armies' formation lists again for
 * a recording.
 */
#include "battle/BattleSetUp.h"

#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "army/ArmyList.h"
#include "army/PopupMessageData.h"
#include "base/MyFile.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "battle/BattleInfo.h"
#include "battle/BattleServices.h"
#include "battle/BattleSession.h"
#include "battle/Battlefield.h"
#include "battle/Order.h"
#include "battle/ReplayBttlData.h"
#include "battle/Unit.h"
#include "battle/Weather.h"
#include "command/Division.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

// The music step draws an index 0..4 into this table, so the table's length and that draw's range
// have to change together.
const char* const BATTLE_MUSIC_TRACKS[5] = {
    "sound\\bttl\\music\\track2.wav", "sound\\cmn\\music\\track3.wav", "sound\\bttl\\music\\track4.wav",
    "sound\\cmn\\music\\track5.wav", "sound\\cmn\\music\\brak@2.wav"};

// Flags and battle start share one section name, so a name does not identify a step uniquely.
const char* BATTLE_SetUpStepName(EBattleSetUpStep eStep)
{
    switch (eStep)
    {
    case BATTLE_SETUP_SEEDING:
        return "CDDMB3D::Init-Seeding";
    case BATTLE_SETUP_BATTLEFIELD:
        return "CDDMB3D::Init-Battlefield";
    case BATTLE_SETUP_WEATHER:
        return "CDDMB3D::Init-Weather";
    case BATTLE_SETUP_ARMY_DATA:
        return "CDDMB3D::Init-ArmyData";
    case BATTLE_SETUP_MUSIC:
        return "CDDMB3D::Init-Sound";
    case BATTLE_SETUP_DIVISION_ORDERS:
        return "CDDMB3D::Init-AI";
    case BATTLE_SETUP_TERRAIN_OBJECTS:
        return "CDDMB3D::Init-LoadTerrainObjDB";
    case BATTLE_SETUP_FLAGS:
    case BATTLE_SETUP_START:
        return "CDDMB3D::Init-Misc";
    default:
        return "";
    }
}

// Seeding and terrain objects fall to the default, so the bar rests at 50 after the division
// orders and jumps to 90 once the flags stand.
int BATTLE_SetUpStepPercent(EBattleSetUpStep eStep)
{
    switch (eStep)
    {
    case BATTLE_SETUP_BATTLEFIELD:
        return 10;
    case BATTLE_SETUP_WEATHER:
        return 20;
    case BATTLE_SETUP_ARMY_DATA:
        return 30;
    case BATTLE_SETUP_MUSIC:
        return 40;
    case BATTLE_SETUP_DIVISION_ORDERS:
        return 50;
    case BATTLE_SETUP_FLAGS:
        return 90;
    case BATTLE_SETUP_START:
        return 100;
    default:
        return -1;
    }
}

int32_t BATTLE_FindLocalArmy(const CBattleInfo& info, int32_t nLocalSlot)
{
    int32_t nLocal = -1;
    for (int i = 0; i < CBattleInfo::ARMY_COUNT; ++i)
    {
        const CArmyInfo& army = info.m_ArmyInfos[i];
        // There is no early exit, so a later match overwrites an earlier one: with matches at 1
        // and 3 the result is 3.
        if (army.m_nNationID != -1 && army.m_Player.IsHuman() && army.m_Player.IsLocalPlayer(nLocalSlot))
            nLocal = i;
    }
    return nLocal;
}

// ---- weather ----------------------------------------------------------------------------------------

int32_t BATTLE_InitWeather(CBattleSession& session, int32_t nSetting)
{
    // The callback captures this by reference; the choice made inside the session's scope is read
    // again after it ends.
    int32_t nChosen = nSetting;
    session.SetUp(
        [&](CBattleSession& s)
        {
            if (nChosen == 5)
            {
                // The value is compared whole, not bit by bit: 3, for instance, matches none of
                // the cases, is logged and ends as setting 2.
                const int32_t nFlags = s.GetBattlefield().GetInfo().m_nClimateType;
                if (nFlags == 2 || nFlags == 8)
                {
                    // Setting 2 stands twice, so it comes up in two of five draws and 0, 3 and 4
                    // in one each; setting 1 cannot come up here.
                    static constexpr int32_t kChoices[5] = {2, 2, 0, 3, 4};
                    nChosen = kChoices[WLIB_RandomInt(0, 4, 0, __FILE__, __LINE__)];
                }
                else if (nFlags == 4)
                {
                    static constexpr int32_t kChoices[4] = {2, 1, 3, 4};
                    nChosen = kChoices[WLIB_RandomInt(0, 3, 0, __FILE__, __LINE__)];
                }
                else
                {
                    // Value 1 is the ordinary case and stays silent. This branch draws nothing, so
                    // the draw count after the weather step depends on the field.
                    if (nFlags != 1)
                        WLIB_Log(75, "BATTLE_InitWeather - weather flags %d of the field name no weather\n", nFlags);
                    nChosen = 2;
                }
            }
        });
    // A setting outside 0..4 goes back unchanged before any weather is started.
    if (nChosen < 0 || nChosen > 4)
        return nChosen;
    CWeatherKeyframe start;
    start.m_nColorA = 0xFFFFFF;
    start.m_nColorB = 0;
    start.m_nFrame = 0;
    // Only setting 1 changes the kind. Settings 2, 3 and 4 also start as the rain kind and differ
    // from setting 0 just in the keyframe's values.
    int32_t nKind = WEATHER_KIND_RAIN;
    switch (nChosen)
    {
    case 0:
        start.m_Wind = CPt2i(-50, 25);
        break;
    case 1:
        nKind = WEATHER_KIND_SNOW;
        start.m_Wind = CPt2i(10, -50);
        start.m_fPrecipitationShare = 1.0f;
        break;
    case 3:
        start.m_fValueW = 0.7f;
        break;
    case 4:
        start.m_fValueW = 0.3f;
        break;
    default:
        break;
    }
    BATTLE_StartWeather(session, nKind, start);
    // Both keyframes are copies of the start, so whatever is not overwritten carries over: the one
    // at frame 2000 goes back to the wind (-50, 25). They are added in rising frame order, after
    // the weather has started, and ownership passes to the weather.
    if (nChosen == 0)
    {
        auto pShower = std::make_unique<CWeatherKeyframe>(start);
        pShower->m_Wind = CPt2i(-20, -4);
        pShower->m_fValueW = 0.3f;
        pShower->m_fPrecipitationShare = 0.8f;
        pShower->m_nFrame = 1000;
        auto pAfter = std::make_unique<CWeatherKeyframe>(start);
        pAfter->m_fValueW = 0.1f;
        pAfter->m_nFrame = 2000;
        session.GetWeather().AddKeyframe(std::move(pShower));
        session.GetWeather().AddKeyframe(std::move(pAfter));
    }
    return nChosen;
}

// ---- army data --------------------------------------------------------------------------------------

namespace
{
// Reads a formation set by file id; a set that cannot be read is replaced by one default formation of
// each kind (the army formation's slots name division formation 1, which names battalion formation 1),
// logged, so that a game folder without formation lists still fights.
void ReadFormationSet(CFormationSet& set, int nFileId)
{
    CMyFile file;
    bool bRead = BATTLE_GetServices().OpenFileById(file, nFileId, "rb");
    if (bRead)
    {
        // A file that reads well but holds no army formation counts as unreadable, since an army
        // cannot be set up without one.
        bRead = set.Read(file) && set.GetArmyFormations().GetFirst() != nullptr;
        file.Close();
    }
    if (bRead)
        return;
    WLIB_Log(75, "InitArmyData - the formation lists of file id %d cannot be read: the default formation\n",
             nFileId);
    // Drops whatever a partly successful read left behind, so the fallback set holds nothing from
    // the damaged file.
    set.Clear();
    set.GetArmyFormations().Add(new CArmyFormation(0));
    // Has to follow the Add, because the references to check are those of the army formation just
    // put in.
    set.CheckReferences();
}

// Another player's formation lists in a network battle: the defaults when his army's record asks for
// them, else the file the deployment wrote with the lists it received from him. A file that cannot be
// read leaves the defaults (logged): the boundaries' hashes then tell the peers apart.
void ReadOpponentFormationSet(CFormationSet& set, const CArmyInfo& record, int nArmy)
{
    if (record.m_bShouldUseDefaultArmyFormList)
    {
        ReadFormationSet(set, BATTLE_FILEID_DEFAULT_FORMATIONS);
        return;
    }
    char path[300];
    CFormationSet::GetMultiplayFileName(nArmy, path, sizeof path);
    if (set.Load(path) && set.GetArmyFormations().GetFirst() != nullptr)
    {
        WLIB_Log(100, "BTTL: read army %d's cust formation list with size %d\n", nArmy,
                 set.GetArmyFormations().GetCount());
        return;
    }
    WLIB_Log(75, "InitArmyData - the formation lists of army %d (%s) cannot be read: the default lists\n",
             nArmy, path);
    // This read has its own fallback, so whichever way the function ends, the set holds at least
    // one army formation.
    ReadFormationSet(set, BATTLE_FILEID_DEFAULT_FORMATIONS);
}

// Whether the army is another player's in a network battle: a human army of another slot than this
// machine's (the lobby gives each player's army his slot).
bool IsRemoteArmy(const CBattleSession& session, const CBattleInfo& info, const SBattleFormationSets& sets,
                  int nArmy, int32_t nLocalArmy)
{
    const CArmyInfo& record = info.m_ArmyInfos[nArmy];
    // A playback rules remote armies out altogether, so in a replay no opponent file is read even
    // when the recorded battle was a network one.
    return info.m_nBattleKind == CReplayBttlData::NETWORK_BATTLE_KIND && sets.pPlayback == nullptr &&
           nArmy != nLocalArmy && record.m_nNationID != -1 && record.m_Player.IsHuman() &&
           !record.m_Player.IsLocalPlayer(session.GetLocalPlayerSlot());
}

// The local army's lists: the defaults when its record asks for them, else the lists given in memory, else
// the current lists (3722).
void ReadLocalFormationSet(CFormationSet& set, bool bDefaults, const std::vector<uint8_t>& given)
{
    // The request for defaults outranks the lists given in memory; those are then not even tried.
    if (!bDefaults && !given.empty())
    {
        CMyFile file;
        if (file.OpenMemoryRead(given.data(), static_cast<uint32_t>(given.size())) && set.Read(file) &&
            set.GetArmyFormations().GetFirst() != nullptr)
            return;
        WLIB_Log(75, "InitArmyData - the local army's formation lists given do not read: file id %d\n",
                 BATTLE_FILEID_CURRENT_FORMATIONS);
    }
    // Also reached when the given lists do not read. In that case bDefaults is false, so the
    // current lists are taken, not the defaults.
    ReadFormationSet(set, bDefaults ? BATTLE_FILEID_DEFAULT_FORMATIONS : BATTLE_FILEID_CURRENT_FORMATIONS);
}

// Reads all the formation sets first, then builds one army per record with a nation, then applies
// morale. On failure strError names the army and the armies added before it stay in the session.
bool InitArmyData(CBattleSession& session, CBattleInfo& info, SBattleFormationSets& sets, int32_t nLocalArmy,
                  bool (&abRemote)[CBattleInfo::ARMY_COUNT], std::string& strError)
{
    // The test for a negative index comes first and keeps -1 from indexing the records. Without a
    // local army the local set is simply filled with the defaults.
    const bool bLocalDefaults = nLocalArmy < 0 || info.m_ArmyInfos[nLocalArmy].m_bShouldUseDefaultArmyFormList;
    ReadLocalFormationSet(sets.local, bLocalDefaults, sets.localGiven);
    ReadFormationSet(sets.computer, BATTLE_FILEID_DEFAULT_FORMATIONS);
    for (int nArmy = 0; nArmy < CBattleInfo::ARMY_COUNT; ++nArmy)
    {
        abRemote[nArmy] = IsRemoteArmy(session, info, sets, nArmy, nLocalArmy);
        // Frees a set left from an earlier set-up with the same object, so the sets must not be
        // reused while an older battle's armies still refer to them.
        sets.opponents[nArmy].reset();
        if (!abRemote[nArmy])
            continue;
        sets.opponents[nArmy] = std::make_unique<CFormationSet>();
        ReadOpponentFormationSet(*sets.opponents[nArmy], info.m_ArmyInfos[nArmy], nArmy);
    }
    bool ok = true;
    for (int nSlot = 0; nSlot < CBattleInfo::ARMY_COUNT && ok; ++nSlot)
    {
        CArmyInfo& record = info.m_ArmyInfos[nSlot];
        if (record.m_nNationID == -1)
            continue;
        // The order of choice is the replay's set, then the opponent's, then the local or the
        // computer set. A replay without a set for this army yields null and falls through to the
        // last two.
        CFormationSet* pRecorded = sets.pPlayback != nullptr ? sets.pPlayback->GetPlaybackSet(nSlot) : nullptr;
        if (pRecorded == nullptr && sets.opponents[nSlot])
            pRecorded = sets.opponents[nSlot].get();
        // The set is bound by reference, not duplicated: all armies that are neither recorded,
        // remote nor local share sets.computer. With nLocalArmy 1 and computer armies in slots 0
        // and 2, both of these point at the same set.
        CFormationSet& set = pRecorded != nullptr ? *pRecorded : nSlot == nLocalArmy ? sets.local : sets.computer;
        session.SetUp(
            [&](CBattleSession& s)
            {
                auto* pArmy = new CArmy(nSlot, &s.GetBattlefield());
                if (!pArmy->SetUp(record, set, info.m_pCampaign))
                {
                    // The army has not been handed to the session yet, so it must be freed here.
                    delete pArmy;
                    strError = "army " + std::to_string(nSlot) + " was refused: it has no army formation";
                    // The return below leaves only the callback; this flag is what stops the loop
                    // over the slots and makes the function fail.
                    ok = false;
                    return;
                }
                s.AddArmy(pArmy);
            });
    }
    if (!ok)
        return false;
    // Once every army stands: each takes its leadership factor by its record's morale.
    session.SetUp(
        [&](CBattleSession& s)
        {
            for (CArmy* pArmy : s.GetBattlefield().GetArmies())
            {
                // The clamp keeps the factor within 0.5 to 1.5: morale 50 gives 1.0, 70 gives 1.2,
                // and 130 counts as 100 and gives 1.5. The army id is the slot the army was built
                // from, so it indexes the same records.
                const int nMorale = std::clamp(info.m_ArmyInfos[pArmy->GetArmyId()].m_nMorale, 0, 100);
                pArmy->ApplyLeadershipFactor(nMorale * 0.01 + 0.5);
            }
        });
    return true;
}
} // namespace

// ---- first orders and late arrivals -------------------------------------------------------------------

void BATTLE_InitDivisionOrders(CBattleSession& session, int32_t nLocalArmy)
{
    session.SetUp(
        [&](CBattleSession& s)
        {
            CBattlefield& field = s.GetBattlefield();
            for (CArmy* pArmy : field.GetArmies())
            {
                if (pArmy->GetGeneral() != nullptr)
                    pArmy->SetAggressiveness(5);
                const CArmyFormation* pFormation = pArmy->GetArmyFormation();
                // Division numbers run from 0 to 24 and may have gaps. Going by number rather than
                // by list position fixes the order in which the orders are issued.
                for (int n = 0; n <= 24; ++n)
                {
                    CDivision* pDivision = pArmy->GetDivisions().FindByNumber(n, false, false);
                    if (pDivision == nullptr)
                        continue;
                    // Only numbers 0..11 have a slot in the army formation. Numbers 12..24, and
                    // every division of an army without a formation, get order type 2.
                    const int32_t nType = n <= 11 && pFormation != nullptr ? pFormation->GetSlotOrderType(n) : 2;
                    // An id of -1 is replaced by the formation of the division's current action,
                    // if it has one; otherwise -1 goes into the order as it is.
                    int32_t nFormationId = pDivision->GetFormationId();
                    if (nFormationId == -1 && pDivision->GetAction().GetFormation() != nullptr)
                        nFormationId = pDivision->GetAction().GetFormation()->GetId();
                    // The target is the division's own position and facing, so the first order
                    // holds it where it was placed.
                    auto* pOrder = new COrder(nType, pDivision->GetPosition(), nFormationId, pDivision->GetFacing());
                    pArmy->IssueOrder(pDivision, pOrder, true, true);
                }
            }
            // A separate pass after all armies have their orders, because a unit plans its path
            // towards the order target issued above.
            for (CUnit* pUnit : field.GetUnits())
            {
                pUnit->PlanPathToOrderTarget();
                pUnit->ProcessNextOrder();
            }
            if (field.GetBallisticTable() == nullptr)
                CUnit::BuildBallisticTable(&field);
        });
    // Called after the callback has ended, since it opens a session scope of its own. The losses
    // it applies therefore come after the first orders and the planned paths.
    BATTLE_ScheduleLateDivisions(session, nLocalArmy);
}

namespace
{
// The group (0 or 1) of a reinforcement numbered 17..24 by its side, -1 for other numbers.
int GroupOf(int nNumber, bool bFriendly)
{
    // The eight numbers split into two halves, each with three reinforcements and one holding
    // division (23 or 24).
    const bool bLow = nNumber == 17 || nNumber == 18 || nNumber == 19 || nNumber == 23;
    const bool bHigh = nNumber == 20 || nNumber == 21 || nNumber == 22 || nNumber == 24;
    if (!bLow && !bHigh)
        return -1;
    // The halves are mirrored between the sides, so opposing divisions meet in one group: friendly
    // 18 and hostile 21 both give 0, friendly 20 and hostile 17 both give 1.
    return bLow == bFriendly ? 0 : 1;
}

// One contest between the late divisions of both sides. It is filled in passes: members, then
// totals and flags, then shares and winner, then first arrival frames, which the popups read last.
struct SGroup
{
    std::vector<CDivision*> friendly;
    std::vector<CDivision*> other;
    double dFriendly = 0.0, dOther = 0.0;
    // Each side's weight starts at 1 and grows by 0.5 per holding division; it delays the
    // opponent's arrival, not its own.
    double dWeightFriendly = 1.0, dWeightOther = 1.0;
    bool bFriendlyWins = false;
    // Percentages from 0 to 50. A side's share is the loss it inflicts, so the friendly divisions
    // suffer dShareOther and the others dShareFriendly.
    double dShareOther = 0.0, dShareFriendly = 0.0;
    bool bLocalReinforcement = false, bLocalHolding = false, bOtherReinforcement = false;
    // The largest int32_t stands for no arrival yet, so that std::min accepts the first real
    // frame.
    int32_t nFirstFriendly = 0x7FFFFFFF, nFirstOther = 0x7FFFFFFF;
};
} // namespace

// The passes must keep their order: combat totals are taken before any losses, the winner is
// needed for the arrival frames, and the frames are needed for the popups.
void BATTLE_ScheduleLateDivisions(CBattleSession& session, int32_t nLocalArmy)
{
    session.SetUp(
        [&](CBattleSession& s)
        {
            CBattlefield& field = s.GetBattlefield();
            CArmyList& armies = field.GetArmies();
            // The reference army: the local army; without one army 0 (the side of army 0 is friendly).
            const CArmy* pReference = armies.FindByID(nLocalArmy >= 0 ? nLocalArmy : 0);
            // If no army has the wanted id, the first in the list takes its place; with no armies
            // at all nothing is scheduled and nothing is drawn.
            if (pReference == nullptr && !armies.IsEmpty())
                pReference = armies.GetAt(0);
            if (pReference == nullptr)
                return;
            const int nReference = pReference->GetArmyId();
            const auto isFriendly = [&](const CDivision& division)
            {
                const CArmy* pArmy = division.GetArmy();
                return pArmy == pReference || (pArmy != nullptr && pArmy->GetRelation(nReference) == CArmy::RELATION_ALLIED);
            };
            // An equal contest goes to army 0's side, whoever is looking. In a two-sided battle,
            // machines with different local armies thus agree on the winner, although each calls a
            // different side friendly.
            const bool bTieToFriendly =
                nReference == 0 || pReference->GetRelation(0) == CArmy::RELATION_ALLIED;

            SGroup groups[2];
            for (CDivision* pDivision : field.GetDivisions())
            {
                const bool bFriendly = isFriendly(*pDivision);
                const int g = GroupOf(pDivision->GetNumber(), bFriendly);
                if (g < 0)
                    continue;
                (bFriendly ? groups[g].friendly : groups[g].other).push_back(pDivision);
            }
            // Totals.
            for (SGroup& group : groups)
                for (int nSide = 0; nSide < 2; ++nSide)
                {
                    const bool bFriendly = nSide == 0;
                    for (CDivision* pDivision : bFriendly ? group.friendly : group.other)
                    {
                        const double a = pDivision->UpdateCombatTotalA();
                        const double b = pDivision->UpdateCombatTotalB();
                        // Without a local army no division counts as local, which leaves the two
                        // local flags false.
                        const bool bLocal = pDivision->GetArmy() == pReference && nLocalArmy >= 0;
                        double& total = bFriendly ? group.dFriendly : group.dOther;
                        if (pDivision->GetNumber() >= 23)
                        {
                            // Holding divisions weigh the second total heavily, reinforcements the
                            // first: with a = 100 and b = 10, a holding division adds 25 + 20 = 45
                            // and a reinforcement 90 + 8 = 98.
                            total += a * 0.25 + b * 2.0;
                            (bFriendly ? group.dWeightFriendly : group.dWeightOther) += 0.5;
                            if (bFriendly && bLocal)
                                group.bLocalHolding = true;
                        }
                        else
                        {
                            total += a * 0.9 + b * 0.8;
                            if (bFriendly && bLocal)
                                group.bLocalReinforcement = true;
                            if (!bFriendly)
                                group.bOtherReinforcement = true;
                        }
                    }
                }
            // Contest, recording the losses under army id and division number.
            std::map<int, double> losses[4];
            for (SGroup& group : groups)
            {
                const double f = group.dFriendly;
                const double e = group.dOther;
                // Skips an empty or powerless group and avoids dividing by zero. Its shares stay 0
                // and bFriendlyWins stays false, so the other side counts as the winner below.
                if (f + e <= 0.0)
                    continue;
                // With f = 300 and e = 100 the shares are 12.5 and 37.5: each friendly division is
                // given a loss fraction of 0.125 and each hostile one 0.375. An unopposed side
                // loses nothing.
                group.dShareOther = 50.0 * e / (f + e);
                group.dShareFriendly = 50.0 * f / (f + e);
                group.bFriendlyWins = f > e || (f == e && bTieToFriendly);
                for (int nSide = 0; nSide < 2; ++nSide)
                    for (CDivision* pDivision : nSide == 0 ? group.friendly : group.other)
                    {
                        const int nArmy = pDivision->GetArmy() != nullptr ? pDivision->GetArmy()->GetArmyId() : -1;
                        // The id indexes an array of four maps, so a division without an army or
                        // with an id outside 0..3 gets no losses.
                        if (nArmy >= 0 && nArmy < 4)
                            losses[nArmy][pDivision->GetNumber()] =
                                (nSide == 0 ? group.dShareOther : group.dShareFriendly) * 0.01;
                    }
            }
            // Losses, per army in list order, by rising number.
            for (CArmy* pArmy : armies)
            {
                const int nArmy = pArmy->GetArmyId();
                if (nArmy < 0 || nArmy >= 4)
                    continue;
                // The map yields rising numbers, so the losses follow army and division number
                // instead of the friendly and hostile lists, and their order does not depend on
                // nLocalArmy.
                for (const auto& [nNumber, dFraction] : losses[nArmy])
                    if (CDivision* pDivision = pArmy->FindDivision(nNumber))
                        pDivision->ApplyPreBattleLosses(dFraction, 0.0);
            }
            // Arrival frames.
            for (CDivision* pDivision : field.GetDivisions())
            {
                const int n = pDivision->GetNumber();
                if (n >= 12 && n <= 16)
                    pDivision->SetArrivalFrame(0);
                if (n < 17 || n > 24)
                    continue;
                const bool bFriendly = isFriendly(*pDivision);
                // GroupOf cannot return -1 here, because every number from 17 to 24 belongs to one
                // of its halves.
                SGroup& group = groups[GroupOf(n, bFriendly)];
                const bool bWon = bFriendly == group.bFriendlyWins;
                // Holding divisions get -2 even when their side wins, as do all divisions of the
                // losing side. They skip the draw below, so the number of draws equals the number
                // of winning reinforcements.
                if (n >= 23 || !bWon)
                {
                    pDivision->SetArrivalFrame(-2);
                    continue;
                }
                // The opponent's weight sets the delay: 1.0 gives frames 1400..1600, and one
                // hostile holding division (1.5) gives 2150..2350.
                const double w = bFriendly ? group.dWeightOther : group.dWeightFriendly;
                const int nJitter = WLIB_RandomInt(-100, 100, 0, __FILE__, __LINE__);
                const int32_t nFrame = static_cast<int32_t>(std::floor(w * 1500.0 + 0.5)) + nJitter;
                pDivision->SetArrivalFrame(nFrame);
                int32_t& nFirst = bFriendly ? group.nFirstFriendly : group.nFirstOther;
                // Keeps the side's earliest arrival, to which the arrival popups are tied.
                nFirst = std::min(nFirst, nFrame);
            }
            // Drawn once whether or not a popup uses it, so the draw count does not depend on
            // which messages appear. It dates the messages that announce no arrival.
            const int32_t r = WLIB_RandomInt(750, 1125, 0, __FILE__, __LINE__);
            // Popups, at most one per group, into the reference army's set.
            CArmy* pTarget = armies.FindByID(nReference);
            for (int g = 0; g < 2; ++g)
            {
                const SGroup& group = groups[g];
                // The share of the beaten side, which is also the winner's loss in percent. A
                // value of 5 or less means the loser brought at most a tenth of the combined
                // total.
                const double dLoser = group.bFriendlyWins ? group.dShareOther : group.dShareFriendly;
                int nType = -1;
                int32_t nDue = 0;
                if (group.bFriendlyWins)
                {
                    if (group.bLocalReinforcement)
                    {
                        // With f = 300 and e = 20 the share is 3.125, so group 0 gives 31; with e
                        // = 100 it is 12.5 and gives 30.
                        nType = dLoser <= 5.0 ? (g == 0 ? 31 : 25) : (g == 0 ? 30 : 24);
                        // A local reinforcement on the winning side guarantees that a friendly
                        // arrival was recorded, so the 5 is not added to the unset maximum, which
                        // would overflow.
                        nDue = group.nFirstFriendly + 5;
                    }
                    else if (group.bLocalHolding)
                    {
                        nType = group.bOtherReinforcement ? (g == 0 ? 16 : 21) : (g == 0 ? 19 : 20);
                        nDue = r;
                    }
                }
                else if (group.bOtherReinforcement && dLoser > 5.0)
                {
                    nType = g == 0 ? 17 : 22;
                    // The friendly side has lost and the other has a reinforcement, so nFirstOther
                    // holds a real frame here and in the next branch.
                    nDue = group.nFirstOther + 5;
                }
                else if (group.bOtherReinforcement && (group.bLocalReinforcement || group.bLocalHolding))
                {
                    // A weakly contested hostile arrival is reported only if the local army had a
                    // division in the group; above 5 percent it is reported regardless.
                    nType = g == 0 ? 18 : 23;
                    nDue = group.nFirstOther + 5;
                }
                else if (!group.bOtherReinforcement && group.bLocalReinforcement)
                {
                    nType = g == 0 ? 29 : 26;
                    nDue = r;
                }
                else if (!group.bOtherReinforcement && group.bLocalHolding)
                {
                    // The same types as for a won group in which the local army only held and no
                    // hostile reinforcement came.
                    nType = g == 0 ? 19 : 20;
                    nDue = r;
                }
                // Type -1 means nothing to report. Without a local army only types 17 and 22 can
                // get here, since the other branches need a local flag.
                if (nType >= 0 && pTarget != nullptr)
                    pTarget->GetPopupMessages().Add(new CPopupMessageData(nType, -1, nDue, -1));
            }
        });
}

// ---- flags ----------------------------------------------------------------------------------------------

int BATTLE_FlagKindOf(int nCivilization)
{
    // Kinds do not rise with the civilisation: 3 gives 503 and 4 gives 502. Values not listed
    // share 500.
    switch (nCivilization)
    {
    case 2:
        return 501;
    case 3:
        return 503;
    case 4:
        return 502;
    default:
        return 500;
    }
}

int BATTLE_FlagFileIdOf(int nCivilization, int nColor)
{
    // The four bases lie 19 apart, so a colour must stay within 0..18 or the id runs into another
    // civilisation's range. Civilisation 4 with colour 3 gives 4972. An unlisted civilisation
    // ignores the colour.
    switch (nCivilization)
    {
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
        return 4950 + nColor;
    case 2:
        return 5007 + nColor;
    case 3:
        return 4988 + nColor;
    case 4:
        return 4969 + nColor;
    default:
        return 4950;
    }
}

void BATTLE_CreateArmyFlags(CBattleSession& session, const CBattleInfo& info)
{
    (void)info;
    session.SetUp(
        [](CBattleSession& s)
        {
            for (CArmy* pArmy : s.GetBattlefield().GetArmies())
            {
                const int nKind = BATTLE_FlagKindOf(pArmy->GetCivilization());
                // If flag 0 cannot be made the army keeps its old position, and flag 1 is still
                // tried.
                if (const CFlag* pFlag = pArmy->CreateFlag(nKind, 0, PT2I_NONE))
                    pArmy->SetPosition(pFlag->GetPosition());
                pArmy->CreateFlag(nKind, 1, PT2I_NONE);
            }
        });
}

// Call it after a set-up and while the formation files are unchanged: it reads them anew, so a
// file rewritten in between would put other lists into the record than the armies fought with.
void BATTLE_RecordSetUp(CReplayBttlData& record, const CBattleInfo& info, const SBattleSetUpResult& result,
                        const SBattleFormationSets* pSets)
{
    record.SetLocalArmy(result.nLocalArmy);
    if (result.nLocalArmy >= 0 && result.nLocalArmy < CBattleInfo::ARMY_COUNT)
    {
        const bool bDefaults = info.m_ArmyInfos[result.nLocalArmy].m_bShouldUseDefaultArmyFormList;
        CFormationSet again;
        // Without pSets the given lists count as empty and the file decides, so a caller that set
        // up with localGiven has to pass its sets here too.
        ReadLocalFormationSet(again, bDefaults,
                              pSets != nullptr ? pSets->localGiven : std::vector<uint8_t>());
        record.CopyFormationSet(result.nLocalArmy, again);
    }
    for (int nArmy = 0; nArmy < CBattleInfo::ARMY_COUNT; ++nArmy)
    {
        // Relies on the flags stored by the set-up instead of working out again which armies are
        // remote.
        if (!result.abRemoteArmy[nArmy])
            continue;
        CFormationSet opponent;
        ReadOpponentFormationSet(opponent, info.m_ArmyInfos[nArmy], nArmy);
        record.CopyFormationSet(nArmy, opponent);
    }
}

// ---- the whole set-up ------------------------------------------------------------------------------------

bool BATTLE_SetUpFromInfo(CBattleSession& session, CBattleInfo& info, SBattleFormationSets& sets, uint32_t nSeed,
                          SBattleSetUpResult& result, const std::function<void(EBattleSetUpStep)>& afterStep)
{
    const auto done = [&](EBattleSetUpStep eStep)
    {
        // The counter is stored before the observer runs, so a draw made by the observer would
        // first show in the next step's count. Steps not reached keep the value the caller's
        // result came with.
        result.anDrawsAfter[eStep] = session.GetDraws();
        if (afterStep)
            afterStep(eStep);
    };
    // Seeding.
    if (info.m_bHasRandomSet)
        session.CopyStreamsIn(info.m_RandomSet);
    else
        session.Seed(nSeed);
    session.SetDrumSwitch(info.m_bDrumSwitch);
    // Has to be known before the armies and orders are built. A playback's index replaces the
    // search, so the replay keeps its recorded point of view on any machine.
    result.nLocalArmy = sets.pPlayback != nullptr ? sets.pPlayback->m_nLocalArmy
                                                  : BATTLE_FindLocalArmy(info, session.GetLocalPlayerSlot());
    done(BATTLE_SETUP_SEEDING);
    // The battlefield.
    if (info.m_strBattlefieldName.IsEmpty())
        session.InitOpenField();
    else if (!session.InitField(info.m_strBattlefieldName.GetString()))
    {
        result.strError = std::string("the battlefield ") + info.m_strBattlefieldName.GetString() +
                          " is missing or damaged: the battle is abandoned";
        return false;
    }
    done(BATTLE_SETUP_BATTLEFIELD);
    // The weather.
    info.m_nWeatherKind = BATTLE_InitWeather(session, info.m_nWeatherKind);
    // The description now holds the chosen setting instead of 5, so a second set-up from the same
    // object makes no weather draw and its later draws shift.
    result.nWeatherSetting = info.m_nWeatherKind;
    done(BATTLE_SETUP_WEATHER);
    // The armies.
    if (!InitArmyData(session, info, sets, result.nLocalArmy, result.abRemoteArmy, result.strError))
        return false;
    done(BATTLE_SETUP_ARMY_DATA);
    // The music track (a stream-0 draw, headless too).
    session.SetUp([&](CBattleSession&) { result.nMusicTrack = WLIB_RandomInt(0, 4, 0, __FILE__, __LINE__); });
    // The music draw sits between the army data and the late arrivals; leaving it out when no
    // sound is played would change their jitter.
    done(BATTLE_SETUP_MUSIC);
    // First orders, late arrivals and pre-battle losses.
    BATTLE_InitDivisionOrders(session, result.nLocalArmy);
    done(BATTLE_SETUP_DIVISION_ORDERS);
    // The terrain object database: the flags are made from it.
    {
        CMyFile file;
        auto db = std::make_shared<CTerrainRectDB>();
        // The read is attempted only if the file opened; either failure ends the set-up with the
        // armies and orders already in the session.
        const bool bRead = BATTLE_GetServices().OpenFileById(file, BATTLE_FILEID_TERRAIN_OBJECT_DB, "rb") && db->Read(file);
        if (!bRead)
        {
            WLIB_Log(75, "CDDModeBattle3D::InitFlags - error opening terrainobjdb\n");
            result.strError = "the terrain object database cannot be read: the battle is abandoned";
            return false;
        }
        // Stored only after a full read and before the step is reported, so the observer of this
        // step can already use it.
        result.pTerrainDB = std::move(db);
    }
    done(BATTLE_SETUP_TERRAIN_OBJECTS);
    BATTLE_CreateArmyFlags(session, info);
    done(BATTLE_SETUP_FLAGS);
    // The battle start: frame 0 (a fresh session's counter).
    done(BATTLE_SETUP_START);
    return true;
}
