/*
 * Lets the player choose a campaign and a nation and prepares the new game for the world map. Init
 * reads the campaigns and creates hidden pictures and texts for the nations on offer, with ids
 * made of a per-campaign base plus a nation or ruler id. HandleMessage changes m_nChosenCampaign
 * and m_nChosenNation, and UpdateSelection then shows or hides everything by comparing ids with
 * those two. m_nChosenNation holds a button's sprite id, so the campaign's base must be subtracted
 * to get the nation. Leaving for the world map passes through SignalModeChange, where
 * PrepareWorldStart moves the chosen campaign out of m_Campaigns into the payload.
 */
#include "shell/DDModeCMenu.h"

#include "base/MyFile.h"
#include "base/StrToIntMap.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignShell.h"
#include "campaign/CampaignStart.h"
#include "campaign/Castle.h"
#include "campaign/CastleList.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "people/IntSet.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "people/PersonList.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/MenuText.h"
#include "shell/ModeIds.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "shell/WrldStartInfo.h"

#include <cstdio>
#include <cstring>
#include <span>

namespace
{
using menutext::CatalogueBlock;
using menutext::PointOf;

// Text keys of one campaign. labelIds holds the id of the title label for the button's clear state
// first, then for its set state.
struct SCampaignTexts
{
    const char* titleKey;
    const char* descriptionKey;
    int labelIds[2];
};
// Indexed by campaign id, so the order must match the ids in the master list. The label ids are c
// and c + 3: campaign 1 has 1 and 4.
const SCampaignTexts CAMPAIGN_TEXTS[CDDModeCMenu::CAMPAIGN_COUNT] = {
    {"LOCALTEXT_CMENU_CTITLE_LONG", "LOCALTEXT_CMENU_CDESC_LONG", {0, 3}},
    {"LOCALTEXT_CMENU_CTITLE_260BC", "LOCALTEXT_CMENU_CDESC_260BC", {1, 4}},
    {"LOCALTEXT_CMENU_CTITLE_NILE", "LOCALTEXT_CMENU_CDESC_NILE", {2, 5}},
};
// The titles in screen order (y 60, 85, 110).
const int TITLE_ORDER[CDDModeCMenu::CAMPAIGN_COUNT] = {1, 0, 2};

const char* const FICTIONAL_BIOGRAPHY = "This character was randomly";
// Shorter than the 27 characters of the text above, so only "This character was random" has to
// match.
constexpr size_t FICTIONAL_PREFIX_LENGTH = 25;
constexpr int TEXT_X = 128, NAME_Y = 530, DESCRIPTION_Y = 550, FAMILY_Y = 650, TEXT_WRAP = 840;
constexpr int PORTRAIT_X = 58, PORTRAIT_Y = 530, PORTRAIT_FONT = 20;
constexpr int FLAG_X = 58, FLAG_Y = 615, FLAG_Z = 616, FLAG_BKGND_Z = 615;
constexpr int QIN_SHIFT = 16;
constexpr size_t PORTRAIT_PATH_MAX = 520;

const CTextBlock* LocalBlock(const char* key)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(key) : nullptr;
}

// A missing key gives an empty string, so texts can be joined without a test for each part.
std::u16string LocalText(const char* key)
{
    const CTextBlock* block = LocalBlock(key);
    return block ? block->GetText() : std::u16string();
}

std::u16string Widen(const char* text)
{
    CTextBlock block;
    block.SetTextAnsi(text);
    return block.GetText();
}

// Sixteen bytes hold any 32-bit int: the longest, -2147483648, takes 11 characters and the
// terminator.
std::u16string Number(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    return Widen(buffer);
}

// Both ends belong to the range, as the LAST constants name the last id in use rather than the one
// after it.
bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

// Stops the build if the menu's own constant and the person code's value ever drift apart.
static_assert(CDDModeCMenu::PERSON_JOB_FAMILY == PERSON_JOB_DEPENDANT);
} // namespace

CDDModeCMenu::CDDModeCMenu(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    // Read as the screen's palette work expects; this mode does not use the conversions further.
    m_bColourConversionsRead = m_ColourConversions.Load(COLOUR_CONVERSIONS);
    SetModeId(MODE_CMENU);
}

