/*
 * Keeps the books behind the map's sprites and waiting dialogs. Id ranges enter the plan through
 * one overlap test, so a scene id leads back to one entry at most, and a campaign's ids are
 * measured against the same bounds. Both dialog containers own their contents; a castle's notices
 * pass from its list to the popup queue, from which they are taken one by one. The button set
 * holds plain pointers it does not own, so its sprites must stay alive until Clear, and press and
 * release work together through the one remembered button.
 */
#include "worldmap/WrldUiLayer.h"

#include "base/Pt2i.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "campaign/WorldArmy.h"
#include "campaign/WorldArmyList.h"
#include "campaign/WrldInfluenceMap.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"

#include <algorithm>
#include <cassert>

// Each range goes through Add, so a base or span changed carelessly shows up as soon as a plan is
// built. Many ranges sit edge to edge: castle sprites start at 2 and span 501 ids, so castle flags
// start at 503.
CWrldIdPlan::CWrldIdPlan()
{
    const SEntry plan[] = {
        {"castle", CASTLE_SPRITE},
        {"castle flag", CASTLE_FLAG},
        {"castle flag background", CASTLE_FLAG_BKGND},
        {"army figure", ARMY_FIGURE},
        {"army banner", ARMY_BANNER},
        {"embarked army", ARMY_EMBARKED},
        {"embarked army banner", ARMY_EMBARKED_BANNER},
        {"fleet", FLEET_FIGURE},
        {"button bar", BUTTON_BAR},
        {"army stack counter", ARMY_STACK_COUNTER},
        {"army control marker", ARMY_CONTROL_MARKER},
        {"army minimap dot", ARMY_MINIMAP_DOT},
        {"castle minimap dot", CASTLE_MINIMAP_DOT},
        {"marker", MARKER},
        {"way-point markers", WAYPOINT_MARKERS},
        {"step markers", STEP_MARKERS},
        {"map points", MAP_POINTS},
        {"nation emblem", NATION_EMBLEM},
        {"nation flag background", NATION_FLAG_BKGND},
        {"castle unrest", CASTLE_UNREST},
        {"castle alert", CASTLE_ALERT},
        {"castle exclamation", CASTLE_EXCLAMATION},
        {"castle information", CASTLE_INFO},
        {"castle production", CASTLE_PRODUCTION},
        {"castle army status", CASTLE_ARMY_STATUS},
        {"army panel icons", PANEL_ICONS},
    };
    for (const SEntry& entry : plan)
        Add(entry.strName, entry.range);
}

bool CWrldIdPlan::Add(const std::string& strName, const IdRange& range)
{
    // Ranges that merely touch are accepted: 2 with span 501 ends at 502, and 503 is free for the
    // next. With asserts compiled out, a clashing range is just left out of the plan.
    for (const SEntry& entry : m_Entries)
        if (entry.range.Overlaps(range))
        {
            WLIB_Log(100, "CWrldIdPlan::Add - the range %s (%d, %d) overlaps %s (%d, %d)\n", strName.c_str(),
                     range.base, range.span, entry.strName.c_str(), entry.range.base, entry.range.span);
            assert(!"overlapping id ranges");
            return false;
        }
    m_Entries.push_back({strName, range});
    return true;
}

const CWrldIdPlan::SEntry* CWrldIdPlan::Find(int32_t sceneId) const
{
    // The first match is the sole one, since Add admits no overlap. Id 505 finds "castle flag",
    // and decoding it gives castle 2. Ids in a gap, such as 71544, give null.
    for (const SEntry& entry : m_Entries)
        if (entry.range.Contains(sceneId))
            return &entry;
    return nullptr;
}

namespace
{
// Always returns false, so that a check can store its reason and leave in one statement, for
// example "army id 10001 lies outside 0..10000".
bool Fail(std::string& strReason, const char* what, int32_t id, int32_t max)
{
    strReason = std::string(what) + " " + std::to_string(id) + " lies outside 0.." + std::to_string(max);
    return false;
}
} // namespace

// Stops at the first offender and leaves `strReason` untouched on success; null entries are
// skipped. The bounds matter because castle 501 would get sprite id 2 + 501 = 503, which is the
// flag of castle 0.
bool CWrldIdPlan::CheckCampaign(CCampaignData& campaign, std::string& strReason)
{
    for (const CCastle* castle : campaign.GetCastles())
        if (castle && (castle->GetId() < 0 || castle->GetId() > MAX_CASTLE_ID))
            return Fail(strReason, "city id", castle->GetId(), MAX_CASTLE_ID);
    for (const CWorldArmy* army : campaign.GetWorldArmies())
        if (army && (army->m_nId < 0 || army->m_nId > MAX_ARMY_ID))
            return Fail(strReason, "army id", army->m_nId, MAX_ARMY_ID);
    for (const CNation* nation : campaign.GetNations())
        if (nation && (nation->GetId() < 0 || nation->GetId() > MAX_NATION_ID))
            return Fail(strReason, "nation id", nation->GetId(), MAX_NATION_ID);
    // Persons have no range in the plan, so this bound stands by itself.
    for (const CPerson* person : campaign.GetPersons())
        if (person && (person->GetId() < 0 || person->GetId() > MAX_PERSON_ID))
            return Fail(strReason, "person id", person->GetId(), MAX_PERSON_ID);
    // Here the number of sites is tested, not their ids: 302 pass, 303 are refused.
    if (campaign.GetMapSites().GetCount() > MAX_MAP_POINTS)
    {
        strReason = std::to_string(campaign.GetMapSites().GetCount()) + " map points (at most " +
                    std::to_string(MAX_MAP_POINTS) + ")";
        return false;
    }
    return true;
}

