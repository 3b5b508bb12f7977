// The battle's state, declared once per class.
//
// Every battle class with simulated state (the figure and its action, the battalion, the division, the
// army, the terrain object and the flag, the projectile, the battlefield's cells and lists, the
// session) lists the fields that the simulation writes after the figures are made and reads again in
// one static member template:
//
//     template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
//     {
//         CAction::VisitSimState(v, self...);      // the base class's fields first
//         v("hit points", self.m_nHitPoints...);   // a number
//         v("action", self.m_Action...);           // a member with a declaration of its own
//         v("enemy", self.m_pEnemy...);            // a reference to another object of the battle
//         v.Count("figures", n...);                // the length of the items that follow
//         v.Item("figure", i, *pFigure...);        // an object of a list
//     }
//
// It is called with one object (the state hash, the desync dump, the mutation test's perturbation) or
// with two (the copy: this battle's object, then the other battle's), so the hash, the copy and the dump
// can never list different fields. Whatever else a class holds is its make-up (what the set-up builds
// alike in battles built alike: kinds, indexes, statistics from the tables, owners, formations),
// display (sprites, highlight, the local army's popups), or a memory that gives the same answers as
// the work it saves (the remembered routes, the cells' copies of the figures' rectangles).
//
// Field kinds: numbers, flags and enums; points, vectors, facings and rectangles; fixed arrays of
// them; members with a declaration of their own; references to the battle's figures, attackable
// objects, terrain objects and flags, projectiles, divisions and formations (hashed and dumped as ids,
// never as addresses, a formation the battle added while it ran apart from the others and from none;
// copied as the corresponding object of the other battle); lists of references
// (figures, divisions, terrain objects); owned order queues and pending-order lists; an award record;
// a random stream; the persons the battle writes (v.Person: a division general's alive flag, status
// and world army id, which his figure's death sets and the army's situation reads). A field of these
// kinds may be held in a CSimKept (battle/SimKept.h), whose digest the state hash keeps between writes.
#pragma once

#include "base/Orientation.h"
#include "base/Pt2i.h"
#include "base/RandStream.h"
#include "base/Rect.h"
#include "base/Vector2d.h"
#include "battle/Order.h"
#include "battle/Projectile.h"
#include "battle/SimKept.h"
#include "battle/Terrain.h"
#include "battle/Unit.h"
#include "battle/UnitList.h"
#include "command/DivList.h"
#include "people/Reward.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

class CArmyFormation;
class CBattFormation;
class CBattlefield;
class CDivFormation;
class CDivision;
class CFnv1a64;
class CFormationSet;
class CPerson;

// ---- references --------------------------------------------------------------------------------------
// The id of a referred object, the same in every battle built alike and never an address: a figure by
// its army, division, battalion and index in the battalion; a terrain object (a flag too) by its object
// id; a projectile by its serial number; a division by its army and number; a formation by its id, a
// battalion formation that the battle added while it ran (CBattFormation::IsAddedInBattle, id -1 when
// an order named none) by its id under a kind of its own, so that it never hashes as none. -1 for none.
constexpr int64_t SIMSTATE_REF_FIGURE = int64_t(1) << 56;
constexpr int64_t SIMSTATE_REF_TERRAIN = int64_t(2) << 56;
constexpr int64_t SIMSTATE_REF_ADDED_FORMATION = int64_t(3) << 56;
// Army, division, battalion and index in the battalion, 16 bits each (-1 as 0xffff), under the kind.
constexpr int64_t SIMSTATE_FigureId(int nArmy, int nDivision, int nBattalion, int nIndex)
{
    const auto bits = [](int n) { return static_cast<int64_t>(static_cast<uint16_t>(n)); };
    return SIMSTATE_REF_FIGURE | bits(nArmy) << 48 | bits(nDivision) << 32 | bits(nBattalion) << 16 | bits(nIndex);
}
// A figure's is made with it (CUnit::GetStateId).
inline int64_t SIMSTATE_RefId(const CUnit* p)
{
    return p != nullptr ? p->GetStateId() : -1;
}
inline int64_t SIMSTATE_RefId(const CTerrain* p)
{
    return p != nullptr ? SIMSTATE_REF_TERRAIN | static_cast<uint32_t>(p->GetObjectId()) : -1;
}
inline int64_t SIMSTATE_RefId(const CAttackableObj* p)
{
    if (p == nullptr)
        return -1;
    return p->IsUnit() ? SIMSTATE_RefId(static_cast<const CUnit*>(p)) : SIMSTATE_RefId(static_cast<const CTerrain*>(p));
}
inline int64_t SIMSTATE_RefId(const CFlag* p)
{
    return SIMSTATE_RefId(static_cast<const CTerrain*>(p));
}
inline int64_t SIMSTATE_RefId(const CProjectile* p)
{
    return p != nullptr ? p->GetSerial() : -1;
}
int64_t SIMSTATE_RefId(const CDivision* p);
int64_t SIMSTATE_RefId(const CBattFormation* p);
int64_t SIMSTATE_RefId(const CDivFormation* p);
int64_t SIMSTATE_RefId(const CArmyFormation* p);
// The same for the dump: "figure 0/1/2/3", "terrain 17", "projectile 5", "division 0/3",
// "formation 12", "formation -1 added in the battle", "none".
std::string SIMSTATE_RefName(const CUnit* p);
std::string SIMSTATE_RefName(const CAttackableObj* p);
std::string SIMSTATE_RefName(const CTerrain* p);
std::string SIMSTATE_RefName(const CFlag* p);
std::string SIMSTATE_RefName(const CProjectile* p);
std::string SIMSTATE_RefName(const CDivision* p);
std::string SIMSTATE_RefName(const CBattFormation* p);
std::string SIMSTATE_RefName(const CDivFormation* p);
std::string SIMSTATE_RefName(const CArmyFormation* p);

