/*
 * Stores sets of text rows, builds their blocks once on a dialog and later rewrites the values
 * through the rows' getters. Ids are encoded by the group's own range, so Refresh and Show find
 * the blocks that Build made. An id without a block is skipped.
 */
#include "city/CityTextGroup.h"

#include "engine/DDDialog.h"
#include "engine/TextBlock.h"

void CCityTextGroup::Add(CPt2i valueOffset, std::vector<SUiPageRow> rows)
{
    for (SUiPageRow& row : rows)
    {
        row.font = m_nFont;
        // A heading has no value beside it, so it gets no dots; Refresh skips it too.
        row.padToValue = row.nValueId != SUiPageRow::HEADING;
    }
    m_Sets.push_back(SSet{valueOffset, std::move(rows)});
}

void CCityTextGroup::Build(CDDDialog& dialog, bool shown)
{
    for (const SSet& set : m_Sets)
        UI_BuildPage(dialog, SUiPage{m_Ids, set.valueOffset}, set.rows);
    for (int32_t id = 0; id < m_Ids.span; ++id)
        if (CTextBlock* block = dialog.GetTextBlock(m_Ids.Encode(id)))
            block->m_nZ = Z;
    Show(dialog, shown);
}

void CCityTextGroup::Refresh(CDDDialog& dialog) const
{
    for (const SSet& set : m_Sets)
        for (const SUiPageRow& row : set.rows)
            if (row.nValueId != SUiPageRow::HEADING && row.value)
                if (CTextBlock* block = dialog.GetTextBlock(m_Ids.Encode(row.nValueId)))
                    block->SetText(row.value());
}

void CCityTextGroup::Show(CDDDialog& dialog, bool shown) const
{
    for (int32_t id = 0; id < m_Ids.span; ++id)
        if (CTextBlock* block = dialog.GetTextBlock(m_Ids.Encode(id)))
            block->SetVisible(shown);
}
