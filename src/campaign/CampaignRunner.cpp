#include "campaign/CampaignRunner.h"

#include "base/FileProblems.h"
#include "base/FlatKeyTable.h"
#include "base/Hash.h"
#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/SafeSave.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/CampaignGenerator.h"
#include "campaign/CampaignSuccession.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/CastleResource.h"
#include "campaign/ResidentTable.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WorldArmyRoutes.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/NationMilitaryPlan.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "people/PersonMemory.h"
#include "people/PersonNameLists.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <map>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

// Counts the campaign's events of a turn and notes a birth outside the first month of a year.
class CCampaignRunner::CListener : public CCampaignEventListener
{
public:
    explicit CListener(CCampaignData* pCampaign) : m_pCampaign(pCampaign) {}
    void OnPersonDied(CPerson* p, int32_t nCause) override
    {
        ++m_nDeaths;
        if (m_pEvents)
            m_pEvents->OnPersonDied(p, nCause);
    }
    void OnPersonCameOfAge(CPerson* p) override
    {
        ++m_nComingOfAge;
        if (m_pEvents)
            m_pEvents->OnPersonCameOfAge(p);
    }
    void OnChildBorn(CPerson* pChild) override
    {
        ++m_nBirths;
        if (m_pCampaign->GetDate().GetMonth() != 0 && m_strBadBirth.empty())
        {
            char sz[160];
            std::snprintf(sz, sizeof(sz), "person %d was born in month %d (births come only in month 0)",
                          pChild ? pChild->GetId() : -1, m_pCampaign->GetDate().GetMonth());
            m_strBadBirth = sz;
        }
    }
    void OnWorldArmyRemoved(CWorldArmy*) override {}
    void ResetCounts()
    {
        m_nBirths = m_nComingOfAge = m_nDeaths = 0;
    }

    CCampaignData* m_pCampaign;
    CCampaignEvents* m_pEvents = nullptr; // told of deaths and comings of age while the events step is on
    int m_nBirths = 0;
    int m_nComingOfAge = 0;
    int m_nDeaths = 0;
    std::string m_strBadBirth;
};

std::string SCampaignTurnReport::EngagementLine() const
{
    const SEngagementKinds& k = engagementKinds;
    return "engagements " + std::to_string(nEngagements) + " field " + std::to_string(k.nField) + " siege " +
           std::to_string(k.nSiege) + " garrison " + std::to_string(k.nGarrisoned) + " fallen " +
           std::to_string(k.nFallen) + " fleet " + std::to_string(k.nFleet);
}

std::string SCampaignTurnReport::EventsToString() const
{
    char sz[96];
    std::snprintf(sz, sizeof(sz), "events %d drawn %d shown %d", nTurn, nEventsDrawn, nEventsShown);
    return sz;
}

std::string SCampaignTurnReport::ToString() const
{
    char sz[256];
    std::snprintf(sz, sizeof(sz),
                  "month %d date %d/%02d nations %d cities %d persons %d armies %d draws %d hash %016" PRIx64,
                  nTurn, date.GetYear(), date.GetMonth() + 1, nNations, nCities, nPersons, nArmies, nDraws, nHash);
    return sz;
}

CCampaignRunner::CCampaignRunner() = default;

CCampaignRunner::~CCampaignRunner()
{
    if (GetCampaign())
        GetCampaign()->SetListener(nullptr, false);
}

bool CCampaignRunner::CheckGameData(std::string& strError)
{
    // Every new person (births, successors, spouses, generals, visitors) is named from these lists; a
    // campaign played without them goes another way than the game's (nobody is made).
    const CPersonNameLists& lists = CPersonNameLists::Get(CAMPAIGN_DATA_FOLDER);
    if (lists.IsComplete())
        return true;
    std::string strFiles;
    for (const std::string& strFile : lists.GetMissingFiles())
        strFiles += (strFiles.empty() ? "" : ", ") + strFile;
    strError = "the game folder lacks the name lists new persons are named from (" +
               std::to_string(lists.GetMissingFiles().size()) + " of " + std::to_string(PERSON_NAME_LIST_COUNT) +
               "): " + strFiles;
    WLIB_Log(WLIB_LOG_FILE_WARNING, "CCampaignRunner: %s\n", strError.c_str());
    return false;
}