// Which object of this battle corresponds to an object of the other battle (a copy's references). The
// battles are built alike: figures, terrain objects, projectiles (after the copy made the lists the same
// length) and divisions correspond by their place in the battlefield's lists, formations by id in this
// battle's formation set. A battalion formation the other battle added while it ran and this one's
// set lacks is added to this one's set first (CFormationSet::ADDED_BY_COPY), as the other battle made
// it: the one change the mapping makes.
class CSimRefs
{
public:
    CSimRefs(CBattlefield& mine, const CBattlefield& theirs);

    CUnit* Map(const CUnit* p) const { return Find<CUnit>(p); }
    CAttackableObj* Map(const CAttackableObj* p) const;
    CTerrain* Map(const CTerrain* p) const { return Find<CTerrain>(p); }
    CFlag* Map(const CFlag* p) const;
    CProjectile* Map(const CProjectile* p) const { return Find<CProjectile>(p); }
    CDivision* Map(const CDivision* p) const { return Find<CDivision>(p); }
    CBattFormation* Map(const CBattFormation* p) const;
    CDivFormation* Map(const CDivFormation* p) const;
    CArmyFormation* Map(const CArmyFormation* p) const;

private:
    template <class T> T* Find(const void* p) const
    {
        if (p == nullptr)
            return nullptr;
        const auto it = m_Objects.find(p);
        return it != m_Objects.end() ? static_cast<T*>(it->second) : nullptr;
    }

    // Looked up only, never walked: the copies keep the order of what they copy.
    std::unordered_map<const void*, void*> m_Objects;
};

// ---- declared classes ------------------------------------------------------------------------------------

// A visitor that does nothing: the test of whether a type declares its state.
struct CSimNoVisitor
{
    template <class... T> void operator()(const char*, T&...) {}
    template <class... T> void Count(const char*, T...) {}
    template <class... T> void Item(const char*, int, T&...) {}
    template <class... T> void Person(const char*, T...) {}
};

template <class T>
concept SimStateClass = requires(CSimNoVisitor& v, T& t) { std::remove_const_t<T>::VisitSimState(v, t); };

