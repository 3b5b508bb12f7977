// Plain reference versions of the path finder's two searches, written the simple way: the A* open
// and closed lists as singly linked lists searched node by node, and the cost flood's open and closed
// sets as ordered maps. The tests compare CPathFinder against them on many grids: the fast versions
// must expand nodes in exactly the same order, so they must pick the same routes and parents.
#pragma once

#include "base/PathFinder.h"
#include "base/PathMapInformation.h"
#include "base/Pt2i.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace pathref
{

// Holds the search state of one reached cell. The pointers own nothing: the nodes live in AStar's
// m_nodes, and next links a node into either the open or the closed list.
struct Node
{
    double f = 0.0;
    double h = 0.0;
    double g = 0.0;
    CPt2i cell;
    Node* parent = nullptr;
    Node* children[8] = {};
    Node* next = nullptr;
};

// Prices diagonal steps at 3 and straight ones at 2: dx 3 and dy 1 give 3 * 1 + 2 * 2 = 7.
inline double Heuristic(const CPt2i& a, const CPt2i& b)
{
    const int dx = std::abs(a.x - b.x);
    const int dy = std::abs(a.y - b.y);
    return 3.0 * std::min(dx, dy) + 2.0 * std::abs(dx - dy);
}

class AStar
{
public:
    explicit AStar(const CPathMapInformation& map) : m_map(map) {}

    // The cells from the goal back to s (both included) and the pass count; false when not found.
    bool Search(const CPt2i& s, const CPt2i& t, int limit, std::vector<CPt2i>& chain, int& count)
    {
        Node* start = Make(s);
        start->h = Heuristic(s, t);
        start->f = start->h;
        m_open.next = start;
        Node* found = nullptr;
        int i = 0;
        for (;;)
        {
            ++i;
            Node* node = m_open.next;
            if (node != nullptr)
            {
                m_open.next = node->next;
                node->next = m_closed.next;
                m_closed.next = node;
            }
            if (node == nullptr)
                break;
            if (node->cell == t)
            {
                found = node;
                break;
            }
            // The limit is tested after the goal, so a goal taken out on pass limit + 1 is still
            // found. The pass that ends the loop is counted too, even when the open list was
            // empty.
            if (i > limit)
                break;
            Expand(node, t);
        }
        count = i;
        chain.clear();
        for (Node* n = found; n != nullptr; n = n->parent)
            chain.push_back(n->cell);
        return found != nullptr;
    }

private:
    Node* Make(const CPt2i& cell)
    {
        m_nodes.push_back(std::make_unique<Node>());
        m_nodes.back()->cell = cell;
        return m_nodes.back().get();
    }
    static Node* FindInList(Node& head, const CPt2i& cell)
    {
        for (Node* n = head.next; n != nullptr; n = n->next)
            if (n->cell == cell)
                return n;
        return nullptr;
    }
    void InsertSorted(Node* node)
    {
        // m_open is a dummy head, so inserting at the front needs no special case. The strict
        // comparison puts a new node before those of equal f: 7 goes into 5, 7, 7 right after the
        // 5, and the newest of equals is expanded first.
        Node* p = &m_open;
        while (p->next != nullptr && p->next->f < node->f)
            p = p->next;
        node->next = p->next;
        p->next = node;
    }
    bool P(const CPt2i& c, int dx, int dy) const { return m_map.IsPassable(CPt2i(c.x + dx, c.y + dy)); }
    void Expand(Node* node, const CPt2i& goal)
    {
        const CPt2i c = node->cell;
        const bool n = P(c, 0, -1), e = P(c, 1, 0), s = P(c, 0, 1), w = P(c, -1, 0);
        // A diagonal step needs its target passable and at least one of the two straight
        // neighbours beside it.
        const bool nw = P(c, -1, -1) && (n || w);
        const bool ne = P(c, 1, -1) && (n || e);
        const bool se = P(c, 1, 1) && (s || e);
        const bool sw = P(c, -1, 1) && (s || w);
        // Entry d is paired with GetDirectionOffset(d) below, so both must run in the same order.
        // That order also settles ties between new nodes.
        const bool allowed[8] = {n, ne, e, se, s, sw, w, nw};
        for (int d = 0; d < 8; ++d)
            if (allowed[d])
                Visit(node, c + GetDirectionOffset(d), goal);
    }
    void Visit(Node* parent, const CPt2i& cell, const CPt2i& goal)
    {
        const double c = m_map.GetMoveCost(cell, parent->cell) + parent->g;
        Node* node = FindInList(m_open, cell);
        if (node != nullptr)
        {
            // A cheaper way to an open node changes its f but not its place in the list; that
            // place is part of the expansion order being compared.
            if (c < node->g)
            {
                node->parent = parent;
                node->g = c;
                node->f = c + node->h;
            }
        }
        else if ((node = FindInList(m_closed, cell)) != nullptr)
        {
            // An improved closed node is not reopened. Propagate carries the lower cost on to the
            // nodes reached from it instead.
            if (c < node->g)
            {
                node->g = c;
                node->parent = parent;
                node->f = c + node->h;
                Propagate(node);
            }
        }
        else
        {
            node = Make(cell);
            node->parent = parent;
            node->g = c;
            node->h = Heuristic(cell, goal);
            node->f = node->h + c;
            InsertSorted(node);
        }
        // The neighbour is recorded as a child even when its parent did not change, because
        // Propagate may later find this way cheaper. A node is expanded once, with at most eight
        // visits, so the eight slots suffice.
        for (Node*& slot : parent->children)
        {
            if (slot == nullptr)
            {
                slot = node;
                break;
            }
        }
    }
    void Propagate(Node* node)
    {
        // Improved children wait on an explicit stack, and the last one pushed is treated first. A
        // child is pushed only when its g falls, and the first empty slot ends a node's children.
        std::vector<Node*> stack;
        auto treat = [&](Node* p)
        {
            for (Node* child : p->children)
            {
                if (child == nullptr)
                    break;
                const double c = m_map.GetMoveCost(child->cell, p->cell) + p->g;
                if (c < child->g)
                {
                    child->g = c;
                    child->parent = p;
                    child->f = c + child->h;
                    stack.push_back(child);
                }
            }
        };
        treat(node);
        while (!stack.empty())
        {
            Node* p = stack.back();
            stack.pop_back();
            treat(p);
        }
    }

    const CPathMapInformation& m_map;
    // Both are dummy heads of which only next matters. Search does not empty the closed list, so
    // use a new AStar for each search.
    Node m_open;
    Node m_closed;
    std::vector<std::unique_ptr<Node>> m_nodes;
};

// The cost flood with ordered maps: index -> (parent cell index, cost).
struct FloodEntry
{
    int32_t parent;
    double cost;
};

// Takes out the open cell with the lowest index, not the lowest cost, so a closed cell may later
// be reached more cheaply and has to be reopened. The result holds the cells reachable within the
// bound, with the start as its own parent at cost 0.
inline std::map<int32_t, FloodEntry> Flood(const CPathMapInformation& map, const CPt2i& startCell,
                                           double bound)
{
    const int cols = map.GetNumColumns();
    std::map<int32_t, FloodEntry> open;
    std::map<int32_t, FloodEntry> closed;
    const int32_t startIndex = startCell.y * cols + startCell.x;
    open[startIndex] = {startIndex, 0.0};
    while (!open.empty())
    {
        const auto first = open.begin();
        const int32_t g = first->first;
        const FloodEntry ge = first->second;
        open.erase(first);
        closed[g] = ge;
        const CPt2i gc(g % cols, g / cols);
        for (int d = 0; d < 8; ++d)
        {
            const CPt2i n = gc + GetDirectionOffset(d);
            // The bounds are tested separately because a clamping map can call an outside cell
            // passable, and its index would then name another cell. Unlike in AStar, diagonals do
            // not depend on the cells beside them.
            if (!map.IsInBounds(n) || !map.IsPassable(n))
                continue;
            const double c = map.GetMoveCost(n, gc) + ge.cost;
            if (c > bound)
                continue;
            const int32_t ni = n.y * cols + n.x;
            if (auto it = open.find(ni); it != open.end())
            {
                if (it->second.cost > c)
                    it->second = {g, c};
            }
            else if (auto jt = closed.find(ni); jt != closed.end())
            {
                if (jt->second.cost > c)
                {
                    // Back in the open set, the cell is expanded again and hands its lower cost to
                    // its neighbours. On equal cost the earlier parent stays.
                    closed.erase(jt);
                    open[ni] = {g, c};
                }
            }
            else
            {
                open[ni] = {g, c};
            }
        }
    }
    return closed;
}

} // namespace pathref
