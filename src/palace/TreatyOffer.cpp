/*
 * Lays out an offer from one nation to another as two mirrored blocks of flag, name, strength,
 * economy, partners and enemies, with an optional envoy card and speech bubble. The constructor
 * does all the work: it widens the message, gathers both summaries, then adds the captions, the
 * blocks and the envoy. Index 0 is the offering nation and 1 the receiving one in every array used
 * here. Both blocks run through the same code and are kept apart by offsets added to their sprite
 * and text ids.
 */
#include "palace/TreatyOffer.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CastleList.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "ui/NationFlag.h"
#include "ui/Texts.h"

#include <string>

namespace
{
constexpr const char* BUBBLE_IMAGE = "images\\wrld\\dlgEventWithOptions_DialogRight.bmp";
constexpr const char16_t* ENVOY_WORDS_TEXT = u"Please accept my offer.";
// A flag's emblem lies just above its background, and texts lie above both.
constexpr int FLAG_Z = 6, FLAG_BACKGROUND_Z = 5, TEXT_Z = 30;
constexpr int FLAG_GAP = 3;

// std::to_string yields only ASCII digits and a minus sign, so widening each char gives valid
// UTF-16.
std::u16string Number(int64_t value)
{
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

// Keeps the colour within 0 to 17, since AddFlag adds it to an image set id; -1 or 18 becomes 0.
int ColourOf(const CNation& nation)
{
    return nation.m_nColour >= 0 && nation.m_nColour < 18 ? nation.m_nColour : 0;
}
} // namespace

CTreatyOffer::CTreatyOffer(CPerson* pEnvoy, CNation& from, CNation& to, CCampaignData& campaign, int nKeyIndex,
                           const char16_t* text)
    // The least form is built without its envoy: his card stands elsewhere here, with his bubble.
    : CDDDlgConfirmTreaty(nullptr, from, to, nKeyIndex, text)
{
    // The base class was given no envoy, so his id is stored here; -1 stands for none.
    m_anUserValue[2] = pEnvoy ? pEnvoy->GetId() : -1;
    // The offer's text takes the whole width above the envoy's card, so that it keeps to its first lines.
    if (CTextBlock* message = GetTextBlock(MESSAGE_BLOCK_ID))
    {
        const CRect rect = GetDialogRect();
        // Leaves the same margin on the right as on the left: a dialog 600 wide with a margin of
        // 20 gives 560. The block is only ever widened.
        const int width = rect.right - rect.left - 2 * MESSAGE_AT.x;
        if (width > message->m_nWidth)
            message->m_nWidth = width;
    }
    const CNation* nations[2] = {&from, &to};
    // The summaries must be filled before BuildBlock, which reads m_Summary.
    for (int b = 0; b < 2; ++b)
        m_Summary[b] = PALACE_NationSummary(campaign.GetNations(), campaign.GetCastles(), *nations[b], nullptr);
    AddKeyedText(OFFERING_CAPTION, "LOCALTEXT_CONFIRMTREATY_OFFERING_NATION", CAPTION_AT[0]);
    AddKeyedText(RECEIVING_CAPTION, "LOCALTEXT_CONFIRMTREATY_RECEIVING_NATION", CAPTION_AT[1]);
    BuildBlock(0, from);
    BuildBlock(1, to);
    if (pEnvoy)
        BuildEnvoy(*pEnvoy);
}

// Builds the block from the key's own text block when there is one, otherwise from a plain block
// with font 0. The result can be null, so callers that use it test it.
CTextBlock* CTreatyOffer::AddKeyedText(int nId, const char* key, const CPt2i& at)
{
    const CTextBlock* source = UI_GetLocalBlock(key);
    CTextBlock* block = source ? NewLocalTextBlock(nId, source, at) : NewTextBlock(nId, 0, u"", at);
    if (block)
    {
        if (!source)
            block->SetText(UI_GetLocalText(key)); // empty, logged
        block->SetText(UI_RemoveTrailingLineFeed(block->GetText()));
        block->m_nZ = TEXT_Z;
    }
    return block;
}

CTextBlock* CTreatyOffer::AddText(int nId, int nFont, const std::u16string& text, const CPt2i& at)
{
    CTextBlock* block = NewTextBlock(nId, nFont, text.c_str(), at);
    if (block)
        block->m_nZ = TEXT_Z;
    return block;
}

// Image sets are looked up by id before they are created, so nations sharing a colour or an emblem
// share the set. Both sprites get the same position, and their Z values put the emblem on top.
void CTreatyOffer::AddFlag(const CNation& nation, int nEmblemSprite, int nBackgroundSprite, const CPt2i& at)
{
    const int colour = ColourOf(nation);
    // Caps the emblem number at 120, so 130 is drawn as 120.
    const int emblem = UI_ShownEmblem(nation.m_nFlagNumber) <= 120 ? UI_ShownEmblem(nation.m_nFlagNumber) : 120;
    CDDImageSet* background = GetImageSet(FLAG_BACKGROUND_SETS + colour);
    if (!background)
        background = NewImageSet(UI_FlagBackgroundPath(colour, true).c_str(), FLAG_BACKGROUND_SETS + colour, 1, 2, true);
    CDDImageSet* flag = GetImageSet(FLAG_EMBLEM_SETS + emblem);
    if (!flag)
        flag = NewImageSet(UI_FlagEmblemPath(emblem, true).c_str(), FLAG_EMBLEM_SETS + emblem, 1, 2, true);
    NewSprite2(background, nBackgroundSprite, at.x, at.y, FLAG_BACKGROUND_Z);
    NewSprite2(flag, nEmblemSprite, at.x, at.y, FLAG_Z);
}

// An empty list shows the text for none, or nothing if that text is missing.
void CTreatyOffer::AddFlagRow(const std::vector<CNation*>& nations, int nFirstSprite, int nNoneText, const CPt2i& at)
{
    if (nations.empty())
    {
        const CTextBlock* none = UI_GetLocalBlock("LOCALTEXT_NONE");
        if (CTextBlock* block = none ? NewLocalTextBlock(nNoneText, none, at) : nullptr)
        {
            block->SetText(UI_RemoveTrailingLineFeed(block->GetText()));
            block->m_nZ = TEXT_Z;
        }
        return;
    }
    int x = at.x;
    for (size_t i = 0; i < nations.size(); ++i)
    {
        // Each nation takes two sprite ids: starting at 10, the first uses 10 and 11, the second
        // 12 and 13. The caller's id range must leave room for that.
        const int sprite = nFirstSprite + 2 * static_cast<int>(i);
        AddFlag(*nations[i], sprite, sprite + 1, CPt2i(x, at.y));
        const CDDSprite* flag = GetSprite(sprite);
        // Steps by the emblem's real width, known only after AddFlag. A flag 40 wide at x 100 puts
        // the next at 143; a missing sprite counts as 0 wide.
        x += (flag ? flag->GetWidth() : 0) + FLAG_GAP;
    }
}

void CTreatyOffer::BuildBlock(int nBlock, const CNation& nation)
{
    const CPt2i at = BLOCK_AT[nBlock];
    // Block 1 gets sprite ids 100 higher and text ids 20 higher than block 0, so the offsets used
    // within a block must stay below those steps.
    const int sprites = BLOCK_SPRITES + 100 * nBlock;
    const int texts = BLOCK_TEXTS + 20 * nBlock;
    const SPalaceNationSummary& s = m_Summary[nBlock];

    AddFlag(nation, sprites + FLAG, sprites + FLAG_BACKGROUND, at);
    CBglLookupFile names;
    names.ReadGameFile();
    const std::u16string name = CPerson::CutShortName(PALACE_NationName(names, nation), NAME_CHARS);
    AddText(texts + NAME, NAME_FONT, name, CPt2i(at.x, at.y - 15));

    // The flag has to exist by now, because the labels start to the right of its measured width.
    const CDDSprite* flag = GetSprite(sprites + FLAG);
    const int labelX = at.x + (flag ? flag->GetWidth() : 0) + FLAG_GAP;
    if (CTextBlock* label = AddKeyedText(texts + STRENGTH_LABEL, "LOCALTEXT_GPALACE_FOREIGN_NATIONSTRENGTH",
                                         CPt2i(labelX, at.y)))
        if (CTextBlock* value = NewLocalTextBlock(texts + STRENGTH_VALUE, label, CPt2i(labelX + VALUE_OFFSET, at.y)))
            value->SetText(WLIB_JoinWide({u" ", Number(s.strength)}));
    if (CTextBlock* label = AddKeyedText(texts + ECONOMY_LABEL, "LOCALTEXT_GPALACE_FOREIGN_NATIONECONOMY",
                                         CPt2i(labelX, at.y + 20)))
        if (CTextBlock* value =
                NewLocalTextBlock(texts + ECONOMY_VALUE, label, CPt2i(labelX + VALUE_OFFSET, at.y + 20)))
            value->SetText(WLIB_JoinWide({u" ", Number(s.economy)}));

    // Each caption stands 20 above its row of flags, and the enemies start 70 below the partners.
    AddKeyedText(texts + PARTNERS_LABEL, "LOCALTEXT_TOP_3_STRONG_ALLIES", CPt2i(at.x, at.y + 50));
    AddFlagRow(s.partners, sprites + PARTNER_FLAGS, texts + PARTNERS_NONE, CPt2i(at.x, at.y + 70));
    AddKeyedText(texts + ENEMIES_LABEL, "LOCALTEXT_TOP_3_STRONG_ENEMIES", CPt2i(at.x, at.y + 120));
    AddFlagRow(s.enemies, sprites + ENEMY_FLAGS, texts + ENEMIES_NONE, CPt2i(at.x, at.y + 140));
}

// The bubble lies one Z step below the words it holds. The style block only shapes the words; its
// text is replaced, and without it a plain block with font 0 serves.
void CTreatyOffer::BuildEnvoy(CPerson& envoy)
{
    GAME_BuildPersonCard(this, ENVOY_PORTRAIT_ID, ENVOY_PORTRAIT_ID, 10, 10, &envoy, ENVOY_AT);
    NewImageSetAndSprite(BUBBLE_IMAGE, BUBBLE, BUBBLE, 1, 1, BUBBLE_AT.x, BUBBLE_AT.y, TEXT_Z - 1, true);
    const CTextBlock* style = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlock(ENVOY_STYLE_TEXT) : nullptr;
    CTextBlock* words = style ? NewLocalTextBlock(ENVOY_WORDS, style, ENVOY_WORDS_AT)
                              : NewTextBlock(ENVOY_WORDS, 0, u"", ENVOY_WORDS_AT);
    if (words)
    {
        words->SetText(ENVOY_WORDS_TEXT);
        words->m_nZ = TEXT_Z;
    }
}

std::unique_ptr<CDDDlgConfirmTreaty> PALACE_MakeTreatyOffer(CWorldModeServices& world,
                                                           const SConfirmTreatyRequest& request)
{
    CCampaignData* campaign = world.GetCampaign();
    CNation* from = campaign ? campaign->GetNations().FindById(request.offeringNationId) : nullptr;
    CNation* to = campaign ? campaign->GetNations().FindById(request.receivingNationId) : nullptr;
    if (!from || !to)
    {
        WLIB_Log(75, "PALACE_MakeTreatyOffer: offer from nation %d to nation %d without both nations\n",
                 request.offeringNationId, request.receivingNationId);
        return nullptr;
    }
    // The envoy is optional: a negative id gives null, and the offer is then built without card
    // and bubble. The campaign cannot be null here, since both nations were found in it.
    CPerson* envoy = request.envoyId >= 0 ? campaign->GetPersons().FindById(request.envoyId) : nullptr;
    // A null text is passed on as an empty string.
    return std::make_unique<CTreatyOffer>(envoy, *from, *to, *campaign, request.keyIndex,
                                          request.text ? request.text : u"");
}