// The visit of one object's fields (hash, dump, perturbation). The derived visitor D gives Leaf(name,
// field) for the field kinds it meets, Count(name, n) for lengths and Person(name, person), and may
// follow the names (Enter, Leave) or take owned lists, optional orders and items otherwise; arrays,
// members with a declaration of their own, owned lists (OwnedList), an optional order (Optional) and
// items (Item) are walked here.
template <class D> class CSimVisitOne
{
public:
    template <class T> [[gnu::always_inline]] void operator()(const char* pszName, T& field)
    {
        using P = std::remove_cv_t<T>;
        if constexpr (std::is_array_v<P>)
        {
            Self().Enter(pszName, -1);
            for (size_t i = 0; i < std::extent_v<P>; ++i)
            {
                Self().Enter(nullptr, static_cast<int>(i));
                (*this)(nullptr, field[i]);
                Self().Leave();
            }
            Self().Leave();
        }
        else if constexpr (SimKeptClass<P>)
            Self().Kept(pszName, field);
        else if constexpr (SimStateClass<P>)
        {
            Self().Enter(pszName, -1);
            P::VisitSimState(Self(), field);
            Self().Leave();
        }
        else if constexpr (std::is_same_v<P, COrderList> || std::is_same_v<P, COrderInformationList>)
            Self().OwnedList(pszName, field);
        else if constexpr (std::is_same_v<P, std::unique_ptr<COrder>>)
            Self().Optional(pszName, field);
        else
            Self().Leaf(pszName, field);
    }

    template <class T> [[gnu::always_inline]] void Item(const char* pszName, int nIndex, T& object)
    {
        Self().Enter(pszName, nIndex);
        std::remove_cv_t<T>::VisitSimState(Self(), object);
        Self().Leave();
    }

    // A list that owns its items (an order queue, the pending orders): its length, then each item.
    template <class L> void OwnedList(const char* pszName, L& list)
    {
        Self().Enter(pszName, -1);
        Self().Count("count", list.GetCount());
        int i = 0;
        for (auto* pItem : list)
            Self().Item(std::is_same_v<std::remove_cv_t<L>, COrderList> ? "order" : "entry", i++, *pItem);
        Self().Leave();
    }

    // A present order is walked as a member; the presence is a flag of its own.
    template <class P> void Optional(const char* pszName, P& pOrder)
    {
        const uint8_t nPresent = pOrder ? 1 : 0;
        Self().Enter(pszName, -1);
        Self().Count("present", nPresent);
        if (pOrder)
            std::remove_cv_t<std::remove_reference_t<decltype(*pOrder)>>::VisitSimState(Self(), *pOrder);
        Self().Leave();
    }

    // A field with a kept digest (battle/SimKept.h) is visited as the field it holds, under its name: read
    // from a const object, edited (its digest dropped) from a writable one.
    template <class K> void Kept(const char* pszName, K& kept)
    {
        if constexpr (std::is_const_v<K>)
            (*this)(pszName, kept.Get());
        else
            (*this)(pszName, kept.Edit());
    }

    // Names: no-ops unless the visitor follows them.
    void Enter(const char*, int) {}
    void Leave() {}
    template <class N> void Count(const char*, N) {}

private:
    D& Self() { return static_cast<D&>(*this); }
};

// ---- reading ahead ------------------------------------------------------------------------------------------
// Visitors that only ask for memory the hash reads a little later (a prefetch never faults and changes
// nothing): the places of an object's own declared fields; the storage of its figure lists; the figures
// those lists name (the line of each figure's state id). Items of lists (objects of their own) are left
// to their own turn.
template <class D> class CSimAheadBase : public CSimVisitOne<D>
{
public:
    template <class N> void Count(const char*, N) {}
    void Person(const char*, const CPerson*) {}
    template <class T> void Item(const char*, int, const T&) {}
    template <class L> void OwnedList(const char*, const L&) {}
    template <class P> void Optional(const char*, const P&) {}
    // A kept digest is not read again: what it covers only when the hash will walk it.
    template <class K> void Kept(const char* pszName, const K& kept)
    {
        if (!kept.IsKept())
            CSimVisitOne<D>::operator()(pszName, kept.Get());
    }
};

class CSimAheadFields final : public CSimAheadBase<CSimAheadFields>
{
public:
    using CSimVisitOne<CSimAheadFields>::operator();
    template <class T> [[gnu::always_inline]] void Leaf(const char*, const T& field) { __builtin_prefetch(&field); }
};

template <bool Figures> class CSimAhead final : public CSimAheadBase<CSimAhead<Figures>>
{
public:
    using CSimVisitOne<CSimAhead<Figures>>::operator();
    template <class T> [[gnu::always_inline]] void Leaf(const char*, const T& field)
    {
        if constexpr (std::is_same_v<T, CUnitList>)
        {
            if constexpr (Figures)
            {
                for (const CUnit* p : field)
                    p->PrefetchStateId();
            }
            else if (!field.IsEmpty())
                __builtin_prefetch(std::to_address(field.begin()));
        }
    }
};

