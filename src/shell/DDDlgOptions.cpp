// The options dialog: construction, the gameplay, video and sound pages, applying the choices and the
// main-menu question. The save page is in DDDlgOptionsSave.cpp.
#include "shell/DDDlgOptions.h"

#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "shell/DDDlgConfirm.h"
#include "shell/OptionsInfo.h"
#include "shell/SoundX.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// Steps of a slider. A slider has one picture per step, with consecutive sprite ids, and level n
// is the sprite first id + n - 1.
constexpr int LEVELS = 10;
constexpr int FRONT_Z = 2000;  // exit buttons, the page in front, tabs
constexpr int CONTROL_Z = 3000; // sliders, shown toggles and texts
constexpr int BEHIND_Z = -1;    // toggles of hidden pages: behind the page image

// Each position is used twice, to place a slider's pictures and to hit-test it, so both follow a
// change here. Speed and music can share a place because only the current page's handler tests its
// sliders.
const CPt2i SCROLL_POS(150, 200);
const CPt2i SPEED_POS(150, 300);
const CPt2i MUSIC_POS(150, 300);
// The sound page's switch lines, with the room under the title that the gameplay page's first line has.
constexpr int SOUND_MUSIC_Y = 170, SOUND_EFFECTS_Y = 220;
const CPt2i EFFECTS_POS(150, 400);
constexpr int TAB_X[4] = {136, 291, 454, 612};
constexpr int TAB_Y = 526;
// A tab label (110 x 20, centred text) in the middle of its tab (150 x 32).
constexpr int TAB_LABEL_X = 20, TAB_LABEL_Y = 6;
constexpr int EXIT_X[2] = {423, 543};
constexpr int EXIT_Y = 630;
constexpr int TAB_LABEL_ID = 76; // + page
constexpr int MAIN_MENU_LABEL_ID = 2;
constexpr const char* TAB_KEYS[4] = {"LOCALTEXT_GOPTIONS_GAMEPLAY", "LOCALTEXT_GOPTIONS_VIDEO",
                                     "LOCALTEXT_GOPTIONS_SOUND", "LOCALTEXT_GOPTIONS_SAVE"};
constexpr const char* MAIN_MENU_QUESTION = CDDDlgOptions::MAIN_MENU_QUESTION_KEY;

CPt2i PointOf(LPARAM lParam)
{
    return CPt2i(LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam)));
}

// Accepts null, so the result of GetSprite can be passed on unchecked.
void ShowSprite(CDDSprite* sprite, bool show)
{
    if (sprite)
        sprite->Show(show);
}
} // namespace

// The flags are set before the body runs because Init reads them for the save tab. Called from a
// constructor, Init is this class's own, not an override further down.
CDDDlgOptions::CDDDlgOptions(const CPt2i& position, bool savingAllowed, bool saveTabShown, CWorldModeServices* world)
    : CDDDialog(position, DDDLG_TYPE_OPTIONS, true), m_bSavingAllowed(savingAllowed), m_bSaveTabShown(saveTabShown),
      m_pWorld(world)
{
    Init();
}

CDDDlgOptions::~CDDDlgOptions() = default;

int CDDDlgOptions::TextIndexOf(const char* key)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(key) : -1;
}

// A question gets this number when it is asked, and HandleDialogClosing works it out again from
// the key to see which question was answered, so the same key has to give the same number both
// times. Without texts, the key at place 1, the overwrite question, gives -2 - 1 = -3.
int CDDDlgOptions::QuestionTag(const char* key)
{
    const int index = TextIndexOf(key);
    if (index >= 0)
        return index;
    // Without a text for the key the questions still need tags apart from each other: -2, -3, ... by
    // the key's place in this list.
    static constexpr const char* KEYS[] = {MAIN_MENU_QUESTION, "LOCALTEXT_OPTIONS_SAVE_CONFIRM_OVERWRITE",
                                           "LOCALTEXT_CMN_DELETE_SAVED_SLOT", "LOCALTEXT_OPTIONS_SAVE_SLOT_NAME_PROMPT",
                                           "LOCALTEXT_OPTIONS_SAVE_FAILED"};
    for (int i = 0; i < static_cast<int>(std::size(KEYS)); ++i)
        if (std::strcmp(KEYS[i], key) == 0)
            return -2 - i;
    return -1;
}

// Makes a block under this id even when the key has no text, so the page functions, which find
// their texts by id, work the same with missing texts. Texts made with visible false appear when
// their page is shown.
CTextBlock* CDDDlgOptions::NewKeyText(int id, const char* key, const CPt2i& position, int z, bool visible)
{
    CTextBlock* block = nullptr;
    const int index = TextIndexOf(key);
    if (index >= 0 && g_pLocalTextManager)
        block = NewLocalTextBlock(id, g_pLocalTextManager->GetTextBlock(index), position);
    if (!block)
        block = NewTextBlock(id, 0, u"", position); // no such text: an empty block keeps the id
    if (block)
    {
        block->m_nZ = z;
        block->SetVisible(visible);
    }
    return block;
}