// Clear(true) frees the campaigns still in the list. One handed to the world map has been taken
// out by PrepareWorldStart and is not touched.
CDDModeCMenu::~CDDModeCMenu()
{
    ReleaseScene();
    m_Campaigns.Clear(true);
}

// The order of the steps matters. The campaigns must be read and the flag backgrounds loaded
// before InitNationChoices, which walks the campaigns and refers to the backgrounds by image set
// id.
HRESULT CDDModeCMenu::Init()
{
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_WAIT);
    auto* scene = new CDDStaticScene();
    m_pScene = scene;
    if (!scene->NewBackground(FILE_GetFileName(BACKGROUND_FILE_ID)))
        return E_FAIL;

    // Limits the read to campaign ids 0 up to CAMPAIGN_COUNT - 1, the ones this screen has titles
    // for.
    CIntSet wanted;
    for (int c = 0; c < CAMPAIGN_COUNT; ++c)
        wanted.Insert(c);
    {
        CMyFile file;
        if (!FILE_OpenById(file, FILEID_CAMPAIGN_MASTER_LIST, "rb") || !m_Campaigns.Read(file, &wanted))
        {
            // The titles stay; without campaigns there is nothing to choose.
            WLIB_Log(100, "CDDModeCMenu::Init - the campaign master list does not read\n");
            // Drops whatever a failed read may have left, so the later steps find no campaign at
            // all instead of half a list.
            m_Campaigns.Clear(true);
        }
    }

    InitFlagBackgrounds();
    InitPlaque();
    InitNationLists();
    InitCampaignTitles();
    InitDescriptions();
    InitButtons();
    InitNationChoices();
    if (g_pRenderer)
        g_pRenderer->PopCursor();
    return S_OK;
}

// Loads the 18 backgrounds once; the nations of all campaigns then refer to them by colour, base +
// 0 to base + 17.
void CDDModeCMenu::InitFlagBackgrounds()
{
    char path[300];
    for (int colour = 0; colour < 18; ++colour)
    {
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%s.bmp",
                      GAME_GetColorName(colour));
        m_pScene->NewImageSet(path, FLAG_BKGND_IMAGE_SET_BASE + colour, 1, 2, nullptr, false);
    }
}

void CDDModeCMenu::InitPlaque()
{
    // Under the portrait's name: below the portrait's z, so that it is drawn before the portrait and the
    // name the portrait carries; hidden until a nation is chosen. A folder without the picture shows the
    // name without a plaque.
    if (CDDImageSet* set = m_pScene->NewImageSet(PLAQUE_FILE, PLAQUE_IMAGE_SET, 1, 1, nullptr, false))
    {
        if (CDDSprite* plaque = m_pScene->NewSprite2(set, PLAQUE_SPRITE_ID, PLAQUE_X, PLAQUE_Y, PORTRAIT_Y - 1))
            plaque->Show(false);
    }
}

void CDDModeCMenu::InitNationLists()
{
    for (int c = 0; c < CAMPAIGN_COUNT; ++c)
    {
        const std::span<const char* const> names = CAMPAIGN_GetSelectableNations(c);
        m_aSelectable[c].assign(names.begin(), names.end());
    }
}

bool CDDModeCMenu::IsSelectable(int campaign, const char* nationName)
{
    return CAMPAIGN_IsSelectableNation(campaign, nationName);
}

// The sprite id of a title is its campaign id, which is how HandleMessage gets from a click to a
// campaign.
void CDDModeCMenu::InitCampaignTitles()
{
    for (int c : TITLE_ORDER)
    {
        CDDCmbSprite* button = m_pScene->NewCmb3(TITLE_BUTTON_IMAGE, c, c, TITLE_X, TITLE_Y[c], 0, true);
        if (!button)
            continue;
        const CTextBlock* source = LocalBlock(CAMPAIGN_TEXTS[c].titleKey);
        for (int state = 0; state < 2; ++state)
        {
            // Each state gets its own copy, because the id and position are changed per label and
            // the catalogue's block is shared and const. The label then belongs to the button.
            auto* label = new CTextBlock();
            if (source)
                label->CopyFrom(*source);
            label->m_nID = CAMPAIGN_TEXTS[c].labelIds[state];
            label->m_nX = 10;
            label->m_nY = 5;
            (state == 0 ? button->m_pClearTextBlock : button->m_pSetTextBlock) = label;
        }
        button->SetState(false);
    }
}