// ---- the hash ---------------------------------------------------------------------------------------------
// Every declared field in the order of the declarations, each as one 64-bit word (numbers by their bits,
// a point's or a rectangle's two coordinates in one word each pair, references by their ids, lists by
// their length and then their items), folded as FNV-1a folds a byte (h = (h ^ word) x the FNV prime)
// into four lanes in turn; at the end 64-bit FNV-1a over the four lanes and the number of words. Each
// step is a bijection of the lanes, so one changed field always changes them; four lanes keep four
// multiplications in flight. A field with a kept digest (battle/SimKept.h: the band figures, a cell's
// lists) is one word, the hash of that field alone, taken again only after a write to it.
class CSimHash final : public CSimVisitOne<CSimHash>
{
public:
    using CSimVisitOne<CSimHash>::operator();

    template <class N> void Count(const char*, N n) { Mix(static_cast<uint64_t>(static_cast<int64_t>(n))); }

    template <class T> [[gnu::always_inline]] void Leaf(const char*, const T& field)
    {
        if constexpr (std::is_same_v<T, bool>)
            Mix(field ? 1u : 0u);
        else if constexpr (std::is_same_v<T, double>)
            Mix(std::bit_cast<uint64_t>(field));
        else if constexpr (std::is_same_v<T, float>)
            Mix(std::bit_cast<uint32_t>(field));
        else if constexpr (std::is_enum_v<T>)
            Mix(static_cast<uint64_t>(static_cast<int64_t>(field)));
        else if constexpr (std::is_arithmetic_v<T>)
            Mix(static_cast<uint64_t>(static_cast<int64_t>(field)));
        else if constexpr (std::is_pointer_v<T>)
            Mix(static_cast<uint64_t>(SIMSTATE_RefId(field)));
        else if constexpr (std::is_same_v<T, CPt2i>)
            Mix(Pair(field.x, field.y));
        else if constexpr (std::is_same_v<T, CVector2d>)
        {
            Mix(std::bit_cast<uint64_t>(field.x));
            Mix(std::bit_cast<uint64_t>(field.y));
        }
        else if constexpr (std::is_same_v<T, COrientation>)
            Mix(std::bit_cast<uint32_t>(field.GetDegrees()));
        else if constexpr (std::is_same_v<T, CRect>)
        {
            Mix(Pair(field.left, field.top));
            Mix(Pair(field.right, field.bottom));
        }
        else if constexpr (std::is_same_v<T, CRandStream>)
            Mix(Pair(static_cast<int32_t>(field.GetState()), field.GetDraws()));
        else if constexpr (std::is_same_v<T, CReward>)
        {
            for (int i = 1; i <= CReward::AWARD_COUNT; ++i)
                Mix(static_cast<uint64_t>(static_cast<int64_t>(field.GetAward(i))));
        }
        else if constexpr (std::is_same_v<T, CUnitList>)
        {
            // The figures lie apart in memory: their ids are fetched a few entries ahead.
            const int n = field.GetSize();
            Mix(static_cast<uint64_t>(n));
            for (int i = 0; i < n && i < PREFETCH_AHEAD; ++i)
                field.GetAt(i)->PrefetchStateId();
            for (int i = 0; i < n; ++i)
            {
                if (i + PREFETCH_AHEAD < n)
                    field.GetAt(i + PREFETCH_AHEAD)->PrefetchStateId();
                Mix(static_cast<uint64_t>(SIMSTATE_RefId(field.GetAt(i))));
            }
        }
        else if constexpr (std::is_same_v<T, CDivList> || std::is_same_v<T, CTerrainList>)
        {
            Mix(static_cast<uint64_t>(field.GetSize()));
            for (const auto* p : field)
                Mix(static_cast<uint64_t>(SIMSTATE_RefId(p)));
        }
        else
            static_assert(sizeof(T) == 0, "a field kind the state hash does not know");
    }

    // A table of figure lists (a battalion's band figures): the same words as the walk of the table, the
    // lists' storage asked for all at once first (each list lies apart in memory, and most are short).
    template <size_t A, size_t B> void operator()(const char* pszName, const CUnitList (&lists)[A][B])
    {
        for (size_t a = 0; a < A; ++a)
            for (size_t b = 0; b < B; ++b)
                if (!lists[a][b].IsEmpty())
                    __builtin_prefetch(std::to_address(lists[a][b].begin()));
        for (size_t a = 0; a < A; ++a)
            for (size_t b = 0; b < B; ++b)
                Leaf(pszName, lists[a][b]);
    }

    // A field with a kept digest (battle/SimKept.h): one word, the digest of the field's own words (the
    // hash of the field alone, as Get gives it), taken again only when the field was written since.
    template <class T> [[gnu::always_inline]] void operator()(const char*, const CSimKept<T>& kept)
    {
        if (!kept.IsKept())
            kept.Keep(Digest(kept.Get()));
        Mix(kept.GetDigest());
    }

