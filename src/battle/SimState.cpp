/*
 * Turns pointers between battle objects into ids and names that do not depend on addresses, and
 * holds the out-of-line parts of the visitors that walk the declared state. The hash and the dump
 * get a reference's id or name from the overloads here, while the copy asks CSimRefs, whose table
 * is filled in its constructor and only read afterwards. The dump and the perturbation build names
 * with the same helpers, each on a prefix and length stack of its own, so every Enter needs its
 * Leave. The Person methods of the hash, the copy and the dump treat the same three fields, and a
 * further field would have to go into all of them.
 */
#include "battle/SimState.h"

#include "army/Army.h"
#include "army/ArmyFormation.h"
#include "army/ArmyList.h"
#include "base/Hash.h"
#include "battle/Battlefield.h"
#include "battle/FormationSet.h"
#include "battle/Projectile.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "command/BattFormation.h"
#include "command/BattList.h"
#include "command/Battalion.h"
#include "command/DivFormation.h"
#include "command/Division.h"
#include "people/Person.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

// ---- references --------------------------------------------------------------------------------------

int64_t SIMSTATE_RefId(const CDivision* p)
{
    if (p == nullptr)
        return -1;
    const CArmy* pArmy = p->GetArmy();
    // The army fills the upper 32 bits and the number the lower: army 1, division 3 gives
    // 0x0000000100000003. The number passes through uint32_t because a negative one,
    // sign-extended, would overwrite the army's half.
    return static_cast<int64_t>(pArmy != nullptr ? pArmy->GetArmyId() : -1) << 32 | static_cast<uint32_t>(p->GetNumber());
}

int64_t SIMSTATE_RefId(const CBattFormation* p)
{
    // An added formation with id -1 comes out as 0x03000000ffffffff, which differs from the -1 for
    // none.
    if (p == nullptr)
        return -1;
    // Any other formation keeps its plain id, so a battle that added none hashes as it always did.
    if (p->IsAddedInBattle())
        return SIMSTATE_REF_ADDED_FORMATION | static_cast<uint32_t>(p->GetId());
    return p->GetId();
}

int64_t SIMSTATE_RefId(const CDivFormation* p)
{
    return p != nullptr ? p->GetId() : -1;
}

int64_t SIMSTATE_RefId(const CArmyFormation* p)
{
    return p != nullptr ? p->GetId() : -1;
}

std::string SIMSTATE_RefName(const CUnit* p)
{
    if (p == nullptr)
        return "none";
    return "figure " + std::to_string(p->GetArmyId()) + "/" + std::to_string(p->GetDivisionNumber()) + "/" +
           std::to_string(p->GetBattalionIndex()) + "/" + std::to_string(p->GetIndexInBattalion());
}

std::string SIMSTATE_RefName(const CAttackableObj* p)
{
    if (p == nullptr)
        return "none";
    // Whatever is not a figure is taken as a terrain object, since the static casts check nothing
    // themselves.
    if (p->IsUnit())
        return SIMSTATE_RefName(static_cast<const CUnit*>(p));
    return SIMSTATE_RefName(static_cast<const CTerrain*>(p));
}

std::string SIMSTATE_RefName(const CTerrain* p)
{
    return p != nullptr ? "terrain " + std::to_string(p->GetObjectId()) : "none";
}

std::string SIMSTATE_RefName(const CFlag* p)
{
    // The cast selects the terrain overload; without it the function would call itself. A flag is
    // therefore named as terrain.
    return SIMSTATE_RefName(static_cast<const CTerrain*>(p));
}

std::string SIMSTATE_RefName(const CProjectile* p)
{
    return p != nullptr ? "projectile " + std::to_string(p->GetSerial()) : "none";
}

std::string SIMSTATE_RefName(const CDivision* p)
{
    if (p == nullptr)
        return "none";
    const CArmy* pArmy = p->GetArmy();
    // Like the id, the name keeps a division without an army apart from none: number 3 reads
    // "division -1/3".
    return "division " + std::to_string(pArmy != nullptr ? pArmy->GetArmyId() : -1) + "/" + std::to_string(p->GetNumber());
}