// All descriptions lie at the same place, so at most one may be visible; HandleMessage switches
// them with the titles.
void CDDModeCMenu::InitDescriptions()
{
    for (int c = 0; c < CAMPAIGN_COUNT; ++c)
    {
        if (CTextBlock* block = m_pScene->NewLocalTextBlock(DESCRIPTION_FIRST_ID + c,
                                                            LocalBlock(CAMPAIGN_TEXTS[c].descriptionKey),
                                                            CPt2i(590, 60)))
            block->SetVisible(false);
    }
}

void CDDModeCMenu::InitButtons()
{
    m_pStartButton = m_pScene->NewCmb3(FILE_GetFileName(START_BUTTON_FILE_ID), START_BUTTON_IMAGE_SET,
                                       START_BUTTON_ID, START_X, BUTTONS_Y, -1, true);
    m_pBackButton = m_pScene->NewCmb3(FILE_GetFileName(BACK_BUTTON_FILE_ID), BACK_BUTTON_IMAGE_SET, BACK_BUTTON_ID,
                                      BACK_X, BUTTONS_Y, -1, true);
}

void CDDModeCMenu::InitNationChoices()
{
    for (int c = 0; c < CAMPAIGN_COUNT; ++c)
    {
        CCampaignData* data = m_Campaigns.GetCampaign(c);
        // A campaign that was not read keeps its title on the screen but offers no nations.
        if (!data)
            continue;
        // The families first (the model's draws), then the choices drawn from them.
        CAMPAIGN_CompleteStartFamilies(c, *data);
        for (CNation* nation : data->GetNations())
        {
            if (nation && IsSelectable(c, nation->GetName()))
                InitNationChoice(c, data, nation);
        }
    }
}

// This and the next three methods only forward to the campaign code, so a change to the family
// rules belongs there.
int CDDModeCMenu::CountRulerChildren(const CNation* nation, const CPerson* ruler)
{
    return CAMPAIGN_CountRulerChildren(nation, ruler);
}

void CDDModeCMenu::CompleteRulerFamily(CPerson* ruler, CCampaignData* campaign)
{
    CAMPAIGN_CompleteRulerFamily(ruler, campaign);
}

CPerson* CDDModeCMenu::CreateSpouse(CPerson* ruler, CCampaignData* campaign)
{
    return CAMPAIGN_CreateRulerSpouse(ruler, campaign);
}

CPerson* CDDModeCMenu::CreateChild(CPerson* ruler, CPerson* spouse, CCampaignData* campaign)
{
    return CAMPAIGN_CreateRulerChild(ruler, spouse, campaign);
}

// Scales a world map position down to the small map on this screen, whose origin is at 39, 291.
// The point 0, 0 maps to 39, 291, and 1000, 1000 lands near 149, 385.
CPt2i CDDModeCMenu::MapToMenu(const CPt2i& point)
{
    return CPt2i(39 + WLIB_RoundF(static_cast<float>(point.x) * 0.10963186f),
                 291 + WLIB_RoundF(static_cast<float>(point.y) * 0.0936f));
}