bool CCampaignRunner::Load(const char* pszListFile, int32_t nCampaignId, uint32_t nSeed, std::string& strError)
{
    // The campaign's draws on load (philosophy shares, hint queues) come from the runner's own set.
    CRandomScope scope(m_Session.GetStreams());
    WLIB_SeedRandom(0, nSeed);
    CMyFile file;
    if (!pszListFile || !file.Open(pszListFile, "rb"))
    {
        strError = std::string("cannot open the campaign list ") + (pszListFile ? pszListFile : "(none)");
        return false;
    }
    CIntSet wanted;
    wanted.Insert(nCampaignId);
    CCampaignDataList list;
    WLIB_TakeReadFailure(); // a reason left from an earlier read is not this one's
    if (!list.Read(file, &wanted))
    {
        // The reason is the first record, version or count that failed (also in the log).
        const std::string strReason = WLIB_TakeReadFailure();
        strError = std::string("cannot read the campaign list ") + pszListFile +
                   (strReason.empty() ? std::string() : ": " + strReason);
        return false;
    }
    CCampaignData* pCampaign = list.GetCampaign(nCampaignId);
    if (!pCampaign)
    {
        strError = "the campaign list " + std::string(pszListFile) + " holds no campaign " + std::to_string(nCampaignId);
        // Name the campaigns it does hold (an error path: the whole list is read for it).
        CMyFile again;
        CCampaignDataList all;
        if (again.Open(pszListFile, "rb") && all.Read(again))
        {
            std::string strIds;
            for (const CCampaignData* pOther : all)
                strIds += (strIds.empty() ? "" : ", ") + std::to_string(pOther->GetCampaignId());
            strError += strIds.empty() ? "; it holds none" : "; it holds " + strIds;
        }
        all.Clear(true);
        return false;
    }
    list.RemoveById(nCampaignId, false);
    // A saved game's date is the day it was saved: its years count from its start in the game folder's
    // list of campaign starts (when the folder has it; otherwise from the date it was read with).
    std::error_code ec;
    const std::string strMaster = CPathResolver::Get().Resolve(CAMPAIGN_MASTER_LIST_FILE);
    const std::string strList = CPathResolver::Get().Resolve(pszListFile);
    if (std::filesystem::exists(strMaster, ec) && !std::filesystem::equivalent(strMaster, strList, ec))
    {
        int32_t nYear = 0;
        if (CAMPAIGN_ReadStartYear(CAMPAIGN_MASTER_LIST_FILE, nCampaignId, nYear))
            pCampaign->SetStartYear(nYear);
    }
    Take(std::unique_ptr<CCampaignData>(pCampaign));
    return true;
}

void CCampaignRunner::Adopt(std::unique_ptr<CCampaignData> pCampaign)
{
    // A campaign made in memory gets its geography as a loaded one does (the session's first step).
    Take(std::move(pCampaign));
}

bool CCampaignRunner::Generate(int32_t nCities, int32_t nNations, uint32_t nSeed, std::string& strError)
{
    if (!CCampaignGenerator::CheckSizes(nCities, nNations, strError))
        return false;
    CRandomScope scope(m_Session.GetStreams());
    Take(CCampaignGenerator::Build(nCities, nNations, nSeed));
    return true;
}

void CCampaignRunner::Take(std::unique_ptr<CCampaignData> pCampaign)
{
    if (GetCampaign())
        GetCampaign()->SetListener(nullptr, false);
    // Go on from the set the campaign was made with (the runner's own during Load), its world prepared.
    m_Session.Take(std::move(pCampaign));
    m_pListener = std::make_unique<CListener>(GetCampaign());
    GetCampaign()->SetListener(m_pListener.get(), false);
    m_Session.MakeEvents(*this);
    m_nTurn = 0;
}

bool CCampaignRunner::MemoryWithinMonths(const CPersonMemory& m)
{
    // Every history the month fills (job, popularity, complaints, base city, the governor's two, the
    // popularity ratio, the by-cause lists) lies in the memory's month table. Only a table holding a
    // column beyond twelve can fail, and the tables count those: with none in the process, the memory
    // is not read at all.
    if (!CPersonMemory::AnyMonthHistoryBeyondTwelve())
        return true;
    return m.GetLongestMonthHistory() <= CPersonMemory::HISTORY_MONTHS;
}

