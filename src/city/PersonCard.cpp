/*
 * Builds the card of one person on a dialog and carries out what its buttons ask. The constructor
 * lays everything out once, and the right edge of the portrait fixes where the text columns start.
 * A mouse press marks a button, and releasing the mouse on it opens a child dialog: recruitment,
 * talk, description or a tagged question. When a child closes, HandleDialogClosing reads its
 * answer and dismisses, retires, requests a spouse or refreshes the soldiers. The outcome stays in
 * flags such as m_bFired and m_bRetired.
 */
#include "city/PersonCard.h"

#include "base/MyWideString.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "campaign/PersonDismissal.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "ui/PersonPortrait.h"
#include "people/PersonMemory.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgRecruitment.h"
#include "shell/GameHelpers.h"
#include "city/BuildingContent.h"
#include "city/CityLookups.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "ui/LabelValue.h"
#include "ui/NoticeSites.h"
#include "ui/Texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
constexpr const char* BACKGROUND = "images\\cmn\\dlgPersonalInfo_bkgnd.bmp";
constexpr int PORTRAIT_X = 35, PORTRAIT_Y = 10;
constexpr int BUTTON_Y = 255;
constexpr int UNITS_Y = 220;
constexpr const char* RECRUIT_TOOLTIP = "LOCALTEXT_TOOLTIP_RECRUIT";
constexpr const char* RECRUIT_REFUSED_TOOLTIP = "LOCALTEXT_TOOLTIP_RECRUITMENT_NOT_ALLOWED_WRLD";
constexpr const char* RANDOM_NOTE = "This character was random";
constexpr int TREND_SET = 29; // after the portrait's icon sheets (21 .. 28)
constexpr int CARD_PHILOSOPHIES = 11; // 0 none, 1 .. 10
constexpr int32_t PHILOSOPHER_TALENT = 1;
constexpr int32_t PHILOSOPHER_MIN_AGE = 15;

// The unit icons by unit type (0 light infantry, 1 heavy infantry, 2 cavalry, 4 archers, 6 elephants,
// 8 ships): the icon's offset from UNIT_ICON, -1 for other types.
int UnitIconOf(int32_t unitType)
{
    // The order of the icons differs from that of the unit types: type 0 gives offset 1, the LInf
    // entry of UNIT_ICONS, and type 4 gives offset 2, the Archer entry.
    switch (unitType)
    {
    case 0: return 1;
    case 1: return 0;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    case 8: return 5;
    default: return -1;
    }
}

struct SUnitIcon
{
    const char* image;
    const char* tooltip;
};
// The index into this table is the offset UnitIconOf returns, and it is also added to UNIT_ICON to
// form the sprite and image set ids. Reordering the entries means changing UnitIconOf as well.
constexpr SUnitIcon UNIT_ICONS[6] = {
    {"images\\wrld\\dlgBarracksManagement_icon_HInf.BMP", "LOCALTEXT_TOOLTIP_TOTAL_UNITS_HINF"},
    {"images\\wrld\\dlgBarracksManagement_icon_LInf.BMP", "LOCALTEXT_TOOLTIP_TOTAL_UNITS_LINF"},
    {"images\\wrld\\dlgBarracksManagement_icon_Archer.BMP", "LOCALTEXT_TOOLTIP_TOTAL_UNITS_ARCH"},
    {"images\\wrld\\dlgStableManagement_icon_Cavalry.BMP", "LOCALTEXT_TOOLTIP_TOTAL_UNITS_CAV"},
    {"images\\wrld\\dlgStableManagement_icon_Elephant.BMP", "LOCALTEXT_TOOLTIP_TOTAL_UNITS_ELP"},
    {"images\\wrld\\dlgCityHallManagement_icon_shipyard.BMP", "LOCALTEXT_TOOLTIP_TOTAL_UNITS_NAVY"},
};

// The questions by tag (1 retire, 2 spouse request, 3 dismiss).
const char* QuestionKey(int tag)
{
    switch (tag)
    {
    case CPersonCard::TAG_RETIRE: return "LOCALTEXT_PERSONNEL_RETIRE_QUESTION";
    case CPersonCard::TAG_SPOUSE_REQUEST: return "LOCALTEXT_PERSONNEL_REQUEST_SPOUSE_QUESTION";
    case CPersonCard::TAG_DISMISS: return "LOCALTEXT_PERSONNEL_FIRE_QUESTION";
    // An unknown tag has no key. AskQuestion relies on QuestionAvailable to refuse it before the
    // key is used.
    default: return nullptr;
    }
}

// A question whose text the catalogue lacks is not offered (logged): an empty question could be
// answered without the player knowing what he agreed to.
bool QuestionAvailable(int tag)
{
    const char* key = QuestionKey(tag);
    if (key && UI_GetLocalBlock(key))
        return true;
    WLIB_Log(75, "CDDDlgPersonnelInfo: the question %s has no text; it is not offered\n", key ? key : "(none)");
    return false;
}

std::u16string Hidden() { return u"?"; }

// The data values end before the right panel (x0 + 265, the values at x0 + 125).
constexpr int VALUE_WIDTH = 135;