// Creates everything shown for one nation, all of it hidden. The button, flag and flag background
// are numbered by nation id, the portrait and the three text lines by ruler id; UpdateSelection
// relies on exactly this split.
void CDDModeCMenu::InitNationChoice(int campaign, CCampaignData* data, CNation* nation)
{
    CPerson* ruler = data->GetPersons().FindById(nation->GetRulerId());
    CCastle* capital = nation->GetCapital();
    // Without a ruler there is no portrait or text, and without a capital no place for the button,
    // so the nation is left out before anything is created for it.
    if (!ruler || !capital)
    {
        WLIB_Log(75, "CDDModeCMenu - nation %s of campaign %d lacks a ruler or a capital; not offered\n",
                 nation->GetName(), campaign);
        return;
    }
    const int r = ruler->GetId();
    const int n = nation->GetId();

    // The ruler's portrait, shared by rulers of the same id in other campaigns.
    const char* portrait = ruler->GetPortraitFile(true);
    // The image set also tells whether the portrait sprite was handled already, so a second
    // campaign with the same ruler id adds nothing. The name drawn on it may then be another
    // ruler's until UpdateSelection sets it.
    if (!m_pScene->GetImageSet(PORTRAIT_IMAGE_SET_BASE + r))
    {
        if (CDDImageSet* set = m_pScene->NewImageSet(portrait, PORTRAIT_IMAGE_SET_BASE + r, 1, 1, nullptr, false))
        {
            if (CDDSprite* sprite = m_pScene->NewPortraitSprite(set, PORTRAIT_SPRITE_BASE + r,
                                                                ruler->GetShortName().c_str(), PORTRAIT_FONT,
                                                                PORTRAIT_X, PORTRAIT_Y, -1))
                sprite->Show(false);
        }
    }

    // The nation button: the ruler's small portrait on the capital.
    std::string mini(portrait ? portrait : "");
    if (mini.size() > PORTRAIT_PATH_MAX)
        mini.resize(PORTRAIT_PATH_MAX);
    // Replaces the four characters of the extension: king.bmp becomes kingMini.bmp. The length
    // test keeps the subtraction from wrapping round on a very short name.
    mini = (mini.size() >= 4 ? mini.substr(0, mini.size() - 4) : std::string()) + "Mini.bmp";
    if (CDDImageSet* set = m_pScene->NewImageSet(mini.c_str(), NATION_IMAGE_SET_BASE[campaign] + n, 1, 2, nullptr, false))
    {
        CPt2i centre = MapToMenu(capital->GetPosition());
        // Moves this one button 16 pixels left of its mapped place.
        if (std::strcmp(nation->GetName(), "Qin") == 0)
            centre.x -= QIN_SHIFT;
        // Made at 0, 0 first because its size is known only from the sprite, then centred on the
        // capital. A 40 by 40 button for the point 149, 385 goes to 129, 365.
        if (CDDCmbSprite* button = m_pScene->NewCmb1(set, NATION_BUTTON_BASE[campaign] + n, 0, 0, -1))
        {
            button->m_nX = centre.x - button->GetWidth() / 2;
            button->m_nY = centre.y - button->GetHeight() / 2;
            // Depth follows the top edge, so where buttons overlap the one lower on the map is
            // drawn over the one above it.
            button->m_nZ = button->m_nY;
            button->Show(false);
        }
    }

    // The flag and its background.
    char path[300];
    // The number is padded to three digits: flag 7 gives NationFlag007.
    std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3d.bmp", nation->m_nFlagNumber);
    if (CDDImageSet* set = m_pScene->NewImageSet(path, FLAG_IMAGE_SET_BASE[campaign] + n, 1, 2, nullptr, false))
    {
        if (CDDSprite* flag = m_pScene->NewSprite2(set, FLAG_BASE[campaign] + n, FLAG_X, FLAG_Y, FLAG_Z))
            flag->Show(false);
    }
    // A colour outside 0 to 17 falls back to 0, because only those 18 image sets were loaded.
    const int colour = nation->m_nColour >= 0 && nation->m_nColour < 18 ? nation->m_nColour : 0;
    if (CDDSprite* back = m_pScene->NewSprite1(FLAG_BKGND_IMAGE_SET_BASE + colour, FLAG_BKGND_BASE[campaign] + n, FLAG_X,
                                               FLAG_Y, FLAG_BKGND_Z))
        back->Show(false);

    // The ruler's description.
    std::u16string description;
    // Generated characters share one catalogue text, recognised by how their biography begins. For
    // others the biography serves as the catalogue key, and if nothing is found the line stays
    // empty.
    if (std::strncmp(ruler->GetDescription(), FICTIONAL_BIOGRAPHY, FICTIONAL_PREFIX_LENGTH) == 0)
        description = LocalText("LOCALTEXT_CMENU_FICTIONAL_CHAR_DESC");
    else if (const CTextBlock* block = CatalogueBlock(ruler->GetDescription()))
        description = block->GetText();
    const CTextBlock* style = LocalBlock("LOCALTEXT_CMENU_FICTIONAL_CHAR_DESC");
    // Takes the look from a catalogue block and then replaces its text; without that block a plain
    // one is made. The line starts hidden like the pictures.
    auto addText = [&](int id, const std::u16string& text, int y, int width) {
        CTextBlock* block = style ? m_pScene->NewLocalTextBlock(id, style, CPt2i(TEXT_X, y))
                                  : m_pScene->NewTextBlock(id, 0, nullptr, CPt2i(TEXT_X, y));
        if (!block)
            return;
        block->SetText(text);
        block->m_nWidth = width;
        block->SetVisible(false);
    };
    addText(DESC_TEXT_BASE[campaign] + r, description, DESCRIPTION_Y, TEXT_WRAP);

    // The family line, after the family completion. A spouse id of 0 names a person: married.
    std::u16string family = LocalText("LOCALTEXT_CMPGNEND_RULERS_CHILD_AGE") + u" " + Number(ruler->GetAge()) + u" / " +
                            LocalText("LOCALTEXT_CMPGNEND_RULERS_CHILD_MARRIED_STATUS") + u" " +
                            LocalText(ruler->m_nSpouseId >= 0 ? "LOCALTEXT_CMPGNEND_RULERS_CHILD_MARRY"
                                                              : "LOCALTEXT_CMPGNEND_RULERS_CHILD_SINGLE") +
                            u" / " + LocalText("LOCALTEXT_CMPGNEND_RULERS_CHILD_NUM_CHILDREN") + u" " +
                            Number(CountRulerChildren(nation, ruler));
    // The line joins age, marital status and number of children with slashes. The count is right
    // only because InitNationChoices completed the families before calling this method.
    addText(FAMILY_TEXT_BASE[campaign] + r, family, FAMILY_Y, TEXT_WRAP);

    // The name line.
    std::u16string name;
    GAME_GetPersonText(ruler->GetFullName(), ruler, &data->GetCastles(), name);
    // Shows the person's name followed by the nation in brackets.
    addText(NAME_TEXT_BASE[campaign] + r, name + u" (" + GAME_GetNationText(nation->GetName()) + u")", NAME_Y, 0);
}