bool CCampaignRunner::RunTurn(SCampaignTurnReport& report, std::string& strError)
{
    CRandomScope scope(m_Session.GetStreams());
    if (!GetCampaign())
    {
        strError = "no campaign";
        return false;
    }
    m_pListener->ResetCounts();
    const int32_t nYearBefore = GetCampaign()->GetDate().GetYear();
    // The world map's end of turn, the runner checking after each step, answering for the player and
    // walking every army at once (ICampaignTurnFront::WalkArmy), so each stop goes straight on.
    CCampaignTurn turn(*GetCampaign(), *this, this);
    // What the turn's steps need of the session, once: the armies' reach and supply paths before the
    // first turn in which they walk, the world map's event database before the first events step (the
    // campaign's own copy serves until then; none when the file is missing).
    m_Session.PrepareForTurns(m_dwWorldSteps);
    turn.SetForce(m_bForce);
    turn.SetWorldSteps(m_dwWorldSteps);
    m_strRanking.clear();
    const bool bEvents = turn.IsWorldStepOn(CCampaignTurn::STEP_EVENTS);
    CCampaignEvents* pEvents = m_Session.GetEvents();
    turn.SetEvents(pEvents);
    m_pListener->m_pEvents = bEvents ? pEvents : nullptr;
    const int nDrawnBefore = pEvents->GetDrawnEventCount();
    m_nShownInTurn = 0;
    turn.Begin(m_nStepsPerTurn);
    CCampaignTurn::EAdvance result;
    while ((result = turn.Advance(strError)) == CCampaignTurn::ADVANCE_WALK)
    {
    }
    if (result != CCampaignTurn::ADVANCE_DONE)
        return false;
    const bool bEnded = turn.IsLeaving();
    m_WorldCounts.Add(turn.GetWorldCounts());
    if (m_bRoundTripEachYear && GetCampaign()->GetDate().GetYear() != nYearBefore && !CheckRoundTrip(strError))
        return false;
    ++m_nTurn;

    report = SCampaignTurnReport();
    report.nTurn = m_nTurn;
    report.date = GetCampaign()->GetDate();
    report.nNations = GetCampaign()->GetNations().GetCount();
    report.nCities = GetCampaign()->GetCastles().GetCount();
    report.nPersons = GetCampaign()->GetPersons().GetCount();
    report.nArmies = GetCampaign()->GetWorldArmies().GetCount();
    report.nBirths = m_pListener->m_nBirths;
    report.nComingOfAge = m_pListener->m_nComingOfAge;
    report.nDeaths = m_pListener->m_nDeaths;
    report.nEngagements = turn.GetEngagementCount();
    report.engagementKinds = turn.GetEngagementKinds();
    report.strRanking = m_strRanking;
    report.bCampaignEnded = bEnded;
    report.nEventsDrawn = pEvents->GetDrawnEventCount() - nDrawnBefore;
    report.nEventsShown = m_nShownInTurn;
    m_pListener->m_pEvents = nullptr;
    if (m_bHashEachTurn)
    {
        if (!HashCampaign(report.nHash))
        {
            strError = "the campaign could not be written";
            return false;
        }
    }
    report.nDraws = WLIB_GetRandomCount();
    if (!m_pListener->m_strBadBirth.empty())
    {
        strError = m_pListener->m_strBadBirth;
        return false;
    }
    return CheckInvariants(strError) && (!m_bStrictChecks || CheckStrict(strError));
}

void CCampaignRunner::SetWorldStep(int32_t nStep, bool bOn)
{
    if (nStep < 0 || nStep >= CCampaignTurn::WORLD_STEP_COUNT)
        return;
    if (bOn)
        m_dwWorldSteps |= 1u << nStep;
    else
        m_dwWorldSteps &= ~(1u << nStep);
}

void CCampaignRunner::SetWorldStepsWithoutMovement(bool bOn)
{
    for (int32_t nStep : {CCampaignTurn::STEP_MIGRATION, CCampaignTurn::STEP_JOINING, CCampaignTurn::STEP_CAPITAL_ARMIES,
                          CCampaignTurn::STEP_INFLUENCE, CCampaignTurn::STEP_YEARLY_RANKING})
        SetWorldStep(nStep, bOn);
}

void CCampaignRunner::Notice(const SCampaignNotice& notice)
{
    ++m_nNotices;
    ++m_NoticesByKind[notice.nKind];
    if (notice.nKind == SCampaignNotice::NOTICE_STRONGEST_NATIONS && GetCampaign())
    {
        const CDate& d = GetCampaign()->GetDate();
        char sz[64];
        std::snprintf(sz, sizeof(sz), "ranking date %d/%02d %s nations", d.GetYear(), d.GetMonth() + 1,
                      notice.strText.c_str());
        m_strRanking = sz;
        for (int32_t id : notice.ranking)
        {
            m_strRanking += ' ';
            m_strRanking += std::to_string(id);
        }
    }
}