// A value longer than its column (a long job title) is cut with ".." so that it stays out of the right
// panel; a font that cannot be measured leaves it as it is.
void FitToWidth(CTextBlock& block, int width)
{
    std::u16string text = block.GetText();
    // A text that fits is left untouched, without dots.
    if (GAME_GetTextWidth(block.m_nFont, text) <= width)
        return;
    // The dots are measured together with the text, so the finished string fits and not just the
    // part before them. If even the dots are too wide, the loop ends on an empty text and only
    // ".." is left.
    while (!text.empty() && GAME_GetTextWidth(block.m_nFont, text + u"..") > width)
        text.pop_back();
    // Spaces at the cut are dropped so that the dots follow the last word directly.
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    block.SetText(text + u"..");
}

std::u16string Number(int32_t value) { return WLIB_FormatWString(u"%d", value); }

// The trend arrow's column for an average change t (-1: hidden).
int TrendColumn(double t)
{
    // The limits are not symmetric in form: -3.0 itself gives column 1 and 3.0 itself gives column
    // 3. So -5 gives 0, -1 gives 1, 2 gives 3 and 5 gives 4. Column 2 is not used, because exactly
    // zero hides the arrow.
    if (t < -3.0)
        return 0;
    if (t < 0.0)
        return 1;
    if (t == 0.0)
        return -1;
    if (t <= 3.0)
        return 3;
    return 4;
}

// The talk's kind by the person's job (the bit TALK_PALACE asks the nation's situation, else the
// base city's warnings).
int32_t TalkKindOf(const CPerson& person, const CPerson* ruler)
{
    // The results are sets of bits, for instance 130 = 128 + 2, and OpenTalk tests them with a
    // mask. The job is looked at first, so a ruler's spouse who is also a minister talks as a
    // minister.
    switch (person.GetJob())
    {
    case PERSON_JOB_PRIME_MINISTER: return 2;
    case PERSON_JOB_MILITARY_MINISTER: return 130;
    case PERSON_JOB_ECONOMY_MINISTER: return 66;
    case PERSON_JOB_CULTURE_MINISTER: return 34;
    case PERSON_JOB_BODYGUARD: return 2050;
    case PERSON_JOB_GOVERNOR: return 4;
    default: break;
    }
    // This must come before the royal family test: a spouse whose job is royal family would
    // otherwise get 513 instead of 514.
    if (ruler && ruler->m_nSpouseId == person.GetId())
        return 514;
    if (person.GetJob() == PERSON_JOB_ROYAL_FAMILY)
        return 513;
    return 1536;
}
} // namespace

// Copies the request's settings into the card and builds it at once, so every field Build reads
// must be set in the initialiser list. The gold is read through the caller's pointer, and its
// starting amount is remembered separately; without a budget that amount is 0.
CPersonCard::CPersonCard(const SPersonCardRequest& request, CWorldModeServices* world)
    : CDDDlgPersonnelInfo(request.person, request.position), m_pWorld(world), m_pCampaign(request.campaign),
      m_nPersonId(request.person ? request.person->GetId() : -1), m_bRecruitAllowed(request.recruitAllowed),
      m_bOutsideCampaign(request.outsideCampaign), m_bRecruitFlagA(request.recruitFlagA),
      m_pGoldBudget(request.goldBudget), m_nGoldAtStart(request.goldBudget ? *request.goldBudget : 0),
      m_nCivilisation(request.civilisation), m_bRecruitFlagB(request.recruitFlagB),
      m_bFireAllowed(request.fireAllowed), m_bTalkAllowed(request.talkAllowed),
      m_bShowRelationIcon(request.showRelationIcon)
{
    Build();
}

// Returns null without a campaign, or when the player's nation is not found or has no ruler;
// TalkKindOf accepts a null ruler.
CPerson* CPersonCard::GetPlayerRuler() const
{
    if (!m_pCampaign)
        return nullptr;
    const CNation* player = m_pCampaign->GetNations().FindById(m_pCampaign->GetPlayerNationId());
    return player ? player->GetRuler() : nullptr;
}

// Without a campaign the player's nation is unknown, so the answer is false even for a ruler.
bool CPersonCard::IsPlayerRuler() const
{
    return m_pPerson && m_pPerson->GetJob() == PERSON_JOB_RULER && m_pCampaign &&
           m_pPerson->GetNationId() == m_pCampaign->GetPlayerNationId();
}

// The order of the steps matters. The portrait and its icons come first because x0 is measured
// from them. The name block must exist before the units and skills, whose values name NAME_TEXT as
// their style block.
void CPersonCard::Build()
{
    NewBackground(BACKGROUND);
    CPerson* p = m_pPerson;
    // The portrait with its stars, job and (inside a campaign) relation and status icons.
    SPersonCardIds ids = GAME_PersonCardIds(CARD_ICONS, CARD_ICONS);
    ids.withDivision = false;
    // Relation and status say nothing outside a campaign, so both icons are left out there; the
    // family icon also depends on the request.
    ids.withFamily = !m_bOutsideCampaign && m_bShowRelationIcon;
    ids.withStatus = !m_bOutsideCampaign;
    GAME_LoadPersonCardImageSets(this, CARD_ICONS);
    const std::u16string shortName = UI_PortraitShortName(*p);
    CDDSprite* portrait = NewImageSetAndTextSprite(p->GetPortraitFile(true), shortName.c_str(), PORTRAIT, PORTRAIT,
                                                   GAME_PERSON_CARD_FONT, 1, 1, PORTRAIT_X, PORTRAIT_Y, 5, false);
    GAME_AddPersonCardIcons(this, portrait, p, ids);
    // The texts start 10 pixels right of the portrait and of the icons on its corners, which reach past
    // its edge: the status icon would otherwise cover the name's first letters.
    int right = PORTRAIT_X;
    // Without a portrait the column starts from the portrait's own left position, so x0 is 35 + 10
    // = 45.
    if (portrait)
    {
        right = portrait->GetX() + portrait->GetWidth();
        for (const CDDSprite* icon : portrait->GetChildren())
            if (icon)
                right = std::max(right, icon->GetX() + icon->GetWidth());
        // Sprite positions include the dialog's own position, while the texts are placed relative
        // to the dialog. With the dialog at 200 and the furthest icon ending at 325, right becomes
        // 125 and x0 becomes 135.
        right -= GetDialogRect().left;
    }
    const int x0 = right + 10;

    // The key only gives the block its look; its text is replaced by the person's name straight
    // away.
    if (CTextBlock* name = UI_AddTitle(*this, NAME_TEXT, "LOCALTEXT_TOOLTIP_SHIP_MAINTENANCE", CPt2i(x0, 10)))
        name->SetText(UI_PersonName(p));
    BuildInformation(x0);
    BuildPhilosophy(portrait ? portrait->GetHeight() : 0);
    BuildUnits(x0);
    BuildButtons();
    if (!m_bOutsideCampaign)
        BuildSkills(x0);
    BuildRightPanel(x0);
}