    // An object of a list (a figure, a cell, a battalion...), walked in one piece with the lanes in
    // registers: the lanes are taken into a hash of its own for the object and handed back after it,
    // so the words and their order are those of the plain walk.
    template <class T> [[gnu::flatten]] void Item(const char*, int, const T& object)
    {
        CSimHash local(*this);
        std::remove_cv_t<T>::VisitSimState(local, object);
        *this = local;
    }

    // Told before each object of the battlefield's lists (figures, cells, divisions, battalions) with
    // the list's length and the way to the objects: the objects a few places on are asked for in steps
    // (their own memory, then the storage of their figure lists, then the figures those name), so the
    // walk finds them in the cache. Hashes nothing.
    static constexpr bool READS_AHEAD = true;
    template <class F> [[gnu::always_inline]] void LookAhead(int i, int n, F at)
    {
        using T = std::remove_cvref_t<decltype(*at(i))>;
        constexpr int nOwnAhead = std::is_same_v<T, CUnit> ? FIGURE_AHEAD : OBJECT_AHEAD;
        if (i + nOwnAhead < n)
            PrefetchOwn(*at(i + nOwnAhead));
        if (i + LISTS_AHEAD < n)
        {
            CSimAhead<false> lists;
            T::VisitSimState(lists, *at(i + LISTS_AHEAD));
        }
        if (i + 1 < n)
        {
            CSimAhead<true> figures;
            T::VisitSimState(figures, *at(i + 1));
        }
    }

    // A person the battle writes (a division's general): alive flag, status and world army id.
    void Person(const char*, const CPerson* p);

    // The value of everything visited so far.
    uint64_t Get() const;

private:
    template <class T> [[gnu::noinline]] static uint64_t Digest(const T& field)
    {
        CSimHash own;
        own(nullptr, field);
        return own.Get();
    }

    static constexpr int PREFETCH_AHEAD = 8;
    // How far ahead an object's own memory is asked for: a figure's twelve cache lines take longer to
    // come than the walk of one figure, so figures further on.
    static constexpr int FIGURE_AHEAD = 12;
    static constexpr int OBJECT_AHEAD = 4;
    static constexpr int LISTS_AHEAD = 2;  // objects whose figure lists' storage is asked for
    // A figure: the lines of its simulated state. Another object: the places of its declared fields.
    static void PrefetchOwn(const CUnit& unit) { unit.PrefetchSimState(); }
    template <class T> static void PrefetchOwn(const T& object)
    {
        CSimAheadFields fields;
        T::VisitSimState(fields, object);
    }
    static uint64_t Pair(int32_t a, int32_t b)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b);
    }
    [[gnu::always_inline]] void Mix(uint64_t w)
    {
        const uint64_t h = (m_a ^ w) * 0x100000001b3ull;
        m_a = m_b;
        m_b = m_c;
        m_c = m_d;
        m_d = h;
        ++m_nWords;
    }

    uint64_t m_a = 0xcbf29ce484222325ull;
    uint64_t m_b = 0xcbf29ce484222325ull ^ 1u;
    uint64_t m_c = 0xcbf29ce484222325ull ^ 2u;
    uint64_t m_d = 0xcbf29ce484222325ull ^ 3u;
    uint64_t m_nWords = 0;
};

// ---- the dump ---------------------------------------------------------------------------------------------
// One line per field, "figure 12.action.target = (4480, 1200)", in the order of the declarations:
// two battles that part are compared line by line (a desync report).
class CSimDump final : public CSimVisitOne<CSimDump>
{
public:
    // With bItems clear the items of the lists (objects of their own classes) are left out: one
    // object's own fields.
    explicit CSimDump(std::string& out, bool bItems = true) : m_Out(out), m_bItems(bItems) {}
    using CSimVisitOne<CSimDump>::operator();

    template <class T> void Item(const char* pszName, int nIndex, T& object)
    {
        if (m_bItems)
            CSimVisitOne<CSimDump>::Item(pszName, nIndex, object);
    }

    void Enter(const char* pszName, int nIndex);
    void Leave();
    template <class N> void Count(const char* pszName, N n) { Line(pszName, std::to_string(static_cast<int64_t>(n))); }
    void Person(const char* pszName, const CPerson* p);