int32_t CCampaignRunner::AskPlayer(const SCampaignQuestion& question)
{
    if (question.nKind != SCampaignQuestion::QUESTION_JOIN_PLAYER)
        return ICampaignTurnFront::AskPlayer(question);
    SRequest request;
    request.nNationId = question.nNationId;
    request.nCode = NATION_REQUEST_NONE;
    request.bAccepted = AnswerOffer();
    m_Requests.push_back(request);
    return request.bAccepted ? 1 : 0;
}

int CCampaignRunner::GetNoticeCount(int32_t nKind) const
{
    const auto it = m_NoticesByKind.find(nKind);
    return it == m_NoticesByKind.end() ? 0 : it->second;
}

bool CCampaignRunner::AfterWorldStep(CCampaignData& campaign, int32_t nStep, std::string& strError)
{
    if (m_bStrictChecks && !CheckStrict(campaign, strError))
    {
        strError = std::string("after the ") + CCampaignTurn::GetWorldStepName(nStep) + " step: " + strError;
        return false;
    }
    return true;
}

bool CCampaignRunner::AfterMonthlyStep(CCampaignData& campaign, int32_t nStep, std::string& strError)
{
    if (m_bStrictChecks && !CheckStrict(campaign, strError))
    {
        strError = "after the monthly step " + std::to_string(nStep + 1) + ": " + strError;
        return false;
    }
    return true;
}

bool CCampaignRunner::CheckInvariants(std::string& strError) const
{
    if (!GetCampaign())
    {
        strError = "no campaign";
        return false;
    }
    CCampaignData& c = *GetCampaign();
    return CheckPersons(c, strError) && CheckMembers(c, strError) && CheckRelationInvariants(c, strError);
}

bool CCampaignRunner::CheckPersons(CCampaignData& c, std::string& strError)
{
    char sz[256];
    auto fail = [&](const char* psz) {
        strError = psz;
        return false;
    };

    // Three groups of checks, each as if it walked the whole list before the next began: the breach
    // reported is the first of the first group that finds one. They run in one walk (they change
    // nothing): the first group's first breach ends it; the others' first breaches are kept.
    std::string strResidence; // the second group's first breach
    std::string strFigures;   // the third group's
    CFlatKeySet ids(c.GetPersons().GetEntries().size());
    CResidentTable residents; // each base city's residents read once
    const int32_t nDeadRuler = c.GetPlayerDeadRulerId();
    for (const CPerson* p : c.GetPersons())
    {
        // Persons: no null entry, unique ids, bound to this campaign; only the player's dead ruler and a
        // nation's ruler who died before the campaign was read (succeeded at the turn's start) are dead.
        if (!p)
            return fail("the person list holds an unbound entry");
        if (!ids.Insert(static_cast<uint32_t>(p->GetId())))
        {
            std::snprintf(sz, sizeof(sz), "person id %d appears twice in the person list", p->GetId());
            return fail(sz);
        }
        if (p->GetCampaign() != &c)
        {
            std::snprintf(sz, sizeof(sz), "person %d does not point at its campaign", p->GetId());
            return fail(sz);
        }
        if (p->GetId() != nDeadRuler && (!p->IsAlive() || p->m_nStatus < 0) &&
            !CAMPAIGN_IsNationsRuler(c, *p))
        {
            std::snprintf(sz, sizeof(sz), "person %d is dead (status %d) but still in the campaign", p->GetId(),
                          p->m_nStatus);
            return fail(sz);
        }
        if (strResidence.empty() && p->GetId() != nDeadRuler)
        {
            // Residence: a person is among his base city's residents.
            const CCastle* pCity = p->GetBaseCityLink();
            if (pCity && !residents.Contains(*pCity, p))
            {
                std::snprintf(sz, sizeof(sz), "person %d is not among the residents of his base city %d", p->GetId(),
                              pCity->GetId());
                strResidence = sz;
            }
            // A grown family member without a post is either the ruler's spouse or has come of age.
            else if (p->GetJob() == PERSON_JOB_DEPENDANT && p->GetAge() >= 15)
            {
                const CNation* pNation = p->GetNation();
                if (!pNation)
                    pNation = c.GetNations().FindById(p->GetNationId());
                const int32_t nRuler = pNation && pNation->GetRuler() ? pNation->GetRuler()->GetId() : -1;
                if (p->m_nSpouseId != nRuler)
                {
                    std::snprintf(sz, sizeof(sz), "person %d of job 128 is %d and not the ruler's spouse", p->GetId(),
                                  p->GetAge());
                    strResidence = sz;
                }
            }
        }
        // The persons' figures stay in range; every memory list holds at most twelve months.
        if (strFigures.empty() && strResidence.empty())
        {
            if (p->m_nLoyalty < 0 || p->m_nLoyalty > 100 || p->m_nSatisfaction < 0 || p->m_nSatisfaction > 100 ||
                p->m_nPopularity < 0 || p->m_nPopularity > MAX_POPULARITY)
            {
                std::snprintf(sz, sizeof(sz), "person %d out of range: loyalty %d satisfaction %d popularity %d",
                              p->GetId(), p->m_nLoyalty, p->m_nSatisfaction, p->m_nPopularity);
                strFigures = sz;
            }
            else if (!CCampaignRunner::MemoryWithinMonths(p->GetMemory()))
            {
                std::snprintf(sz, sizeof(sz), "person %d keeps more than %d months in his memory", p->GetId(),
                              CPersonMemory::HISTORY_MONTHS);
                strFigures = sz;
            }
        }
    }
    if (!strResidence.empty())
        return fail(strResidence.c_str());
    if (!strFigures.empty())
        return fail(strFigures.c_str());
    return true;
}