// Null is dropped, so a null from Pop can only mean an empty queue.
void CWrldPopupQueue::Push(std::unique_ptr<CDDDialog> pDialog)
{
    if (pDialog)
        m_Queue.push_back(std::move(pDialog));
}

std::unique_ptr<CDDDialog> CWrldPopupQueue::Pop()
{
    if (m_Queue.empty())
        return nullptr;
    // Moving out leaves a null pointer at the front, which pop_front then removes.
    std::unique_ptr<CDDDialog> first = std::move(m_Queue.front());
    m_Queue.pop_front();
    return first;
}

void CWrldCastleNoticeList::Add(int32_t nCastleId, std::unique_ptr<CDDDialog> pDialog)
{
    if (pDialog)
        m_Entries.push_back({nCastleId, std::move(pDialog)});
}

bool CWrldCastleNoticeList::HasNoticeAt(int32_t nCastleId) const
{
    for (const SNotice& notice : m_Entries)
        if (notice.nCastleId == nCastleId)
            return true;
    return false;
}

int CWrldCastleNoticeList::MoveToQueue(int32_t nCastleId, CWrldPopupQueue& queue)
{
    int moved = 0;
    // erase already returns the next element, so the iterator advances only when nothing was
    // removed. With notices at castles 4, 7, 4, moving castle 4 queues two, keeps the 7 and
    // returns 2.
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        if (it->nCastleId == nCastleId)
        {
            queue.Push(std::move(it->pDialog));
            it = m_Entries.erase(it);
            ++moved;
        }
        else
            ++it;
    }
    return moved;
}

// ---------------------------------------------------------------------------------------------------
// CWrldButtonSet

void CWrldButtonSet::Add(CDDSprite* pButton)
{
    if (pButton && !Contains(pButton))
        m_Buttons.push_back(pButton);
}

bool CWrldButtonSet::Contains(const CDDSprite* pButton) const
{
    return std::find(m_Buttons.begin(), m_Buttons.end(), pButton) != m_Buttons.end();
}

void CWrldButtonSet::SetDimmed(CDDSprite* pButton, bool bDimmed)
{
    if (!pButton || !Contains(pButton))
        return;
    // A button is listed as dimmed once at most, so a single restore is enough however often it
    // was dimmed.
    const auto it = std::find(m_Dimmed.begin(), m_Dimmed.end(), pButton);
    if (bDimmed && it == m_Dimmed.end())
        m_Dimmed.push_back(pButton);
    else if (!bDimmed && it != m_Dimmed.end())
        m_Dimmed.erase(it);
    pButton->SetTranslucent(bDimmed);
    pButton->SetOpacity(bDimmed ? DIMMED_OPACITY : 1.0f);
}

bool CWrldButtonSet::IsDimmed(const CDDSprite* pButton) const
{
    return std::find(m_Dimmed.begin(), m_Dimmed.end(), pButton) != m_Dimmed.end();
}

CDDSprite* CWrldButtonSet::OnButtonDown(const CPt2i& point)
{
    // An empty hit test counts as no hit; calling an empty std::function would throw.
    CDDSprite* hit = m_HitTest ? m_HitTest(point) : nullptr;
    if (!hit || !Contains(hit) || IsDimmed(hit) || hit->IsHidden())
        return nullptr;
    // Only one pressed button is remembered. If a second press arrives without a release, the
    // earlier button must be reset here, as nothing would release it later.
    if (m_pPressed && m_pPressed != hit)
        m_pPressed->SetCol(0);
    hit->SetCol(1);
    m_pPressed = hit;
    return hit;
}

CDDSprite* CWrldButtonSet::OnButtonUp(const CPt2i& point)
{
    CDDSprite* pressed = m_pPressed;
    // Forgotten before any return, so a release is used up even when it leads to no action.
    m_pPressed = nullptr;
    if (!pressed)
        return nullptr;
    CDDSprite* hit = m_HitTest ? m_HitTest(point) : nullptr;
    // Evaluated before the column is reset below, since it reads that column. A button dimmed
    // while it was held down does not act either.
    const bool act = hit == pressed && pressed->GetCol() == 1 && !IsDimmed(pressed);
    pressed->SetCol(0);
    return act ? pressed : nullptr;
}

// The sprites keep their column and opacity, and the hit test stays, so the set can be filled
// again.
void CWrldButtonSet::Clear()
{
    m_Buttons.clear();
    m_Dimmed.clear();
    m_pPressed = nullptr;
}
