/*
 * Runs a battle without the game's battle mode: it builds one in m_Session, steps it through
 * m_Driver, checks the state as it goes and prints it as text. A description, a named scenario, an
 * army shape or a replay can be the start; the set-up must come before any stepping, because it
 * takes the frame, draw and figure counts that the later checks compare with. Run drives StepFrame
 * until the driver has ended; AfterFrame leaves a broken invariant in m_strBroken, which StepFrame
 * turns into a failure. FinishBattle then closes a whole battle once, filling the after-battle
 * record and applying its results to the persons. Journals, order files, descriptions and replays
 * are read and written in the last part.
 */
#include "battle/BattleRunner.h"
#include "battle/ReplayBttlData.h"

#include "army/Army.h"
#include "battle/ArmyScenario.h"
#include "plans/PlanFormations.h"
#include "battle/BattleInfo.h"
#include "battle/BattleOutcome.h"
#include "battle/BattleSetUp.h"
#include "base/FileProblems.h"
#include "base/MyFile.h"
#include "base/RecordLimits.h"
#include "base/SafeSave.h"
#include "people/Person.h"
#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "battle/MeleeScenario.h"
#include "battle/BattalionScenario.h"
#include "battle/DivisionScenario.h"
#include "battle/Unit.h"
#include "battle/WalkScenario.h"
#include "command/Battalion.h"
#include "command/Division.h"

#include <algorithm>
#include <cinttypes>
#include <filesystem>
#include <system_error>

// One line per report, such as "frame 12 alive 0:48 1:45 draws 317 hash 00000000000000ff". The
// hash is padded to 16 hex digits, so two runs can be compared line by line as plain text.
std::string SBattleFrameReport::ToString() const
{
    std::string s = "frame ";
    s += std::to_string(nFrame);
    s += " alive";
    for (const SArmyAlive& a : alive)
    {
        s += ' ';
        s += std::to_string(a.nArmyId);
        s += ':';
        s += std::to_string(a.nAlive);
    }
    // The longest tail is 7 + 10 + 6 + 16 characters and the terminator, 40 in all, so 64 never
    // cuts it.
    char tail[64];
    std::snprintf(tail, sizeof tail, " draws %" PRIu32 " hash %016" PRIx64, nDraws, nHash);
    return s + tail;
}