bool CCampaignRunner::CheckMembers(CCampaignData& c, std::string& strError)
{
    char sz[256];
    auto fail = [&](const char* psz) {
        strError = psz;
        return false;
    };
    CFlatKeySet persons(c.GetPersons().GetEntries().size());
    for (const CPerson* p : c.GetPersonArray())
        persons.Insert(CFlatKeySet::Word(p));
    auto known = [&](const CPerson* p) { return p == nullptr || persons.Contains(CFlatKeySet::Word(p)); };

    // Cities: residents, generals and governor are persons of the campaign.
    for (const CCastle* pCity : c.GetCastles())
    {
        if (!pCity)
            return fail("the city list holds a null entry");
        for (const CPerson* p : pCity->GetResidentList())
            if (!p || !known(p))
            {
                std::snprintf(sz, sizeof(sz), "city %d lists a resident who is not in the campaign", pCity->GetId());
                return fail(sz);
            }
        for (const CPerson* p : pCity->GetGeneralList())
            if (!p || !known(p))
            {
                std::snprintf(sz, sizeof(sz), "city %d lists a general who is not in the campaign", pCity->GetId());
                return fail(sz);
            }
        if (!known(pCity->GetGovernor()))
        {
            std::snprintf(sz, sizeof(sz), "city %d has a governor who is not in the campaign", pCity->GetId());
            return fail(sz);
        }
    }
    // Nations: post holders are persons of the campaign; the ruler holds the ruler's job.
    for (const CNation* pNation : c.GetNations())
    {
        if (!pNation)
            return fail("the nation list holds a null entry");
        for (int post = 0; post < CNation::POST_COUNT; ++post)
            if (!known(pNation->GetPostHolder(static_cast<CNation::EPost>(post))))
            {
                std::snprintf(sz, sizeof(sz), "nation %d: post %d is held by a person not in the campaign",
                              pNation->GetId(), post);
                return fail(sz);
            }
        if (const CPerson* pRuler = pNation->GetRuler(); pRuler && pRuler->GetJob() != PERSON_JOB_RULER)
        {
            std::snprintf(sz, sizeof(sz), "nation %d: ruler %d has job %d", pNation->GetId(), pRuler->GetId(),
                          pRuler->GetJob());
            return fail(sz);
        }
    }
    // World armies: generals are persons of the campaign.
    for (const CWorldArmy* pArmy : c.GetWorldArmies())
    {
        if (!pArmy)
            return fail("the world army list holds a null entry");
        for (const CPerson* p : pArmy->m_Generals)
            if (!p || !known(p))
            {
                std::snprintf(sz, sizeof(sz), "world army %d lists a general who is not in the campaign",
                              pArmy->m_nId.Get());
                return fail(sz);
            }
    }
    return true;
}

bool CCampaignRunner::WriteCampaignList(CMyFile& file)
{
    CRandomScope scope(m_Session.GetStreams());
    if (!GetCampaign())
        return false;
    CCampaignDataList list;
    list.AddTail(GetCampaign());
    const bool ok = list.Write(file);
    list.Clear(false); // the runner keeps the campaign
    return ok;
}

