// CMoraleDrum: an army rallies its troops with it at most three times a battle. Each use changes the
// morale of all the army's divisions on the field by an amount that grows with the uses left, the time
// since the last use, the army's mean morale and its general's leadership.
#pragma once

#include <cstdint>

class CArmy;

class CMoraleDrum
{
public:
    static constexpr int32_t MAX_USES = 3;
    static constexpr int32_t NO_USE_FRAME = -10000;
    // Use's answers besides a morale change.
    static constexpr int32_t USES_SPENT = -1;
    static constexpr int32_t USE_REFUSED = -2;

    CMoraleDrum() = default;
    virtual ~CMoraleDrum() = default;
    CMoraleDrum(const CMoraleDrum&) = delete;
    CMoraleDrum& operator=(const CMoraleDrum&) = delete;

    // Stores the army and starts over (no use yet).
    void Attach(CArmy* pArmy);
    // Beats the drum at the battlefield's current frame. With the flags intact:
    //   a = 15 - 5 x uses (not below -10), b = (frame - last use) / 16 - 10 (at most 15),
    //   x = trunc((a + b) x 0.01 x mean morale), change = trunc((0.25 + leadership factor) x x),
    // where the leadership factor is the general's (leadership x 0.01 + 0.5) while his figure stands, 0
    // otherwise; a negative change at a mean morale below 1000 is dropped. With a flag falling or
    // fallen a human army may beat it only when the battle's drum switch is on (USE_REFUSED, no use
    // spent, otherwise); a computer army spends the use without effect. Returns the change (0: none),
    // USES_SPENT after three uses or USE_REFUSED.
    int Use();

    int32_t GetUses() const { return m_nUses; }
    // The simulated state (battle/SimState.h): the uses, the last use and its two terms.
    template <class V, class... Self> static void VisitSimState(V& v, Self&... self)
    {
        v("uses", self.m_nUses...);
        v("last use frame", self.m_nLastUseFrame...);
        v("last a", self.m_nLastA...);
        v("last b", self.m_nLastB...);
    }
    int32_t GetLastUseFrame() const { return m_nLastUseFrame; }
    // The two terms of the last use that changed morale (a, b), for the record.
    int32_t GetLastA() const { return m_nLastA; }
    int32_t GetLastB() const { return m_nLastB; }

private:
    CArmy* m_pArmy = nullptr;
    int32_t m_nUses = 0;
    int32_t m_nLastUseFrame = NO_USE_FRAME;
    int32_t m_nLastA = 0;
    int32_t m_nLastB = 0;
};
