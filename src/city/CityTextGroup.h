// A group of label and value lines of the city screen that is built once and whose values are written
// again when asked: the information panel (rewritten after every change on the screen) and the
// information page (filled each time it is shown). Its rows are the kit's page rows (ui/PageTable.h),
// each set of rows with its own value column; the group owns its IdRange. Labels are padded with dots
// up to their value column.
#pragma once

#include "ui/IdPlan.h"
#include "ui/PageTable.h"

#include <vector>

class CDDDialog;

class CCityTextGroup
{
public:
    static constexpr int FONT = 13;
    static constexpr int Z = 32667;

    // Labels and values in the font (-1: each label's own, from the catalogue).
    explicit CCityTextGroup(IdRange ids, int font = FONT) : m_Ids(ids), m_nFont(font) {}

    // Adds rows whose values stand `valueOffset` to the right of their labels (labels padded with dots
    // up to it).
    void Add(CPt2i valueOffset, std::vector<SUiPageRow> rows);
    // Builds every row on the dialog (labels and values at depth 32667), shown or hidden.
    void Build(CDDDialog& dialog, bool shown);
    // Writes every value again from its getter.
    void Refresh(CDDDialog& dialog) const;
    // Shows or hides every block of the group.
    void Show(CDDDialog& dialog, bool shown) const;

    const IdRange& GetIds() const { return m_Ids; }

private:
    struct SSet
    {
        CPt2i valueOffset;
        std::vector<SUiPageRow> rows;
    };
    IdRange m_Ids;
    int m_nFont;
    std::vector<SSet> m_Sets;
};