bool CCampaignRunner::GetBytes(std::vector<uint8_t>& bytes)
{
    // Into the caller's storage, made at least as large as the campaign's last bytes: grown from empty,
    // the buffer of a large campaign was allocated, copied and touched page by page several times over.
    bytes.clear();
    bytes.reserve(std::max(bytes.capacity(), m_nLastBytes));
    CMyFile file;
    file.OpenMemoryWrite(std::move(bytes));
    const bool ok = WriteCampaignList(file);
    bytes = file.TakeBytes();
    if (!ok)
    {
        bytes.clear();
        return false;
    }
    m_nLastBytes = bytes.size();
    return true;
}

bool CCampaignRunner::HashCampaign(uint64_t& nHash)
{
    CMyFile file;
    file.OpenHashWrite();
    return WriteCampaignList(file) && file.TakeHash(nHash);
}

bool CCampaignRunner::Save(const char* pszPath, std::string& strError)
{
    if (!GetCampaign())
    {
        strError = "the campaign could not be written";
        return false;
    }
    CMyFile file;
    if (!pszPath || !file.Open(pszPath, "swb"))
    {
        strError = std::string("cannot open ") + (pszPath ? pszPath : "(none)") + " for writing: " +
                   MYFILE_DescribeError(file.GetErrno());
        return false;
    }
    // Written straight into the safe-save file through its buffer, as the world map saves: no copy of the
    // whole campaign in memory, which a first save of a process paid for page by page.
    const bool written = WriteCampaignList(file);
    const int nWriteErrno = file.GetErrno();
    if (!SAFESAVE_Finish(file, written, "CCampaignRunner::Save", pszPath))
    {
        strError = !written && nWriteErrno == 0
                       ? std::string("the campaign could not be written (the old file ") + pszPath + " is kept)"
                       : std::string("cannot write ") + pszPath + ": " + MYFILE_DescribeError(file.GetErrno()) +
                             " (the old file is kept)";
        return false;
    }
    return true;
}

uint64_t CCampaignRunner::Hash(const std::vector<uint8_t>& bytes)
{
    return HASH_Fnv1a64(bytes.data(), bytes.size());
}

bool CCampaignRunner::CheckStrict(std::string& strError) const
{
    if (!GetCampaign())
    {
        strError = "no campaign";
        return false;
    }
    return CheckStrict(*GetCampaign(), strError);
}

bool CCampaignRunner::CheckArmyStrict(CWorldArmy* pArmy, CResidentTable& residents, std::string& strError,
                                      std::set<int32_t>* pIdsSeen)
{
    char sz[256];
    auto fail = [&]() {
        strError = sz;
        return false;
    };
    if (!pArmy)
    {
        std::snprintf(sz, sizeof(sz), "the world army list holds a null entry");
        return fail();
    }
    if (!CWorldArmyList::ValidateArmyKept(pArmy, &residents))
    {
        // Name the breach: the checks of the army list's validation, one by one.
        std::string why = "soldiers " + std::to_string(pArmy->GetUnitCount());
        if (pArmy->GetUnitCount() != 0 && !pArmy->GetLeader())
            why = "leader " + std::to_string(pArmy->m_nLeaderId) + " is none of its generals";
        for (const CPerson* g : pArmy->m_Generals)
        {
            const CCastle* pBase = g ? g->GetBaseCityLink() : nullptr;
            if (!g)
                why = "an unbound general";
            else if (pBase != pArmy->GetHomeCity() || !pBase)
                why = "general " + std::to_string(g->GetId()) + " is based at " +
                      std::to_string(pBase ? pBase->GetId() : -1);
            else if (!pBase->GetResidentList().FindById(g->GetId()))
                why = "general " + std::to_string(g->GetId()) + " is no resident of its base city";
            else
                continue;
            break;
        }
        std::snprintf(sz, sizeof(sz), "world army %d (home city %d) does not validate: %s", pArmy->m_nId.Get(),
                      pArmy->GetHomeCityId(), why.c_str());
        return fail();
    }
    if (pIdsSeen && !pIdsSeen->insert(pArmy->m_nId).second)
    {
        std::snprintf(sz, sizeof(sz), "world army id %d appears twice", pArmy->m_nId.Get());
        return fail();
    }
    if (pArmy->GetMorale() < 0 || pArmy->GetMorale() > 100 || pArmy->m_nSupplies < 0)
    {
        std::snprintf(sz, sizeof(sz), "world army %d out of range: morale %d supplies %d", pArmy->m_nId.Get(),
                      pArmy->GetMorale(), pArmy->m_nSupplies);
        return fail();
    }
    return true;
}

