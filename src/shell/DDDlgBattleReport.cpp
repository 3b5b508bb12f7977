/*
 * Builds the whole battle report once, as text blocks, image sets and sprites; later updates
 * change nothing. The constructor copies the two army lists and the losses, adds the title and
 * then runs Init, which lays out the three summary rows and calls AddArmyTable for two armies of
 * each side. Init reads the copied members, so they must be filled before it runs. The ids of an
 * army's blocks and sprites are fixed bases plus the army's id, which keeps the tables apart.
 */
#include "shell/DDDlgBattleReport.h"

#include "shell/GameHelpers.h"

#include "base/TextConv.h"
#include "base/wlib_string.h"
#include "base/wlib_sys.h"
#include "campaign/WorldArmy.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "people/Nation.h"
#include "people/Person.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr int NATION_COLOURS = 18;
// The flag number put into the file name when the army has no nation or the nation's number is
// negative.
constexpr int NO_FLAG = 120;
constexpr int FLAG_Z = 32667;
// One below FLAG_Z, so the flag is drawn over its coloured background.
constexpr int FLAG_BKGND_Z = 32666;

const CTextBlock* Local(const char* key)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(key) : nullptr;
}

std::u16string LocalText(const char* key)
{
    const CTextBlock* block = Local(key);
    return block ? block->GetText() : std::u16string();
}

// Falls back to font 0 when the text is missing, so a value block can still be created.
int FontOf(const char* key)
{
    const CTextBlock* block = Local(key);
    return block ? block->m_nFont : 0;
}

// The label's width in its own font; 0 without the text or the font.
int LabelWidth(const char* key)
{
    const CTextBlock* block = Local(key);
    return block ? GAME_GetTextWidth(block->m_nFont, block->GetText()) : 0;
}
} // namespace

CDDDlgBattleReport::CDDDlgBattleReport(bool bSeaBattle, bool bVictory, bool bSpareFlag, const CPt2i& position,
                                       double dFirstEfficiency, double dSecondEfficiency, CWorldArmy* pReportedArmy,
                                       const CWorldArmyList& firstSide, const CWorldArmyList& secondSide,
                                       const CUIntMap& losses, int32_t nOwnerValue, int32_t nEngagementKind,
                                       int32_t nCastleId, int32_t nGeneralId, int32_t nFirstStrengthBefore,
                                       int32_t nSecondStrengthBefore, int32_t nFirstStrengthAfter,
                                       int32_t nSecondStrengthAfter)
    : CDDDlgNotice(FILEID_WRLD_BATTLE_BACKGROUND, position),
      m_bVictory(bVictory), m_bSpareFlag(bSpareFlag), m_nEngagementKind(nEngagementKind), m_nGeneralId(nGeneralId),
      m_nCastleId(nCastleId), m_pReportedArmy(pReportedArmy), m_nOwnerValue(nOwnerValue),
      m_dFirstEfficiency(dFirstEfficiency), m_dSecondEfficiency(dSecondEfficiency),
      m_nFirstStrengthBefore(nFirstStrengthBefore), m_nSecondStrengthBefore(nSecondStrengthBefore),
      m_nFirstStrengthAfter(nFirstStrengthAfter), m_nSecondStrengthAfter(nSecondStrengthAfter)
{
    SetTypeId(DDDLG_TYPE_BATTLE_REPORT);
    SetTag(-1);
    // The lists hold pointers to armies the dialog does not own. AddArmyTable dereferences them
    // during Init, so the armies must exist at least until the constructor returns.
    m_FirstSide.AppendAll(firstSide);
    m_SecondSide.AppendAll(secondSide);
    for (const auto& entry : losses)
        m_Losses.Set(entry.first, entry.second);

    // A victory always gets a title. A defeat gets one when there is no reported army or when that
    // army is of the land or fleet kind; for a reported army of another kind the title stays null
    // and no block is made.
    const char* title = nullptr;
    if (bVictory)
        title = bSeaBattle ? "LOCALTEXT_WRLD_BATTLE_RESULT_SEA_VICTORY" : "LOCALTEXT_WRLD_BATTLE_RESULT_VICTORY";
    else if (!(pReportedArmy && pReportedArmy->m_nKind != CWorldArmy::KIND_LAND &&
               pReportedArmy->m_nKind != CWorldArmy::KIND_FLEET))
        title = bSeaBattle ? "LOCALTEXT_WRLD_BATTLE_RESULT_SEA_DEFEAT" : "LOCALTEXT_WRLD_BATTLE_RESULT_DEFEAT";
    if (title)
        NewLocalTextBlock(TITLE_BLOCK_ID, Local(title), CPt2i(40, 20));
    // Inside a constructor the call cannot reach an override in a derived class; the qualified
    // name makes that plain.
    CDDDlgBattleReport::Init();
}

