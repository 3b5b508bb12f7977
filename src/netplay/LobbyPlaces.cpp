/*
 * Keeps who sits in each lobby place: humans, computers and closed places are three lists, and a
 * place found in none of them is open. The host's side assigns places and colours and merges what
 * a client sends; a client takes over the host's lists through the TakeHost methods.
 * m_ColoursInUse is derived from the human and computer entries, so a change to an entry's colour
 * or to those two lists must be followed by Recount before a free colour is looked for.
 */
#include "netplay/LobbyPlaces.h"

#include "base/wlib_sys.h"

#include <algorithm>

// May contain -1 for a human who has no place yet.
std::vector<int32_t> CLobbyPlaces::GetUsedSlots() const
{
    std::vector<int32_t> used = m_Closed;
    for (const SEntry& e : m_Humans)
        used.push_back(e.values.nSlot);
    for (const SEntry& e : m_Computers)
        used.push_back(e.values.nSlot);
    return used;
}

// Rebuilt from nothing instead of clearing single flags, so a colour shared by two entries stays
// marked when one of them goes. An unset colour (-1) is skipped, as it would index outside the
// array.
void CLobbyPlaces::Recount()
{
    m_ColoursInUse.fill(false);
    for (const auto* pList : {&m_Humans, &m_Computers})
        for (const SEntry& e : *pList)
            if (e.values.nColour >= 0 && e.values.nColour < LOBBY_COLOUR_COUNT)
                m_ColoursInUse[e.values.nColour] = true;
}

bool CLobbyPlaces::AddHuman(uint32_t nPlayerId, bool bLocal, bool bHost)
{
    if (FindPlayer(nPlayerId) != nullptr)
        return false;
    SEntry entry;
    entry.nPlayerId = nPlayerId;
    entry.bHuman = true;
    // The local host takes place 0 and colour 0. With bHost set, another player gets the first
    // free ones: place 1, or a refusal when that is closed or taken. With bHost false the entry
    // keeps its default values until TakeHostEntries fills them in.
    if (bLocal && bHost)
    {
        entry.values.nSlot = 0;
        entry.values.nColour = 0;
    }
    else if (bHost)
    {
        entry.values.nSlot = LOBBY_FirstFreeSlot(GetUsedSlots());
        entry.values.nColour = LOBBY_FirstFreeColour(m_ColoursInUse);
        if (entry.values.nSlot < 0)
        {
            WLIB_Log(100, "Lobby: player %u finds no free place\n", nPlayerId);
            return false;
        }
    }
    m_Humans.push_back(entry);
    Recount();
    return true;
}

void CLobbyPlaces::RemoveHuman(uint32_t nPlayerId)
{
    // His place is open again simply because no list names it now.
    std::erase_if(m_Humans, [&](const SEntry& e) { return e.nPlayerId == nPlayerId; });
    Recount();
}

bool CLobbyPlaces::AcceptsNewPlayer(bool bStarting) const
{
    // Counts list entries, not occupied places, so a human still waiting for a place counts too.
    // One human and one closed place already fill the two places.
    return !bStarting && m_Closed.size() + m_Humans.size() + m_Computers.size() < LOBBY_SLOT_COUNT;
}

// The range check keeps -1 from matching an entry without a place. The pointer leads into a vector
// and must not be kept across an insertion or removal.
const CLobbyPlaces::SEntry* CLobbyPlaces::Find(int32_t nSlot) const
{
    if (!LOBBY_IsSlot(nSlot))
        return nullptr;
    for (const auto* pList : {&m_Computers, &m_Humans})
        for (const SEntry& e : *pList)
            if (e.values.nSlot == nSlot)
                return &e;
    return nullptr;
}

CLobbyPlaces::SEntry* CLobbyPlaces::FindMutable(int32_t nSlot)
{
    return const_cast<SEntry*>(Find(nSlot));
}

const CLobbyPlaces::SEntry* CLobbyPlaces::FindPlayer(uint32_t nPlayerId) const
{
    for (const SEntry& e : m_Humans)
        if (e.nPlayerId == nPlayerId)
            return &e;
    return nullptr;
}

