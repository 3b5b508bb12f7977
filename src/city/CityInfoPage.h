// The city screen's information page (page button 46): production, income, expenses, armies and
// reserves, efficiencies, philosophy bonuses, culture and government. Its labels are built hidden; each
// showing fills the values from the city.
#pragma once

#include "city/CityTextGroup.h"

class CCastle;
class CDDDialog;

class CCityInfoPage
{
public:
    // Text blocks 67 .. 172.
    static constexpr IdRange IDS{67, 106};
    static constexpr int MAX_ARMY_ROWS = 4;

    explicit CCityInfoPage(CCastle& city);
    void Init(CDDDialog& screen);     // InitInfoPage: every block hidden
    void Show(CDDDialog& screen);     // ShowInfoPage's texts: values filled, blocks shown
    void Hide(CDDDialog& screen);     // HideInfoPageTexts

private:
    CCastle& m_City;
    CCityTextGroup m_Group{IDS};
};