// Turns the chosen button's sprite id back into a nation: base + 7 finds nation 7. Gives nullptr
// when no nation is chosen or the campaign is not loaded.
CNation* CDDModeCMenu::FindChosenNation(int campaign) const
{
    if (campaign < 0 || campaign >= CAMPAIGN_COUNT || m_nChosenNation < 0)
        return nullptr;
    CCampaignData* data = m_Campaigns.GetCampaign(campaign);
    return data ? data->GetNations().FindById(m_nChosenNation - NATION_BUTTON_BASE[campaign]) : nullptr;
}

// Works out the whole display afresh from m_nChosenCampaign and m_nChosenNation, so both must be
// set before the call. It keeps nothing from the previous selection.
void CDDModeCMenu::UpdateSelection()
{
    if (!m_pScene)
        return;
    const int c = m_nChosenCampaign;
    const bool valid = c >= 0 && c < CAMPAIGN_COUNT;
    // Both stay -1 unless a nation is chosen in a loaded campaign, and the tests below then hide
    // its flag, plaque, portrait and texts.
    int n = -1, r = -1;
    if (valid && m_Campaigns.GetCampaign(c) && m_nChosenNation >= 0)
    {
        n = m_nChosenNation - NATION_BUTTON_BASE[c];
        if (CNation* nation = FindChosenNation(c))
            r = nation->GetRulerId();
    }
    // Sorts sprites by id range. Those outside the listed ranges, such as the titles and the Start
    // and Back buttons, keep their state.
    for (const auto& [id, sprite] : m_pScene->GetSpriteMap())
    {
        if (InRange(id, NATION_BUTTON_SPACE_FIRST, NATION_BUTTON_SPACE_LAST))
        {
            // The test of valid comes first because it guards the array index: c may be -1 here.
            const bool inCampaign = valid && InRange(id, NATION_BUTTON_BASE[c], NATION_BUTTON_LAST[c]);
            sprite->Show(inCampaign);
            sprite->SetCol(inCampaign && id == m_nChosenNation ? 1 : 0);
        }
        else if (InRange(id, FLAG_SPACE_FIRST, FLAG_SPACE_LAST))
            sprite->Show(valid && InRange(id, FLAG_BASE[c], FLAG_LAST[c]) && id - FLAG_BASE[c] == n && n >= 0);
        else if (InRange(id, FLAG_BKGND_SPACE_FIRST, FLAG_BKGND_SPACE_LAST))
            sprite->Show(valid && InRange(id, FLAG_BKGND_BASE[c], FLAG_BKGND_LAST[c]) && id - FLAG_BKGND_BASE[c] == n &&
                         n >= 0);
        else if (id == PLAQUE_SPRITE_ID)
            sprite->Show(r >= 0 && m_pScene->GetSprite(PORTRAIT_SPRITE_BASE + r) != nullptr);
        else if (InRange(id, PORTRAIT_SPRITE_BASE, PORTRAIT_SPRITE_LAST))
        {
            const bool shown = r >= 0 && id == PORTRAIT_SPRITE_BASE + r;
            sprite->Show(shown);
            // The portrait is shared by the rulers of one id in every campaign: its plaque names the
            // ruler chosen now, as the card does.
            CTextBlock* plaque = sprite->GetTextBlock();
            // The campaign pointer needs no test: shown requires r >= 0, and r is set only after
            // the campaign was found.
            CPerson* ruler = shown ? m_Campaigns.GetCampaign(c)->GetPersons().FindById(r) : nullptr;
            if (plaque && ruler)
                plaque->SetText(ruler->GetShortName().c_str());
        }
    }
    // True for the one block of the chosen ruler in the chosen campaign. As above, valid is tested
    // before c is used as an index.
    auto inSpace = [&](int id, const int* base, const int* last) {
        return valid && r >= 0 && InRange(id, base[c], last[c]) && id == base[c] + r;
    };
    for (const auto& [id, block] : m_pScene->GetTextBlockMap())
    {
        // Three adjoining ranges of 150004 ids each hold the descriptions, family lines and name
        // lines. A block with an id outside them is left as it is.
        if (InRange(id, 14, 150017))
            block->SetVisible(inSpace(id, DESC_TEXT_BASE, DESC_TEXT_LAST));
        else if (InRange(id, 150018, 300021))
            block->SetVisible(inSpace(id, FAMILY_TEXT_BASE, FAMILY_TEXT_LAST));
        else if (InRange(id, 300022, 450025))
            block->SetVisible(inSpace(id, NAME_TEXT_BASE, NAME_TEXT_LAST));
    }
}