void CPersonCard::BuildPhilosophy(int portraitHeight)
{
    // A court philosopher shows the philosophy he teaches under his portrait (on the map only).
    static const char* const NAMES[CARD_PHILOSOPHIES] = {"",         "Militarism",   "Agrarianism", "Mercantilism",
                                                        "Confucianism", "Legalism",  "Epicureanism", "Taoism",
                                                        "Cynicism", "Buddhism",     "Stoicism"};
    const CPerson& p = *m_pPerson;
    // The card's own campaign is preferred. A card opened without one falls back on the world's,
    // since the age test needs a date.
    const CCampaignData* campaign = m_pCampaign ? m_pCampaign : (m_pWorld ? m_pWorld->GetCampaign() : nullptr);
    const int32_t philosophy = p.m_nPhilosophyIndex;
    // Every condition has to hold before the icon appears. The range test also protects the lookup
    // in NAMES: only 1 to 10 get through, so the empty entry 0 is never used in a path.
    if (!m_pWorld || !campaign || p.GetJob() != PERSON_JOB_ROYAL_FAMILY || !p.IsAlive() || p.m_nStatus != 0 ||
        p.GetAge(campaign->GetDate().GetYear()) < PHILOSOPHER_MIN_AGE ||
        (p.m_nPhilosophyFlag & PHILOSOPHER_TALENT) == 0 || philosophy < 1 || philosophy >= CARD_PHILOSOPHIES)
        return;
    // Index 4, for instance, loads dlgPersonnelInfo_icon_Confucianism.bmp. The names are parts of
    // file names and must match the images, while the tooltip takes its text from the catalogue.
    const std::string path = std::string("images\\cmn\\dlgPersonnelInfo_icon_") + NAMES[philosophy] + ".bmp";
    if (CDDSprite* icon = NewImageSetAndSprite(path.c_str(), PHILOSOPHY_ICON, PHILOSOPHY_ICON, 1, 1, PORTRAIT_X,
                                               PORTRAIT_Y + portraitHeight + 10, 5, true))
        NewToolTip(icon, UI_GetLocalBlock(CITY_PhilosophyNameKey(philosophy)));
}

void CPersonCard::BuildInformation(int x0)
{
    CPerson& p = *m_pPerson;
    const int32_t year = m_pCampaign ? m_pCampaign->GetDate().GetYear() : INT32_MAX;
    const CCastleList* cities = m_pCampaign ? &m_pCampaign->GetCastles() : nullptr;
    struct SRow
    {
        // Both numbers are text block ids. The label's id is also handed to UI_AddValue as the
        // block whose style the value takes, so the label has to be added first.
        int label, value;
        const char* key;
        std::u16string text;
    };
    const bool hide = m_bOutsideCampaign;
    // The rows are gathered first and placed afterwards, so a row that is left out leaves no gap.
    std::vector<SRow> rows;
    rows.push_back({11, AGE_VALUE, "LOCALTEXT_PERSONNEL_INFO_AGE", hide ? Hidden() : Number(p.GetAge(year))});
    rows.push_back(
        {20, YEARS_VALUE, "LOCALTEXT_PERSONNEL_INFO_YRS_SERVED", hide ? Hidden() : Number(p.GetYearsServed(year))});
    rows.push_back({13, JOB_VALUE, "LOCALTEXT_PERSONNEL_INFO_JOB", UI_GetTextOfIndex(GAME_GetJobTextId(&p, cities))});
    // Without a campaign this row is absent and the rows after it move up by 20 pixels. With one,
    // a person without a base city shows a question mark.
    if (m_pCampaign)
    {
        const CCastle* base = p.GetBaseCity();
        rows.push_back({15, BASE_CITY_VALUE, "LOCALTEXT_PERSONNEL_INFO_BASE_CITY",
                        hide || !base ? Hidden() : UI_CityName(base)});
    }
    // A ruler's loyalty is withheld even inside a campaign.
    const bool ruler = p.GetJob() == PERSON_JOB_RULER;
    rows.push_back({5, LOYALTY_VALUE, "LOCALTEXT_PERSONNEL_INFO_LOYALTY",
                    hide || ruler ? Hidden() : Number(p.m_nLoyalty)});
    rows.push_back({35, HONOUR_VALUE, "LOCALTEXT_PERSONNEL_INFO_PERSONALITY_HONOUR", hide ? Hidden() : Number(p.m_nHonour)});
    rows.push_back({26, AMBITION_VALUE, "LOCALTEXT_PERSONNEL_INFO_AMBITION", hide ? Hidden() : Number(p.m_nAmbition)});
    rows.push_back(
        {7, POPULARITY_VALUE, "LOCALTEXT_PERSONNEL_INFO_POPULARITY", hide ? Hidden() : Number(p.m_nPopularity)});
    rows.push_back(
        {18, ACHIEVEMENT_VALUE, "LOCALTEXT_PERSONNEL_INFO_ACHIEVEMENT", hide ? Hidden() : Number(p.m_nAchievement)});
    // Nine rows run from y 25 to 25 + 8 * 20 = 185. The soldiers' line stands at 220, so there is
    // room for one more row at 205 but not for two.
    int y = 25;
    for (const SRow& row : rows)
    {
        // The value starts at x0 + 125 and may be 135 wide, so it ends at x0 + 260 at the latest,
        // 5 pixels before the right panel.
        UI_AddTitle(*this, row.label, row.key, CPt2i(x0, y));
        if (CTextBlock* value = UI_AddValue(*this, row.value, row.label, row.text, CPt2i(x0 + 125, y)))
            FitToWidth(*value, VALUE_WIDTH);
        y += 20;
    }
}

