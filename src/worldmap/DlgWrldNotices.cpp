/*
 * Composes plain English notices for ranking and war, using nation names looked up by id. The text
 * is put together as UTF-8 and converted to UTF-16 once, then passed down to the shared text
 * notice, which fixes the background, position and closing rules.
 */
#include "worldmap/DlgWrldNotices.h"

#include "base/TextConv.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/DDMode.h"
#include "shell/filedefs.h"

namespace
{
constexpr int FILEID_WRLD_NOTICE_BACKGROUND = 3719;

std::string WrldNationName(int32_t nId, const CNationList& nations)
{
    const CNation* p = nations.FindById(nId);
    // An id not in the list still yields readable text, such as "nation 7".
    return p ? std::string(p->GetName()) : "nation " + std::to_string(nId);
}
} // namespace

CDlgWrldTextNotice::CDlgWrldTextNotice(const std::u16string& text)
    : CDDDlgNotice(CPt2i(CDDMode::PLAYER_NOTICE_X, CDDMode::PLAYER_NOTICE_Y), text.c_str(),
                   FILE_GetFileName(FILEID_WRLD_NOTICE_BACKGROUND),
                   CPt2i(CDDMode::PLAYER_NOTICE_TEXT_X, CDDMode::PLAYER_NOTICE_TEXT_Y), false)
{
    m_bCloseOnLeftClick = true;
    m_bCloseOnKey = true;
}

std::u16string CDlgStrongestNation::BuildText(int32_t nCriterion, const std::vector<int32_t>& ranking,
                                              const CNationList& nations)
{
    static const char* const kCriteria[3] = {"military", "culture", "economy"};
    // A criterion outside 0 to 2 is worded as military, while GetCriterion still returns the
    // number passed in.
    std::string s = std::string("The strongest nations (") + kCriteria[nCriterion >= 0 && nCriterion < 3 ? nCriterion : 0] + "):";
    int n = 0;
    // An empty ranking leaves just the heading line.
    for (int32_t id : ranking)
        s += "\n" + std::to_string(++n) + ". " + WrldNationName(id, nations);
    return WLIB_Utf8ToWideString(s);
}

CDlgStrongestNation::CDlgStrongestNation(int32_t nCriterion, const std::vector<int32_t>& ranking,
                                         const CNationList& nations)
    : CDlgWrldTextNotice(BuildText(nCriterion, ranking, nations)), m_nCriterion(nCriterion), m_Ranking(ranking)
{
}

CDlgDeclarationOfWar::CDlgDeclarationOfWar(int32_t nNationId, const CNationList& nations)
    : CDlgWrldTextNotice(WLIB_Utf8ToWideString(WrldNationName(nNationId, nations) + " declares war on you.")),
      m_nNationId(nNationId)
{
}