std::string SIMSTATE_RefName(const CBattFormation* p)
{
    if (p == nullptr)
        return "none";
    std::string s = "formation " + std::to_string(p->GetId());
    if (p->IsAddedInBattle())
        s += " added in the battle";
    return s;
}

std::string SIMSTATE_RefName(const CDivFormation* p)
{
    return p != nullptr ? "formation " + std::to_string(p->GetId()) : "none";
}

std::string SIMSTATE_RefName(const CArmyFormation* p)
{
    return p != nullptr ? "formation " + std::to_string(p->GetId()) : "none";
}

// ---- the copy's references ---------------------------------------------------------------------------

namespace
{
// Every formation of their list to the formation of my list with the same id.
template <class L> void MapFormations(std::unordered_map<const void*, void*>& objects, const L* pMine, const L* pTheirs)
{
    if (pMine == nullptr || pTheirs == nullptr)
        return;
    // The first entry for a formation stands: one reached again through another list is not looked
    // up a second time. The value is stored as void* and cast back by Find, so key and value have
    // to be of the same formation class.
    for (const auto* pTheirFormation : *pTheirs)
        if (pTheirFormation != nullptr && objects.find(pTheirFormation) == objects.end())
        {
            // The list classes spell their lookup differently; the test is made at compile time,
            // and only the branch that fits is instantiated for L.
            if constexpr (requires { pMine->FindByID(0); })
                objects[pTheirFormation] = pMine->FindByID(pTheirFormation->GetId());
            else
                objects[pTheirFormation] = pMine->FindById(pTheirFormation->GetId());
        }
}
} // namespace

// Keys are the other battle's objects and values are this one's, so mapping an object of this
// battle finds nothing and gives null. Pairs by place are right only if both battles keep their
// lists in the same order. The divisions, battalions and armies in them are dereferenced and must
// not be null.
CSimRefs::CSimRefs(CBattlefield& mine, const CBattlefield& theirs)
{
    const auto zip = [this](const auto& a, const auto& b)
    {
        // With 5 objects against 3 only places 0 to 2 are paired; a reference to one of the
        // unpaired objects later maps to null.
        const int n = std::min(a.GetSize(), b.GetSize());
        for (int i = 0; i < n; ++i)
            m_Objects[b.GetAt(i)] = a.GetAt(i);
    };
    zip(mine.GetUnits(), theirs.GetUnits());
    zip(mine.GetTerrainObjects(), theirs.GetTerrainObjects());
    zip(mine.GetProjectiles(), theirs.GetProjectiles());
    {
        const CDivList& a = mine.GetDivisions();
        const CDivList& b = theirs.GetDivisions();
        const int n = std::min(a.GetSize(), b.GetSize());
        for (int i = 0; i < n; ++i)
        {
            m_Objects[b.GetAtIndex(i)] = a.GetAtIndex(i);
            MapFormations(m_Objects, a.GetAtIndex(i)->GetFormationList(), b.GetAtIndex(i)->GetFormationList());
        }
    }
    {
        // The formation sets the battalions were built from hold the divisions' and the armies'
        // formations too (an army keeps no list of its own unless one was given).
        const CBattList& a = mine.GetBattalions();
        const CBattList& b = theirs.GetBattalions();
        const int n = std::min(a.GetSize(), b.GetSize());
        // Battalions can share a formation set; this remembers which of the other battle's sets
        // are done.
        std::unordered_set<const CFormationSet*> mapped;
        for (int i = 0; i < n; ++i)
        {
            CFormationSet* pMine = a.GetAt(i)->GetFormationSet();
            const CFormationSet* pTheirs = b.GetAt(i)->GetFormationSet();
            // True only at the first battalion with this set: if battalions 0 and 1 share one, it
            // is true for 0 and false for 1. The null tests come first, so a missing set is never
            // recorded.
            const bool bNewSet = pMine != nullptr && pTheirs != nullptr && mapped.insert(pTheirs).second;
            // What their battle added to a set while it ran, this one's set gets too before anything
            // is mapped (where it lies in the list does not matter: lookups go by id).
            if (bNewSet)
                for (const CBattFormation* pTheirFormation : pTheirs->GetBattFormations())
                    if (pTheirFormation != nullptr && pTheirFormation->IsAddedInBattle())
                        pMine->FindOrAddBattFormation(pTheirFormation->GetId(), CFormationSet::ADDED_BY_COPY);
            // This runs for each battalion, even when its set is already done, because its own
            // list may hold formations that the set lacks. It has to follow the additions above,
            // as a lookup result once stored is not replaced.
            MapFormations(m_Objects, a.GetAt(i)->GetFormationList(), b.GetAt(i)->GetFormationList());
            if (!bNewSet)
                continue;
            MapFormations(m_Objects, &pMine->GetBattFormations(), &pTheirs->GetBattFormations());
            MapFormations(m_Objects, &pMine->GetDivFormations(), &pTheirs->GetDivFormations());
            MapFormations(m_Objects, &pMine->GetArmyFormations(), &pTheirs->GetArmyFormations());
        }
    }
    {
        // The armies come last, so their lists only add formations not mapped so far; an army
        // without a list is passed over.
        const CArmyList& a = mine.GetArmies();
        const CArmyList& b = theirs.GetArmies();
        const int n = std::min(a.GetSize(), b.GetSize());
        for (int i = 0; i < n; ++i)
            MapFormations(m_Objects, a.GetAt(i)->GetArmyFormations(), b.GetAt(i)->GetArmyFormations());
    }
}

