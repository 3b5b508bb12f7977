// CSMenuBattleInfo: one of the nine ready-made battles of the single-battle menu. It names the two
// civilisations the menu shows for the battle, remembers which side the player commands, and fills a
// battle set-up record for its battle from the battle's campaign, whose world armies give the nations,
// civilisations, colours and flags of the armies.
//
// The fill (FillBattleSetup) takes each side of the preset's row: army, position code, facing,
// relations and lord; the side whose index equals the player side is human, all others are computer
// armies. Then the colours are separated: an ally of the human side that shows the human side's colour
// gets a colour drawn on random stream 0 (counted) that no side uses yet.
#pragma once

#include "base/wlib_string.h"

#include <cstdint>

class CBattleSetup;
class CCampaignData;

class CSMenuBattleInfo
{
public:
    static constexpr int PRESET_COUNT = 9;
    static constexpr int32_t PRESET_WEATHER_DEFAULT = 2;

    // One side of a preset's row.
    struct SSide
    {
        int side;      // 0..3
        int32_t army;  // world army id in the battle's campaign
        int32_t position;
        float facing;  // degrees
        int32_t relations[4];
        int32_t lord;  // person id
        int32_t colour; // a fixed nation colour, or -1 for the colour of the army's nation
    };
    // One preset: its armies, terrain and weather, and the rows of its sides.
    struct SPreset
    {
        int32_t armyCount;
        const char* terrain;
        int32_t weather;
        int sideCount;
        SSide sides[4];
    };
    // The preset of an index 0..8, or null.
    static const SPreset* GetPreset(int index);

    explicit CSMenuBattleInfo(int presetIndex = 0);

    // The two civilisations of the preset index (an index outside 0..8 leaves them unchanged).
    void SetCivilizations();

    // Fills the set-up record for this preset from the battle's campaign: lord ids reset and the
    // campaign pointer set first, then the preset's sides and the colour separation. An index outside
    // 0..8 fills only the lord ids and the campaign. A side whose world army the campaign lacks is left
    // out of the battle (logged). The campaign is only referred to; it passes to the record's holder.
    void FillBattleSetup(CBattleSetup* setup, CCampaignData* campaign) const;

    int32_t m_nPlayerSide = -1;     // the side (0..3) the human commands; -1 none
    int32_t m_nCivilization1 = 0;   // shown first (the player's side of the pairing)
    int32_t m_nCivilization2 = 0;   // shown second ("versus")
    int32_t m_nPresetIndex = 0;
    int32_t m_anSpare[4] = {0, -1, 2, 0}; // kept with the record; no operation reads them
    CMyString m_strName;
};