// Toggles start behind the page images and are brought forward by z when their page is shown; they
// are covered, not hidden, so a handler must test only the toggles of its own page.
CDDCmbSprite* CDDDlgOptions::NewToggle(int fileId, int imageSetId, int id, const CPt2i& position, bool state)
{
    CDDCmbSprite* toggle = NewCmb3(FILE_GetFileName(fileId), imageSetId, id, position.x, position.y, BEHIND_Z, true);
    if (toggle)
        toggle->SetState(state);
    return toggle;
}

// Builds all pages at once, with the gameplay page in front. Its sliders and texts are still
// hidden at the end: they appear with the first message, when the page's handler calls ShowOnly.
HRESULT CDDDlgOptions::Init()
{
    WLIB_Log(25, "Entering CDDDlgOptions::Init\n");
    NewBackground(FILE_GetFileName(FILEID_OPTIONS_BACKGROUND));

    // Silent while the dialog is open; ApplySound switches the groups on again.
    if (g_pSoundX)
    {
        g_pSoundX->SetEffectsOn(false);
        g_pSoundX->SetMusicOn(false);
    }

    // The two exit buttons (110 x 30) and their labels, centred in them (the labels' blocks are the
    // buttons' width, 20 high).
    m_pReturnButton =
        NewCmb3(FILE_GetFileName(FILEID_OPTIONS_EXIT_BUTTON), 82, RETURN_BUTTON_ID, EXIT_X[0], EXIT_Y, FRONT_Z, true);
    m_pMainMenuButton =
        NewCmb3(FILE_GetFileName(FILEID_OPTIONS_EXIT_BUTTON), 84, MAIN_MENU_BUTTON_ID, EXIT_X[1], EXIT_Y, FRONT_Z, false);
    NewKeyText(MAIN_MENU_LABEL_ID, "LOCALTEXT_OPTIONS_MAIN_MENU", CPt2i(EXIT_X[1], EXIT_Y + 5), CONTROL_Z, true);
    NewKeyText(0, "LOCALTEXT_OPTIONS_RETURN_TO_GAME_TXT", CPt2i(EXIT_X[0], EXIT_Y + 5), CONTROL_Z, true);

    // The save tab goes away only when both flags are off; m_bSaveTabShown alone keeps it in
    // sight.
    const bool saveTab = m_bSavingAllowed || m_bSaveTabShown;
    for (int page = 0; page < 4; ++page)
    {
        CDDSprite* image = NewImageSetAndSprite(FILE_GetFileName(FILEID_OPTIONS_TAB_FIRST + page), 6 + page,
                                                PAGE_IMAGE_FIRST_ID + page, 1, 1, 133, 120, BEHIND_Z, true);
        CDDCmbSprite* tab = NewCmb3(FILE_GetFileName(FILEID_OPTIONS_TAB_LABEL_FIRST + page), 11 + page,
                                    TAB_FIRST_ID + page, TAB_X[page], TAB_Y, FRONT_Z, true);
        if (tab)
        {
            // One label for both states, in the middle of the button.
            auto* label = new CTextBlock();
            const int index = TextIndexOf(TAB_KEYS[page]);
            if (index >= 0 && g_pLocalTextManager)
                if (const CTextBlock* source = g_pLocalTextManager->GetTextBlock(index))
                    label->CopyFrom(*source);
            label->m_nID = TAB_LABEL_ID + page;
            label->m_nX = TAB_LABEL_X;
            label->m_nY = TAB_LABEL_Y;
            tab->m_pSetTextBlock = label;
            tab->m_pClearTextBlock = label;
            tab->SetState(false);
            tab->Show(true);
        }
        if (image)
            image->Show(true);
        if (page == PAGE_GAMEPLAY)
        {
            if (image)
                image->SetZ(FRONT_Z);
            if (tab)
                tab->SetState(true);
            m_nCurrentPageImage = PAGE_IMAGE_FIRST_ID;
            m_nCurrentTab = TAB_FIRST_ID;
        }
        if (page == PAGE_SAVE && !saveTab)
        {
            // The sprites exist but are hidden, and HandleMessage skips hidden tabs, so a click
            // cannot open the page.
            ShowSprite(image, false);
            ShowSprite(tab, false);
        }
    }

    InitGameplayPage();
    InitVideoPage();
    InitSoundPage();
    InitSavePage();
    return S_OK;
}

// The sprite stays in the dialog, hidden; with the pointer dropped, the button tests in
// HandleMessage pass over it.
void CDDDlgOptions::HideMainMenuButton()
{
    ShowSprite(m_pMainMenuButton, false);
    if (CTextBlock* label = GetTextBlock(MAIN_MENU_LABEL_ID))
        label->SetVisible(false);
    m_pMainMenuButton = nullptr; // no longer pressed or asked about
}