// An entry wins over the closed list. An invalid index comes out as Open, which is why CycleKind
// checks the range itself.
CLobbyPlaces::EKind CLobbyPlaces::GetKind(int32_t nSlot) const
{
    if (const SEntry* pEntry = Find(nSlot))
        return pEntry->bHuman ? EKind::Human : EKind::Computer;
    if (std::find(m_Closed.begin(), m_Closed.end(), nSlot) != m_Closed.end())
        return EKind::Closed;
    return EKind::Open;
}

bool CLobbyPlaces::CycleKind(int32_t nSlot, int nStep)
{
    const EKind kind = GetKind(nSlot);
    if (!LOBBY_IsSlot(nSlot) || kind == EKind::Human)
        return false;
    // Left: computer -> closed -> open -> computer; right: computer -> open -> closed -> computer.
    EKind next = EKind::Open;
    // Just the sign of nStep counts, and 0 steps to the right.
    if (nStep < 0)
        next = kind == EKind::Computer ? EKind::Closed : (kind == EKind::Closed ? EKind::Open : EKind::Computer);
    else
        next = kind == EKind::Computer ? EKind::Open : (kind == EKind::Open ? EKind::Closed : EKind::Computer);
    // Taken out of both lists first, which leaves the place open; that is all there is to do when
    // the next kind is Open.
    std::erase_if(m_Computers, [&](const SEntry& e) { return e.values.nSlot == nSlot; });
    std::erase(m_Closed, nSlot);
    Recount();
    if (next == EKind::Computer)
    {
        SEntry entry;
        entry.values.nSlot = nSlot;
        // Nobody sits at a computer place to confirm it, so it is ready from the start.
        entry.values.bReady = true;
        entry.values.nColour = LOBBY_FirstFreeColour(m_ColoursInUse);
        m_Computers.push_back(entry);
    }
    else if (next == EKind::Closed)
        m_Closed.push_back(nSlot);
    Recount();
    return true;
}

bool CLobbyPlaces::SwitchSide(int32_t nSlot)
{
    SEntry* pEntry = FindMutable(nSlot);
    if (pEntry == nullptr)
        return false;
    // A side other than 0 or 1 also ends up as 0.
    pEntry->values.nSide = pEntry->values.nSide == 0 ? 1 : 0;
    return true;
}

bool CLobbyPlaces::StepColour(int32_t nSlot, int nStep)
{
    SEntry* pEntry = FindMutable(nSlot);
    if (pEntry == nullptr)
        return false;
    const int nColour = LOBBY_StepColour(pEntry->values.nColour, nStep, m_ColoursInUse);
    // An unchanged colour is reported as false, so a caller can tell that there is nothing new to
    // show or send.
    if (nColour == pEntry->values.nColour)
        return false;
    pEntry->values.nColour = nColour;
    Recount();
    return true;
}

bool CLobbyPlaces::SetReady(int32_t nSlot, bool bReady)
{
    SEntry* pEntry = FindMutable(nSlot);
    if (pEntry == nullptr)
        return false;
    pEntry->values.bReady = bReady;
    return true;
}

// Humans first, then computers. Entries without a place are included, unlike in GetHandOverPlaces;
// open and closed places add nothing.
std::vector<int32_t> CLobbyPlaces::GetSides() const
{
    std::vector<int32_t> sides;
    for (const auto* pList : {&m_Humans, &m_Computers})
        for (const SEntry& e : *pList)
            sides.push_back(e.values.nSide);
    return sides;
}

std::vector<SLobbyHandOverPlace> CLobbyPlaces::GetHandOverPlaces(
    const std::array<int32_t, LOBBY_SLOT_COUNT>& commanders) const
{
    std::vector<SLobbyHandOverPlace> places;
    for (const auto* pList : {&m_Humans, &m_Computers})
        for (const SEntry& e : *pList)
        {
            // The place indexes commanders below, so an entry without one has to be left out.
            if (!LOBBY_IsSlot(e.values.nSlot))
                continue;
            SLobbyHandOverPlace place;
            place.nSlot = e.values.nSlot;
            place.bHuman = e.bHuman;
            place.nCivilisation = e.values.nCivilisation;
            place.nSide = e.values.nSide;
            place.nColour = e.values.nColour;
            place.nCommanderId = commanders[e.values.nSlot];
            places.push_back(place);
        }
    return places;
}

