// Another nation's offer to the player in full: the offering and the receiving nation side by side, each
// with its flag on its colour, name, strength and economy and its three strongest military-treaty
// partners and enemies as small flags, and the envoy's big card with his speech bubble when an envoy
// brings the offer. Derived from the world map's least form (shell/DDDlgConfirmTreaty.h), whose tag, user
// values and booked refusal the map reads when it closes; the map makes it through the shell's registry
// (PALACE_MakeTreatyOffer).
//
// Layout (dialog coordinates): the offer's text at (8, 7); the envoy's card at (10, 32), his bubble at
// (70, 32) and his words at (145, 50); the captions at (36, 145) and (235, 145); the blocks at (36, 195)
// and (235, 195). In a block at (x, y): the name at (x, y - 15), the flag at (x, y), strength and economy
// right of the flag (values 83 px right of their labels), the partners' caption at (x, y + 50) with their
// flags from (x, y + 70), the enemies' at (x, y + 120) with flags from (x, y + 140); "none" stands where
// the flags would.
#pragma once

#include "base/Pt2i.h"
#include "palace/NationSummary.h"
#include "shell/DDDlgConfirmTreaty.h"

#include <memory>

class CCampaignData;
class CDDImageSet;
class CWorldModeServices;
struct SConfirmTreatyRequest;

class CTreatyOffer : public CDDDlgConfirmTreaty
{
public:
    // Ids inside the dialog (the base keeps 0 .. 4 and the envoy's card 8 and 10 .. 17).
    static constexpr int BUBBLE = 20;
    static constexpr int FLAG_BACKGROUND_SETS = 200; // + colour 0 .. 17
    static constexpr int FLAG_EMBLEM_SETS = 300;     // + emblem number 0 .. 120
    // Per block (0 offering, 1 receiving) its sprites from BLOCK_SPRITES + 100 x block: the flag and its
    // background, then the partners' and the enemies' small flags (emblem, background) in pairs.
    static constexpr int BLOCK_SPRITES = 40;
    static constexpr int FLAG = 0, FLAG_BACKGROUND = 1, PARTNER_FLAGS = 10, ENEMY_FLAGS = 20;
    // Text blocks: the two captions, the envoy's words, and per block from BLOCK_TEXTS + 20 x block.
    static constexpr int OFFERING_CAPTION = 100, RECEIVING_CAPTION = 101, ENVOY_WORDS = 102;
    static constexpr int BLOCK_TEXTS = 110;
    static constexpr int NAME = 0, STRENGTH_LABEL = 1, STRENGTH_VALUE = 2, ECONOMY_LABEL = 3, ECONOMY_VALUE = 4,
                         PARTNERS_LABEL = 5, PARTNERS_NONE = 6, ENEMIES_LABEL = 7, ENEMIES_NONE = 8;

    static constexpr CPt2i MESSAGE_AT{8, 7};
    static constexpr CPt2i ENVOY_AT{10, 32}, BUBBLE_AT{70, 32}, ENVOY_WORDS_AT{145, 50};
    static constexpr CPt2i BLOCK_AT[2] = {{36, 195}, {235, 195}};
    static constexpr CPt2i CAPTION_AT[2] = {{36, 145}, {235, 145}};
    static constexpr int VALUE_OFFSET = 83;
    static constexpr int NAME_FONT = 22;
    static constexpr size_t NAME_CHARS = 511;
    // The envoy's words are drawn in the style of this text.
    static constexpr int ENVOY_STYLE_TEXT = 27;

    // The offer of `from` to `to` (both of `campaign`); the envoy may be null. `nKeyIndex` is the text
    // index of the offer's key (the tag), `text` the offer's text.
    CTreatyOffer(CPerson* pEnvoy, CNation& from, CNation& to, CCampaignData& campaign, int nKeyIndex,
                 const char16_t* text);

    // The summaries the blocks show (offering, receiving).
    const SPalaceNationSummary& GetSummary(int nBlock) const { return m_Summary[nBlock != 0 ? 1 : 0]; }

private:
    void BuildEnvoy(CPerson& envoy);
    void BuildBlock(int nBlock, const CNation& nation);
    // A small flag of the nation over its colour at the point; the emblem sprite is returned.
    void AddFlag(const CNation& nation, int nEmblemSprite, int nBackgroundSprite, const CPt2i& at);
    void AddFlagRow(const std::vector<CNation*>& nations, int nFirstSprite, int nNoneText, const CPt2i& at);
    CTextBlock* AddKeyedText(int nId, const char* key, const CPt2i& at);
    CTextBlock* AddText(int nId, int nFont, const std::u16string& text, const CPt2i& at);

    SPalaceNationSummary m_Summary[2];
};

// The maker the shell registers: the full offer of the request's nations, or null (logged) when a
// nation is missing (the map then queues its least form).
std::unique_ptr<CDDDlgConfirmTreaty> PALACE_MakeTreatyOffer(CWorldModeServices& world,
                                                           const SConfirmTreatyRequest& request);
