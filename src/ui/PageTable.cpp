/*
 * Turns a table of rows into label and value text blocks, with one template serving both dialogs
 * and scenes. For each row it checks the ids against the page's range, adds the label, adjusts its
 * font and padding, and then adds the value beside it. The public overloads only choose the target
 * type.
 */
#include "ui/PageTable.h"

#include "base/wlib_sys.h"
#include "engine/DDDialog.h"
#include "engine/Scene.h"
#include "engine/TextBlock.h"
#include "ui/LabelValue.h"

namespace
{
bool InRange(const IdRange& ids, int32_t id)
{
    // The span is exclusive: with a span of 10, object ids 0 to 9 pass and 10 is refused.
    return id >= 0 && id < ids.span;
}

template <class Target> int BuildPage(Target& target, const SUiPage& page, std::span<const SUiPageRow> rows)
{
    int built = 0;
    for (const SUiPageRow& row : rows)
    {
        const bool heading = row.nValueId == SUiPageRow::HEADING;
        // A heading's value id is -1 and would fail the range check, so it is tested for headings
        // only by its label.
        if (!InRange(page.ids, row.nTextId) || (!heading && !InRange(page.ids, row.nValueId)))
        {
            WLIB_Log(100,
                     "UI_BuildPage: the line of %s (ids %d, %d) lies outside the page's %d ids from %d; "
                     "left out\n",
                     row.pszKey ? row.pszKey : "(no key)", row.nTextId, row.nValueId, page.ids.span,
                     page.ids.base);
            continue;
        }
        const int labelId = page.ids.Encode(row.nTextId);
        const CPt2i position(row.x, row.y);
        if (CTextBlock* label = UI_AddTitle(target, labelId, row.pszKey, position))
        {
            if (row.font >= 0)
                label->m_nFont = row.font;
            // Must follow the font change, because the padding is worked out for the label's
            // current font.
            if (row.padToValue)
                label->SetText(UI_PadLabel(label->GetText(), label->m_nFont, page.valueOffset.x));
        }
        if (!heading)
            UI_AddValue(target, page.ids.Encode(row.nValueId), labelId,
                        row.value ? row.value() : std::u16string(),
                        CPt2i(row.x + page.valueOffset.x, row.y + page.valueOffset.y));
        // Counts rows and not blocks, so a label with its value adds one; rows left out above add
        // nothing.
        ++built;
    }
    return built;
}
} // namespace

int UI_BuildPage(CDDDialog& dialog, const SUiPage& page, std::span<const SUiPageRow> rows)
{
    return BuildPage(dialog, page, rows);
}

int UI_BuildPage(CDDScene& scene, const SUiPage& page, std::span<const SUiPageRow> rows)
{
    return BuildPage(scene, page, rows);
}