CAttackableObj* CSimRefs::Map(const CAttackableObj* p) const
{
    if (p == nullptr)
        return nullptr;
    // The pointer is cast down before the lookup because the table compares plain addresses, and
    // it was filled from figure and terrain pointers, not from pointers to their base.
    if (p->IsUnit())
        return Map(static_cast<const CUnit*>(p));
    return Map(static_cast<const CTerrain*>(p));
}

CFlag* CSimRefs::Map(const CFlag* p) const
{
    // The lookup goes through CTerrain, the type under which the terrain list was entered. The
    // checked cast then gives null if the counterpart is not a flag or there is none.
    return dynamic_cast<CFlag*>(Map(static_cast<const CTerrain*>(p)));
}

CBattFormation* CSimRefs::Map(const CBattFormation* p) const
{
    return Find<CBattFormation>(p);
}

CDivFormation* CSimRefs::Map(const CDivFormation* p) const
{
    return Find<CDivFormation>(p);
}

CArmyFormation* CSimRefs::Map(const CArmyFormation* p) const
{
    return Find<CArmyFormation>(p);
}

// ---- the hash ------------------------------------------------------------------------------------------

uint64_t CSimHash::Get() const
{
    // The lanes are read and not changed, so a visit may go on after this call. They enter in
    // their present rotation: after one word m_d holds the newest result and m_a the lane that is
    // next in turn.
    const uint64_t words[5] = {m_a, m_b, m_c, m_d, m_nWords};
    CFnv1a64 hash;
    hash.Add(words);
    return hash.Get();
}

void CSimHash::Person(const char*, const CPerson* p)
{
    if (p == nullptr)
    {
        // A missing person is one word of all ones. A present one starts with 0 or 1, so the two
        // cannot be confused.
        Mix(~uint64_t(0));
        return;
    }
    Mix(p->IsAlive() ? 1u : 0u);
    Mix(static_cast<uint64_t>(static_cast<int64_t>(p->m_nStatus)));
    Mix(static_cast<uint64_t>(static_cast<int64_t>(p->m_nWorldArmyId)));
}

// ---- the copy ------------------------------------------------------------------------------------------

void CSimCopy::Person(const char*, CPerson* pMine, const CPerson* pTheirs)
{
    if (pMine == nullptr || pTheirs == nullptr)
        return;
    // The flag is set only on a difference, so equal persons cause no call. Status and army id are
    // written after it and end up as the other battle's in either case.
    if (pMine->IsAlive() != pTheirs->IsAlive())
        pMine->SetAliveFlag(pTheirs->IsAlive() ? 1 : 0);
    pMine->m_nStatus = pTheirs->m_nStatus;
    pMine->m_nWorldArmyId = pTheirs->m_nWorldArmyId;
}

// ---- the dump --------------------------------------------------------------------------------------------

