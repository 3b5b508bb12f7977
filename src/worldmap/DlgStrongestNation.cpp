/*
 * Shows a ranking as a column of flags with names beside them. Both constructors end in Build,
 * which takes nation pointers; the one given ids looks the nations up first. Build reads
 * m_nCategory for the title, so the member has to be set in the initialiser list before it runs.
 */
#include "worldmap/DlgStrongestNation.h"

#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/GameHelpers.h"
#include "ui/LabelValue.h"
#include "ui/NationFlag.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

CDlgStrongestNation::CDlgStrongestNation(const std::vector<const CNation*>& ranking, int32_t nCategory)
    : CDDDlgNotice(BACKGROUND, CPt2i(213, 171)), m_nCategory(nCategory)
{
    // Null entries are skipped here just as in Build, so the stored ids match the rows drawn.
    for (const CNation* nation : ranking)
        if (nation)
            m_Ranking.push_back(nation->GetId());
    Build(ranking);
}

CDlgStrongestNation::CDlgStrongestNation(int32_t nCategory, const std::vector<int32_t>& ranking,
                                         const CNationList& nations)
    : CDDDlgNotice(BACKGROUND, CPt2i(213, 171)), m_nCategory(nCategory)
{
    std::vector<const CNation*> list;
    for (int32_t id : ranking)
        if (const CNation* nation = nations.FindById(id))
            list.push_back(nation);
    Build(list);
    // The full list of ids is kept, including those not found, so GetRanking may return more
    // entries than there are rows.
    m_Ranking = ranking;
}

const char* CDlgStrongestNation::GetTitleKey(int32_t nCategory)
{
    if (nCategory == 0)
        return "LOCALTEXT_WRLD_NATION_STRONGEST_MILITARY";
    if (nCategory == 1)
        return "LOCALTEXT_WRLD_NATION_STRONGEST_CULTURE";
    return "LOCALTEXT_WRLD_NATION_STRONGEST_ECONOMY";
}

void CDlgStrongestNation::Build(const std::vector<const CNation*>& ranking)
{
    UI_AddTitle(*this, 0, GetTitleKey(m_nCategory), CPt2i(50, 30));
    // Each background set is numbered by its colour, which lets a row fetch its set directly with
    // m_nColour.
    for (int colour = 0; colour < NATION_COLOUR_COUNT; ++colour)
        NewImageSet(UI_FlagBackgroundPath(colour, true).c_str(), colour, 1, 2, true);
    int y = FIRST_ROW_Y;
    for (const CNation* nation : ranking)
    {
        if (!nation)
            continue;
        const int id = nation->GetId();
        // Nation 3 gets background sprite 3, text block 4, emblem set 22 and emblem sprite 504.
        NewSprite2(GetImageSet(nation->m_nColour), id, 75, y, 100);
        const std::string emblemPath = UI_FlagEmblemPath(UI_ShownEmblem(nation->m_nFlagNumber), true);
        const CDDSprite* emblem = NewImageSetAndSprite(emblemPath.c_str(), id + EMBLEM_SET_OFFSET,
                                                       id + EMBLEM_SPRITE_OFFSET, 1, 2, 75, y, 110, true);
        // The emblem's size drives the layout: 40 wide and 50 high puts the name at x 125 and the
        // next row 80 lower. A missing emblem counts as size 0, leaving a step of 30.
        const int width = emblem ? emblem->GetWidth() : 0;
        const int height = emblem ? emblem->GetHeight() : 0;
        UI_AddValue(*this, id + 1, 0, UI_NationName(nation), CPt2i(75 + width + 10, y + 5));
        y += height + 30;
    }
}