bool CLobbyPlaces::AreHumansReady() const
{
    // Computers are not asked, and with no humans at all the answer is true.
    return std::all_of(m_Humans.begin(), m_Humans.end(), [](const SEntry& e) { return e.values.bReady; });
}

bool CLobbyPlaces::TakeClientEntry(uint32_t nPlayerId, const SLobbyEntryValues& sent, std::string& strNote)
{
    strNote.clear();
    SEntry* pEntry = nullptr;
    for (SEntry& e : m_Humans)
        if (e.nPlayerId == nPlayerId)
            pEntry = &e;
    if (pEntry == nullptr)
        return false;
    // The other of the two places: 0 gives 1 and 1 gives 0. A player without a place (-1) gives 2,
    // for which Find returns null, and the other colour is then -1, meaning none.
    const SEntry* pOther = Find(1 - pEntry->values.nSlot);
    const int32_t nOtherColour = pOther != nullptr && pOther != pEntry ? pOther->values.nColour : -1;
    pEntry->values = LOBBY_TakeClientEntry(pEntry->values, sent, nOtherColour, strNote);
    Recount();
    // True says that the player was found, even if strNote reports something about his values.
    return true;
}

// Entries are matched by player id; an id that is not in m_Humans is skipped, not added, so
// AddHuman must have run for it before.
bool CLobbyPlaces::TakeHostEntries(const std::vector<SEntry>& received, uint32_t nLocalPlayerId)
{
    for (const SEntry& r : received)
    {
        if (!LOBBY_IsSlot(r.values.nSlot))
            continue;
        for (SEntry& e : m_Humans)
        {
            if (e.nPlayerId != r.nPlayerId)
                continue;
            if (e.nPlayerId != nLocalPlayerId)
            {
                e.values = r.values;
                continue;
            }
            // For the local player the host decides the place, and the colour only while none is
            // set. His other values stay, so a host list written before his latest choice does not
            // undo it.
            e.values.nSlot = r.values.nSlot;
            if (e.values.nColour == -1)
                e.values.nColour = r.values.nColour;
        }
    }
    Recount();
    const SEntry* pLocal = FindPlayer(nLocalPlayerId);
    return pLocal != nullptr && LOBBY_IsSlot(pLocal->values.nSlot);
}

void CLobbyPlaces::TakeHostComputers(const std::vector<SEntry>& received)
{
    m_Computers.clear();
    for (const SEntry& r : received)
    {
        const bool bColour = r.values.nColour >= 0 && r.values.nColour < LOBBY_COLOUR_COUNT;
        // Find sees the humans and the computers accepted so far, so of two entries for place 1
        // the first is kept and the second logged. The old computers were cleared above, or they
        // would block their own places.
        if (!LOBBY_IsSlot(r.values.nSlot) || !bColour || Find(r.values.nSlot) != nullptr)
        {
            WLIB_Log(100, "Lobby: a computer entry of the host is ignored (slot %d, colour %d)\n", r.values.nSlot,
                     r.values.nColour);
            continue;
        }
        SEntry entry = r;
        // Id, kind and readiness are set here whatever the host's entry says.
        entry.nPlayerId = 0;
        entry.bHuman = false;
        entry.values.bReady = true;
        m_Computers.push_back(entry);
    }
    Recount();
}

void CLobbyPlaces::TakeHostClosedPlaces(const std::vector<int32_t>& closed)
{
    m_Closed.clear();
    // A place listed twice is kept once, because AcceptsNewPlayer counts the list's size. Closed
    // places have no colour, so no Recount is needed.
    for (int32_t nSlot : closed)
        if (LOBBY_IsSlot(nSlot) && std::find(m_Closed.begin(), m_Closed.end(), nSlot) == m_Closed.end())
            m_Closed.push_back(nSlot);
}
