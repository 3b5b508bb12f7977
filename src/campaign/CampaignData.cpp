#include "campaign/CampaignData.h"

#include "base/MyFile.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignEventListener.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/DerivedCastle.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldEventDB.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <climits>

namespace
{

constexpr int CELL_SIZE = 15;

// The world-grid cell under a world position; -1 outside the grid.
int32_t WorldGridCell(const CPt2i& pt)
{
    if (pt.x < 0 || pt.y < 0)
        return -1;
    const int column = pt.x / CELL_SIZE;
    const int row = pt.y / CELL_SIZE;
    if (column >= CCampaignData::GRID_COLUMNS || row >= CCampaignData::GRID_ROWS)
        return -1;
    return row * CCampaignData::GRID_COLUMNS + column;
}

// No map entry ever has this key: removing at it searches every cell.
constexpr int32_t NO_CELL = INT32_MIN;

} // namespace

CCampaignData::CCampaignData(int32_t nCampaignId)
    : m_pCastles(std::make_unique<CCastleList>()), m_pPersons(std::make_unique<CPersonList>()),
      m_pNations(std::make_unique<CNationList>()), m_pDerivedCastles(std::make_unique<CDerivedCastleList>()),
      m_pWorldArmies(std::make_unique<CWorldArmyList>()),
      m_pEventDB(std::make_unique<CWrldEventDB>()), m_pChangedPersons(std::make_unique<CPersonList>())
{
    Clear(false);
    m_nCampaignId = nCampaignId;
    m_bPartiesShown = false;
    m_bOldAgeWarningGiven = false;
}

CCampaignData::~CCampaignData()
{
    Clear(true);
}

void CCampaignData::Clear(bool bDeleteObjects)
{
    // An owned listener is always freed: dropping it without deleting it would leak it.
    if (m_bListenerOwned)
        delete m_pListener;
    m_pListener = nullptr;
    m_bListenerOwned = false;

    m_date = CDate(CLEAR_YEAR, 0);
    m_nPlayerNationId = -1;
    m_nActiveNationId = -1;
    m_nHighestPersonId = -1;
    m_nHighestNationId = -1;
    m_nPlayerDeadRulerId = -1;

    // The armies first: nothing they own refers back; then nations, cities and persons.
    m_pWorldArmies->Clear(bDeleteObjects);
    if (bDeleteObjects)
        for (CNation* pNation : *m_pNations)
            delete pNation;
    m_pNations->Clear();
    m_pCastles->Clear(bDeleteObjects);
    m_pDerivedCastles->Clear(); // owned by the list alone: always freed
    if (bDeleteObjects)
        m_pChangedPersons->Clear(false); // it would point at deleted persons
    m_pPersons->Clear(bDeleteObjects);
    m_histories.Clear(bDeleteObjects);

    m_pEventDB->Reset(true);
    m_strText1.Assign("");
    m_strText2.Assign("");
    for (CFourStrings& set : m_aNationNames)
        set.Clear();
    ClearArmyCellMap();
    m_freedColours.Clear();
}

void CCampaignData::SetListener(CCampaignEventListener* pListener, bool bOwned)
{
    if (m_bListenerOwned && m_pListener != pListener)
        delete m_pListener;
    m_pListener = pListener;
    m_bListenerOwned = pListener != nullptr && bOwned;
}

CCampaignEventListener* CCampaignData::GetListener()
{
    if (!m_pListener)
    {
        m_pListener = new CNullCampaignEventListener;
        m_bListenerOwned = true;
    }
    return m_pListener;
}

CPerson* CCampaignData::NewPerson(int32_t nId)
{
    int32_t id = nId == -1 ? m_nHighestPersonId + 1 : nId;
    const int32_t listMax = m_pPersons->GetMaxId();
    if (listMax > m_nHighestPersonId)
        id = listMax + 1; // the counter is behind the list: never hand out a used id
    m_nHighestPersonId = std::max(m_nHighestPersonId, id);
    auto* pPerson = new CPerson(true);
    pPerson->SetCampaign(this);
    pPerson->SetId(id);
    m_pPersons->AddTail(pPerson);
    return pPerson;
}

