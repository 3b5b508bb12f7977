// CGraphEdge: one directed, weighted edge of a CGraph.
//
// An edge leads from one vertex to another and carries two costs; searches weigh it by their sum.
// The world map keeps the grid path cost in the first cost and 0 in the second.
//
// Record (version 1): int32 version, int32 from, int32 to, double first cost, double second cost
// (28 bytes).
#pragma once

#include <cstdint>

class CMyFile;

class CGraphEdge
{
public:
    static constexpr int32_t RECORD_VERSION = 1;
    static constexpr uint32_t RECORD_SIZE = 28;

    int32_t m_nFrom = 0;
    int32_t m_nTo = 0;
    double m_dFirstCost = 0.0;
    double m_dSecondCost = 0.0;

    CGraphEdge() = default;
    CGraphEdge(int32_t nFrom, int32_t nTo, double dFirstCost, double dSecondCost)
        : m_nFrom(nFrom), m_nTo(nTo), m_dFirstCost(dFirstCost), m_dSecondCost(dSecondCost)
    {
    }

    // The weight a search gives the edge.
    double GetCost() const { return m_dSecondCost + m_dFirstCost; }

    // True when every field was written.
    bool Write(CMyFile& file) const;
    // False on a version other than 1 or a record that ends early; the edge is then unchanged.
    bool Read(CMyFile& file);
};
