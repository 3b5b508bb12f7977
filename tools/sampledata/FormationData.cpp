#include "FormationData.h"

#include "base/MyFile.h"
#include "battle/FormationSet.h"
#include "plans/PlanFormations.h"
#include "shell/filedefs.h"

namespace
{
constexpr int BLOCK_SPACING = 30;
constexpr int DIVISION_SPACING = 380;
// Battalions one behind the other stand this far apart: a block (leader 30 ahead, four ranks) is 150 deep
// and a column (ten ranks) 330, 405 and 891 at the riders' scale 2.7.
constexpr int BLOCK_DEPTH = 420;
constexpr int COLUMN_DEPTH = 900;
constexpr int ARMY_COLUMNS = 3;
constexpr int ARMY_SPACING_X = 1600;
constexpr int ARMY_SPACING_Y = 600;
// The planned types' formations (PLAN_AddArmyFormations) are laid out for wider divisions: across their
// facing they stand at 7/10 of their spacing and 500 further forward, so that they fit the field too.
constexpr int PLAN_ACROSS_NUM = 7;
constexpr int PLAN_ACROSS_DEN = 10;
constexpr int PLAN_FORWARD = 500;
// Every civilisation's category bit (1, 2, 8, 16 .. 256): the computer's deployment draws an army's
// formation among those whose second category mask holds its civilisation's bit.
constexpr uint32_t EVERY_CIVILIZATION = 0x1FB;

// Slot 0 the leader 30 ahead; slots 1..19 in rows of nFiles, 30 apart, centred on x 0, from y 30.
CBattFormation* MakeBlock(int32_t nId, const char* pszName, int nFiles)
{
    auto* p = new CBattFormation(nId);
    p->SetName(pszName);
    p->SetSlot(0, CPt2i(0, -BLOCK_SPACING), COrientation());
    for (int i = 1; i < BATT_FORMATION_SLOTS; ++i)
    {
        const int nFile = (i - 1) % nFiles;
        const int nRank = (i - 1) / nFiles;
        // Twice the offset, so that half spacings of an even number of files stay whole.
        const int nX2 = (2 * nFile - (nFiles - 1)) * BLOCK_SPACING;
        p->SetSlot(i, CPt2i(nX2 / 2, BLOCK_SPACING * (nRank + 1)), COrientation());
    }
    p->UpdateExtents();
    return p;
}
} // namespace

