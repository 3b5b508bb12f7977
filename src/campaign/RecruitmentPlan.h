// The arithmetic of recruitment: a general's unit type and division size chosen either from his city's
// reserves or, outside a campaign, with gold from a purse. The recruitment dialog works on a plan (its
// copies of the type, the count, the reserves and the gold) and the campaign changes only when an accepted
// plan is applied (CAMPAIGN_ApplyRecruitment); the battle set-up screens' budgets use the same plan.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CCastle;
class CPerson;

// The six unit types of recruitment, in the order of the reserve copy and the dialog's buttons:
// heavy infantry, light infantry, archers, cavalry, elephants, ships.
constexpr std::array<int32_t, 6> RECRUITMENT_UNIT_TYPES = {1, 0, 4, 2, 6, 8};
// The reserve index of a unit type; any other type is logged and gives 0.
int RECRUITMENT_ReserveIndex(int32_t nUnitType);

enum class ERecruitmentChange : uint8_t
{
    CHANGED,
    NOT_ALLOWED, // elephants or ships chosen with none in reserve: the dialog's notice, nothing changed
    REFUSED,     // buying: the gold does not pay for the change; nothing changed
};

struct SRecruitmentPlan
{
    int32_t nType = -1;               // T: the general's unit type
    int32_t nCount = 0;               // N: his soldiers
    std::array<int32_t, 6> reserve{}; // R: the city's reserve counts by reserve index (reserve mode)
    double dFill = 0.0;               // F: N / division size of T when the plan was made (reserve mode)
    bool bBuying = false;
    int32_t nGold = 0;         // G: the purse's gold (buying mode)
    int32_t nCivilization = 1; // whose prices (buying mode)

    // Reserve mode: the general's type and count, the city's reserves.
    static SRecruitmentPlan FromReserve(const CPerson& general, const CCastle& city);
    // Buying mode: the general's type and count, the purse's gold (0 for no purse).
    static SRecruitmentPlan Buying(const CPerson& general, const int32_t* pPurse, int32_t nCivilization);

    // R of the unit type (by its reserve index).
    int32_t Reserve(int32_t nUnitType) const { return reserve[IndexOf(nUnitType)]; }
    int32_t& Reserve(int32_t nUnitType) { return reserve[IndexOf(nUnitType)]; }
    // The price of one soldier of the type for the plan's civilisation.
    int32_t Price(int32_t nUnitType) const;

    // Reserve mode: N becomes n, the difference going back to or coming from the reserve. False (nothing
    // changed) when n exceeds the type's division size or the reserve with the current soldiers.
    bool TakeFromReserve(int32_t n);
    // min(division size of T, R[T] + N).
    int32_t GetMaxReserveCount() const;
    // Buying mode: N becomes n, paid from G (with bRefund the current soldiers are sold back first).
    // False (nothing changed) for n <= 0, n above the division size or when the gold does not pay.
    bool BuyCount(int32_t n, bool bRefund);
    // The largest count up to the division size the gold pays for (0 when none).
    int32_t GetMaxAffordableCount(bool bRefund) const;
    // Another unit type from the reserve, keeping the fill ratio F.
    ERecruitmentChange ChangeUnitTypeFromReserve(int32_t nUnitType);
    // Another unit type bought, keeping the fill ratio of the current division.
    ERecruitmentChange ChangeUnitTypeBuying(int32_t nUnitType);

private:
    static size_t IndexOf(int32_t nUnitType)
    {
        return static_cast<size_t>(RECRUITMENT_ReserveIndex(nUnitType));
    }
};

// An accepted plan: the general's soldiers and unit type; in reserve mode the city's six reserve counts,
// in buying mode the purse (nothing is written through a null purse).
void CAMPAIGN_ApplyRecruitment(const SRecruitmentPlan& plan, CPerson& general, CCastle* pCity,
                               int32_t* pPurse);