void CPersonCard::BuildUnits(int x0)
{
    // A person without a unit type gets neither icons nor a soldier count.
    if (m_pPerson->GetUnitType() == -1)
        return;
    // All six icons are made at the same spot and hidden, and RefreshUnits shows the one that
    // applies. A change of unit type after recruiting then needs no new sprites.
    int iconWidth = 0;
    for (int k = 0; k < 6; ++k)
        if (CDDSprite* icon = NewImageSetAndSprite(UNIT_ICONS[k].image, UNIT_ICON + k, UNIT_ICON + k, 1, 1, x0, UNITS_Y,
                                                   1, true))
        {
            icon->Show(false);
            NewToolTip(icon, UI_GetLocalBlock(UNIT_ICONS[k].tooltip));
            iconWidth = icon->GetWidth();
        }
    // The text starts empty and is filled by RefreshUnits. It is placed by the width of the last
    // icon that loaded, or by 0 if none did.
    UI_AddValue(*this, SOLDIERS_TEXT, NAME_TEXT, u"", CPt2i(x0 + iconWidth + 5, UNITS_Y + 2));
    RefreshUnits();
}

// Brings the count and the icon in line with the person's present unit. It runs once when the
// units are built and again after an accepted recruitment.
void CPersonCard::RefreshUnits()
{
    if (!m_pPerson)
        return;
    if (CTextBlock* count = GetTextBlock(SOLDIERS_TEXT))
        count->SetText(WLIB_FormatWString(u"x %d", m_pPerson->GetSoldierCount()));
    // The old icon is hidden before the new one is shown, since both stand in the same place.
    if (m_nShownUnitIcon >= 0)
        if (CDDSprite* icon = GetSprite(m_nShownUnitIcon))
            icon->Show(false);
    const int offset = UnitIconOf(m_pPerson->GetUnitType());
    // A unit type without an icon is stored as -1: the count is still shown, and the next refresh
    // has nothing to hide.
    m_nShownUnitIcon = offset < 0 ? -1 : UNIT_ICON + offset;
    if (CDDSprite* icon = m_nShownUnitIcon >= 0 ? GetSprite(m_nShownUnitIcon) : nullptr)
        icon->Show(true);
}

// Adds one button in the common row and its tooltip; the result is null when the image could not
// be loaded. The id serves as both sprite and image set id, and HandleMessage finds the button by
// it.
CDDSprite* CPersonCard::NewButton(int id, const char* image, int x, const char* tooltipKey)
{
    CDDSprite* button = NewCmb3(image, id, id, x, BUTTON_Y, 2, true);
    if (button)
        NewToolTip(button, UI_GetLocalBlock(tooltipKey));
    return button;
}