// Stacks the ten pictures of a slider at one place, all hidden; the one for the current level is
// shown later. File, image set and sprite ids advance together: for the battle scroll, k = 3 is
// image set 63 and level 4. A null slider is for the greyed pictures, which take no clicks and
// need no cell size.
void CDDDlgOptions::NewSliderImages(int firstSpriteId, int firstImageSetId, int firstFileId, const CPt2i& position,
                                    SSlider* slider)
{
    for (int k = 0; k < LEVELS; ++k)
    {
        CDDSprite* sprite = NewImageSetAndSprite(FILE_GetFileName(firstFileId + k), firstImageSetId + k,
                                                 firstSpriteId + k, 1, 1, position.x, position.y, CONTROL_Z, true);
        if (sprite)
            sprite->Show(false);
        // The first picture's size serves as one cell, and LevelAt takes the slider to be ten such
        // cells side by side. If this picture is missing, the size is not set here.
        if (k == 0 && slider && sprite)
        {
            slider->m_nCellWidth = sprite->GetWidth();
            slider->m_nCellHeight = sprite->GetHeight();
        }
    }
}

void CDDDlgOptions::InitGameplayPage()
{
    NewSliderImages(SCROLL_FIRST_ID, 60, FILEID_OPTIONS_SCROLL_FIRST, SCROLL_POS, &m_BattleScroll);
    NewSliderImages(SPEED_FIRST_ID, 71, FILEID_OPTIONS_SPEED_FIRST, SPEED_POS, &m_BattleSpeed);
    // Level 0 (a stored delay beyond the slider) shows as level 1, the slowest the slider offers.
    const int scroll = g_pOptions ? std::clamp(g_pOptions->GetScrollSpeed(), 1, LEVELS) : LEVELS;
    const int speed = g_pOptions ? std::clamp(g_pOptions->GetGameSpeed(), 1, LEVELS) : LEVELS;
    // Level 7 becomes sprite first id + 6; ApplyGameplay turns it back with the opposite sum.
    // Without options both sliders start at 10.
    m_BattleScroll.m_nCurrentSprite = SCROLL_FIRST_ID - 1 + scroll;
    m_BattleSpeed.m_nCurrentSprite = SPEED_FIRST_ID - 1 + speed;
    NewKeyText(GAMEPLAY_TITLE_TEXT, "LOCALTEXT_OPTIONS_GAMEPLAY_TITLE", CPt2i(150, 125), CONTROL_Z, false);
    NewKeyText(17, "LOCALTEXT_OPTIONS_GAMEPLAY_BATT_SCROLL", CPt2i(150, 170), CONTROL_Z, false);
    NewKeyText(18, "LOCALTEXT_OPTIONS_GAMEPLAY_BATT_GAME_SPEED", CPt2i(150, 270), CONTROL_Z, false);
}

void CDDDlgOptions::InitVideoPage()
{
    // Without options this is false, so true colour shows as chosen; the two toggles start with
    // opposite states.
    const bool b16 = g_pOptions && g_pOptions->m_b16BitColor;
    m_p16BitColor = NewToggle(FILEID_OPTIONS_CHECKBOX_GREYED, 88, COLOR_16_BIT_ID, CPt2i(450, 160), b16);
    m_pTrueColor = NewToggle(FILEID_OPTIONS_CHECKBOX_GREYED, 89, TRUE_COLOR_ID, CPt2i(630, 160), !b16);
    if (m_p16BitColor)
    {
        m_p16BitColor->SetTranslucent(true);
        m_p16BitColor->SetOpacity(0.4f);
    }
    if (m_pTrueColor)
    {
        m_pTrueColor->SetTranslucent(true);
        m_pTrueColor->SetOpacity(0.3f);
    }
    // Must live as long as the reference below, which points to it when there are no options.
    const COptionsInfo defaults;
    const COptionsInfo& o = g_pOptions ? *g_pOptions : defaults;
    m_pBilinear = NewToggle(FILEID_OPTIONS_CHECKBOX, 95, BILINEAR_ID, CPt2i(450, 210), o.m_bBilinearFiltering);
    m_pFog = NewToggle(FILEID_OPTIONS_CHECKBOX, 96, FOG_ID, CPt2i(450, 260), o.m_bFog);
    // The toggle shows the second of the two high-detail flags; applying sets both.
    m_pHighDetail =
        NewToggle(FILEID_OPTIONS_CHECKBOX, 98, HIGH_DETAIL_ID, CPt2i(450, 310), o.m_bHighDetailTerrainTextures);
    m_pCompression = NewToggle(FILEID_OPTIONS_CHECKBOX, 99, COMPRESSION_ID, CPt2i(450, 360), o.m_bTextureCompression);

    // Ids 8 to 15 are shown and hidden as one range by ShowVideoPage; a text with another id would
    // have to be added there.
    NewKeyText(8, "LOCALTEXT_OPTIONS_VIDEO_BTTL_TITLE", CPt2i(150, 125), CONTROL_Z, false);
    NewKeyText(9, "LOCALTEXT_OPTIONS_VIDEO_BTTL_BIT_DEPTH_TITLE", CPt2i(200, 165), CONTROL_Z, false);
    NewKeyText(10, "LOCALTEXT_OPTIONS_VIDEO_BTTL_16_BIT", CPt2i(325, 165), CONTROL_Z, false);
    NewKeyText(11, "LOCALTEXT_OPTIONS_VIDEO_BTTL_TRUE_COLOR", CPt2i(525, 165), CONTROL_Z, false);
    NewKeyText(12, "LOCALTEXT_OPTIONS_VIDEO_BTTL_BILINEAR", CPt2i(200, 215), CONTROL_Z, false);
    NewKeyText(13, "LOCALTEXT_OPTIONS_VIDEO_BTTL_FOG", CPt2i(200, 265), CONTROL_Z, false);
    NewKeyText(14, "LOCALTEXT_OPTIONS_VIDEO_BTTL_HIGH_DETAIL_TEX", CPt2i(200, 315), CONTROL_Z, false);
    NewKeyText(15, "LOCALTEXT_OPTIONS_VIDEO_TEXT_COMPRESSION", CPt2i(200, 365), CONTROL_Z, false);
}

