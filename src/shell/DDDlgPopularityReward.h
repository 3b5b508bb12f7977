// CDDDlgPopularityReward: the yearly civil rewards of the player's nation (dialog type 40). The world
// map offers it in the first month of a year when the nation's civil reward fund holds at least 100:
// one token per 100, handed to the ruler's government and the governors. The page of portraits and
// tokens is palace/PopularityReward, which the world map makes through the screen registry; the
// headless runner (and the map under autoplay) takes its Cancel result without opening it. The
// constructor, the persons' order and the result fields are the skeleton's.
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"
#include "people/PersonList.h"

#include <cstdint>
#include <vector>

class CDDDlgPopularityReward : public CDDDialog
{
public:
    static constexpr int POSITION_X = 213;
    static constexpr int POSITION_Y = 171;
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgPopularityReward_bkgnd.bmp";
    // At most this many tokens are shown at once.
    static constexpr int32_t MAX_SHOWN_TOKENS = 10;

    // nTokens: the nation's civil reward fund / 100 (rounded down); persons: the governors and the
    // government members with the ruler. The persons are kept in the dialog's order (OrderPersons).
    CDDDlgPopularityReward(int32_t nTokens, const CPersonList& persons);

    // The ruler (16), the prime minister (64), the bodyguard (0x4000), the economy (256), military (512)
    // and culture (1024) ministers, then the governors (32), each group in list order; other jobs are
    // dropped. out is emptied first.
    static void OrderPersons(const CPersonList& in, CPersonList& out);

    int32_t GetTokenCount() const { return m_nTokens; }
    const CPersonList& GetPersons() const { return m_Persons; }

    // --- results, read by the owner when the dialog closes
    bool m_bClosedWithOk = false;           // closed through OK (false: cancelled, never opened)
    std::vector<int32_t> m_RewardedPersons; // ids of the persons rewarded in this opening, in order

private:
    CPersonList m_Persons; // not owned
    int32_t m_nTokens = 0;
    bool m_bOneRewardPerPerson = true;
};