void CPersonCard::BuildButtons()
{
    CPerson* p = m_pPerson;
    // The button is present even when recruiting is refused, with a tooltip that says so. Dimming
    // it is what makes it unresponsive, because IsButtonAvailable rejects translucent sprites.
    CDDSprite* recruit = NewButton(RECRUIT_BUTTON, "images\\cmn\\dlgPersonalInfo_btn_recruit.bmp", 600,
                                   m_bRecruitAllowed ? RECRUIT_TOOLTIP : RECRUIT_REFUSED_TOOLTIP);
    if (!m_bRecruitAllowed)
        GAME_DimSprite(recruit, UNAVAILABLE_OPACITY);
    // Buttons are placed from right to left, 60 pixels apart: recruit at 600, talk at 540,
    // description at 480, then the next at 420. Outside a campaign talk and description are
    // missing, so the next button moves up to 540.
    int x = 540;
    if (!m_bOutsideCampaign)
    {
        CDDSprite* talk = NewButton(TALK_BUTTON, "images\\cmn\\dlgPersonalInfo_btn_talk.bmp", 540, "LOCALTEXT_TOOLTIP_TALK");
        const int32_t player = m_pCampaign ? m_pCampaign->GetPlayerNationId() : -1;
        // Talking needs the world, the request's permission and a person of the player's nation
        // who is not the player's ruler himself.
        const bool talks = m_pWorld && m_bTalkAllowed && !IsPlayerRuler() && p->BelongsToNation(player, true);
        if (!talks)
            GAME_DimSprite(talk, UNAVAILABLE_OPACITY);
        NewButton(DESCRIPTION_BUTTON, "images\\cmn\\dlgPersonalInfo_btn_description.bmp", 480,
                  "LOCALTEXT_TOOLTIP_PERSON_DESC");
        x = 420;
    }
    if (IsPlayerRuler() && m_pWorld)
    {
        const CPerson* ruler = p;
        // A ruler who has a spouse or has already asked for one gets no spouse button, and retire
        // then takes its place at 420 instead of 360.
        if (ruler->m_nSpouseId == -1 && !ruler->m_bSpouseRequest && QuestionAvailable(TAG_SPOUSE_REQUEST))
        {
            NewButton(SPOUSE_BUTTON, "images\\cmn\\dlgPersonalInfo_btn_spouseRequest.bmp", x,
                      "LOCALTEXT_TOOLTIP_REQUEST_SPOUSE");
            x -= 60;
        }
        if (QuestionAvailable(TAG_RETIRE))
            NewButton(RETIRE_BUTTON, "images\\cmn\\dlgPersonalInfo_btn_retire.bmp", x, "LOCALTEXT_TOOLTIP_RETIRE");
    }
    else if (m_bFireAllowed && ((m_pCampaign && m_pWorld) || m_bOutsideCampaign) && p->IsEligibleForPost() &&
             QuestionAvailable(TAG_DISMISS))
        NewButton(DISMISS_BUTTON, "images\\cmn\\dlgPersonalInfo_btn_fired.bmp", x, "LOCALTEXT_TOOLTIP_FIRE");
}

void CPersonCard::BuildSkills(int x0)
{
    struct SSkill
    {
        int id;
        const char* image;
        const char* tooltip;
        int32_t value;
    };
    // The array's order is the order on the screen, while the ids keep their own: the political
    // skill is second here but has SKILL_ICON + 3.
    const CPerson& p = *m_pPerson;
    const SSkill skills[4] = {
        {SKILL_ICON, "images\\cmn\\dlgPersonnelInfo_icon_LeadershipSkill.BMP",
         "LOCALTEXT_TOOLTIP_PERSON_DIALOG_SKILL_LEADERSHIP", p.GetLeadership()},
        {SKILL_ICON + 3, "images\\cmn\\dlgPersonnelInfo_icon_PoliticalSkill.BMP",
         "LOCALTEXT_TOOLTIP_PERSON_DIALOG_SKILL_POLITICAL", p.m_nPoliticalSkill},
        {SKILL_ICON + 1, "images\\cmn\\dlgPersonnelInfo_icon_CombatSkill.BMP", "LOCALTEXT_TOOLTIP_PERSON_DIALOG_SKILL_COMBAT",
         p.GetCombatSkill()},
        {SKILL_ICON + 2, "images\\cmn\\dlgPersonnelInfo_icon_NavalSkill.BMP", "LOCALTEXT_TOOLTIP_PERSON_DIALOG_SKILL_NAVAL",
         p.GetNavalSkill()},
    };
    // The size of the icon placed last gives the spacing for the next. The first icon needs
    // neither value, because its column and row are both 0.
    int w = 0, h = 0;
    for (int k = 0; k < 4; ++k)
    {
        // Two rows of two: leadership and political, then combat and naval.
        const int x = x0 + 100 + (k % 2) * (w + 60);
        // With icons 30 wide and 24 high, the second column starts at x0 + 100 + 90 and the second
        // row at 220 + 29 = 249.
        const int y = UNITS_Y + (k / 2) * (h + 5);
        CDDSprite* icon = NewImageSetAndSprite(skills[k].image, skills[k].id, skills[k].id, 1, 1, x, y, 1, true);
        if (!icon)
            continue;
        w = icon->GetWidth();
        h = icon->GetHeight();
        NewToolTip(icon, UI_GetLocalBlock(skills[k].tooltip));
        // The value's id takes its offset from the icon's id and not from k, so icon and number
        // stay paired when the order on screen changes.
        UI_AddValue(*this, SKILL_VALUE + (skills[k].id - SKILL_ICON), NAME_TEXT, Number(skills[k].value),
                    CPt2i(x + w + 10, y));
    }
}