bool CCampaignRunner::AfterArmyMoved(CCampaignData& campaign, int32_t nArmyId, std::string& strError)
{
    if (!m_bStrictChecks)
        return true;
    CWorldArmy* pArmy = campaign.GetWorldArmies().FindById(nArmyId);
    if (!pArmy)
        return AfterWorldStep(campaign, CCampaignTurn::STEP_ENGAGEMENTS, strError);
    CResidentTable residents;
    if (CheckArmyStrict(pArmy, residents, strError))
        return true;
    strError = std::string("after the ") + CCampaignTurn::GetWorldStepName(CCampaignTurn::STEP_ENGAGEMENTS) +
               " step: " + strError;
    return false;
}

bool CCampaignRunner::CheckStrict(CCampaignData& c, std::string& strError)
{
    char sz[256];
    auto fail = [&]() {
        strError = sz;
        return false;
    };
    // World armies: each validates on its own (soldiers, leader among the generals, generals based at
    // the home city and resident there); figures in range; ids unique. Inside a turn (after each army
    // step and monthly step) a sound army's validation is kept while nothing it reads changed
    // (CWorldArmyList::ValidateArmyKept, compared in check mode); the check after the turn, outside
    // its scope, walks every army's generals.
    // Ids are only tracked when some id is listed twice (the set's look-ups are the check's dearest
    // part after every army step).
    const bool bAnyIdTwice = c.GetWorldArmies().HasIdListedTwice();
    std::set<int32_t> armyIds;
    // Whether a general is among his home city's residents: each city's list read once.
    CResidentTable residents;
    for (CWorldArmy* pArmy : c.GetWorldArmies())
    {
        if (!CheckArmyStrict(pArmy, residents, strError, bAnyIdTwice ? &armyIds : nullptr))
            return false;
    }
    // Cities: figures in range; philosophy shares sum to 1.
    for (const CCastle* pCity : c.GetCastles())
    {
        if (!pCity)
        {
            std::snprintf(sz, sizeof(sz), "the city list holds a null entry");
            return fail();
        }
        const CCastleResource& r = pCity->GetResources();
        if (r.m_nSupplies < 0 || r.m_nPopulation < 0 || pCity->GetHappiness() < 0 || pCity->GetHappiness() > 100 ||
            pCity->GetUnrest() < 0 || pCity->GetUnrest() > 100)
        {
            std::snprintf(sz, sizeof(sz), "city %d out of range: supplies %d population %d happiness %d unrest %d",
                          pCity->GetId(), r.m_nSupplies, r.m_nPopulation, pCity->GetHappiness(), pCity->GetUnrest());
            return fail();
        }
        // Shares sum to 1 (a city whose shares are all 0 keeps them so: nothing to divide).
        const double dSum = pCity->GetPhilosophyShareSum();
        if (!(std::fabs(dSum - 1.0) <= 1e-6) && dSum != 0.0)
        {
            std::snprintf(sz, sizeof(sz), "city %d: the philosophy shares sum to %.9f", pCity->GetId(), dSum);
            return fail();
        }
        if (pCity->GetOwnerNation() && !pCity->GetOwnerNation()->GetOwnCities().Contains(pCity))
        {
            std::snprintf(sz, sizeof(sz), "city %d is missing from its owner %d's cities", pCity->GetId(),
                          pCity->GetOwnerNation()->GetId());
            return fail();
        }
    }
    // Nations: treaties and wars are two-sided; the ruler is a person of the nation.
    if (!CheckRelationInvariants(c, strError))
        return false;
    for (const CNation* pNation : c.GetNations())
    {
        // The national tax rate is 0 until the nation's policy first sets it.
        const double t = pNation->m_dNationalTaxRate;
        if (!(t == 0.0 || (t >= 0.05 && t <= 0.5)))
        {
            std::snprintf(sz, sizeof(sz), "nation %d: national tax rate %g outside 0.05..0.5", pNation->GetId(), t);
            return fail();
        }
        if (const CPerson* pRuler = pNation->GetRuler())
        {
            if (pRuler->GetId() != c.GetPlayerDeadRulerId() && pRuler->GetNationId() != pNation->GetId())
            {
                std::snprintf(sz, sizeof(sz), "nation %d: ruler %d belongs to nation %d", pNation->GetId(),
                              pRuler->GetId(), pRuler->GetNationId());
                return fail();
            }
        }
    }
    return true;
}

