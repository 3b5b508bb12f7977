/*
 * Loads the world map's pictures into the scene under fixed numeric ids and answers questions
 * about the nations' colours. Generic army, dot and ship pictures are loaded once per colour and
 * recoloured in place from a conversion table, so that table has to be loaded before the image
 * sets. A nation's colour index selects among these sets, while its base colour is looked up in
 * the same table and cached by nation id. When nations change their look, the flag sets are
 * rebuilt under their old ids and the panels are told to refresh what they show.
 */
#include "worldmap/WrldMapArt.h"

#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/DDImageSet.h"
#include "engine/DDScrollScene.h"
#include "engine/DDSprite.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/GameHelpers.h"
#include "shell/SoundX.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// The civilisations 1 .. 8 by name, as the per-civilisation file names spell them.
const char* const CIVILISATIONS[8] = {"Rome",  "Carthage", "Persia",   "Egypt",
                                      "India", "China",    "Mongolia", "Gaul"};
} // namespace

// A failed load is logged and the game goes on. Later lookups in the table then find no
// conversion, and GetBaseColorForClan stores 0 for nations of a colour other than 5.
void CWrldMapArt::LoadColourConversions()
{
    if (!m_ColorConversionDB.Load(COLOUR_CONVERSION_PATH))
        WLIB_Log(75, "CDDModeWrld::Init - %s does not read; army symbols keep their base colour\n",
                 COLOUR_CONVERSION_PATH);
}

// The scene must exist when this is called. The hot spot is set only when a set comes back, so a
// picture that gives none leaves its id without a set and loading goes on.
void CWrldMapArt::NewImageSet(int nId, const char* path, int nRows, int nColumns, const CPt2i& hotSpot)
{
    if (CDDImageSet* set = m_Mode.GetScene()->NewImageSet(path, nId, nRows, nColumns, nullptr, true))
        set->m_ptOffset = hotSpot;
}

// Changes the pixels of the set's own image. Two colours can therefore not share a set, which is
// why InitImageSets loads the same file again for each colour under another id.
void CWrldMapArt::RecolourImageSet(int nImageSetId, int nColourIndex)
{
    CDDScene* scene = m_Mode.GetScene();
    CDDImageSet* set = scene ? scene->GetImageSet(nImageSetId) : nullptr;
    if (set && set->GetImage())
        GAME_RecolourFromPurple(*set->GetImage(), m_ColorConversionDB, nColourIndex);
}

// The same conversion for an image that is not held as a set of the scene; the result of the
// recolouring is passed on to the caller.
bool CWrldMapArt::RecolourFromPurple(CMyImage& image, int nColourIndex) const
{
    return GAME_RecolourFromPurple(image, m_ColorConversionDB, nColourIndex);
}