    template <class T> void Leaf(const char* pszName, const T& field)
    {
        if constexpr (std::is_same_v<T, bool>)
            Line(pszName, field ? "1" : "0");
        else if constexpr (std::is_floating_point_v<T>)
            Line(pszName, Number(static_cast<double>(field)));
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            Line(pszName, std::to_string(static_cast<int64_t>(field)));
        else if constexpr (std::is_pointer_v<T>)
            Line(pszName, SIMSTATE_RefName(field));
        else if constexpr (std::is_same_v<T, CPt2i>)
            Line(pszName, Cat("(", std::to_string(field.x), ", ", std::to_string(field.y), ")"));
        else if constexpr (std::is_same_v<T, CVector2d>)
            Line(pszName, Cat("(", Number(field.x), ", ", Number(field.y), ")"));
        else if constexpr (std::is_same_v<T, COrientation>)
            Line(pszName, Number(field.GetDegrees()));
        else if constexpr (std::is_same_v<T, CRect>)
            Line(pszName, Cat("(", std::to_string(field.left), ", ", std::to_string(field.top), ", ",
                              std::to_string(field.right), ", ", std::to_string(field.bottom), ")"));
        else if constexpr (std::is_same_v<T, CRandStream>)
            Line(pszName, Cat(std::to_string(field.GetState()), " after ", std::to_string(field.GetDraws()), " draws"));
        else if constexpr (std::is_same_v<T, CReward>)
        {
            std::string s;
            for (int i = 1; i <= CReward::AWARD_COUNT; ++i)
                s += Cat(i == 1 ? "" : " ", std::to_string(field.GetAward(i)));
            Line(pszName, s);
        }
        else if constexpr (std::is_same_v<T, CUnitList> || std::is_same_v<T, CDivList> ||
                           std::is_same_v<T, CTerrainList>)
        {
            std::string s = "[";
            for (const auto* p : field)
                s += Cat(s.size() == 1 ? "" : ", ", SIMSTATE_RefName(p));
            Line(pszName, s + "]");
        }
        else
            static_assert(sizeof(T) == 0, "a field kind the dump does not know");
    }

private:
    // The pieces one after another (appended: GCC 12 warns wrongly on `"x" + std::string`).
    template <class... A> static std::string Cat(const A&... pieces)
    {
        std::string s;
        (s.append(std::string_view(pieces)), ...);
        return s;
    }
    static std::string Number(double d);
    void Line(const char* pszName, const std::string& value);

    std::string& m_Out;
    bool m_bItems;
    std::string m_Prefix;
    std::vector<size_t> m_PrefixLengths;
};

// ---- the copy ---------------------------------------------------------------------------------------------
// Takes every declared field of the other battle's object onto this battle's: values as they are,
// references to the corresponding objects (CSimRefs), order queues and pending orders as deep copies.
class CSimCopy
{
public:
    explicit CSimCopy(const CSimRefs& refs) : m_Refs(refs) {}

    template <class T> void operator()(const char*, T& mine, const T& theirs)
    {
        using P = std::remove_cv_t<T>;
        if constexpr (std::is_array_v<P>)
        {
            for (size_t i = 0; i < std::extent_v<P>; ++i)
                (*this)(nullptr, mine[i], theirs[i]);
        }
        else if constexpr (SimKeptClass<P>)
            (*this)(nullptr, mine.Edit(), theirs.Get());
        else if constexpr (SimStateClass<P>)
            P::VisitSimState(*this, mine, theirs);
        else if constexpr (std::is_pointer_v<P>)
            mine = m_Refs.Map(theirs);
        else if constexpr (std::is_same_v<P, CUnitList> || std::is_same_v<P, CDivList> ||
                           std::is_same_v<P, CTerrainList>)
            CopyRefs(mine, theirs);
        else if constexpr (std::is_same_v<P, COrderList>)
        {
            mine.Clear(true);
            for (const COrder* pOrder : theirs)
            {
                auto* pCopy = new COrder;
                COrder::VisitSimState(*this, *pCopy, *pOrder);
                mine.PushBack(pCopy);
            }
        }
        else if constexpr (std::is_same_v<P, COrderInformationList>)
        {
            mine.Clear(true);
            for (const COrderInformation* pEntry : theirs)
            {
                auto* pCopy = new COrderInformation;
                COrderInformation::VisitSimState(*this, *pCopy, *pEntry);
                mine.InsertSorted(pCopy);
            }
        }
        else if constexpr (std::is_same_v<P, std::unique_ptr<COrder>>)
        {
            if (!theirs)
                mine.reset();
            else
            {
                if (!mine)
                    mine = std::make_unique<COrder>();
                COrder::VisitSimState(*this, *mine, *theirs);
            }
        }
        else
            mine = theirs;
    }
    template <class... N> void Count(const char*, N...) {}
    template <class T> void Item(const char*, int, T& mine, const T& theirs) { T::VisitSimState(*this, mine, theirs); }
    // The other battle's person's alive flag, status and world army id onto this battle's person.
    void Person(const char*, CPerson* pMine, const CPerson* pTheirs);

private:
    template <class L> void CopyRefs(L& mine, const L& theirs)
    {
        mine.Clear(false);
        for (const auto* p : theirs)
            mine.Add(m_Refs.Map(p));
    }