void CDDDlgOptions::InitSoundPage()
{
    // Without a sound layer the page shows (and changes) the options' own values.
    const bool effectsOn = g_pOptions ? g_pOptions->m_bEffectsOn : true;
    // Read from the options, not from the sound layer: Init has just switched both groups off
    // there.
    const bool musicOn = g_pOptions ? g_pOptions->m_bMusicOn : true;
    m_pMusicSwitch = NewToggle(FILEID_OPTIONS_CHECKBOX, 85, MUSIC_SWITCH_ID, CPt2i(380, SOUND_MUSIC_Y), musicOn);
    m_pEffectsSwitch = NewToggle(FILEID_OPTIONS_CHECKBOX, 86, EFFECTS_SWITCH_ID, CPt2i(380, SOUND_EFFECTS_Y), effectsOn);

    NewSliderImages(MUSIC_FIRST_ID, 16, FILEID_OPTIONS_MUSIC_VOLUME_FIRST, MUSIC_POS, &m_MusicVolume);
    // At the same place as the normal pictures. Their ids must lie GREYED_OFFSET above the normal
    // ones, since ShowSoundPage finds a greyed picture by adding it.
    NewSliderImages(MUSIC_GREYED_FIRST_ID, 38, FILEID_OPTIONS_MUSIC_GREYED_FIRST, MUSIC_POS, nullptr);
    NewSliderImages(EFFECTS_FIRST_ID, 27, FILEID_OPTIONS_EFFECTS_VOLUME_FIRST, EFFECTS_POS, &m_EffectsVolume);
    NewSliderImages(EFFECTS_GREYED_FIRST_ID, 49, FILEID_OPTIONS_EFFECTS_GREYED_FIRST, EFFECTS_POS, nullptr);

    // The volume in force is the sound layer's; the options are asked when there is none, and
    // 10000 stands in when both are missing.
    const int music = g_pSoundX ? g_pSoundX->GetMusicVolume() : (g_pOptions ? g_pOptions->m_nMusicVolume : 10000);
    const int effects =
        g_pSoundX ? g_pSoundX->GetEffectsVolume() : (g_pOptions ? g_pOptions->m_nEffectsVolume : 10000);
    // Looks for the level that gives exactly this volume. If none does, the slider gets no current
    // sprite here, shows no picture, and ApplySound keeps the volume.
    for (int level = 1; level <= LEVELS; ++level)
    {
        if (music == CSoundX::MusicVolumeFromSlider(level))
            m_MusicVolume.m_nCurrentSprite = MUSIC_FIRST_ID - 1 + level;
        if (effects == CSoundX::EffectsVolumeFromSlider(level))
            m_EffectsVolume.m_nCurrentSprite = EFFECTS_FIRST_ID - 1 + level;
    }
    NewKeyText(SOUND_TITLE_TEXT, "LOCALTEXT_OPTIONS_SOUND_TITLE", CPt2i(150, 125), CONTROL_Z, false);
    NewKeyText(3, "LOCALTEXT_OPTIONS_SOUND_MUSIC_ON", CPt2i(150, SOUND_MUSIC_Y), CONTROL_Z, false);
    NewKeyText(4, "LOCALTEXT_OPTIONS_SOUND_EFFECTS_ON", CPt2i(150, SOUND_EFFECTS_Y), CONTROL_Z, false);
    NewKeyText(5, "LOCALTEXT_OPTIONS_SOUND_MUSIC_VOL", CPt2i(150, 270), CONTROL_Z, false);
    NewKeyText(6, "LOCALTEXT_OPTIONS_SOUND_EFFECTS_VOL", CPt2i(150, 370), CONTROL_Z, false);
}

