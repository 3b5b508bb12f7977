// The city screen's information panel: four columns across the top (population and gold, happiness,
// efficiency, military), always visible, its values written again after every change on the screen.
#pragma once

#include "city/CityTextGroup.h"

class CCastle;
class CDDDialog;

class CCityInfoPanel
{
public:
    // Text blocks 8 .. 66.
    static constexpr IdRange IDS{8, 59};

    explicit CCityInfoPanel(CCastle& city);
    void Init(CDDDialog& screen);    // InitInfoPanel
    void Refresh(CDDDialog& screen); // RefreshInfoPanel

private:
    CCastle& m_City;
    CCityTextGroup m_Group{IDS};
};