void MakeSampleFormationSet(CFormationSet& set)
{
    set.Clear();
    set.GetBattFormations().Add(MakeBlock(1, "Block", 5));
    set.GetBattFormations().Add(MakeBlock(2, "Column", 2));

    auto* pLine = new CDivFormation(1);
    pLine->SetName("Line");
    for (int i = 0; i < DIV_FORMATION_SLOTS; ++i)
        pLine->SetSlot(i, CPt2i((2 * i - 3) * DIVISION_SPACING / 2, 0), COrientation(), 1);
    set.GetDivFormations().Add(pLine);
    auto* pDouble = new CDivFormation(2);
    pDouble->SetName("Two lines");
    for (int i = 0; i < DIV_FORMATION_SLOTS; ++i)
        pDouble->SetSlot(i, CPt2i((i % 2 == 0 ? -1 : 1) * DIVISION_SPACING / 2, (i / 2) * COLUMN_DEPTH),
                         COrientation(), 2);
    set.GetDivFormations().Add(pDouble);
    // More division formations for the player's choice in the battle's formation panel (no army
    // formation names them, so the computer's armies and the battles they fight do not change): the
    // battalions' places (x across, y back), in the block or the column.
    struct SDivShape
    {
        int32_t nId;
        const char* pszName;
        int32_t nBattalionFormation;
        CPt2i slots[DIV_FORMATION_SLOTS];
    };
    const int S = DIVISION_SPACING;
    const int D = BLOCK_DEPTH;
    const SDivShape shapes[] = {
        {3, "Column", 1, {{0, 0}, {0, D}, {0, 2 * D}, {0, 3 * D}}},
        {4, "Wedge", 1, {{0, 0}, {-S, D}, {S, D}, {0, 2 * D}}},
        {5, "Square", 1, {{-S / 2, -D / 2}, {S / 2, -D / 2}, {-S / 2, D / 2}, {S / 2, D / 2}}},
        {6, "Open line", 1, {{-3 * S * 3 / 4, 0}, {-S * 3 / 4, 0}, {S * 3 / 4, 0}, {3 * S * 3 / 4, 0}}},
        {7, "Echelon left", 1, {{S * 3 / 2, 0}, {S / 2, 250}, {-S / 2, 500}, {-S * 3 / 2, 750}}},
        {8, "Echelon right", 1, {{-S * 3 / 2, 0}, {-S / 2, 250}, {S / 2, 500}, {S * 3 / 2, 750}}},
        {9, "Two columns", 2, {{-S / 2, 0}, {S / 2, 0}, {-S / 2, COLUMN_DEPTH}, {S / 2, COLUMN_DEPTH}}},
    };
    for (const SDivShape& shape : shapes)
    {
        auto* p = new CDivFormation(shape.nId);
        p->SetName(shape.pszName);
        for (int i = 0; i < DIV_FORMATION_SLOTS; ++i)
            p->SetSlot(i, shape.slots[i], COrientation(), shape.nBattalionFormation);
        set.GetDivFormations().Add(p);
    }

    auto* pArmy = new CArmyFormation(1);
    pArmy->SetName("Four lines");
    pArmy->SetCategoryMask(0x1000);
    const int nRows = ARMY_FORMATION_SLOTS / ARMY_COLUMNS;
    for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
    {
        const int nColumn = i % ARMY_COLUMNS;
        const int nRow = i / ARMY_COLUMNS;
        // Rows centred on the army's point: (2 * row - 3) half spacings for four rows.
        pArmy->SetSlotOffset(i, CPt2i((nColumn - 1) * ARMY_SPACING_X, (2 * nRow - (nRows - 1)) * ARMY_SPACING_Y / 2));
        pArmy->SetSlotDivFormationId(i, 1);
    }
    set.GetArmyFormations().Add(pArmy);
    // Then a formation of every other type with a plan: computer armies play them (formation 1 stays
    // first).
    CArmyFormationList& armies = set.GetArmyFormations();
    PLAN_AddArmyFormations(armies);
    for (CArmyFormation* p : armies)
    {
        for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
        {
            if (p != pArmy)
            {
                const CPt2i offset = p->GetSlotPosition(i, COrientation(), 1.0f);
                p->SetSlotOffset(i, CPt2i(offset.x * PLAN_ACROSS_NUM / PLAN_ACROSS_DEN, offset.y - PLAN_FORWARD));
            }
            // The computer's deployment fills the tagged slots: slot n takes the n-th general.
            if (i > 0)
                p->SetSlotTag(i, static_cast<uint8_t>(i));
        }
    }
    // Every civilisation's computer armies may stand in formation 1 and in the root formation of every
    // planned type (not the special and phase formations, which the plans enter themselves).
    pArmy->SetSecondCategoryMask(EVERY_CIVILIZATION);
    for (int32_t nType : PLAN_FORMATION_TYPES)
        if (CArmyFormation* p = armies.FindByID(nType))
            p->SetSecondCategoryMask(EVERY_CIVILIZATION);
}

bool WriteFormationSampleData(std::string& error)
{
    CFormationSet set;
    MakeSampleFormationSet(set);
    for (int nFileId : {FILEID_DEFAULT_FORMATION_LISTS, FILEID_CURRENT_FORMATION_LISTS})
    {
        const char* pszPath = FILE_GetFileName(nFileId);
        CMyFile file;
        if (!file.Open(pszPath, "wb") || !set.Write(file) || file.HasWriteFailed() || !file.Close())
        {
            error = std::string("cannot write ") + pszPath;
            return false;
        }
    }
    return true;
}
