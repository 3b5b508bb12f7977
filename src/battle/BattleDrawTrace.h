// CBattleDrawTrace: a record of a battle's counted draws of stream 0 (call site, battle frame, range,
// value), for finding where two runs that should agree first part. Off by default: a session draws
// through it only while it is attached (CBattleSession::SetDrawTrace), and a set without a trace pays
// one pointer test per draw.
#pragma once

#include "base/RandomStreams.h"
#include "battle/BattleContext.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CBattleDrawTrace final : public CRandomDrawTrace
{
public:
    struct SEntry
    {
        const char* pszFile = nullptr;
        int32_t nLine = 0;
        int32_t nFrame = 0; // the battle frame the draw was made in (0: set-up)
        bool bGaussian = false;
        double dLo = 0.0; // lo and hi of an integer draw; mean and sigma of a Gaussian one
        double dHi = 0.0;
        double dValue = 0.0;
        uint32_t nCount = 0; // the stream's counter after the draw
    };

    // Keeps at most nMaxEntries draws (the first ones); later draws are only counted.
    explicit CBattleDrawTrace(std::size_t nMaxEntries = 1000000) : m_nMaxEntries(nMaxEntries) {}

    // The frame counter the entries are stamped with (the session sets it on attaching; null: 0).
    void SetContext(const CBattleContext* pContext) { m_pContext = pContext; }

    void OnDraw(const CRandomDraw& draw) override;

    const std::vector<SEntry>& GetEntries() const { return m_Entries; }
    // Draws seen, including those beyond the kept entries.
    uint64_t GetDrawsSeen() const { return m_nDrawsSeen; }
    void Clear();

    // The index of the first entry in which two traces differ (call site, frame, range, value or
    // counter), or the length of the shorter when one is the start of the other; -1 when they agree.
    static int64_t FindFirstDivergence(const CBattleDrawTrace& a, const CBattleDrawTrace& b);
    // "frame 12 Battlefield.cpp:172 RandomInt(-5, 5) = 3 count 41" (the file without its folders).
    static std::string Describe(const SEntry& entry);

private:
    std::size_t m_nMaxEntries;
    const CBattleContext* m_pContext = nullptr;
    std::vector<SEntry> m_Entries;
    uint64_t m_nDrawsSeen = 0;
};