CNation* CCampaignData::NewNation(int32_t nId)
{
    const int32_t id = nId == -1 ? m_nHighestNationId + 1 : nId;
    m_nHighestNationId = std::max(m_nHighestNationId, id);
    auto* pNation = new CNation;
    pNation->SetId(id);
    pNation->SetCampaign(this);
    m_pNations->AddTail(pNation);
    pNation->GetMilitaryPlan().Reset();
    pNation->GetMilitaryPlan().SetCampaignLinks(m_pPersons.get(), m_pNations.get(), m_pDerivedCastles.get(),
                                                m_pCastles.get());
    return pNation;
}

CWorldArmy* CCampaignData::NewWorldArmy(int32_t nId)
{
    const int32_t id = nId == -1 ? m_pWorldArmies->GetMaxId() + 1 : nId;
    auto* pArmy = new CWorldArmy;
    pArmy->m_pCampaign = this;
    pArmy->m_nId = id;
    m_pWorldArmies->AddTail(pArmy);
    return pArmy;
}

void CCampaignData::DeleteWorldArmy(CWorldArmy* pArmy)
{
    if (!pArmy)
        return;
    GetListener()->OnWorldArmyRemoved(pArmy);
    if (CCastle* pCity = pArmy->GetHomeCity())
    {
        CNation* pOwner = pCity->GetOwnerNation();
        if (pArmy->m_bNational && pOwner)
            pOwner->RemoveWorldArmy(pArmy);
        else
            pCity->RemoveWorldArmy(pArmy);
    }
    // The cell under its position on the land grid (an army that moved since is searched for).
    const int32_t cell = WorldGridCell(pArmy->GetPosition());
    RemoveArmyFromCell(pArmy, cell < 0 ? NO_CELL : cell);
    for (CCastle* pCity : *m_pCastles)
        if (pCity)
            pCity->RemoveWorldArmy(pArmy);
    for (CNation* pNation : *m_pNations)
        if (pNation)
            pNation->RemoveWorldArmy(pArmy);
    m_pWorldArmies->Remove(pArmy);
    delete pArmy;
}

int32_t CCampaignData::GetArmyCell(const CWorldArmy* pArmy)
{
    if (!pArmy)
        return -1;
    const int32_t cell = pArmy->GetCellIndex();
    return cell >= 0 ? cell : WorldGridCell(pArmy->GetPosition());
}

void CCampaignData::AddArmyToCell(CWorldArmy* pArmy, int32_t nCell)
{
    if (!pArmy)
        return;
    const int32_t cell = nCell == -1 ? GetArmyCell(pArmy) : nCell;
    m_armyCells[cell].push_back(pArmy);
}

void CCampaignData::RemoveArmyFromCell(CWorldArmy* pArmy, int32_t nCell)
{
    if (!pArmy)
        return;
    const int32_t cell = nCell == -1 ? GetArmyCell(pArmy) : nCell;
    auto it = m_armyCells.find(cell);
    if (it != m_armyCells.end())
    {
        std::erase(it->second, pArmy);
        if (it->second.empty())
            m_armyCells.erase(it);
        return;
    }
    // The army has moved since it was added: every cell loses it (emptied lists stay).
    for (auto& entry : m_armyCells)
        std::erase(entry.second, pArmy);
}

bool CCampaignData::GetArmiesAtCell(int32_t nCell, std::vector<CWorldArmy*>& out) const
{
    auto it = m_armyCells.find(nCell);
    if (it == m_armyCells.end())
        return false;
    out.insert(out.end(), it->second.begin(), it->second.end());
    return true;
}