    const CSimRefs& m_Refs;
};

// ---- the mutation test's perturbation -------------------------------------------------------------------
// Counts the declared leaves of an object and changes the n-th (a number's lowest bit, a point's x, a
// reference to another object or none, a list one item longer), remembering its name and how to put it
// back. What references may point to instead comes from the spares.
struct SSimSpares
{
    CUnit* pUnit = nullptr;
    CTerrain* pTerrain = nullptr;
    CFlag* pFlag = nullptr;
    CProjectile* pProjectile = nullptr;
    CDivision* pDivision = nullptr;
    CBattFormation* pBattFormation = nullptr;
    CDivFormation* pDivFormation = nullptr;
    CArmyFormation* pArmyFormation = nullptr;
};

class CSimPerturb final : public CSimVisitOne<CSimPerturb>
{
public:
    // Changes leaf nLeaf (-1: none, the visit only counts); with bSkipItems the items of the lists
    // (objects of their own classes) are passed over.
    CSimPerturb(int nLeaf, const SSimSpares& spares, bool bSkipItems)
        : m_nTarget(nLeaf), m_bSkipItems(bSkipItems), m_Spares(spares)
    {
    }
    using CSimVisitOne<CSimPerturb>::operator();

    void Enter(const char* pszName, int nIndex);
    void Leave();
    template <class N> void Count(const char*, N) {}

    template <class T> void Leaf(const char* pszName, T& field)
    {
        if (m_nSeen++ != m_nTarget)
            return;
        m_strName = FullName(pszName);
        if constexpr (std::is_pointer_v<T>)
            if (field == nullptr && Spare(field) == nullptr)
                return; // nothing to point to instead: no change (the caller's spares lack one)
        m_Restore = Change(field);
    }
    template <class T> void Item(const char* pszName, int nIndex, T& object)
    {
        if (!m_bSkipItems)
            CSimVisitOne<CSimPerturb>::Item(pszName, nIndex, object);
    }
    // An owned list is a leaf of its own (one item more); its items follow.
    template <class L> void OwnedList(const char* pszName, L& list)
    {
        if (m_nSeen++ == m_nTarget)
        {
            m_strName = FullName(pszName);
            m_Restore = Lengthen(list);
        }
        CSimVisitOne<CSimPerturb>::OwnedList(pszName, list);
    }
    // A field with a kept digest: its leaves; a change and its undoing both drop the digest.
    template <class K> void Kept(const char* pszName, K& kept)
    {
        const bool bBefore = Changed();
        (*this)(pszName, kept.Edit());
        if (!bBefore && Changed())
            m_Restore = [&kept, restore = std::move(m_Restore)]
            {
                restore();
                kept.Edit();
            };
    }
    // A person is one leaf: its alive flag changes.
    void Person(const char* pszName, CPerson* p);
    // An order's presence is a leaf of its own; a present order's fields follow.
    template <class P> void Optional(const char* pszName, P& pOrder)
    {
        if (m_nSeen++ == m_nTarget)
        {
            m_strName = FullName(pszName);
            auto pKept = std::make_shared<std::unique_ptr<COrder>>(std::move(pOrder));
            if (!*pKept)
                pOrder = std::make_unique<COrder>();
            m_Restore = [&pOrder, pKept] { pOrder = std::move(*pKept); };
            return;
        }
        if (pOrder)
        {
            Enter(pszName, -1);
            COrder::VisitSimState(*this, *pOrder);
            Leave();
        }
    }

