// CDlgStrongestNation: the yearly ranking of the strongest nations by one category (0 military,
// 1 culture, otherwise economy). Per nation, in the order given, its flag and its name; a left click
// closes it. Dialog type DDDLG_TYPE_NOTICE.
#pragma once

#include "shell/DDDlgNotice.h"

#include <cstdint>
#include <vector>

class CNation;
class CNationList;

class CDlgStrongestNation : public CDDDlgNotice
{
public:
    static constexpr const char* BACKGROUND = "images\\wrld\\wrld_dlg_bkgnd_CityPopup.bmp";
    static constexpr int FIRST_ROW_Y = 65;
    // Sprite ids: the flag background is the nation id, the emblem nation id + 501 (image set nation
    // id + 19); the name is text block nation id + 1.
    static constexpr int EMBLEM_SPRITE_OFFSET = 501;
    static constexpr int EMBLEM_SET_OFFSET = 19;

    CDlgStrongestNation(const std::vector<const CNation*>& ranking, int32_t nCategory);
    // The ranking by nation ids, strongest first (ids no longer in the list are left out).
    CDlgStrongestNation(int32_t nCategory, const std::vector<int32_t>& ranking, const CNationList& nations);
    int32_t GetCriterion() const { return m_nCategory; }
    const std::vector<int32_t>& GetRanking() const { return m_Ranking; }

    static const char* GetTitleKey(int32_t nCategory);

private:
    void Build(const std::vector<const CNation*>& ranking);
    int32_t m_nCategory = 0;
    std::vector<int32_t> m_Ranking;
};