void CCampaignRunner::SetObserverMode()
{
    SetPlayerNation(-1);
}

namespace
{

// Reads a campaign list from bytes and writes it again; false when either fails.
bool RunnerRewrite(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    CMyFile file;
    file.OpenMemoryRead(in.data(), static_cast<uint32_t>(in.size()));
    CCampaignDataList list;
    if (!list.Read(file, nullptr))
        return false;
    CMyFile written;
    written.OpenMemoryWrite();
    const bool ok = list.Write(written);
    list.Clear(true);
    if (ok)
        out = *written.GetMemoryBytes();
    return ok;
}

std::string RunnerFirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return "differs at byte " + std::to_string(n) + " of " + std::to_string(a.size()) + " / " +
           std::to_string(b.size());
}

} // namespace

bool CCampaignRunner::CheckRoundTrip(std::string& strError)
{
    CRandomScope scope(m_Session.GetStreams());
    if (!GetCampaign())
    {
        strError = "no campaign";
        return false;
    }
    // A read repairs every city's building slots (requirement at least max(budget, 1), previous
    // values following) and clamps the barracks shares, and the link fix-up gives a person without a
    // valid philosophy his default and resets every nation's military plan (the next assessment fills
    // it again): the campaign's own bytes are taken with those repairs applied, and the live campaign
    // is left as it was.
    struct SSaved
    {
        CCastle* pCity;
        CCastleBuilding buildings[CCastle::BUILDING_SLOT_COUNT];
        double barracks[CCastle::BARRACKS_SHARE_COUNT];
    };
    std::vector<SSaved> saved;
    for (CCastle* pCity : GetCampaign()->GetCastles())
    {
        if (!pCity)
            continue;
        SSaved s{pCity, {}, {}};
        std::copy(std::begin(pCity->m_aBuildings), std::end(pCity->m_aBuildings), s.buildings);
        std::copy(std::begin(pCity->m_adBarracksShares), std::end(pCity->m_adBarracksShares), s.barracks);
        saved.push_back(s);
        pCity->RepairAfterRead();
    }
    std::vector<std::pair<CPerson*, int32_t>> philosophies;
    for (CPerson* p : GetCampaign()->GetPersons())
        if (p && !p->HasValidPhilosophy())
        {
            philosophies.emplace_back(p, p->m_nPhilosophyFlag);
            p->SetDefaultPhilosophy();
        }
    std::vector<std::pair<CNation*, std::vector<uint8_t>>> plans;
    for (CNation* pNation : GetCampaign()->GetNations())
    {
        if (!pNation)
            continue;
        CMyFile planFile;
        planFile.OpenMemoryWrite();
        pNation->GetMilitaryPlan().Write(planFile);
        plans.emplace_back(pNation, *planFile.GetMemoryBytes());
        pNation->GetMilitaryPlan().Reset();
    }
    std::vector<uint8_t> first;
    const bool bWritten = GetBytes(first);
    for (const auto& [p, nFlag] : philosophies)
        p->m_nPhilosophyFlag = nFlag;
    std::map<int32_t, CWorldArmy*> armies;
    for (CWorldArmy* pArmy : GetCampaign()->GetWorldArmies())
        if (pArmy)
            armies[pArmy->m_nId] = pArmy;
    for (auto& [pNation, bytes] : plans)
    {
        CMyFile planFile;
        planFile.OpenMemoryRead(bytes.data(), static_cast<uint32_t>(bytes.size()));
        pNation->GetMilitaryPlan().Read(planFile);
        pNation->GetMilitaryPlan().ConvertLinkIDsToRealPointers(armies);
    }
    for (const SSaved& s : saved)
    {
        std::copy(std::begin(s.buildings), std::end(s.buildings), s.pCity->m_aBuildings);
        std::copy(std::begin(s.barracks), std::end(s.barracks), s.pCity->m_adBarracksShares);
    }
    if (!bWritten)
    {
        strError = "the campaign could not be written";
        return false;
    }
    std::vector<uint8_t> second;
    if (!RunnerRewrite(first, second))
    {
        strError = "the campaign written could not be read back and written again";
        return false;
    }
    if (second != first)
    {
        strError = "write, read, write " + RunnerFirstDifference(first, second);
        return false;
    }
    return true;
}