CDDDlgBattleReport::~CDDDlgBattleReport()
{
    m_Losses.Clear();
    // Cleared with false because the armies belong to the campaign side and must survive the
    // dialog.
    m_FirstSide.Clear(false);
    m_SecondSide.Clear(false);
}

HRESULT CDDDlgBattleReport::Init()
{
    // All 18 backgrounds are loaded up front under ids 10 to 27, so AddArmyTable can pick one by
    // colour alone: colour 3 is image set 13. The flags' own sets start at 29 and stay clear of
    // them.
    for (int c = 0; c < NATION_COLOURS; ++c)
    {
        char path[160];
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%sMini.bmp",
                      GAME_GetColorName(c));
        NewImageSet(path, FLAG_BKGND_IMAGE_SET_ID + c, 1, 2, false);
    }
    const int valueFont = FontOf("LOCALTEXT_WRLD_BATTLE_RESULT_TOTAL");
    struct Row
    {
        int y;
        const char* label;
        std::u16string first;
        std::u16string second;
    };
    const Row rows[3] = {
        {70, "LOCALTEXT_WRLD_BATTLE_RESULT_EFFICIENCY", WLIB_FormatWString(u"%.2f", m_dFirstEfficiency),
         WLIB_FormatWString(u"%.2f", m_dSecondEfficiency)},
        {90, "LOCALTEXT_WRLD_BATTLE_RESULT_BEGINNING_ARMY_STRENGTH", WLIB_FormatWString(u"%d", m_nFirstStrengthBefore),
         WLIB_FormatWString(u"%d", m_nSecondStrengthBefore)},
        {110, "LOCALTEXT_WRLD_BATTLE_RESULT_ENDING_ARMY_STRENGTH", WLIB_FormatWString(u"%d", m_nFirstStrengthAfter),
         WLIB_FormatWString(u"%d", m_nSecondStrengthAfter)},
    };
    // The values stand 180 pixels right of the labels, or farther when a label is wider.
    int valueOffset = SUMMARY_VALUE_OFFSET;
    // One offset serves all three rows and both columns, so the figures line up. A widest label of
    // 150 gives 158 and the offset stays 180; a label of 190 moves it to 198.
    for (const Row& row : rows)
        valueOffset = std::max(valueOffset, LabelWidth(row.label) + VALUE_GAP);
    for (int r = 0; r < 3; ++r)
    {
        // Each row takes four ids: first label, second label, first value, second value. Row 1 has
        // 6009 to 6012, and row 2 ends at 6016, just below the title's 6017.
        const int id = FIRST_SUMMARY_BLOCK_ID + 4 * r;
        NewLocalTextBlock(id, Local(rows[r].label), CPt2i(FIRST_COLUMN_X, rows[r].y));
        NewLocalTextBlock(id + 1, Local(rows[r].label), CPt2i(SECOND_COLUMN_X, rows[r].y));
        NewTextBlock(id + 2, valueFont, rows[r].first.c_str(),
                     CPt2i(FIRST_COLUMN_X + valueOffset, rows[r].y));
        NewTextBlock(id + 3, valueFont, rows[r].second.c_str(),
                     CPt2i(SECOND_COLUMN_X + valueOffset, rows[r].y));
    }
    // Two armies per side; further armies are not shown.
    AddArmyTable(m_FirstSide.GetAt(1), CPt2i(40, 150));
    // Tables on a side are 50 pixels apart. A table's two text rows stand at -5 and +15 from its
    // position, so the first table uses 145 and 165 and the second 195 and 215.
    AddArmyTable(m_FirstSide.GetAt(2), CPt2i(40, 200));
    AddArmyTable(m_SecondSide.GetAt(1), CPt2i(330, 150));
    AddArmyTable(m_SecondSide.GetAt(2), CPt2i(330, 200));
    return S_OK;
}