// A refusal returns before StartWholeBattle and the baseline counts, so a battle that failed here
// is not ready to be stepped; strError then holds the reason.
int CBattleRunner::SetUpFromDescription(CBattleInfo& info, uint32_t nSeed, std::string& strError)
{
    SBattleSetUpResult result;
    // Recording begins ahead of the set-up: the recorder gets the description first, and one it
    // cannot take stops the call before anything is built.
    if (m_pRecord != nullptr && !m_pRecord->BeginRecording(info, nSeed))
    {
        strError = "the battle description cannot be recorded";
        return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    if (!BATTLE_SetUpFromInfo(m_Session, info, m_Sets, nSeed, result))
    {
        strError = result.strError;
        return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    // What the set-up decided is recorded apart from the description, since result is filled only
    // by the call above.
    if (m_pRecord != nullptr)
        BATTLE_RecordSetUp(*m_pRecord, info, result, &m_Sets);
    m_SetUp = result;
    // FinishBattle fills the after-battle record from m_Description and not from the caller's
    // info.
    m_Description.SetEqualTo(info);
    for (CArmy* pArmy : m_Session.GetBattlefield().GetArmies())
    {
        const std::string strBroken = pArmy->CheckSetUpInvariants();
        if (!strBroken.empty())
        {
            strError = "invariant broken after set-up: " + strBroken;
            return BATTLE_RUNNER_INVARIANT_BROKEN;
        }
    }
    // The baselines come last, when the armies stand: CheckCounters wants the session's frame
    // counter equal to m_nFramesRun and its draws not below m_nLastDraws, so draws made during the
    // set-up must already be included.
    m_nFramesRun = m_Session.GetBattleFrame();
    StartWholeBattle();
    m_nLastDraws = m_Session.GetDraws();
    NoteFiguresAtCreation();
    return BATTLE_RUNNER_DONE;
}

// Accepts three forms: the field prefix with a name after it, one of SCENARIO_NAMES, and a name
// that BATTLE_GetArmyScenarioShape can turn into a shape.
bool CBattleRunner::IsScenario(const std::string& strName)
{
    const std::string strPrefix = SCENARIO_FIELD_PREFIX;
    // The size must exceed the prefix's: the bare prefix names no field and is not accepted by
    // this test.
    if (strName.size() > strPrefix.size() && strName.compare(0, strPrefix.size(), strPrefix) == 0)
        return true;
    for (const char* pszName : SCENARIO_NAMES)
        if (strName == pszName)
            return true;
    SArmyScenarioShape shape;
    return BATTLE_GetArmyScenarioShape(strName, shape); // plans:TYPE
}

// The seed goes in before the building, so that draws made while building come from it. An unknown
// name leaves the session's streams unseeded and gets its error text from BuildScenario.
int CBattleRunner::SetUp(const std::string& strScenario, uint32_t nSeed, std::string& strError)
{
    if (IsScenario(strScenario))
        m_Session.Seed(nSeed);
    return BuildScenario(strScenario, strError);
}

// Picks the builder by name and then takes the baselines for the checks. It does no seeding of its
// own, so the caller must have seeded the session. A name that passes IsScenario but matches none
// of the branches before the last is taken as a field name or SCENARIO_EMPTY.
int CBattleRunner::BuildScenario(const std::string& strScenario, std::string& strError)
{
    if (!IsScenario(strScenario))
    {
        strError = "unknown scenario " + strScenario + " (built in:";
        for (const char* pszName : SCENARIO_NAMES)
        {
            strError += ' ';
            strError += pszName;
        }
        strError += std::string(", ") + SCENARIO_FIELD_PREFIX + "NAME, or plans:TYPE for a type with a plan)";
        return BATTLE_RUNNER_BAD_COMMAND_LINE;
    }
    if (strScenario == SCENARIO_WALK)
    {
        BuildWalkScenario();
    }
    else if (strScenario == SCENARIO_MELEE)
    {
        BuildMeleeScenario();
    }
    else if (strScenario == SCENARIO_BATTALIONS)
    {
        BuildBattalionScenario();
    }
    else if (strScenario == SCENARIO_DIVISIONS)
    {
        if (!BuildDivisionScenario(strError))
            return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    else if (SArmyScenarioShape shape; BATTLE_GetArmyScenarioShape(strScenario, shape))
    {
        // An army scenario is fought as a whole battle: StartWholeBattle makes Run stop when a
        // side is gone and report the outcome, which the other named scenarios do not get.
        if (!BuildArmyScenario(strScenario, strError))
            return BATTLE_RUNNER_DATA_UNREADABLE;
        m_nFramesRun = m_Session.GetBattleFrame();
        StartWholeBattle();
    }
    else
    {
        if (!BuildField(strScenario, strError))
            return BATTLE_RUNNER_DATA_UNREADABLE;
        AddScenarioArmies();
        // The two armies are also put on the open field of SCENARIO_EMPTY, but their flags are
        // planted only on a named field.
        if (strScenario != SCENARIO_EMPTY)
            m_Session.SetUp([](CBattleSession& session) { session.GetBattlefield().PlantArmyFlags(); });
    }
    m_nFramesRun = m_Session.GetBattleFrame();
    m_nLastDraws = m_Session.GetDraws();
    NoteFiguresAtCreation();
    return BATTLE_RUNNER_DONE;
}

// Expects SCENARIO_EMPTY or a name that begins with the field prefix, because the prefix is cut
// off by length without a further look. BuildArmies therefore puts the prefix in front of its
// plain field name.
bool CBattleRunner::BuildField(const std::string& strScenario, std::string& strError)
{
    if (strScenario == SCENARIO_EMPTY)
    {
        m_Session.InitOpenField();
        return true;
    }
    const std::string strName = strScenario.substr(std::string(SCENARIO_FIELD_PREFIX).size());
    if (m_Session.InitField(strName.c_str()))
        return true;
    strError = "the battlefield " + strName + " (data\\bttl3d\\terrain\\" + strName +
               ".ted) is missing or damaged: the battle is abandoned";
    return false;
}

void CBattleRunner::AddScenarioArmies()
{
    // Per army: 3 divisions of 2 battalions of 8 figures. The figures of a battalion stand in a row 5
    // units apart, closer than their footprints (6 wide) allow, so the placement walk moves most of
    // them. Army 0 stands in the north facing south, army 1 in the south facing north.
    constexpr int DIVISIONS = 3;
    constexpr int BATTALIONS = 2;
    constexpr int FIGURES = 8;
    constexpr int SOLDIER_KINDS[DIVISIONS] = {UNITKIND_HEAVY_INFANTRY, UNITKIND_ARCHER,
                                              UNITKIND_LIGHT_INFANTRY};
    for (int nArmy = 0; nArmy < 2; ++nArmy)
    {
        CBattlefield* pField = &m_Session.GetBattlefield();
        auto* pArmy = new CArmy(nArmy, pField);
        // Both fronts lie 2000 from their own edge of the field, so the armies stand as mirror
        // images in y.
        const int nFrontY = nArmy == 0 ? 2000 : BATTLEFIELD_SIZE - 2000;
        const COrientation facing(4, nArmy == 0 ? 2 : 0);
        for (int d = 0; d < DIVISIONS; ++d)
        {
            CDivision* pDivision = pArmy->CreateDivision(d);
            for (int b = 0; b < BATTALIONS; ++b)
            {
                CBattalion* pBattalion = pDivision->CreateBattalion();
                for (int f = 0; f < FIGURES; ++f)
                {
                    int nKind = SOLDIER_KINDS[d];
                    // The first figure of a battalion leads it. Battalion 0 gets the army general
                    // in division 0 and a division general in divisions 1 and 2; battalion 1 gets
                    // a foot captain. An army of 3 x 2 x 8 = 48 figures thus has 1 army general, 2
                    // division generals, 3 captains and 42 soldiers.
                    if (f == 0)
                        nKind = b != 0   ? UNITKIND_FOOT_CAPTAIN
                                : d == 0 ? UNITKIND_ARMY_GENERAL
                                         : UNITKIND_DIVISION_GENERAL;
                    // Divisions stand 400 apart around the middle of the field. For army 0,
                    // division 0, battalion 1, figure 3 the place is x = middle - 400 + 15 and y =
                    // 2000 + 40. The 40 is added for both armies alike, so battalion 1 stands
                    // ahead of battalion 0 in army 0 and behind it in army 1.
                    const CPt2i pos(BATTLEFIELD_SIZE / 2 + (d - 1) * 400 + f * 5, nFrontY + b * 40);
                    pBattalion->CreateUnit(pField, pos, facing, nKind);
                }
            }
        }
        // The army is handed over after its divisions, battalions and figures are made, so the
        // session receives it complete.
        m_Session.AddArmy(pArmy);
    }
}

void CBattleRunner::BuildMeleeScenario()
{
    // This flag makes BeforeFrame step the melee battalions ahead of a frame; without it
    // BeforeFrame does nothing.
    m_bMelee = true;
    m_Session.InitOpenField();
    m_Session.SetUp([](CBattleSession& session) { BATTLE_SetUpMeleeScenario(session.GetBattlefield()); });
}

void CBattleRunner::BuildWalkScenario()
{
    m_Session.InitOpenField();
    m_Session.SetUp([](CBattleSession& session) { BATTLE_SetUpWalkScenario(session.GetBattlefield(), 20); });
}

void CBattleRunner::BuildBattalionScenario()
{
    m_Session.InitOpenField();
    // The formations must be in m_FormationSet before the set-up runs, as the set-up is given the
    // set to work from.
    BATTLE_MakeScenarioFormations(m_FormationSet);
    m_Session.SetUp([this](CBattleSession& session)
                    { BATTLE_SetUpBattalionScenario(session.GetBattlefield(), m_FormationSet); });
}

// The persons are read first, so a missing or damaged list refuses the scenario before the
// session's field is touched.
bool CBattleRunner::BuildDivisionScenario(std::string& strError)
{
    std::error_code ec;
    // The error_code form does not throw: if the folder cannot be found out, the path is empty and
    // the message merely ends without it.
    const std::string strFolder = std::filesystem::current_path(ec).string();
    if (!BATTLE_ReadDivisionScenarioPersons(m_Persons.list, strError))
    {
        strError += " in the game folder " + strFolder;
        return false;
    }
    m_Session.InitOpenField();
    BATTLE_MakeScenarioFormations(m_FormationSet);
    m_Session.SetUp([this](CBattleSession& session)
                    { BATTLE_SetUpDivisionScenario(session.GetBattlefield(), m_FormationSet, m_Persons.list); });
    // Can be asked only now, because the divisions, and with them any refusal, exist once the
    // set-up has run.
    return CheckSubCommanders(strError);
}

// Looks through the divisions of every army and stops at the first refusal. It reports and changes
// nothing, so after a false the built armies are still in the session and the caller must give up
// the battle.
bool CBattleRunner::CheckSubCommanders(std::string& strError) const
{
    // Sub-commanders come from the name lists of data\cmn: without them no division has its battalions.
    for (const CArmy* pArmy : m_Session.GetBattlefield().GetArmies())
        for (const CDivision* pDivision : pArmy->GetDivisions())
            if (pDivision != nullptr && pDivision->HasRefusedSubCommanders())
            {
                std::error_code ec;
                strError = "the name lists of data\\cmn are missing in the game folder " +
                           std::filesystem::current_path(ec).string() +
                           ": no sub-commander could be made (the divisions would have no battalions)";
                return false;
            }
    return true;
}

bool CBattleRunner::BuildArmyScenario(const std::string& strScenario, std::string& strError)
{
    SArmyScenarioShape shape;
    // The result can be ignored: BuildScenario comes here after the same call has succeeded for
    // the same name.
    BATTLE_GetArmyScenarioShape(strScenario, shape);
    return BuildArmies(shape, std::string(), strError);
}

// Shared by the army scenarios, which pass no field name, and by SetUpWholeBattle. The steps
// depend on each other: the field, then the formations, then the armies that stand in them, then
// the look at their sub-commanders.
bool CBattleRunner::BuildArmies(const SArmyScenarioShape& shape, const std::string& strField, std::string& strError)
{
    // An empty field name means the open field and cannot fail; a named field can, and then
    // nothing further is built.
    if (strField.empty())
        m_Session.InitOpenField();
    else if (!BuildField(SCENARIO_FIELD_PREFIX + strField, strError))
        return false;
    BATTLE_MakeScenarioFormations(m_FormationSet);
    if (shape.nArmyFormationId != SArmyScenarioShape::NO_FORMATION)
    {
        // The armies stand in a formation of a type with a plan, which the set must hold.
        m_FormationSet.GetArmyFormations().Clear(true);
        PLAN_AddArmyFormations(m_FormationSet.GetArmyFormations());
        // Looked up before the set-up, so a formation id the set does not hold ends in a message
        // that names it and no armies are placed.
        if (m_FormationSet.GetArmyFormations().FindByID(shape.nArmyFormationId) == nullptr)
        {
            strError = "the runner's formation set holds no army formation " + std::to_string(shape.nArmyFormationId);
            return false;
        }
    }
    m_Session.SetUp([this, &shape](CBattleSession& session)
                    { BATTLE_SetUpArmyScenario(session.GetBattlefield(), m_FormationSet, m_Persons.list, shape); });
    return CheckSubCommanders(strError);
}

// Does for a shape and a field what SetUp does for a scenario name, in the same order: seed,
// build, baselines. StartWholeBattle must follow the building, since it lists the armies and
// counts their soldiers.
int CBattleRunner::SetUpWholeBattle(const SArmyScenarioShape& shape, const std::string& strField, uint32_t nSeed,
                                    std::string& strError)
{
    m_Session.Seed(nSeed);
    if (!BuildArmies(shape, strField, strError))
        return BATTLE_RUNNER_DATA_UNREADABLE;
    m_nFramesRun = m_Session.GetBattleFrame();
    StartWholeBattle();
    m_nLastDraws = m_Session.GetDraws();
    NoteFiguresAtCreation();
    return BATTLE_RUNNER_DONE;
}

// ---------------------------------------------------------------------------------------------------
// Whole battles

void CBattleRunner::StartWholeBattle()
{
    // From here on Run ends the battle when a side is gone. Clearing m_bFinished lets FinishBattle
    // do its work again for this battle.
    m_bWholeBattle = true;
    m_bFinished = false;
    m_nDefeatedSide = -1;
    CBattlefield& field = m_Session.GetBattlefield();
    m_Outcomes.clear();
    for (const CArmy* pArmy : field.GetArmies())
    {
        SArmyOutcome outcome;
        outcome.nArmyId = pArmy->GetArmyId();
        // The sum is over the generals' soldier counts, not over figures on the field. A division
        // without a general adds nothing. FinishBattle subtracts the count after the battle from
        // this one, so it must be taken before any results are applied.
        for (const CDivision* pDivision : pArmy->GetDivisions())
            if (pDivision != nullptr && pDivision->GetGeneral() != nullptr)
                outcome.nSoldiersBefore += pDivision->GetGeneral()->GetSoldierCount();
        m_Outcomes.push_back(outcome);
    }
}

void CBattleRunner::NoteFiguresAtCreation()
{
    // After this the list has four entries even when there are no figures; CheckArmyInvariants
    // takes an empty list to mean that no count was taken. Armies with ids outside 0 to 3 are not
    // counted.
    m_FiguresAtCreation.assign(4, 0);
    for (const CUnit* pUnit : m_Session.GetBattlefield().GetUnits())
        if (pUnit->GetArmyId() >= 0 && pUnit->GetArmyId() < 4)
            ++m_FiguresAtCreation[static_cast<size_t>(pUnit->GetArmyId())];
}

EBattleEndCheck CBattleRunner::CheckEnd() const
{
    // With -1 for the local army neither victory nor defeat can come out: the battle is over or
    // still running, whichever side one looks from.
    return BATTLE_CheckEnd(m_Session.GetBattlefield(), -1);
}

void CBattleRunner::FinishBattle()
{
    // A second pass would count the wins and losses again and take the losses off the persons a
    // second time.
    if (m_bFinished)
        return;
    m_bFinished = true;
    const CBattlefield& field = m_Session.GetBattlefield();
    // A battle stopped by the frame limit while hostile armies are still present stays at -1,
    // which DescribeOutcome prints as undecided. It is also -1 when the battle is over but every
    // side still has a present army.
    m_nDefeatedSide = CheckEnd() == BATTLE_CHECK_OVER ? BATTLE_FindGoneSide(field) : -1;
    m_nReferenceArmy = BATTLE_FindReferenceArmy(field);
    // When no army is present and undefeated, the first army of the list stands in, so that the
    // record still has an own part.
    if (m_nReferenceArmy < 0 && !field.GetArmies().IsEmpty())
        m_nReferenceArmy = field.GetArmies().GetAt(0)->GetArmyId();
    BATTLE_FillAfterBattleData(m_Session, m_Description, m_nReferenceArmy, m_AfterBattle);
    // The runner counts and applies what the after-battle mode does in the game: the wins and losses,
    // then every army's results in the record, in the battle's army order.
    BATTLE_CountWinsAndLosses(m_AfterBattle);
    m_Session.SetUp(
        [this](CBattleSession& session)
        {
            for (CArmy* pArmy : session.GetBattlefield().GetArmies())
            {
                CAfterBattleData::SArmy* pPart = m_AfterBattle.FindArmy(pArmy->GetArmyId());
                // The record holds the reference army and the allies and enemies that got a slot;
                // an army left out of it has its results neither counted nor applied here.
                if (pPart == nullptr)
                    continue;
                SArmyOutcome* pOutcome = nullptr;
                for (SArmyOutcome& outcome : m_Outcomes)
                    if (outcome.nArmyId == pArmy->GetArmyId())
                        pOutcome = &outcome;
                // Must stay ahead of ApplyToAll: it reads the generals' soldier counts as they
                // were before the losses are taken off.
                if (pOutcome != nullptr)
                    CountSoldierLosses(pPart->results, *pOutcome);
                pPart->results.ApplyToAll(m_nResultsDate);
                if (pOutcome != nullptr)
                {
                    // As the map will count the army: the soldiers of the generals still alive; a fallen
                    // general is buried with the soldiers he still leads.
                    pOutcome->nSoldiersAfter = pOutcome->nBuried = 0;
                    for (const CDivision* pDivision : pArmy->GetDivisions())
                    {
                        const CPerson* pGeneral = pDivision != nullptr ? pDivision->GetGeneral() : nullptr;
                        if (pGeneral == nullptr)
                            continue;
                        (pGeneral->IsAlive() ? pOutcome->nSoldiersAfter : pOutcome->nBuried) +=
                            pGeneral->GetSoldierCount();
                    }
                    // Soldiers of a fallen general count as lost too. With 100 before, 50 left
                    // under living generals and 30 under a fallen one, after is 50, buried 30 and
                    // lost 50.
                    pOutcome->nSoldiersLost = pOutcome->nSoldiersBefore - pOutcome->nSoldiersAfter;
                }
            }
        });
}

std::string CBattleRunner::DescribeAfterBattleData() const
{
    std::string s = "victory " + std::to_string(m_AfterBattle.m_bVictory ? 1 : 0) + " reference army " +
                    std::to_string(m_nReferenceArmy) + "\n";
    const auto line = [&](const CAfterBattleData::SArmy& part, const std::string& strRole)
    {
        // An unused slot keeps army id -1 and prints no line.
        if (part.nArmyId < 0)
            return;
        const CArmyResults& r = part.results;
        // The after-battle screen's totals under its labels (on the field, fallen, fled, survivors, merit).
        s += ArmyLabel(part.nArmyId) + " " + strRole + ": on the field " +
             std::to_string(r.m_nDead + r.m_nLost + r.m_nSurvivors) + " fallen " + std::to_string(r.m_nDead) +
             " fled " + std::to_string(r.m_nLost) + " survivors " + std::to_string(r.m_nSurvivors) +
             " merit " + std::to_string(r.m_nMeritPoints) + " divisions " +
             std::to_string(part.nDivisionCount) + "\n";
    };
    line(m_AfterBattle.m_Own, "own");
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        line(m_AfterBattle.m_Allies[i], "ally " + std::to_string(i));
    for (int i = 0; i < CAfterBattleData::SLOTS; ++i)
        line(m_AfterBattle.m_Enemies[i], "enemy " + std::to_string(i));
    return s;
}

// Fills the outcome in two ways: the army's totals as the record has them, and the sums over the
// divisions that have a commander. The two need not agree, because a division without a commander
// is left out of the sums.
void CBattleRunner::CountSoldierLosses(const CArmyResults& results, SArmyOutcome& outcome)
{
    // The after-battle screen's totals of the army.
    outcome.nFallen = results.m_nDead;
    outcome.nFled = results.m_nLost;
    outcome.nSurvivors = results.m_nSurvivors;
    outcome.nOnTheField = outcome.nFallen + outcome.nFled + outcome.nSurvivors;
    // What CDivResults::ApplyToPerson will do to each division general's soldiers, read before it does.
    outcome.nFallenSoldiers = outcome.nFledSoldiers = outcome.nFloor = outcome.nGeneralsFallen = 0;
    for (const CDivResults* pRecord : results.m_apDivisions)
    {
        if (pRecord == nullptr || pRecord->m_pCommander == nullptr)
            continue; // changes nobody's soldiers
        // m_nDead counts a killed commander as well, but he is not one of his own soldiers, so he
        // is taken out here and added back in the sum for nFloor.
        const int32_t nFallen = pRecord->m_bCommanderKilled ? 1 : 0;
        outcome.nGeneralsFallen += nFallen;
        outcome.nFallenSoldiers += pRecord->m_nDead - nFallen;
        outcome.nFledSoldiers += pRecord->m_nLost;
        const int32_t nSoldiers = pRecord->m_pCommander->GetSoldierCount();
        // Adds what SoldiersAfter leaves beyond the plain subtraction. With 10 soldiers, 4 dead
        // including the commander and 2 lost, the plain result is 10 + 1 - 2 - 4 = 5, and a
        // SoldiersAfter of 5 adds 0. With 3 soldiers and 5 dead, the commander alive, it is -2, so
        // a SoldiersAfter of 0 adds 2.
        outcome.nFloor += pRecord->SoldiersAfter(nSoldiers) - (nSoldiers + nFallen - pRecord->m_nLost - pRecord->m_nDead);
    }
}

void CBattleRunner::SetArmyLabel(int nArmyId, const std::string& strLabel)
{
    if (nArmyId >= 0 && nArmyId < 4)
        m_astrLabels[nArmyId] = strLabel;
}

std::string CBattleRunner::ArmyLabel(int nArmyId) const
{
    // An empty label counts as none, so setting an empty one brings back the plain "army 2" form.
    if (nArmyId >= 0 && nArmyId < 4 && !m_astrLabels[nArmyId].empty())
        return m_astrLabels[nArmyId];
    return "army " + std::to_string(nArmyId);
}

// One line per army: its own state first, then its divisions behind it. The same buffer serves for
// both parts and is appended before it is filled again; snprintf cuts a text that would not fit.
std::string CBattleRunner::DescribeArmies() const
{
    std::string out;
    char sz[256];
    for (const CArmy* pArmy : m_Session.GetBattlefield().GetArmies())
    {
        if (pArmy == nullptr)
            continue;
        std::snprintf(sz, sizeof sz,
                      "trace frame %d army %d ai %d situation %d formation %d phase %d engagement %.3f "
                      "advance-blocked %d human %d flags-up %d position %d,%d divisions",
                      static_cast<int>(m_Session.GetBattleFrame()), static_cast<int>(pArmy->GetArmyId()),
                      static_cast<int>(pArmy->GetAIMode()), static_cast<int>(pArmy->GetSituationCode()),
                      static_cast<int>(pArmy->GetArmyFormationId()), static_cast<int>(pArmy->GetPhaseState()),
                      pArmy->GetEngagementLevel(), pArmy->IsAdvanceBlocked() ? 1 : 0,
                      pArmy->IsHuman() ? 1 : 0, pArmy->AreFlagsUp() ? 1 : 0,
                      static_cast<int>(pArmy->GetPosition().x), static_cast<int>(pArmy->GetPosition().y));
        out += sz;
        for (const CDivision* pDivision : pArmy->GetDivisions())
        {
            if (pDivision == nullptr)
                continue;
            // Out of battle is asked before arrival, so a division that is both out and not
            // arrived prints as out.
            if (pDivision->IsOutOfBattle())
                std::snprintf(sz, sizeof sz, " %d:out", pDivision->GetNumber());
            else if (!pDivision->HasArrived())
                std::snprintf(sz, sizeof sz, " %d:late", pDivision->GetNumber());
            else
            {
                // number:order type@position>order target, role flags and live figures.
                const CPt2i target = pDivision->GetCurrentOrder().GetTargetPt();
                // Division 2 with order type 5 at 1200,3400, going to 1500,3000, with role flags 3
                // and 40 figures prints as " 2:5@1200,3400>1500,3000/r3/n40". The role flags are
                // in hex.
                std::snprintf(sz, sizeof sz, " %d:%d@%d,%d>%d,%d/r%x/n%d", pDivision->GetNumber(),
                              static_cast<int>(pDivision->GetOrderType()), static_cast<int>(pDivision->GetPosition().x),
                              static_cast<int>(pDivision->GetPosition().y), static_cast<int>(target.x),
                              static_cast<int>(target.y), static_cast<unsigned>(pDivision->GetRoleFlags()),
                              pDivision->GetUnitCount(true, false));
            }
            out += sz;
        }
        out += "\n";
    }
    return out;
}

// Reads what FinishBattle worked out; before that call the defeated side is -1 and the loss
// figures are not yet counted.
std::string CBattleRunner::DescribeOutcome() const
{
    std::string s;
    const int32_t nFrame = m_Session.GetBattleFrame();
    if (m_nDefeatedSide < 0)
    {
        s = "result: undecided after frame " + std::to_string(nFrame) + "\n";
    }
    else
    {
        std::string strStanding;
        // The side that stands is named by the reference army (the record's own army).
        const CArmy* pReference = m_Session.GetBattlefield().GetArmies().FindByID(m_nReferenceArmy);
        // The reference army can belong to the side that is gone, as when FinishBattle had to fall
        // back on the first army. Then nobody is named as standing.
        if (pReference != nullptr && BATTLE_SideOf(*pReference) != m_nDefeatedSide)
            strStanding = ArmyLabel(m_nReferenceArmy);
        s = "result: the side of " + ArmyLabel(m_nDefeatedSide) + " is gone after frame " + std::to_string(nFrame) +
            (strStanding.empty() ? std::string() : ", the side of " + strStanding + " stands") + "\n";
    }
    for (const SArmyOutcome& o : m_Outcomes)
    {
        // The after-battle screen's figures, then the map's soldiers (SArmyOutcome).
        s += ArmyLabel(o.nArmyId) + ": on the field " + std::to_string(o.nOnTheField) + " fallen " +
             std::to_string(o.nFallen) + " fled " + std::to_string(o.nFled) + " survivors " +
             std::to_string(o.nSurvivors) + ", generals fallen " + std::to_string(o.nGeneralsFallen) +
             "; soldiers before " + std::to_string(o.nSoldiersBefore) + " after " +
             std::to_string(o.nSoldiersAfter) + " lost " + std::to_string(o.nSoldiersLost) + "\n";
    }
    return s;
}

// Checks the figures along two paths, the battlefield's own list and the tree of armies, divisions
// and battalions. Both totals must match the count at creation, so a figure dropped from either
// one shows up.
std::string CBattleRunner::CheckArmyInvariants() const
{
    const CBattlefield& field = m_Session.GetBattlefield();
    for (const CDivision* pDivision : field.GetDivisions())
    {
        int nArmies = 0;
        for (const CArmy* pArmy : field.GetArmies())
            for (const CDivision* p : pArmy->GetDivisions())
                if (p == pDivision)
                    ++nArmies;
        // 0 means a division that no army holds, 2 or more one that is held twice.
        if (nArmies != 1)
            return "armies: every division in exactly one army";
    }
    if (m_FiguresAtCreation.empty())
        return {};
    int32_t anCounted[4] = {0, 0, 0, 0};
    for (const CUnit* pUnit : field.GetUnits())
    {
        // Each figure is alive, dead or lost: counted once.
        const int nArmy = pUnit->GetArmyId();
        if (nArmy >= 0 && nArmy < 4)
            ++anCounted[nArmy];
    }
    for (const CArmy* pArmy : field.GetArmies())
    {
        const int nArmy = pArmy->GetArmyId();
        int nAlive = 0, nDead = 0, nLost = 0;
        for (const CDivision* pDivision : pArmy->GetDivisions())
            for (const CBattalion* pBattalion : pDivision->GetBattalions())
                for (const CUnit* pUnit : pBattalion->GetUnits())
                {
                    // Lost is asked first, so a deserter without hit points counts once, as lost.
                    // An army created with 48 figures may later have 35 alive, 10 dead and 3 lost,
                    // but the sum must stay 48.
                    if (pUnit->IsLost())
                        ++nLost;
                    else if (pUnit->GetHitPoints() <= 0 || !pUnit->IsActive())
                        ++nDead;
                    else
                        ++nAlive;
                }
        if (nArmy >= 0 && nArmy < 4 &&
            (nAlive + nDead + nLost != m_FiguresAtCreation[static_cast<size_t>(nArmy)] ||
             anCounted[nArmy] != m_FiguresAtCreation[static_cast<size_t>(nArmy)]))
            return "armies: dead + lost + alive = figures at creation";
    }
    return {};
}

// Reads the state without changing it. bHash lets a caller leave out the hash, which then prints
// as zeros.
SBattleFrameReport CBattleRunner::MakeReport(bool bHash) const
{
    SBattleFrameReport report;
    const CBattlefield& field = m_Session.GetBattlefield();
    report.nFrame = m_Session.GetBattleFrame();
    // All armies are entered with 0 first, so an army whose figures have all fallen still appears,
    // as "1:0", and the order follows the army list.
    for (const CArmy* pArmy : field.GetArmies())
        report.alive.push_back({pArmy->GetArmyId(), 0});
    for (const CUnit* pUnit : field.GetUnits())
    {
        // A deserter (lost) no longer fights for its army.
        if (pUnit->GetHitPoints() <= 0 || pUnit->IsLost())
            continue;
        for (SBattleFrameReport::SArmyAlive& a : report.alive)
            if (a.nArmyId == pUnit->GetArmyId())
            {
                ++a.nAlive;
                break;
            }
    }
    report.nDraws = m_Session.GetDraws();
    report.nHash = bHash ? m_Session.Hash() : 0;
    return report;
}

// The report is made even when the step failed and then shows the state the battle had reached.
bool CBattleRunner::RunFrame(SBattleFrameReport& report, std::string& strError)
{
    const bool ok = StepFrame(strError);
    report = MakeReport();
    return ok;
}

void CBattleRunner::SetCheckEvery(int32_t nEvery)
{
    // At least 1, because AfterFrame divides the frame number by it.
    m_nCheckEvery = std::max(nEvery, 1);
}

// Runs one frame through the driver. False means a broken invariant or missing orders, with the
// text in strError; Run returns the same code for both.
bool CBattleRunner::StepFrame(std::string& strError)
{
    // A driver that has ended is not stepped again. The call repeats the outcome: true after a
    // normal end, false with the old text after a broken invariant.
    if (m_Driver.HasEnded())
    {
        strError = m_strBroken;
        return m_strBroken.empty();
    }
    const SBattleDrivePlan step = m_Driver.Step(0);
    // Looked at before the number of frames, so that a broken invariant is reported as itself and
    // not as missing orders.
    if (!m_strBroken.empty())
    {
        strError = m_strBroken;
        return false;
    }
    if (step.nFrames != 1)
    {
        // The session's counter still shows the last frame that ran, so the one that lacks orders
        // is the next.
        strError = "the order source has no orders for frame " + std::to_string(m_Session.GetBattleFrame() + 1);
        return false;
    }
    return true;
}

void CBattleRunner::BeforeFrame(int32_t)
{
    if (m_bMelee)
        m_Session.SetUp([](CBattleSession& session) { BATTLE_StepMeleeBattalions(session.GetBattlefield()); });
}

bool CBattleRunner::AfterFrame()
{
    // Counted before the checks, because CheckCounters expects the session's frame counter and
    // this one to be equal after the frame.
    ++m_nFramesRun;
    // Done ahead of the checks, so that a full check on this same frame already sees the damaged
    // grid.
    if (m_nFramesRun == m_nPlantFrame)
        BreakGrid();
    // Every check on every m_nCheckEvery-th frame and on the last one; the counters on every frame.
    const bool bFull = m_nFramesRun % m_nCheckEvery == 0 || m_Driver.CheckEnd() != BATTLE_END_NONE;
    const std::string strBroken = bFull ? CheckInvariants() : CheckCounters();
    // Moved on after the checks: CheckCounters compares with the value of the frame before, and an
    // earlier update would make that test compare the counter with itself.
    m_nLastDraws = m_Session.GetDraws();
    if (strBroken.empty())
        return true;
    m_strBroken = "invariant broken after frame " + std::to_string(m_Session.GetBattleFrame()) + ": " + strBroken;
    return false;
}

std::string CBattleRunner::CheckCounters() const
{
    if (m_Session.GetBattleFrame() != m_nFramesRun)
        return "the battle frame counter advances by one per frame";
    if (m_Session.GetDraws() < m_nLastDraws)
        return "the stream-0 draw counter never falls";
    return {};
}

// Returns the text of the first rule found broken, with its group in front, or an empty string
// when all hold. The later groups are not looked at after a failure.
std::string CBattleRunner::CheckInvariants() const
{
    const std::string strGrid = m_Session.GetBattlefield().CheckGridInvariants();
    if (!strGrid.empty())
        return "grid: " + strGrid;
    const std::string strTerrain = m_Session.GetBattlefield().CheckTerrainInvariants();
    if (!strTerrain.empty())
        return "terrain: " + strTerrain;
    if (!PendingOrdersSorted())
        return "the pending order list is sorted";
    const std::string strCounters = CheckCounters();
    if (!strCounters.empty())
        return strCounters;
    const std::string strFigures = BATTLE_CheckFigureInvariants(m_Session.GetBattlefield());
    if (!strFigures.empty())
        return "figures: " + strFigures;
    const std::string strMelee = BATTLE_CheckMeleeInvariants(m_Session.GetBattlefield());
    if (!strMelee.empty())
        return "combat: " + strMelee;
    const std::string strBattalions = BATTLE_CheckBattalionInvariants(m_Session.GetBattlefield());
    if (!strBattalions.empty())
        return "battalions: " + strBattalions;
    const std::string strDivisions = BATTLE_CheckDivisionInvariants(m_Session.GetBattlefield());
    if (!strDivisions.empty())
        return "divisions: " + strDivisions;
    const std::string strKnowledge = ARMY_CheckRoleAndBandInvariants(m_Session.GetBattlefield());
    if (!strKnowledge.empty())
        return "army knowledge: " + strKnowledge;
    const std::string strArmies = CheckArmyInvariants();
    if (!strArmies.empty())
        return strArmies;
    return CheckMoraleAndMissileInvariants();
}

// Needs a memory between calls: the morale each figure started with, and whether its fatigue has
// been seen at 800 or more. Both are kept by position in the battlefield's figure list, so they
// rely on that order staying the same.
std::string CBattleRunner::CheckMoraleAndMissileInvariants() const
{
    const CBattlefield& field = m_Session.GetBattlefield();
    const CUnitList& units = field.GetUnits();
    const size_t n = static_cast<size_t>(units.GetSize());
    // The first call takes the starting values, and in Run that is the check ahead of the first
    // frame. A change in the number of figures starts the memory afresh.
    if (m_StartMorale.size() != n)
    {
        m_StartMorale.assign(n, 0.0);
        m_FatigueFloorReached.assign(n, 0);
        for (size_t i = 0; i < n; ++i)
            m_StartMorale[i] = units.GetAt(static_cast<int>(i))->GetMorale();
    }
    for (size_t i = 0; i < n; ++i)
    {
        const CUnit* pUnit = units.GetAt(static_cast<int>(i));
        const double dMorale = pUnit->GetMorale();
        // A figure still at its starting morale passes even outside the range. One that started at
        // 3200 may stay there, but once moved it must lie within 0 to 3000: 2900 passes, 3150 does
        // not.
        if (dMorale != m_StartMorale[i] && (dMorale < 0.0 || dMorale > 3000.0))
            return "morale: within 0..3000 after any adjustment";
        const int nFatigue = pUnit->GetFatigue();
        // A general's leadership above 50 may start figures below 0 (a bonus until their first effort):
        // at most leadership 100 and morale 100, 5000 - 5000 x (1 + 0.5) x (1 + 0.5).
        if (nFatigue < -6250 || nFatigue > 10000)
            return "morale: fatigue within -6250..10000";
        // A figure may start below 800 and stay there. Once a check has seen 800 or more, a later
        // 799 is an error; the mark below is set after this test, so it applies from the next
        // check on.
        if (m_FatigueFloorReached[i] != 0 && nFatigue < 800)
            return "morale: fatigue never below 800 once there";
        if (nFatigue >= 800)
            m_FatigueFloorReached[i] = 1;
    }
    // The battle's figures by address, sorted once (projectiles in flight x figures otherwise).
    std::vector<const CUnit*> figures;
    for (const CProjectile* pProjectile : field.GetProjectiles())
    {
        if (!pProjectile->IsActive())
            continue;
        if (figures.empty())
        {
            figures.assign(units.begin(), units.end());
            std::sort(figures.begin(), figures.end());
        }
        if (!std::binary_search(figures.begin(), figures.end(), pProjectile->GetShooter()))
            return "missiles: every projectile in flight is owned by a figure of the battle or spent";
    }
    for (const CUnit* pUnit : field.GetShootingUnits())
        if (pUnit->GetProjectileInFlight() == nullptr)
            return "missiles: a shooting figure holds the arrow it releases";
    return {};
}

bool CBattleRunner::PendingOrdersSorted() const
{
    return m_Session.GetPendingOrders().IsSorted();
}

// Adds the first figure to a grid cell that its registered rectangle does not cover, so that grid
// and figure no longer agree. Without figures it does nothing.
void CBattleRunner::BreakGrid()
{
    CBattlefield& field = m_Session.GetBattlefield();
    if (field.GetUnits().IsEmpty())
        return;
    CUnit* pUnit = field.GetUnits().GetAt(0);
    const CCellRange range = field.GetCellRange(pUnit->GetRegisteredRect());
    const bool bCornerCovered = range.nFirstCol == 0 && range.nFirstRow == 0;
    // Cell 0,0 is used unless the figure covers it; then it is the opposite corner, which on a
    // grid of 80 columns and 60 rows is cell 79,59.
    const int n = bCornerCovered ? field.GetNumColumns() - 1 : 0;
    field.GetCell(n, bCornerCovered ? field.GetNumRows() - 1 : 0).AddUnit(pUnit);
}

// Prints the starting state, checks it, then steps until the driver has ended. The returned code
// tells a broken run from a complete one; a whole battle is finished and described only after a
// run without failure.
int CBattleRunner::Run(int32_t nFrames, int32_t nHashEvery, std::FILE* pOut, std::string& strError)
{
    if (nHashEvery < 1)
        nHashEvery = 1;
    // A negative count asks for a battle to its end: a whole battle gets the frame limit, while a
    // scenario runs no frames and is only reported and checked.
    if (nFrames < 0)
        nFrames = m_bWholeBattle ? WHOLE_BATTLE_FRAME_LIMIT : 0;
    // The driver ends the run: after nFrames frames, or once a side of a whole battle is gone.
    m_Driver.SetFrameCap(static_cast<int32_t>(
        std::min<int64_t>(int64_t{m_Session.GetBattleFrame()} + nFrames, int64_t{INT32_MAX})));
    m_Driver.SetEndWhenASideIsGone(m_bWholeBattle);
    std::fprintf(pOut, "%s\n", MakeReport().ToString().c_str());
    const std::string strBroken = CheckInvariants();
    if (!strBroken.empty())
    {
        strError = "invariant broken after set-up: " + strBroken;
        return BATTLE_RUNNER_INVARIANT_BROKEN;
    }
    for (int32_t i = 1; !m_Driver.HasEnded(); ++i)
    {
        const bool ok = StepFrame(strError);
        const bool bOver = ok && m_Driver.GetState() == BATTLE_DRIVE_ENDED;
        // i counts the steps of this call, not battle frames. With nHashEvery 50 and an end after
        // 120 steps, steps 50, 100 and 120 are printed. A failed step is printed too, before the
        // return below.
        if (!ok || i % nHashEvery == 0 || bOver)
        {
            // The report, and with it the state hash, only for the frames printed.
            std::fprintf(pOut, "%s\n", MakeReport().ToString().c_str());
            std::fflush(pOut);
        }
        if (!ok)
            return BATTLE_RUNNER_INVARIANT_BROKEN;
        const int32_t nFrame = m_Session.GetBattleFrame();
        // Goes by the battle's frame number, unlike the reports above, so the traced frames do not
        // shift with the frame at which Run was called.
        if (m_nArmyTraceEvery > 0 && nFrame >= m_nArmyTraceFrom && nFrame % m_nArmyTraceEvery == 0)
            std::fputs(DescribeArmies().c_str(), pOut);
    }
    if (m_bWholeBattle)
    {
        FinishBattle();
        std::fputs(DescribeOutcome().c_str(), pOut);
        std::fflush(pOut);
    }
    return BATTLE_RUNNER_DONE;
}

// ---------------------------------------------------------------------------------------------------
// Orders, the journal and replays

void CBattleRunner::SetPlayerOrders(const COrderInformationList& orders)
{
    m_LocalOrders.SetScript(orders);
}

// Makes the journal the driver's source of orders. The source object is kept in m_pReplay because
// the driver goes on using it while the battle runs.
void CBattleRunner::ReplayJournal(const CBattleJournal& journal)
{
    m_pReplay = std::make_unique<CReplayOrderSource>(journal);
    m_Driver.SetOrderSource(*m_pReplay);
    // The local script is emptied, so that no scripted player orders are given beside those of the
    // journal.
    m_LocalOrders.SetScript(COrderInformationList());
}

// Takes the journal and the orders still pending at the moment of the call, so it belongs after
// the frames that are to be in the replay. A failed write returns the same code as unreadable
// data.
int CBattleRunner::WriteReplay(const std::string& strPath, std::string& strError)
{
    if (m_pRecord == nullptr)
    {
        strError = "no replay was recorded";
        return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    m_pRecord->TakeJournal(m_Session.GetJournal(), &m_Session.GetPendingOrders());
    std::string strWhy;
    if (!m_pRecord->Save(strPath.c_str(), &strWhy))
    {
        strError = "the replay " + strPath + " could not be written: " + strWhy;
        return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    return BATTLE_RUNNER_DONE;
}

// Rebuilds the recorded battle from its own description, start and seed, then lets the recorded
// journal give the orders.
int CBattleRunner::SetUpReplay(CReplayBttlData& replay, std::string& strError)
{
    m_PlaybackInfo.SetEqualTo(replay.GetDescription());
    m_PlaybackInfo.m_bPlayback = true;
    m_PlaybackInfo.m_bRecord = false;
    m_PlaybackInfo.m_nBattleKind = 0;
    replay.ApplyStart(m_PlaybackInfo);
    // Set for the duration of the set-up only and cleared on failure as well, so that a later
    // set-up with the same m_Sets does not take this replay for its own.
    m_Sets.pPlayback = &replay;
    const int nSetUp = SetUpFromDescription(m_PlaybackInfo, static_cast<uint32_t>(replay.m_nSeed), strError);
    m_Sets.pPlayback = nullptr;
    // The journal is connected only to a battle that was really set up.
    if (nSetUp == BATTLE_RUNNER_DONE)
        ReplayJournal(replay.m_Journal);
    return nSetUp;
}

// Takes only the description from the replay. Neither the recorded start nor the journal is used
// and the seed is the caller's, so the battle is fought anew with computer players in place of the
// human ones.
int CBattleRunner::SetUpReplayByComputer(CReplayBttlData& replay, uint32_t nSeed, std::string& strError)
{
    m_PlaybackInfo.SetEqualTo(replay.GetDescription());
    m_PlaybackInfo.m_bPlayback = false;
    m_PlaybackInfo.m_bRecord = false;
    m_PlaybackInfo.m_nBattleKind = 0;
    MakeEveryArmyComputer(m_PlaybackInfo);
    return SetUpFromDescription(m_PlaybackInfo, nSeed, strError);
}

void CBattleRunner::MakeEveryArmyComputer(CBattleInfo& info)
{
    // Only human players are changed; any other kind stays as it is.
    for (CArmyInfo& army : info.m_ArmyInfos)
        if (army.m_Player.IsHuman())
            army.m_Player.m_nKind = 1;
}

// The pending orders are written with the journal. The session is only read, so the battle can go
// on afterwards.
int CBattleRunner::WriteJournal(const std::string& strPath, std::string& strError) const
{
    std::string strWhy;
    if (!SAFESAVE_SaveWith(
            strPath.c_str(), "CBattleRunner::WriteJournal",
            [this](CMyFile& file) { return m_Session.GetJournal().Write(file, &m_Session.GetPendingOrders()); },
            &strWhy))
    {
        strError = "the journal " + strPath + " could not be written: " + strWhy;
        return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    return BATTLE_RUNNER_DONE;
}

namespace
{
// Reads one record that must fill the file; the reason of a refusal in strError.
template <class R> int ReadWholeFile(const std::string& strPath, const char* pszWhat, R& record, std::string& strError)
{
    CMyFile file;
    if (!file.Open(strPath.c_str(), "rb"))
    {
        strError = std::string("the ") + pszWhat + " " + strPath + " cannot be opened";
        return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    // Takes away a failure text left from an earlier read, so that the reason given below belongs
    // to this file.
    WLIB_TakeReadFailure();
    if (!record.Read(file))
    {
        strError = std::string("the ") + pszWhat + " " + strPath + " is damaged: " + WLIB_TakeReadFailure();
        return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    // A record that read well but leaves bytes behind is refused too, for instance with 3 bytes
    // after it. The record has then already been filled, and the caller must deal with what it
    // holds.
    const uint32_t nLeft = WLIB_BytesLeft(file);
    if (nLeft != 0)
    {
        WLIB_NoteReadFailure("%s: %u bytes after the record\n", strPath.c_str(), nLeft);
        strError = std::string("the ") + pszWhat + " " + strPath + " is damaged: " + std::to_string(nLeft) +
                   " bytes after the record";
        return BATTLE_RUNNER_DATA_UNREADABLE;
    }
    return BATTLE_RUNNER_DONE;
}
} // namespace

int CBattleRunner::ReadJournal(const std::string& strPath, CBattleJournal& journal, std::string& strError)
{
    return ReadWholeFile(strPath, "journal", journal, strError);
}

int CBattleRunner::ReadPlayerOrders(const std::string& strPath, COrderInformationList& orders, std::string& strError)
{
    return ReadWholeFile(strPath, "order file", orders, strError);
}

int CBattleRunner::ReadDescription(const std::string& strPath, CBattleInfo& info, std::string& strError)
{
    const int nRead = ReadWholeFile(strPath, "battle description", info, strError);
    if (nRead != BATTLE_RUNNER_DONE)
        info.ClearArmyPersons(); // a record with bytes after it read its persons
    return nRead;
}
