// The world map's date and turn panel: the month, the era and year, whose turn it is, and the acting
// nation's flag beside them (every nation's flag is made; only the acting nation's shows). A click on the
// flag centres the view on that nation's capital.
#pragma once

#include "worldmap/WrldIdPlan.h"
#include "worldmap/WrldPanel.h"

#include <array>
#include <cstdint>

class CNation;

class CWrldDatePanel : public CWrldPanel
{
public:
    static constexpr std::array<IdRange, 2> SPRITE_IDS = {CWrldIdPlan::NATION_EMBLEM, CWrldIdPlan::NATION_FLAG_BKGND};
    // The text blocks.
    static constexpr int DATE_TEXT_YEAR = 9, DATE_TEXT_ERA = 10, DATE_TEXT_MONTH = 12, DATE_TEXT_TURN = 14;
    // Where they stand (the layout's own places, (931 .. 966, 614 .. 640), put the texts over the nation
    // flag (893, 619)-(937, 651) and the next-army button (978, 619)-(1008, 641)): the month on a line of
    // its own below the next-army button and right of the flag, above the palace button (884, 658)-(944,
    // 698); under it, right of the palace button, era and year on one line and whose turn it is.
    static constexpr int DATE_MONTH_X = 940, DATE_MONTH_Y = 644;
    static constexpr int DATE_COLUMN_X = 948, DATE_FIRST_LINE_Y = 658, DATE_LINE_STEP = 14;
    // The gap between the era and the year on their line.
    static constexpr int DATE_YEAR_GAP = 5;
    // Where the nation flag stands.
    static constexpr CPt2i FLAG_POS{893, 619};

    explicit CWrldDatePanel(CDDModeWrld& mode) : CWrldPanel(mode, "date and turn panel", SPRITE_IDS) {}

    // Every nation's flag (the acting nation's shown), the date texts, filled.
    void Build() override;
    // A click on the acting nation's flag centres the view on its capital; the click goes on.
    bool OnBarDown(CDDSprite& sprite, const CPt2i& point) override;

    // The year as its absolute value after the era ("BC"/"AD" by sign), the month name, whose turn it is.
    void UpdateDatePanel();
    // The era prefix's text key of a year (BCE below 0).
    static const char* GetYearPrefixKey(int32_t nYear);
    // The nation's flag sprites take its current sets (made when missing).
    void UpdateNationFlag(CNation* pNation);
    // The acting nation (-1: none) becomes the campaign's; its flag shows, the previous one's hides.
    void SetActingNation(int32_t nNationId);
};