// A press changes the selection at once, while Start and Back act on release and only if they were
// also pressed.
LRESULT CDDModeCMenu::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pScene)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const CPt2i point = PointOf(lParam);
    if (message == WM_LBUTTONDOWN)
    {
        if (m_pStartButton)
            m_pStartButton->SetState(m_pStartButton->HitTest(point, true));
        if (m_pBackButton)
            m_pBackButton->SetState(m_pBackButton->HitTest(point, true));
        if (CDDSprite* sprite = m_pScene->GetSpriteAtPoint(point, true))
        {
            const int id = sprite->GetID();
            // Returns before the title handling below, so pressing Start or Back cannot disturb
            // the choice.
            if (id == START_BUTTON_ID || id == BACK_BUTTON_ID)
                return 1;
            if (InRange(id, NATION_BUTTON_SPACE_FIRST, NATION_BUTTON_SPACE_LAST))
            {
                // Pressing the nation already chosen is accepted but needs no update.
                if (id != m_nChosenNation)
                {
                    m_nChosenNation = id;
                    UpdateSelection();
                }
                return 1;
            }
        }
        const int oldCampaign = m_nChosenCampaign;
        const int oldNation = m_nChosenNation;
        // Both choices are cleared before the titles are tested. Pressing any title therefore
        // drops the nation, even when it is the title of the current campaign.
        m_nChosenCampaign = -1;
        m_nChosenNation = -1;
        for (int c = 0; c < CAMPAIGN_COUNT; ++c)
        {
            auto* title = dynamic_cast<CDDCmbSprite*>(m_pScene->GetSprite(c));
            CTextBlock* description = m_pScene->GetTextBlock(DESCRIPTION_FIRST_ID + c);
            const bool hit = title && !title->IsHidden() && title->GetRect().Contains(point);
            if (title)
                title->SetState(hit);
            if (description)
                description->SetVisible(hit);
            if (hit)
                m_nChosenCampaign = c;
        }
        // The press hit no title, so the loop has switched everything off; the old title,
        // description and nation are put back. A click on the bare background thus changes
        // nothing.
        if (m_nChosenCampaign == -1 && oldCampaign != -1)
        {
            if (auto* title = dynamic_cast<CDDCmbSprite*>(m_pScene->GetSprite(oldCampaign)))
                title->SetState(true);
            if (CTextBlock* description = m_pScene->GetTextBlock(DESCRIPTION_FIRST_ID + oldCampaign))
                description->SetVisible(true);
            m_nChosenCampaign = oldCampaign;
            if (m_nChosenNation == -1)
                m_nChosenNation = oldNation;
        }
        if (m_nChosenCampaign != oldCampaign || m_nChosenNation != oldNation)
            UpdateSelection();
    }
    else if (message == WM_LBUTTONUP)
    {
        if (m_pStartButton && m_pStartButton->GetState() && m_pStartButton->HitTest(point, true))
        {
            // A nation can be chosen only while its campaign's buttons are shown, so testing the
            // nation is enough; otherwise a notice asks for the choice.
            if (m_nChosenNation != -1)
                SignalModeChange(MODE_WORLD);
            else
            {
                auto* notice = new CDDDlgNotice(NOTICE_BACKGROUND_FILE_ID, CPt2i(350, 230));
                notice->NewLocalTextBlock(NOTICE_TEXT_ID, LocalBlock("LOCALTEXT_CMENU_DLG_NEED_SETTING_AND_LEADER"),
                                          CPt2i(50, 50));
                NewDialog(notice);
            }
        }
        else if (m_pBackButton && m_pBackButton->GetState() && m_pBackButton->HitTest(point, true))
            SignalModeChange(MODE_MENU);
        // Reset after the tests above, which need the pressed state to tell a full click from a
        // release that began elsewhere.
        if (m_pStartButton)
            m_pStartButton->SetState(false);
        if (m_pBackButton)
            m_pBackButton->SetState(false);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Builds the payload for the world map from the chosen campaign. It must run before the mode
// change is signalled, and the flag makes a repeated call harmless.
void CDDModeCMenu::PrepareWorldStart()
{
    if (m_bWorldStartBuilt)
        return; // the payload exists and the campaign has left the list already
    const int c = m_nChosenCampaign >= 0 && m_nChosenCampaign < CAMPAIGN_COUNT ? m_nChosenCampaign : -1;
    CCampaignData* campaign = c >= 0 ? m_Campaigns.GetCampaign(c) : nullptr;
    // Returning here leaves the flag unset, so a later call with a campaign chosen can still build
    // the payload.
    if (!campaign)
    {
        WLIB_Log(100, "CDDModeCMenu::SignalModeChange - no campaign chosen; the world map gets none\n");
        return;
    }
    m_bWorldStartBuilt = true;
    // Wants the nation's own id, so the button base of the campaign is taken off the sprite id
    // again.
    CAMPAIGN_StartNewCampaign(*campaign, m_nChosenNation - NATION_BUTTON_BASE[c]);
    // Frees any earlier payload before the pointer is replaced.
    delete m_pPrevModeData->m_pModeData;
    m_pPrevModeData->m_pModeData =
        CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_NEW_CAMPAIGN, c, campaign);
    // Taken out without being deleted. If it stayed in the list, the destructor's Clear(true)
    // would free the campaign handed to the world map.
    m_Campaigns.RemoveById(c, false);
}

// Both exits of this screen come through here. The payload is made first, and only for the world
// map; the loading display is switched on before the base class carries out the signal.
void CDDModeCMenu::SignalModeChange(int modeId)
{
    if (modeId == MODE_WORLD)
        PrepareWorldStart();
    if (g_pRenderer)
        g_pRenderer->ShowLoading(true);
    CDDMode::SignalModeChange(modeId);
}
