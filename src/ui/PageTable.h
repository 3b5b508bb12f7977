// Pages of label and value lines, described as tables.
//
// A screen's information page is a list of lines: a label (the localised text of a key, in the style
// the catalogue gives that key) and, unless the line is a heading, a value in the label's style a fixed
// step to its right. Instead of building the lines call by call, a screen describes them once as a table
// of SUiPageRow and builds the table with UI_BuildPage, on a dialog or on a mode's scene.
//
// The text block ids come from the page's IdRange: a row names its label and value by object ids inside
// the range (Encode gives the block id), so a screen's pages keep to the ranges of its id plan
// (ui/IdPlan.h). A row whose ids lie outside the range is logged and left out.
#pragma once

#include "base/Pt2i.h"
#include "ui/IdPlan.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

class CDDDialog;
class CDDScene;

// One line of a page.
struct SUiPageRow
{
    static constexpr int32_t HEADING = -1; // nValueId of a line without a value

    int32_t nTextId = 0;          // the label's block: an object id of the page's range
    int32_t nValueId = HEADING;   // the value's block (an object id of the range), or HEADING
    int x = 0, y = 0;             // the label's position; the value stands at the page's offset from it
    const char* pszKey = nullptr; // the label's text key
    std::function<std::u16string()> value; // the value's text (asked once per build; not for a heading)
    int font = -1;           // a font for label and value (the palace's font 13); -1: the key's own
    bool padToValue = false; // the label padded with "." up to the value column (UI_PadLabel)
};

// How a page's rows are placed.
struct SUiPage
{
    IdRange ids;       // the blocks' ids: ids.Encode(object id)
    CPt2i valueOffset; // where a value stands from its label
};

// Builds the rows: each label as UI_AddTitle of its key (an empty block in font 0 when the catalogue
// lacks the key, so the id always exists), in the row's font when it gives one and padded to the value
// column (the page's value offset) when it asks, each value as UI_AddValue in its label's style holding
// the value's text. A dialog places the blocks relative to itself, a scene on the screen. Returns the number
// of rows built.
int UI_BuildPage(CDDDialog& dialog, const SUiPage& page, std::span<const SUiPageRow> rows);
int UI_BuildPage(CDDScene& scene, const SUiPage& page, std::span<const SUiPageRow> rows);