    // The leaves seen so far (after a whole visit: the object's leaf count).
    int GetLeafCount() const { return m_nSeen; }
    bool Changed() const { return static_cast<bool>(m_Restore); }
    const std::string& GetName() const { return m_strName; }
    void Restore()
    {
        if (m_Restore)
            m_Restore();
        m_Restore = nullptr;
    }

private:
    std::string FullName(const char* pszName) const;

    // Changes the field and answers how to put it back.
    template <class T> std::function<void()> Change(T& field)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            field = !field;
            return [&field] { field = !field; };
        }
        else if constexpr (std::is_same_v<T, CUnitList> || std::is_same_v<T, CDivList> ||
                           std::is_same_v<T, CTerrainList>)
        {
            using E = std::remove_cv_t<std::remove_reference_t<decltype(*field.begin())>>;
            std::vector<E> before(field.begin(), field.end());
            field.Add(Spare(E{}));
            return [&field, before]
            {
                field.Clear(false);
                for (E p : before)
                    field.Add(p);
            };
        }
        else
        {
            const T before = field;
            Modify(field);
            return [&field, before] { field = before; };
        }
    }
    // One item more in an owned list, and how to take it out again.
    static std::function<void()> Lengthen(COrderList& list)
    {
        auto* pOrder = new COrder;
        list.PushBack(pOrder);
        return [&list, pOrder]
        {
            list.Remove(pOrder);
            delete pOrder;
        };
    }
    static std::function<void()> Lengthen(COrderInformationList& list)
    {
        auto* pEntry = new COrderInformation;
        list.InsertSorted(pEntry);
        return [&list, pEntry]
        {
            std::vector<COrderInformation*> kept;
            while (COrderInformation* p = list.PopFront())
                if (p != pEntry)
                    kept.push_back(p);
            for (COrderInformation* p : kept)
                list.InsertSorted(p);
            delete pEntry;
        };
    }
    template <class T> void Modify(T& field)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            using U = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
            field = std::bit_cast<T>(static_cast<U>(std::bit_cast<U>(field) ^ 1u));
        }
        else if constexpr (std::is_arithmetic_v<T>)
            field = static_cast<T>(field ^ static_cast<T>(1));
        else if constexpr (std::is_pointer_v<T>)
            field = field != nullptr ? nullptr : Spare(field);
        else if constexpr (std::is_same_v<T, CPt2i>)
            field.x ^= 1;
        else if constexpr (std::is_same_v<T, CVector2d>)
            Modify(field.x);
        else if constexpr (std::is_same_v<T, COrientation>)
            field.SetDegrees(field.GetDegrees() < 180.0f ? field.GetDegrees() + 1.0f : field.GetDegrees() - 1.0f);
        else if constexpr (std::is_same_v<T, CRect>)
            field.left ^= 1;
        else if constexpr (std::is_same_v<T, CRandStream>)
            field.Next();
        else if constexpr (std::is_same_v<T, CReward>)
            field.SetAward(1, field.GetAward(1) + 1);
        else
            static_assert(sizeof(T) == 0, "a field kind the perturbation does not know");
    }
    CUnit* Spare(CUnit*) const { return m_Spares.pUnit; }
    CAttackableObj* Spare(CAttackableObj*) const;
    CTerrain* Spare(CTerrain*) const { return m_Spares.pTerrain; }
    CFlag* Spare(CFlag*) const { return m_Spares.pFlag; }
    CProjectile* Spare(CProjectile*) const { return m_Spares.pProjectile; }
    CDivision* Spare(CDivision*) const { return m_Spares.pDivision; }
    CBattFormation* Spare(CBattFormation*) const { return m_Spares.pBattFormation; }
    CDivFormation* Spare(CDivFormation*) const { return m_Spares.pDivFormation; }
    CArmyFormation* Spare(CArmyFormation*) const { return m_Spares.pArmyFormation; }

    int m_nTarget;
    bool m_bSkipItems;
    int m_nSeen = 0;
    SSimSpares m_Spares;
    std::string m_strName;
    std::function<void()> m_Restore;
    std::string m_Prefix;
    std::vector<size_t> m_PrefixLengths;
};

// ---- one object ----------------------------------------------------------------------------------------
// The hash and the dump of one declared object alone (the session hashes and dumps the whole battle).
template <class T> uint64_t SIMSTATE_Hash(const T& object)
{
    CSimHash hash;
    T::VisitSimState(hash, object);
    return hash.Get();
}
template <class T> void SIMSTATE_Dump(const T& object, std::string& out)
{
    CSimDump dump(out);
    T::VisitSimState(dump, object);
}