const CDDDlgOptions::SSlider& CDDDlgOptions::GetSlider(int which) const
{
    switch (which)
    {
    case 0: return m_BattleScroll;
    case 1: return m_BattleSpeed;
    case 2: return m_MusicVolume;
    default: return m_EffectsVolume;
    }
}

// ---------------------------------------------------------------------------------------------------
// Showing and hiding the pages

void CDDDlgOptions::ShowGameplayPage(bool show)
{
    ShowSprite(GetSprite(m_BattleScroll.m_nCurrentSprite), show);
    ShowSprite(GetSprite(m_BattleSpeed.m_nCurrentSprite), show);
    for (int id : {17, 18, GAMEPLAY_TITLE_TEXT})
        if (CTextBlock* block = GetTextBlock(id))
            block->SetVisible(show);
}

void CDDDlgOptions::ShowVideoPage(bool show)
{
    for (CDDCmbSprite* toggle : {m_p16BitColor, m_pTrueColor, m_pBilinear, m_pFog, m_pHighDetail, m_pCompression})
        if (toggle)
            toggle->SetZ(show ? CONTROL_Z : BEHIND_Z);
    for (int id = 8; id <= 15; ++id)
        if (CTextBlock* block = GetTextBlock(id))
            block->SetVisible(show);
}

void CDDDlgOptions::ShowSoundPage(bool show)
{
    for (CDDCmbSprite* toggle : {m_pMusicSwitch, m_pEffectsSwitch})
        if (toggle)
            toggle->SetZ(show ? CONTROL_Z : BEHIND_Z);
    // Shows one of the two pictures for the level: the normal one when the group is on, the greyed
    // one when it is off. With show false both are hidden, so a switch flipped earlier leaves
    // nothing behind. A missing switch counts as off here.
    const auto group = [&](const SSlider& slider, CDDCmbSprite* groupSwitch) {
        if (slider.m_nCurrentSprite < 0)
            return;
        const bool on = groupSwitch && groupSwitch->GetState();
        ShowSprite(GetSprite(slider.m_nCurrentSprite), show && on);
        ShowSprite(GetSprite(slider.m_nCurrentSprite + GREYED_OFFSET), show && !on);
    };
    group(m_MusicVolume, m_pMusicSwitch);
    group(m_EffectsVolume, m_pEffectsSwitch);
    for (int id : {3, 4, 5, 6, SOUND_TITLE_TEXT})
        if (CTextBlock* block = GetTextBlock(id))
            block->SetVisible(show);
}