// Fills the scene with all sets that do not depend on a single nation. Other code finds the
// pictures by these ids alone, so a changed number has to be changed wherever the set is asked
// for.
void CWrldMapArt::InitImageSets()
{
    char path[260];
    for (int k = 1; k <= 8; ++k)
    {
        // The civilisations 1 to 8 take the ids 4 to 11: Rome is 4 and Gaul is 11.
        std::snprintf(path, sizeof path, "images\\wrld\\wrld_icon_city_%s.bmp", CIVILISATIONS[k - 1]);
        NewImageSet(k + 3, path, 1, 5);
    }
    NewImageSet(20712, "images\\wrld\\wrld_anim_CityFire.bmp", 1, 30);
    NewImageSet(20713, "images\\cmn\\cmn_anim_exclamation_45.bmp", 3, 24);
    NewImageSet(20714, "images\\cmn\\cmn_anim_exclamation_45Mini.bmp", 3, 24);
    NewImageSet(20715, "images\\wrld\\wrld_icon_city_status.bmp", 4, 7);
    NewImageSet(20716, "images\\wrld\\dlgPalace_icon_production.bmp", 1, 1);
    NewImageSet(18075, "images\\wrld\\wrld_btn_MultipleArmiesCycle.bmp", 1, 2);
    NewImageSet(18076, "images\\wrld\\wrld_btn_MultipleArmiesCycleBack.bmp", 1, 2);
    NewImageSet(18073, "images\\wrld\\wrld_icon_multiplearmies.bmp", 1, 10);
    NewImageSet(18074, "images\\wrld\\wrld_icon_aicontrolledarmy.bmp", 1, 2);
    // The nations' own flags come with the sprites (one call per nation).
    for (int c = 0; c < COLOURS; ++c)
    {
        const char* colour = GAME_GetColorName(c);
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_anim_NationFlagBkgnd%s.bmp", colour);
        NewImageSet(18109 + c, path, 1, 1, CPt2i(-36, -77));
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_anim_NationFlagBkgnd%sMini.bmp",
                      colour);
        NewImageSet(18629 + c, path, 1, 1, CPt2i(-17, -37));
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%s.bmp", colour);
        NewImageSet(19149 + c, path, 1, 2);
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%sMini.bmp",
                      colour);
        NewImageSet(19669 + c, path, 1, 2);
    }
    NewImageSet(9014, "images\\cmn\\cmn_icon_ArmyStatus.bmp", 10, 5);
    for (int c = 0; c < COLOURS; ++c)
    {
        for (int k = 1; k <= 8; ++k)
        {
            std::snprintf(path, sizeof path, "images\\wrld\\ColoredNationImages\\wrld_icon_ArmySymbol%s.bmp",
                          CIVILISATIONS[k - 1]);
            // Each civilisation has a block of 18 ids, one per colour: colour 5 of civilisation 4
            // is 31 + 5 + 54 = 90. The file name holds no colour, so every copy starts out the
            // same and the recolouring straight after gives it its own.
            NewImageSet(31 + c + 18 * (k - 1), path, 2, 2, CPt2i(-25, -36));
            RecolourImageSet(31 + c + 18 * (k - 1), c);
            std::snprintf(path, sizeof path,
                          "images\\wrld\\ColoredNationImages\\wrld_icon_ImperialArmySymbol%s.bmp",
                          CIVILISATIONS[k - 1]);
            NewImageSet(9033 + c + 18 * (k - 1), path, 2, 2, CPt2i(-25, -36));
            RecolourImageSet(9033 + c + 18 * (k - 1), c);
        }
        // The dots, sea symbols and ships have one picture for all civilisations, so their ids
        // depend on the colour alone.
        NewImageSet(20190 + c, "images\\wrld\\ColoredNationImages\\wrld_anim_ArmyDotGeneric.bmp", 1, 1);
        RecolourImageSet(20190 + c, c);
        NewImageSet(20691 + c, "images\\wrld\\ColoredNationImages\\wrld_anim_CityDotGeneric.bmp", 1, 1);
        RecolourImageSet(20691 + c, c);
        NewImageSet(18035 + c,
                    "images\\wrld\\ColoredNationImages\\wrld_icon_ImperialArmySeaSymbolGeneric.bmp", 2, 2,
                    CPt2i(-31, -40));
        RecolourImageSet(18035 + c, c);
        NewImageSet(18016 + c, "images\\wrld\\ColoredNationImages\\wrld_icon_ArmySeaSymbolGeneric.bmp", 2, 2,
                    CPt2i(-31, -40));
        RecolourImageSet(18016 + c, c);
        NewImageSet(18054 + c, "images\\wrld\\ColoredNationImages\\wrld_icon_NavyShipGeneric.bmp", 1, 44,
                    CPt2i(-25, -33));
        RecolourImageSet(18054 + c, c);
    }
    NewImageSet(18107, FILE_GetFileName(2329), 1, 1);
    // The layout is what the influence overlay indexes: 16 rows for the border bits 0 to 15 and 18
    // columns for the colour codes.
    NewImageSet(18108, FILE_GetFileName(2872), 16, 18);
    NewImageSet(20189, FILE_GetFileName(2951), 1, 19);
    NewImageSet(20710, FILE_GetFileName(2840), 1, 1);
    NewImageSet(20711, FILE_GetFileName(2841), 1, 1);
    NewImageSet(20718, "images\\cmn\\cmn_icon_MiniGoldRewardStar.bmp", 5, 1);
    NewImageSet(20719, "images\\cmn\\cmn_icon_MiniJobType.bmp", 1, 15);
    NewImageSet(20717, "images\\cmn\\cmn_icon_MiniDivType.bmp", 24, 4);
}

// Does nothing without a sound system. All loaded sounds are dropped first, so a sound wanted
// after this call has to be loaded again.
void CWrldMapArt::StartMusic()
{
    if (!g_pSoundX)
        return;
    static const char* const TRACKS[3] = {"sound\\cmn\\music\\track3.wav", "sound\\cmn\\music\\track5.wav",
                                          "sound\\cmn\\music\\bbeast2.wav"};
    g_pSoundX->DeleteAllSounds();
    // The scope has to stay alive across the draw below, so that the track is drawn with
    // m_DisplayStreams in place.
    CRandomScope display(m_DisplayStreams);
    const int track = WLIB_RandomInt(0, 2, 0, __FILE__, __LINE__);
    // Loading and playing have to name the same slot, 13.
    g_pSoundX->LoadSound(TRACKS[track], 13);
    g_pSoundX->Play(13, 1, 10000, 10000);
}

// ---------------------------------------------------------------------------------------------------
// Nation colours

int CWrldMapArt::GetNationColor(int32_t nNationId) const
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    const CNation* nation = campaign ? campaign->GetNations().FindById(nNationId) : nullptr;
    // A missing campaign, an unknown nation and a colour outside the range all end as 10, so the
    // result can be used as a colour index or added to a set's first id without another test.
    const int colour = nation ? nation->m_nColour : -1;
    return colour >= 0 && colour < COLOURS ? colour : 10;
}