namespace
{
// A member adds ".name", an item of a list ".name 12", an element of an array "[12]".
void PushName(std::string& prefix, std::vector<size_t>& lengths, const char* pszName, int nIndex)
{
    // The old length is stored even if nothing gets appended, so that each PopName undoes exactly
    // one PushName. From "figure 12" the name "action" stores 9 and makes "figure 12.action";
    // popping cuts back to 9 characters.
    lengths.push_back(prefix.size());
    if (pszName != nullptr && *pszName != '\0')
    {
        if (!prefix.empty())
            prefix += '.';
        prefix += pszName;
        if (nIndex >= 0)
        {
            prefix += ' ';
            prefix += std::to_string(nIndex);
        }
    }
    else if (nIndex >= 0)
    {
        prefix += '[';
        prefix += std::to_string(nIndex);
        prefix += ']';
    }
}

void PopName(std::string& prefix, std::vector<size_t>& lengths)
{
    // A Leave without an Enter changes nothing.
    if (lengths.empty())
        return;
    prefix.resize(lengths.back());
    lengths.pop_back();
}

std::string JoinName(const std::string& prefix, const char* pszName)
{
    // Array elements are visited without a name, their "[2]" being already at the end of the
    // prefix, so the prefix alone is the full name.
    if (pszName == nullptr || *pszName == '\0')
        return prefix;
    return prefix.empty() ? std::string(pszName) : prefix + "." + pszName;
}
} // namespace

void CSimDump::Enter(const char* pszName, int nIndex)
{
    PushName(m_Prefix, m_PrefixLengths, pszName, nIndex);
}

void CSimDump::Leave()
{
    PopName(m_Prefix, m_PrefixLengths);
}

std::string CSimDump::Number(double d)
{
    // The longest result, such as -1.7976931348623157e+308, takes 24 characters and the
    // terminator.
    char sz[40];
    // Seventeen significant digits tell any two different finite doubles apart, so a difference in
    // the last bit still shows: 0.1 prints as 0.10000000000000001.
    std::snprintf(sz, sizeof sz, "%.17g", d);
    return sz;
}

void CSimDump::Person(const char* pszName, const CPerson* p)
{
    // The person's id is printed here but is not part of the hash, so lines can differ where the
    // hashes agree.
    if (p == nullptr)
        Line(pszName, "none");
    else
        Line(pszName, "person " + std::to_string(p->GetId()) + " alive " + std::to_string(p->IsAlive() ? 1 : 0) +
                          " status " + std::to_string(p->m_nStatus) + " world army " +
                          std::to_string(p->m_nWorldArmyId));
}

void CSimDump::Line(const char* pszName, const std::string& value)
{
    // Lines are appended to the caller's string, which is never cleared here and has to outlive
    // the dump.
    m_Out += JoinName(m_Prefix, pszName);
    m_Out += " = ";
    m_Out += value;
    m_Out += '\n';
}

// ---- the perturbation -------------------------------------------------------------------------------------

void CSimPerturb::Enter(const char* pszName, int nIndex)
{
    // Names are followed even while leaves are only counted, so the prefix is right when the
    // target is reached.
    PushName(m_Prefix, m_PrefixLengths, pszName, nIndex);
}

void CSimPerturb::Leave()
{
    PopName(m_Prefix, m_PrefixLengths);
}

std::string CSimPerturb::FullName(const char* pszName) const
{
    return JoinName(m_Prefix, pszName);
}

void CSimPerturb::Person(const char* pszName, CPerson* p)
{
    // The count goes up before either test, so a missing person still takes a leaf number. If it
    // is the target, nothing changes, the name stays empty and Changed() answers false.
    if (m_nSeen++ != m_nTarget || p == nullptr)
        return;
    m_strName = FullName(pszName);
    const uint8_t nWas = p->IsAlive() ? 1 : 0;
    p->SetAliveFlag(nWas ^ 1u);
    // The pointer and the old flag are captured by value, so the undo works after the visit has
    // ended, provided the person still exists.
    m_Restore = [p, nWas] { p->SetAliveFlag(nWas); };
}

CAttackableObj* CSimPerturb::Spare(CAttackableObj*) const
{
    // The unnamed parameter only selects the overload; a figure serves as the substitute for any
    // attackable reference.
    return m_Spares.pUnit;
}