// The gameplay, video and sound handlers call this at the start of each message, so it has to bear
// repeating. A tab press takes effect this way: the handler of the new page hides the controls of
// the page that was left.
void CDDDlgOptions::ShowOnly(EPage page)
{
    if (page != PAGE_GAMEPLAY)
        ShowGameplayPage(false);
    if (page != PAGE_VIDEO)
        ShowVideoPage(false);
    if (page != PAGE_SOUND)
        ShowSoundPage(false);
    if (page != PAGE_SAVE)
        HideSavePage();
    switch (page)
    {
    case PAGE_GAMEPLAY: ShowGameplayPage(true); break;
    case PAGE_VIDEO: ShowVideoPage(true); break;
    case PAGE_SOUND: ShowSoundPage(true); break;
    case PAGE_SAVE: ShowSavePage(); break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Sliders

int CDDDlgOptions::LevelAt(const SSlider& slider, const CPt2i& sliderPos, CPt2i point, bool clamp) const
{
    const int w = slider.m_nCellWidth;
    const int h = slider.m_nCellHeight;
    // The size is unknown when the first picture could not be made; returning 0, no level, then
    // also prevents a division by zero.
    if (w <= 0 || h <= 0)
        return 0;
    // Used while dragging: a pointer beyond the slider counts as being at its nearest edge. For a
    // slider at x = 150 with cells 20 wide, x = 500 is held to 150 + 200 - 1 = 349, which is level
    // 10.
    if (clamp)
    {
        point.x = std::clamp(point.x, sliderPos.x, sliderPos.x + LEVELS * w - 1);
        point.y = std::clamp(point.y, sliderPos.y, sliderPos.y + h - 1);
    }
    if (point.y < sliderPos.y || point.y >= sliderPos.y + h || point.x < sliderPos.x ||
        point.x >= sliderPos.x + LEVELS * w)
        return 0;
    // With the same slider, x = 205 gives 55 / 20 + 1 = 3. The right edge, x = 350, is already
    // outside, so the result stays within 1 to 10.
    return (point.x - sliderPos.x) / w + 1;
}

// Swaps the picture shown for the one of the new level. Nothing is written to the options or the
// sound layer until ApplyAndWrite.
void CDDDlgOptions::SelectLevel(SSlider& slider, int firstSpriteId, int level)
{
    const int id = firstSpriteId - 1 + std::clamp(level, 1, LEVELS);
    if (id == slider.m_nCurrentSprite)
        return;
    ShowSprite(GetSprite(slider.m_nCurrentSprite), false);
    slider.m_nCurrentSprite = id;
    ShowSprite(GetSprite(id), true);
}

// True when the point is on the slider, which lets a page stop trying its other sliders. The level
// changes on the press itself; the drag flag makes later mouse moves follow until the button is
// released.
bool CDDDlgOptions::HandleSliderDown(SSlider& slider, int firstSpriteId, const CPt2i& sliderPos, const CPt2i& point)
{
    const int level = LevelAt(slider, sliderPos, point, false);
    if (level == 0)
        return false;
    SelectLevel(slider, firstSpriteId, level);
    slider.m_bDragging = true;
    return true;
}

void CDDDlgOptions::HandleSliderDrag(SSlider& slider, int firstSpriteId, const CPt2i& sliderPos, const CPt2i& point)
{
    // Only a drag begun by a press on this slider counts, so passing over it with the mouse
    // changes nothing.
    if (!slider.m_bDragging)
        return;
    const int level = LevelAt(slider, sliderPos, point, true);
    if (level > 0)
        SelectLevel(slider, firstSpriteId, level);
}

// ---------------------------------------------------------------------------------------------------
// Messages

LRESULT CDDDlgOptions::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn)
{
    WLIB_Log(25, "Entering DDDlgOptions::HandleMessage\n");
    if (passOn)
        *passOn = false;
    const CPt2i point = PointOf(lParam);

    // Exit buttons act on the release and tabs on the press. The tab is switched before the page
    // handler is chosen further down, so the same press already goes to the newly opened page.
    if (message == WM_LBUTTONDOWN)
    {
        if (m_pReturnButton)
            m_pReturnButton->SetState(m_pReturnButton->HitTest(point, false));
        if (m_pMainMenuButton)
            m_pMainMenuButton->SetState(m_pMainMenuButton->HitTest(point, false));
        bool tabHit = false;
        for (int id = TAB_FIRST_ID; id < TAB_FIRST_ID + 4 && !tabHit; ++id)
        {
            auto* tab = dynamic_cast<CDDCmbSprite*>(GetSprite(id));
            if (!tab || tab->IsHidden() || !tab->HitTest(point, true))
                continue;
            tab->SetState(true);
            if (id != m_nCurrentTab)
                if (auto* current = dynamic_cast<CDDCmbSprite*>(GetSprite(m_nCurrentTab)))
                    current->SetState(false);
            m_nCurrentTab = id;
            tabHit = true;
        }
        if (tabHit)
        {
            for (int id = PAGE_IMAGE_FIRST_ID; id < PAGE_IMAGE_FIRST_ID + 4; ++id)
            {
                CDDSprite* image = GetSprite(id);
                // Page image ids lie 5 below the tab ids, so tab TAB_FIRST_ID + 2 brings image
                // PAGE_IMAGE_FIRST_ID + 2 to the front. The 5 has to change with either constant.
                const bool front = id == m_nCurrentTab - 5;
                if (image)
                    image->SetZ(front ? FRONT_Z : BEHIND_Z);
                if (front)
                    m_nCurrentPageImage = id;
            }
        }
    }
    else if (message == WM_LBUTTONUP)
    {
        // Acts only if the button was pressed first and the pointer is still on it; pressing and
        // sliding off cancels.
        if (m_pReturnButton && m_pReturnButton->GetState() && m_pReturnButton->HitTest(point, false))
        {
            ApplyAndWrite();
            m_bReturnedToGame = true;
            RequestClose();
        }
        if (m_pMainMenuButton && m_pMainMenuButton->GetState() && m_pMainMenuButton->HitTest(point, false))
        {
            // The choices are applied and saved before the question is asked, so answering it with
            // Cancel does not undo them.
            ApplyAndWrite();
            // A data tree without the mode's own words asks in the campaign's.
            AskQuestion(TextIndexOf(m_pszMainMenuQuestion) >= 0 ? m_pszMainMenuQuestion : MAIN_MENU_QUESTION,
                        MAIN_MENU_QUESTION);
        }
        if (m_pReturnButton)
            m_pReturnButton->SetState(false);
        if (m_pMainMenuButton)
            m_pMainMenuButton->SetState(false);
        // Ended for all four sliders, whatever page is open, so no drag outlives the button.
        m_BattleScroll.m_bDragging = false;
        m_BattleSpeed.m_bDragging = false;
        m_MusicVolume.m_bDragging = false;
        m_EffectsVolume.m_bDragging = false;
    }

    switch (GetCurrentPage())
    {
    case PAGE_GAMEPLAY: HandleGameplayMessage(message, wParam, point); break;
    case PAGE_VIDEO: HandleVideoMessage(message, point); break;
    case PAGE_SOUND: HandleSoundMessage(message, point); break;
    case PAGE_SAVE: HandleSaveMessage(message, point); break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDDlgOptions::HandleGameplayMessage(UINT message, WPARAM wParam, const CPt2i& point)
{
    ShowOnly(PAGE_GAMEPLAY);
    switch (message)
    {
    case WM_LBUTTONDOWN:
        if (!HandleSliderDown(m_BattleScroll, SCROLL_FIRST_ID, SCROLL_POS, point))
            HandleSliderDown(m_BattleSpeed, SPEED_FIRST_ID, SPEED_POS, point);
        break;
    case WM_MOUSEMOVE:
        HandleSliderDrag(m_BattleScroll, SCROLL_FIRST_ID, SCROLL_POS, point);
        HandleSliderDrag(m_BattleSpeed, SPEED_FIRST_ID, SPEED_POS, point);
        break;
    case WM_CHAR:
    {
        // '+' and '-' move the battle speed by one level and stop at 10 and 1; the scroll slider
        // has no keys.
        const int level = m_BattleSpeed.m_nCurrentSprite - SPEED_FIRST_ID + 1;
        if (wParam == '+' && level < LEVELS)
            SelectLevel(m_BattleSpeed, SPEED_FIRST_ID, level + 1);
        else if (wParam == '-' && level > 1)
            SelectLevel(m_BattleSpeed, SPEED_FIRST_ID, level - 1);
        break;
    }
    default: break;
    }
}

void CDDDlgOptions::HandleVideoMessage(UINT message, const CPt2i& point)
{
    ShowOnly(PAGE_VIDEO);
    if (message != WM_LBUTTONDOWN)
        return;
    // The colour-depth toggles only show the depth in use.
    for (CDDCmbSprite* toggle : {m_pBilinear, m_pFog, m_pHighDetail, m_pCompression})
        if (toggle && toggle->HitTest(point, true))
            toggle->SetState(!toggle->GetState());
}

void CDDDlgOptions::HandleSoundMessage(UINT message, const CPt2i& point)
{
    ShowOnly(PAGE_SOUND);
    // Taken before any switch flips, so a slider whose group is off ignores this press.
    const bool musicOn = m_pMusicSwitch && m_pMusicSwitch->GetState();
    const bool effectsOn = m_pEffectsSwitch && m_pEffectsSwitch->GetState();
    switch (message)
    {
    case WM_LBUTTONDOWN:
    {
        bool hit = musicOn && HandleSliderDown(m_MusicVolume, MUSIC_FIRST_ID, MUSIC_POS, point);
        if (!hit && effectsOn)
            HandleSliderDown(m_EffectsVolume, EFFECTS_FIRST_ID, EFFECTS_POS, point);
        // A switch that is hit flips, and its slider shows the normal or the greyed-out image.
        for (CDDCmbSprite* groupSwitch : {m_pEffectsSwitch, m_pMusicSwitch})
            if (groupSwitch && groupSwitch->HitTest(point, true))
                groupSwitch->SetState(!groupSwitch->GetState());
        // ShowOnly ran before the flip; this second call swaps the normal and greyed pictures to
        // match the new state.
        ShowSoundPage(true);
        break;
    }
    case WM_MOUSEMOVE:
        if (musicOn)
            HandleSliderDrag(m_MusicVolume, MUSIC_FIRST_ID, MUSIC_POS, point);
        if (effectsOn)
            HandleSliderDrag(m_EffectsVolume, EFFECTS_FIRST_ID, EFFECTS_POS, point);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Applying

void CDDDlgOptions::ApplyGameplay()
{
    if (!g_pOptions)
        return;
    // Reverses the sum made in InitGameplayPage: sprite first id + 6 gives level 7. A slider
    // without a sprite leaves the option alone.
    if (m_BattleScroll.m_nCurrentSprite >= 0)
        g_pOptions->SetScrollSpeed(m_BattleScroll.m_nCurrentSprite - SCROLL_FIRST_ID + 1);
    if (m_BattleSpeed.m_nCurrentSprite >= 0)
        g_pOptions->SetGameSpeed(m_BattleSpeed.m_nCurrentSprite - SPEED_FIRST_ID + 1);
}

void CDDDlgOptions::ApplyVideo()
{
    if (!g_pOptions)
        return;
    // A toggle that could not be made keeps the option's old value.
    const auto state = [](CDDCmbSprite* toggle, bool old) { return toggle ? toggle->GetState() : old; };
    // The 16-bit toggle alone carries the depth; the true-colour toggle is its opposite and is not
    // read.
    g_pOptions->m_b16BitColor = state(m_p16BitColor, g_pOptions->m_b16BitColor);
    g_pOptions->m_bBilinearFiltering = state(m_pBilinear, g_pOptions->m_bBilinearFiltering);
    g_pOptions->m_bFog = state(m_pFog, g_pOptions->m_bFog);
    g_pOptions->m_bHighDetailTextures = state(m_pHighDetail, g_pOptions->m_bHighDetailTextures);
    g_pOptions->m_bHighDetailTerrainTextures = g_pOptions->m_bHighDetailTextures;
    g_pOptions->m_bTextureCompression = state(m_pCompression, g_pOptions->m_bTextureCompression);
}

void CDDDlgOptions::ApplySound()
{
    // The volumes in force: the sound layer's, or the options' when there is no sound layer.
    const int oldEffects = g_pSoundX ? g_pSoundX->GetEffectsVolume() : (g_pOptions ? g_pOptions->m_nEffectsVolume : 0);
    const int oldMusic = g_pSoundX ? g_pSoundX->GetMusicVolume() : (g_pOptions ? g_pOptions->m_nMusicVolume : 0);
    // A slider without a current level (a volume no level gives) keeps the volume in force.
    const int newMusic = m_MusicVolume.m_nCurrentSprite >= 0
                             ? CSoundX::MusicVolumeFromSlider(m_MusicVolume.m_nCurrentSprite - MUSIC_FIRST_ID + 1)
                             : oldMusic;
    const int newEffects = m_EffectsVolume.m_nCurrentSprite >= 0
                               ? CSoundX::EffectsVolumeFromSlider(m_EffectsVolume.m_nCurrentSprite - EFFECTS_FIRST_ID + 1)
                               : oldEffects;
    // Follows the effects volume as it changes, for the music step below. If effects go from 4000
    // to 6000 and music from 3000 to 5000, the calls are (6000, 4000, 3000) and then (6000, 6000,
    // 5000), so the second repeats the new effects volume and not the old one.
    int effects = oldEffects;
    if (newEffects != oldEffects)
    {
        if (g_pSoundX)
            g_pSoundX->SetVolumes(newEffects, oldEffects, oldMusic);
        if (g_pOptions)
            g_pOptions->m_nEffectsVolume = newEffects;
        effects = newEffects;
    }
    if (newMusic != oldMusic)
    {
        if (g_pSoundX)
            g_pSoundX->SetVolumes(effects, effects, newMusic);
        if (g_pOptions)
            g_pOptions->m_nMusicVolume = newMusic;
    }
    // The groups are switched last, after the volumes are set. A missing switch counts as on.
    const bool effectsOn = m_pEffectsSwitch ? m_pEffectsSwitch->GetState() : true;
    const bool musicOn = m_pMusicSwitch ? m_pMusicSwitch->GetState() : true;
    if (g_pSoundX)
        g_pSoundX->SetEffectsOn(effectsOn);
    if (g_pOptions)
        g_pOptions->m_bEffectsOn = effectsOn;
    if (g_pSoundX)
        g_pSoundX->SetMusicOn(musicOn);
    if (g_pOptions)
        g_pOptions->m_bMusicOn = musicOn;
}

void CDDDlgOptions::ApplyAndWrite()
{
    // These three come first because GAME_SaveOptions takes no arguments: the choices must be in
    // the options by the time it writes them.
    ApplyGameplay();
    ApplyVideo();
    ApplySound();
    // Written through a temporary name: a failed write keeps the previous options file, is logged and
    // told to the player once the dialog has closed.
    GAME_SaveOptions();
}

// ---------------------------------------------------------------------------------------------------
// Questions

void CDDDlgOptions::AskQuestion(const char* key, const char* tagKey)
{
    const int index = TextIndexOf(key);
    auto* question = new CDDDlgConfirm(
        CPt2i(QUESTION_X, QUESTION_Y), FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
        FILE_GetFileName(FILEID_OK_BUTTON_SMALL), FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL),
        CPt2i(QUESTION_MESSAGE_X, QUESTION_MESSAGE_Y), CPt2i(QUESTION_OK_X, QUESTION_BUTTONS_Y),
        CPt2i(QUESTION_CANCEL_X, QUESTION_BUTTONS_Y), index, -1, -1, -1, -1);
    // The tag comes from tagKey when it is given, so a question in another wording is still
    // recognised as the same one on closing.
    question->SetSpareValue(QuestionTag(tagKey ? tagKey : key));
    // SetChild hands back the child it replaces, which is deleted here; with no earlier child this
    // deletes null, which does nothing.
    delete SetChild(question);
}

// Called with a child that is closing. The main-menu answer is dealt with here; other
// confirmations and other dialogs go on to the save page's handler. Cancel leaves the options
// dialog open.
int CDDDlgOptions::HandleDialogClosing(CDDDialog* child)
{
    if (!child)
        return 0;
    if (child->GetTypeId() == DDDLG_TYPE_CONFIRM)
    {
        auto* confirm = dynamic_cast<CDDDlgConfirm*>(child);
        if (!confirm)
            return 0;
        const int tag = confirm->GetSpareValue();
        if (tag == QuestionTag(MAIN_MENU_QUESTION))
        {
            if (confirm->m_bConfirmed)
            {
                // Cleared along with setting m_bGoToMainMenu, so the owner sees only one of the
                // two ways out.
                m_bReturnedToGame = false;
                m_bGoToMainMenu = true;
                RequestClose();
            }
            return 0;
        }
    }
    return HandleSaveDialogClosing(child);
}