// Rebuilds the cache that GetBaseColor reads. It is emptied first, so nations that have left the
// list do not linger, and without a campaign it stays empty.
void CWrldMapArt::GetBaseColorForClan()
{
    m_BaseColorByNation.Clear();
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!campaign)
        return;
    for (const CNation* nation : campaign->GetNations())
    {
        if (!nation)
            continue;
        const int colour = GetNationColor(nation->GetId());
        uint32_t base = 0;
        // Colour 5 is the purple that the conversions start from, so it keeps the source value
        // 0xCC2996 and no table is looked up.
        if (colour == 5)
            base = 0xCC2996;
        else
        {
            char name[64];
            std::snprintf(name, sizeof name, "Purple to %s", GAME_GetColorName(colour));
            const CColorConversion* conversion =
                m_ColorConversionDB.GetConversion(m_ColorConversionDB.FindByName(name));
            if (!conversion)
                WLIB_Log(75, "warning: invalid table index found in CDDModeWrld::GetBaseColorForClan\n");
            else
                for (int32_t i = 0; i < conversion->GetPairCount(); ++i)
                    if (conversion->GetSourceColor(i) == 0xCC2996u)
                    {
                        base = conversion->GetTargetColor(i);
                        break;
                    }
        }
        m_BaseColorByNation.Set(static_cast<uint32_t>(nation->GetId()), static_cast<int32_t>(base));
    }
}

// 0 stands both for a nation that is not in the cache and for one whose conversion was not found.
// The cache is filled by GetBaseColorForClan, so that has to run first and again after a colour
// changes.
uint32_t CWrldMapArt::GetBaseColor(int32_t nNationId) const
{
    int32_t value = 0;
    if (!m_BaseColorByNation.Find(static_cast<uint32_t>(nNationId), value))
        return 0;
    return static_cast<uint32_t>(value);
}

// May be called again for the same nation after its flag has changed: the ids depend only on the
// nation's id, so the new pictures take the place of the old.
void CWrldMapArt::CreateNationFlagImageSets(CNation* pNation)
{
    CDDScene* scene = m_Mode.GetScene();
    if (!scene || !pNation)
        return;
    const int n = pNation->GetId();
    // The number goes into the file name with three digits, and the clamp keeps it within 000 to
    // 119. Nation 3 with flag 7 gets the sets 18131, 18651, 19171 and 19691, the first from
    // cmn_anim_NationFlag007.bmp. The nation's own field is left as it is.
    const int number = std::clamp(pNation->m_nFlagNumber, 0, 119);
    struct
    {
        int nId;
        const char* pszFormat;
        int nColumns;
        CPt2i hotSpot;
    } const sets[] = {{n + 18128, "images\\cmn\\nationflags\\cmn_anim_NationFlag%.3d.bmp", 1, CPt2i(-36, -77)},
                      {n + 18648, "images\\cmn\\nationflags\\cmn_anim_NationFlag%.3dMini.bmp", 1, CPt2i(-17, -37)},
                      {n + 19168, "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3d.bmp", 2, CPt2i(0, 0)},
                      {n + 19688, "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3dMini.bmp", 2, CPt2i(0, 0)}};
    for (const auto& set : sets)
    {
        // The sprites showing the old set follow the new one.
        std::vector<CDDSprite*> users;
        // The users are found by comparing set pointers, so they must be collected while the old
        // set is still in the scene. Nothing should draw them between the removal and the loop at
        // the end, which gives them the new set.
        if (CDDImageSet* old = scene->GetImageSet(set.nId))
        {
            for (const auto& [id, sprite] : scene->GetSpriteMap())
                if (sprite->GetImageSet() == old)
                    users.push_back(sprite);
            scene->RemoveImageSet(set.nId, true);
        }
        char path[260];
        std::snprintf(path, sizeof path, set.pszFormat, number);
        CDDImageSet* made = scene->NewImageSet(path, set.nId, 1, set.nColumns, nullptr, true);
        // The hot spots equal those of the flag backgrounds of the same size, which keeps the
        // emblem and its background aligned.
        if (made)
            made->m_ptOffset = set.hotSpot;
        for (CDDSprite* sprite : users)
            sprite->SetImageSet(made);
    }
}

// To be called after nations' colours or flags have changed. The base colours are rebuilt before
// any panel refreshes, so that a refresh that asks GetBaseColor gets the new value.
void CWrldMapArt::RefreshNationColoursShown()
{
    CCampaignData* campaign = m_Mode.GetCampaign();
    if (!m_Mode.GetScrollScene() || !campaign)
        return;
    GetBaseColorForClan();
    for (CNation* nation : campaign->GetNations())
        if (nation)
            m_Mode.GetDatePanel().UpdateNationFlag(nation);
    for (CCastle* castle : campaign->GetCastles())
        if (castle)
            m_Mode.GetCityMarks().RefreshCastleSprite(castle);
    m_Mode.GetArmyLayer().RefreshArmyColours();
}