bool CCampaignData::GetArmiesAtCell(int32_t nCell, CWorldArmyList& out) const
{
    auto it = m_armyCells.find(nCell);
    if (it == m_armyCells.end())
        return false;
    for (CWorldArmy* pArmy : it->second)
        out.AddTail(pArmy);
    return true;
}

void CCampaignData::RotateArmiesAtCell(int32_t nCell, CWorldArmy* pArmy, bool bBackwards)
{
    auto it = m_armyCells.find(nCell);
    if (it == m_armyCells.end() || it->second.empty())
        return;
    std::vector<CWorldArmy*>& stack = it->second;
    if (pArmy)
    {
        // Rotating until an army that is not in the stack comes first would never end.
        auto pos = std::find(stack.begin(), stack.end(), pArmy);
        if (pos != stack.end())
            std::rotate(stack.begin(), pos, stack.end());
        return;
    }
    if (bBackwards)
        std::rotate(stack.begin(), stack.end() - 1, stack.end());
    else
        std::rotate(stack.begin(), stack.begin() + 1, stack.end());
}

void CCampaignData::ClearArmyCellMap()
{
    m_armyCells.clear();
}

bool CCampaignData::Write(CMyFile& file)
{
    bool ok = file.Write(PROVISIONAL_RECORD_VERSION);
    ok = file.Write(m_nCampaignId) && ok;
    ok = file.Write(m_nPlayerNationId) && ok;
    ok = file.Write(m_nActiveNationId) && ok;
    CDate date(m_date);
    ok = date.Write(file) && ok;
    ok = m_histories.Write(file, false) && ok;
    ok = m_strText1.Write(file) && ok;
    ok = m_strText2.Write(file) && ok;
    for (const CFourStrings& set : m_aNationNames)
        for (const CMyString& text : set.m_astrText)
            ok = text.Write(file) && ok;
    ok = m_freedColours.Write(file) && ok;
    ok = file.Write(m_nHighestPersonId) && ok;
    ok = file.Write(m_nHighestNationId) && ok;
    ok = file.Write(m_nPlayerDeadRulerId) && ok;
    ok = file.Write(static_cast<uint8_t>(m_bPartiesShown ? 1 : 0)) && ok;
    ok = m_hintQueue.Write(file) && ok;
    ok = file.Write(static_cast<uint8_t>(m_bOldAgeWarningGiven ? 1 : 0)) && ok;
    return ok;
}

bool CCampaignData::Read(CMyFile& file)
{
    Clear(true);
    int32_t version = 0;
    if (!file.Read(version))
    {
        WLIB_Log(75, "CCampaignData::Read: record ends early\n");
        return false;
    }
    if (version != PROVISIONAL_RECORD_VERSION)
    {
        WLIB_Log(75, "CCampaignData::Read: unknown version %d\n", version);
        return false;
    }
    bool ok = file.Read(m_nCampaignId) && file.Read(m_nPlayerNationId) && file.Read(m_nActiveNationId);
    CDate date;
    ok = ok && date.Read(file);
    if (ok)
        m_date = date;
    ok = ok && m_histories.Read(file, false) && m_strText1.Read(file) && m_strText2.Read(file);
    for (CFourStrings& set : m_aNationNames)
        for (CMyString& text : set.m_astrText)
            ok = ok && text.Read(file);
    ok = ok && m_freedColours.Read(file) && file.Read(m_nHighestPersonId) && file.Read(m_nHighestNationId) &&
         file.Read(m_nPlayerDeadRulerId);
    uint8_t partiesShown = 0;
    uint8_t oldAgeWarning = 0;
    ok = ok && file.Read(partiesShown);
    CIntList hints;
    ok = ok && hints.Read(file) && file.Read(oldAgeWarning);
    if (!ok)
    {
        WLIB_Log(75, "CCampaignData::Read: damaged or short record\n");
        Clear(true);
        return false;
    }
    m_bPartiesShown = partiesShown != 0;
    m_bOldAgeWarningGiven = oldAgeWarning != 0;
    m_hintQueue = hints;
    return true;
}