// The id bases lie 1501 apart, so army ids 0 to 1500 keep the groups separate: total labels take 1
// to 1501, total values 1502 to 3002, loss labels 3003 to 4503 and loss values 4504 to 6004, right
// before the summary's 6005. The sprites follow the same spacing, backgrounds 10 to 1510 and flags
// from 1511.
void CDDDlgBattleReport::AddArmyTable(const CWorldArmy* pArmy, const CPt2i& position)
{
    if (!pArmy)
        return;
    const int32_t a = pArmy->m_nId;
    int32_t losses = 0;
    m_Losses.Find(static_cast<uint32_t>(a), losses);

    const CNation* nation = pArmy->GetNation();
    int flag = nation ? nation->m_nFlagNumber : -1;
    if (flag < 0)
        flag = NO_FLAG;
    char path[160];
    // The number is padded to three digits: flag 7 reads cmn_btn_NationFlag007Mini.bmp.
    std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3dMini.bmp", flag);
    CDDSprite* flagSprite =
        NewImageSetAndSprite(path, FLAG_IMAGE_SET_BASE + a, FLAG_SPRITE_BASE + a, 1, 2, position.x, position.y,
                             FLAG_Z, true);
    // A nation without a colour (or an army without a nation) has no flag background.
    const int colour = nation ? nation->m_nColour : -1;
    // With colour -1 the id looked up is 9, one below the first background Init loads.
    NewSprite2(GetImageSet(FLAG_BKGND_IMAGE_SET_ID + colour), FLAG_BKGND_SPRITE_BASE + a, position.x, position.y,
               FLAG_BKGND_Z);

    const int valueFont = FontOf("LOCALTEXT_WRLD_BATTLE_RESULT_TOTAL");
    // The text starts 5 pixels right of the flag and 5 above its top: a flag 30 wide at (40, 150)
    // puts it at (75, 145). Without a flag sprite the width counts as 0.
    const CPt2i q = position + CPt2i((flagSprite ? flagSprite->GetWidth() : 0) + 5, -5);
    const bool land = pArmy->m_nKind == CWorldArmy::KIND_LAND;
    const bool fleet = pArmy->m_nKind == CWorldArmy::KIND_FLEET;
    const std::u16string units =
        LocalText(land ? "LOCALTEXT_WRLD_CMMD_BTTL_UNITS" : "LOCALTEXT_WRLD_CMMD_BTTL_SHIPS");
    const char* lossKey =
        land ? "LOCALTEXT_WRLD_BATTLE_RESULT_KILLED" : "LOCALTEXT_WRLD_BATTLE_RESULT_DESTROYED";
    // The figures 80 pixels right of their labels, or farther when a label is wider.
    const int valueOffset =
        std::max({TABLE_VALUE_OFFSET, LabelWidth("LOCALTEXT_WRLD_BATTLE_RESULT_TOTAL") + VALUE_GAP,
                  LabelWidth(lossKey) + VALUE_GAP});
    NewLocalTextBlock(TOTAL_LABEL_BASE + a, Local("LOCALTEXT_WRLD_BATTLE_RESULT_TOTAL"), q);
    // The total is the army's size before the battle: what is left plus what was lost. What is left is
    // what its living generals lead: a general who fell takes the soldiers he still led with him when
    // the report is booked, and the losses count them.
    int64_t nLeft = 0;
    for (const CPerson* pGeneral : pArmy->m_Generals)
        if (pGeneral && pGeneral->IsAlive())
            nLeft += pGeneral->GetSoldierCount();
    // Summed in 64 bits and narrowed only for the %d format. With 800 soldiers left under living
    // generals and 200 lost, the total shows 1000.
    const int32_t nBefore = static_cast<int32_t>(nLeft + losses);
    // An army that is neither land nor fleet keeps its total label but gets an empty value, and
    // the loss row below is left out.
    const std::u16string total = (land || fleet) ? WLIB_FormatWString(u"%d %s", nBefore, units.c_str()) : u"";
    NewTextBlock(TOTAL_VALUE_BASE + a, valueFont, total.c_str(), q + CPt2i(valueOffset, 0));
    if (land || fleet)
    {
        const CPt2i lossPos = q + CPt2i(0, 20);
        NewLocalTextBlock(LOSS_LABEL_BASE + a, Local(lossKey), lossPos);
        NewTextBlock(LOSS_VALUE_BASE + a, valueFont,
                     WLIB_FormatWString(u"%d %s", losses, units.c_str()).c_str(),
                     lossPos + CPt2i(valueOffset, 0));
    }
}

// Matches by id, not by pointer, so another object with the same army id counts too. The army
// passed in is read and must still exist.
bool CDDDlgBattleReport::IsArmyOfShownSide(const CWorldArmy* pArmy) const
{
    if (!pArmy)
        return false;
    return (m_bVictory ? m_FirstSide : m_SecondSide).FindById(pArmy->m_nId) != nullptr;
}