void CPersonCard::BuildRightPanel(int x0)
{
    const CPerson& p = *m_pPerson;
    const CPersonMemory& memory = p.GetMemory();
    const int x = x0 + 265;
    int y = 25;
    int row = 0;
    // Moves down before placing, so the first row stands at 45, below the title at 25. It changes
    // y and row for the caller, which later uses both to place the arrows.
    auto addRow = [&](const char* key, const std::u16string& value, int valueOffset)
    {
        y += 20;
        UI_AddTitle(*this, PANEL_LABEL + row, key, CPt2i(x + 10, y));
        UI_AddValue(*this, PANEL_VALUE + row, PANEL_LABEL + row, value, CPt2i(x + valueOffset, y));
        ++row;
    };
    // A ruler gets the changes in his popularity instead of the satisfaction totals, and the
    // function returns before any arrows are made.
    if (p.GetJob() == PERSON_JOB_RULER)
    {
        UI_AddTitle(*this, PANEL_TITLE, "LOCALTEXT_PERSONNEL_INFO_POPULARITY_TITLE_TITLE", CPt2i(x, y));
        struct SPart
        {
            const char* key;
            int component;
        };
        // The component number is the index into the person's memory and not the row: military
        // rewards, component 6, come before civil rewards, component 5.
        constexpr SPart parts[8] = {
            {"LOCALTEXT_PERSONNEL_INFO_POPULARITY_DIPLOMACY_TITLE", 0},
            {"LOCALTEXT_PERSONNEL_INFO_POPULARITY_MILITARY_TITLE", 1},
            {"LOCALTEXT_PERSONNEL_INFO_POPULARITY_GOVERNING_TITLE", 2},
            {"LOCALTEXT_PERSONNEL_INFO_POPULARITY_EVENTS_TITLE", 3},
            {"LOCALTEXT_PERSONNEL_INFO_POPULARITY_SUBORDINATES_TITLE", 4},
            {"LOCALTEXT_PERSONNEL_INFO_POPULARITY_MIL_REWARDS_TITLE", 6},
            {"LOCALTEXT_PERSONNEL_INFO_POPULARITY_CIV_REWARDS_TITLE", 5},
            {"LOCALTEXT_PERSONNEL_INFO_POPULARITY_OTHER_TITLE", 7},
        };
        for (const SPart& part : parts)
            addRow(part.key,
                   m_bOutsideCampaign ? Hidden()
                                      : WLIB_FormatWString(u"%.2f", memory.GetAveragePopularityChange(part.component, 4)),
                   221);
        return;
    }
    UI_AddTitle(*this, PANEL_TITLE, "LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_TITLE", CPt2i(x, y));
    struct SPart
    {
        const char* key;
        int component;
    };
    // The list grows by what applies to the person. It holds six rows at least and eight at most:
    // this one, perhaps the superior and the parties, and the five fixed ones below.
    std::vector<SPart> parts = {{"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_SELF_GOVERNING", 7}};
    if (const CPerson* superior = p.GetSuperior())
    {
        // Component 8 is the same for all three superiors; only the label changes with his job. A
        // superior with another job adds no row.
        const int32_t job = superior->GetJob();
        if (job == PERSON_JOB_RULER)
            parts.push_back({"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_BOSS_RULER", 8});
        else if (job == PERSON_JOB_PRIME_MINISTER)
            parts.push_back({"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_BOSS_PM", 8});
        else if (job == PERSON_JOB_GOVERNOR)
            parts.push_back({"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_BOSS_GOVERNOR", 8});
    }
    if (m_pCampaign && m_pCampaign->GetPartiesShown())
        parts.push_back({"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_PARTY_INFLUENCE", 5});
    for (SPart part : {SPart{"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_LOW_POPULARITY", 2},
                       SPart{"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_DEMOTION", 1},
                       SPart{"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_NOT_PAID", 3},
                       SPart{"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_LOSING_STRENGTH", 0},
                       SPart{"LOCALTEXT_PERSONNEL_INFO_SASTIFACTION_TITLE_FIRE_OR_EXECUTE_OTHERS", 4}})
        parts.push_back(part);
    // If the arrows cannot be loaded, the totals are still shown without them.
    CDDImageSet* arrows = NewImageSet("images\\cmn\\dlgPersonalInfo_icon_satTrendArrows.bmp", TREND_SET, 1, 5, true);
    for (const SPart& part : parts)
    {
        // The row number is taken before addRow raises it, so the arrow's id matches the label and
        // value beside it.
        const int n = row;
        addRow(part.key, m_bOutsideCampaign ? Hidden() : Number(memory.m_anSatisfactionTotals[part.component]), 211);
        if (m_bOutsideCampaign || !arrows)
            continue;
        const int column = TrendColumn(memory.GetAverageSatisfactionChange(part.component, 6));
        // The sprite is made even when the average change is exactly 0, but it stays hidden and
        // its column is not set to -1.
        if (CDDSprite* arrow = NewSprite2(arrows, TREND_ARROW + n, x + 241, y - 1, 1))
        {
            if (column >= 0)
                arrow->SetCol(column);
            arrow->Show(column >= 0);
        }
    }
}

// A button answers only if it exists, is not hidden and has not been dimmed. The state of the
// sprite is thus the one record of what is allowed, with no separate flag for each button.
bool CPersonCard::IsButtonAvailable(int id) const
{
    const CDDSprite* button = GetSprite(id);
    return button && !button->IsHidden() && !GAME_IsSpriteTranslucent(button);
}

void CPersonCard::ReleaseButtons()
{
    // All six are set back to the normal picture, whichever was pressed; buttons that were not
    // built are skipped.
    for (int id : {DESCRIPTION_BUTTON, TALK_BUTTON, RECRUIT_BUTTON, DISMISS_BUTTON, RETIRE_BUTTON, SPOUSE_BUTTON})
        if (CDDSprite* button = GetSprite(id))
            button->SetCol(0);
    m_nPressedButton = -1;
}

