#include "FormationData.h"

#include "base/MyFile.h"
#include "battle/FormationSet.h"
#include "plans/PlanFormations.h"
#include "shell/filedefs.h"

namespace
{
constexpr int BLOCK_SPACING = 30;
constexpr int DIVISION_SPACING = 550;
constexpr int ARMY_SPACING_X = 2100;
constexpr int ARMY_SPACING_Y = 600;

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
        pDouble->SetSlot(i, CPt2i((i % 2 == 0 ? -1 : 1) * DIVISION_SPACING / 2, (i / 2) * 400),
                         COrientation(), 2);
    set.GetDivFormations().Add(pDouble);

    auto* pArmy = new CArmyFormation(1);
    pArmy->SetName("Three lines");
    pArmy->SetCategoryMask(0x1000);
    for (int i = 0; i < ARMY_FORMATION_SLOTS; ++i)
    {
        const int nColumn = i % 4;
        const int nRow = i / 4;
        pArmy->SetSlotOffset(i, CPt2i((2 * nColumn - 3) * ARMY_SPACING_X / 2, nRow * ARMY_SPACING_Y));
        pArmy->SetSlotDivFormationId(i, 1);
    }
    set.GetArmyFormations().Add(pArmy);
    // Then a formation of every other type with a plan: computer armies play them (formation 1 stays
    // first, the one campaign battles stand in).
    PLAN_AddArmyFormations(set.GetArmyFormations());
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