LRESULT CPersonCard::HandleMessage(HWND, UINT message, WPARAM, LPARAM lParam, bool* passOn)
{
    // The card takes every message: nothing reaches the screen under it while it is open.
    if (passOn)
        *passOn = false;
    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        const CPt2i point = CITY_PointOf(lParam);
        bool hit = false;
        for (int id : {DESCRIPTION_BUTTON, TALK_BUTTON, RECRUIT_BUTTON, DISMISS_BUTTON, RETIRE_BUTTON, SPOUSE_BUTTON})
        {
            CDDSprite* button = GetSprite(id);
            if (!button || !button->HitTest(point, true))
                continue;
            // A dimmed button counts as hit as well, so clicking it does nothing instead of
            // closing the card.
            hit = true;
            if (IsButtonAvailable(id))
            {
                // Pressing only changes the picture and remembers the id. The action waits for the
                // release, so the player can still move off the button to cancel.
                button->SetCol(1);
                m_nPressedButton = id;
            }
        }
        // A click beside every button closes the card.
        if (!hit)
            RequestClose();
        break;
    }
    case WM_LBUTTONUP:
    {
        // The id and the hit test are taken before ReleaseButtons, which sets m_nPressedButton
        // back to -1.
        const int pressed = m_nPressedButton;
        CDDSprite* button = pressed >= 0 ? GetSprite(pressed) : nullptr;
        const bool onIt = button && button->HitTest(CITY_PointOf(lParam), true);
        ReleaseButtons();
        // Releasing the mouse elsewhere, or without an earlier press on a button, does nothing.
        if (!onIt)
            break;
        switch (pressed)
        {
        case RECRUIT_BUTTON: OpenRecruitment(); break;
        case RETIRE_BUTTON: AskQuestion(TAG_RETIRE); break;
        case SPOUSE_BUTTON: AskQuestion(TAG_SPOUSE_REQUEST); break;
        case DISMISS_BUTTON: AskQuestion(TAG_DISMISS); break;
        case TALK_BUTTON: OpenTalk(); break;
        case DESCRIPTION_BUTTON: ShowDescription(); break;
        default: break;
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Fills the request by where the card was opened: outside a campaign from the gold budget and
// civilisation, inside it from the person's base city. Without a base city nothing is opened.
void CPersonCard::OpenRecruitment()
{
    if (!m_pPerson)
        return;
    SRecruitmentRequest request;
    request.general = m_pPerson;
    if (m_bOutsideCampaign)
    {
        request.goldBudget = m_pGoldBudget;
        request.civilisation = m_nCivilisation;
    }
    else
    {
        request.city = m_pPerson->GetBaseCity();
        if (!request.city)
        {
            WLIB_Log(75, "CDDDlgPersonnelInfo: person %d has no base city to recruit from\n", m_nPersonId);
            return;
        }
    }
    // Set before the dialog is made, so that a failed attempt is not repeated by every Update.
    m_bRecruitmentOpened = true;
    std::unique_ptr<CDDDialog> dialog = GAME_GetScreenRegistry().MakeRecruitment(m_pWorld, request);
    if (!dialog)
    {
        WLIB_Log(25, "CDDDlgPersonnelInfo: no recruitment to open for person %d\n", m_nPersonId);
        return;
    }
    // The card takes over the new dialog, and whatever SetChild returns is deleted at once. The
    // other child dialogs are opened in the same way.
    delete SetChild(dialog.release());
}

void CPersonCard::OpenTalk()
{
    if (!m_pPerson)
        return;
    CPerson& p = *m_pPerson;
    const int32_t kind = TalkKindOf(p, GetPlayerRuler());
    int32_t flags = 0;
    // The kind decides whose situation is discussed: that of the nation or that of the base city.
    // If the one needed is missing, the flags stay 0 and the talk goes on with no warning set.
    if ((kind & CPerson::TALK_PALACE) != 0)
    {
        if (const CNation* nation = p.GetNation())
            flags = nation->GetSituationFlags(&p, 0);
    }
    else if (CCastle* base = p.GetBaseCity())
        flags = base->GetWarningFlags(&p, 0);
    // One topic is picked from the flags, and question and advice are both looked up with the same
    // topic and kind so that they belong together.
    const int32_t topic = p.PickWarningBit(flags, kind);
    const std::u16string question = UI_GetTextOfIndex(p.GetTalkQuestionText(topic, kind));
    const std::u16string advice = UI_GetTextOfIndex(p.GetTalkAdviceText(topic, kind));
    const std::u16string text = WLIB_FormatWString(u"%s  %s", question.c_str(), advice.c_str());
    const int32_t castleId = p.GetBaseCityId();
    CDDDlgNotice* notice = UI_NewTalkNotice(&p, text, CPt2i(213, 171), castleId);
    notice->m_bOwnerFlag1 = m_bShowRelationIcon;
    notice->SetTag(TALK_NOTICE_TAG);
    delete SetChild(notice);
}

void CPersonCard::ShowDescription()
{
    // The text for a missing description is the starting value and stays unless a catalogue text
    // is found.
    std::u16string text = UI_GetLocalText("LOCALTEXT_PERSONNEL_INFO_NO_DSECRIPTION");
    // The description field holds the key of his text, or the note a generated person was made with.
    const char* key = m_pPerson ? m_pPerson->GetDescription() : "";
    // Only the beginning is compared, so a note with more text after it is recognised too. Such a
    // note is not a key and is not looked up.
    if (key && *key && std::strncmp(key, RANDOM_NOTE, std::strlen(RANDOM_NOTE)) != 0)
        if (const CTextBlock* description = UI_GetLocalBlock(key))
            text = description->GetText();
    delete SetChild(UI_NewDescriptionNotice(text));
}

void CPersonCard::AskQuestion(int tag)
{
    if (!QuestionAvailable(tag))
        return;
    CDDDlgConfirm* question = UI_NewSmallConfirm(UI_GetLocalText(QuestionKey(tag)));
    // The tag travels with the question, and HandleDialogClosing reads it back to learn which
    // action was confirmed.
    question->SetSpareValue(tag);
    delete SetChild(question);
}

// Turns the button into its refused form once. If recruiting was already refused, the button was
// dimmed when it was built and nothing changes, so repeated calls do no harm.
void CPersonCard::DisallowRecruitment()
{
    CDDSprite* recruit = GetSprite(RECRUIT_BUTTON);
    if (m_bRecruitAllowed && recruit)
    {
        GAME_DimSprite(recruit, UNAVAILABLE_OPACITY);
        NewToolTip(recruit, UI_GetLocalBlock(RECRUIT_REFUSED_TOOLTIP));
    }
    m_bRecruitAllowed = false;
}

// Runs after the dismissal was confirmed. Outside a campaign it only records the answer and
// closes; inside one CAMPAIGN_DismissPerson decides, and the card follows its result.
void CPersonCard::Dismiss()
{
    GAME_DimSprite(GetSprite(TALK_BUTTON), UNAVAILABLE_OPACITY);
    GAME_DimSprite(GetSprite(DISMISS_BUTTON), UNAVAILABLE_OPACITY);
    if (m_bOutsideCampaign)
    {
        m_bFired = true;
        RequestClose();
        return;
    }
    if (!m_pCampaign || !m_pWorld || !m_pPerson || !m_pPerson->GetBaseCity())
        return;
    // A result of 0 means he is gone and the card closes. With 1 he rebels, and the card stays
    // until the notice about it is closed. A negative result leaves recruiting as it was.
    const int32_t result = CAMPAIGN_DismissPerson(m_pPerson, GetPlayerRuler());
    if (result == 0)
    {
        m_bFired = true;
        RequestClose();
    }
    else if (result == 1)
    {
        auto* notice = new CDDDlgNotice(FILEID_QUESTION_BACKGROUND_SMALL, CPt2i(212, 170));
        UI_AddTitle(*notice, 101, "LOCALTEXT_FIRE_REBEL", CPt2i(50, 50));
        delete SetChild(notice);
        // HandleDialogClosing sees this flag when the notice closes and then closes the card too.
        m_bRebelled = true;
    }
    if (result >= 0)
        DisallowRecruitment();
}

void CPersonCard::Retire()
{
    m_bRetired = true;
    RequestClose();
    // The world map hands the campaign to the campaign's end: from here on the card reads nothing of it.
    m_pCampaign = nullptr;
    // The pointer is copied and the member cleared before the call, so the card no longer holds
    // the world while the campaign is being ended. The call comes last for the same reason.
    if (CWorldModeServices* world = m_pWorld)
    {
        m_pWorld = nullptr;
        world->RetireToCampaignEnd();
    }
}

void CPersonCard::RequestSpouse()
{
    // Dimming the button keeps the request from being made a second time from the same card.
    GAME_DimSprite(GetSprite(SPOUSE_BUTTON), UNAVAILABLE_OPACITY);
    if (m_pPerson)
        CAMPAIGN_RequestSpouse(*m_pPerson);
    auto* notice = new CDDDlgNotice(FILEID_QUESTION_BACKGROUND_SMALL, CPt2i(213, 171));
    UI_AddTitle(*notice, 0, "LOCALTEXT_PERSONNEL_REQUEST_SPOUSE_CONFIRM_TO_USER", CPt2i(50, 50));
    delete SetChild(notice);
}

// Receives each child as it closes and acts by its type; the casts below rely on that type id. It
// returns 0 in every case.
int CPersonCard::HandleDialogClosing(CDDDialog* child)
{
    if (!child)
        return 0;
    switch (child->GetTypeId())
    {
    case DDDLG_TYPE_CONFIRM:
    {
        auto& question = static_cast<CDDDlgConfirm&>(*child);
        // A question that was cancelled changes nothing, whatever its tag.
        if (!question.m_bConfirmed)
            break;
        switch (question.GetSpareValue())
        {
        case TAG_DISMISS: Dismiss(); break;
        case TAG_RETIRE: Retire(); break;
        case TAG_SPOUSE_REQUEST: RequestSpouse(); break;
        default: break; // an untagged question answers nothing
        }
        break;
    }
    case DDDLG_TYPE_NOTICE:
        // After an ordinary talk or description the card stays open; only a dismissal or rebellion
        // makes a closing notice close it.
        if (m_bFired || m_bRebelled)
            RequestClose();
        break;
    case DDDLG_TYPE_RECRUITMENT:
        if (static_cast<CDDDlgRecruitment&>(*child).m_bAccepted)
        {
            // Recruiting may have changed the count and the unit type, so the line is written
            // again. Refusal is kept in a flag of its own, apart from acceptance.
            RefreshUnits();
            m_bRecruited = true;
        }
        else
            m_bRecruitmentCancelled = true;
        break;
    default:
        break;
    }
    return 0;
}

HRESULT CPersonCard::Update()
{
    // Outside a campaign the card is opened to recruit: the recruitment opens at once.
    if (m_bRecruitAllowed && m_bOutsideCampaign && !m_bRecruitmentOpened)
        OpenRecruitment();
    return S_OK;
}

std::unique_ptr<CDDDialog> CITY_MakePersonCard(CWorldModeServices* world, const SPersonCardRequest& request)
{
    // The card reads the person throughout its construction without checking, so a request without
    // one is refused here.
    if (!request.person)
    {
        WLIB_Log(75, "CITY_MakePersonCard: no person to show\n");
        return nullptr;
    }
    // A request without withWorld gets no world even if one is given, and the card then offers no
    // talk and shows no philosophy.
    return std::make_unique<CPersonCard>(request, request.withWorld ? world : nullptr);
}
