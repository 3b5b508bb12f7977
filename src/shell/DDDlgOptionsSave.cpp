// The options dialog's save page: the five saved-game slots of the current profile, saving the world
// map's campaign into a slot (name entry; a used slot asks to overwrite first), deleting a slot and the
// marker of the slot saved last.
//
// A slot is two files: the saved campaign (written by the world map mode) and the slot description
// beside it. Both are written through temporary names (the old file is replaced only by a complete
// new one), the campaign first; the description only when the campaign was written. A failure is told
// to the player and leaves the row as it was.
#include "shell/DDDlgOptions.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "engine/DDSprite.h"
#include "engine/LocalTextManager.h"
#include "engine/Renderer.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "people/Person.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/DDDlgUserInput.h"
#include "shell/GameHelpers.h"
#include "shell/GameProfileList.h"
#include "shell/SavedGameSlotInfo.h"
#include "shell/WorldModeServices.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace
{
constexpr int PAGE_Z = 2000;
// Colours 0..17 take ids 50103 to 50120, and the row flags start at 50122, so the two ranges do
// not meet. Raising NUM_COLORS past 19 would make them overlap.
constexpr int FLAG_BKGND_SET_FIRST = 50103; // + colour 0..17
constexpr int FLAG_SET_FIRST = 50122;       // + slot
// Slots 0..4 take ids 102 to 106, just above the Delete and Save button sets (100 and 101). The
// row buttons themselves use the slot number 0..4 as their set id.
constexpr int PORTRAIT_SET_FIRST = 102;     // + slot
constexpr int SAVE_BUTTON_SET = 101;
constexpr int DELETE_BUTTON_SET = 100;
constexpr int NUM_COLORS = 18;
// The question keys serve twice: as the key of the text shown and, through QuestionTag, as the
// mark by which HandleSaveDialogClosing tells which question was answered.
constexpr const char* OVERWRITE_QUESTION = "LOCALTEXT_OPTIONS_SAVE_CONFIRM_OVERWRITE";
constexpr const char* DELETE_QUESTION = "LOCALTEXT_CMN_DELETE_SAVED_SLOT";
constexpr const char* NAME_PROMPT = "LOCALTEXT_OPTIONS_SAVE_SLOT_NAME_PROMPT";
constexpr const char* SAVE_FAILED = "LOCALTEXT_OPTIONS_SAVE_FAILED";
constexpr const char* CLICK_TO_CLOSE = "LOCALTEXT_CMN_CLICK_TO_CLOSE";
// Below this much free space the disk counts as full when a save failed.
constexpr uintmax_t SAVE_MIN_FREE_BYTES = 64 * 1024;
// The failure notice's text, inside the frame of its panel.
constexpr int SAVE_FAILED_TEXT_X = 60, SAVE_FAILED_TEXT_Y = 70;
constexpr const char* EMPTY_SLOT = "LOCALTEXT_OPTIONS_SAVE_SLOT_EMPTY_UP";

// Null when there is no text manager or the key is unknown (a negative index), so callers must
// test the result.
const CTextBlock* LocalBlock(const char* key)
{
    if (!g_pLocalTextManager)
        return nullptr;
    const int index = g_pLocalTextManager->GetTextBlockIndex(key);
    return index >= 0 ? g_pLocalTextManager->GetTextBlock(index) : nullptr;
}

// An unknown key gives an empty string instead of a failure, so the callers can join texts without
// testing each one.
std::u16string LocalText(const char* key)
{
    const CTextBlock* block = LocalBlock(key);
    return block ? block->GetText() : std::u16string();
}

std::u16string Number(int64_t n)
{
    const std::string text = std::to_string(n);
    // The decimal digits and the minus sign are ASCII, so widening char by char gives correct
    // UTF-16.
    return std::u16string(text.begin(), text.end());
}

// Last-write time of a file as one 64-bit number; false when the file does not open.
bool LastWriteTime(int fileId, uint64_t& time)
{
    CMyFile file;
    if (!FILE_OpenById(file, fileId, "rb"))
        return false;
    FILETIME written{};
    const bool ok = file.GetFileTime(nullptr, nullptr, &written);
    file.Close();
    // The high half goes into the upper 32 bits, so plain comparison orders the times: high 1 and
    // low 5 give 4294967301. A file that opens but has no readable time yields 0, which
    // MarkLatestSlot never takes as the latest.
    time = ok ? (static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime : 0;
    return true;
}

// Why a save into the game file may have failed, as the text key of the reason: the disk of its folder
// is (nearly) full, or the folder cannot be made or written (a probe file cannot be created). Null when
// neither holds (another failure, such as a write limit).
const char* SaveFailureReasonKey(int fileId)
{
    // A negative id stands for "no file" (SaveIntoSlot passes -1 when there is nothing to write
    // to), and then no reason is given.
    const char* path = fileId >= 0 ? FILE_GetFileName(fileId) : nullptr;
    if (!path || !*path)
        return nullptr;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(CPathResolver::Get().Resolve(path)).parent_path();
    std::error_code ec;
    fs::path existing = folder;
    // The free space can only be asked of a path that exists, and the save folder may not have
    // been made yet, so this climbs to the nearest existing parent. A relative "a/b" with neither
    // part present ends up empty and becomes ".".
    while (!existing.empty() && !fs::exists(existing, ec))
        existing = existing.parent_path();
    if (existing.empty())
        existing = ".";
    const fs::space_info space = fs::space(existing, ec);
    // When the space query itself fails, the disk is not blamed and the check goes on to the
    // probe. With the limit of 65536 bytes, 65535 free counts as full and 65536 does not.
    if (!ec && space.available < SAVE_MIN_FREE_BYTES)
    {
        WLIB_Log(75, "CDDDlgOptions - saving failed: the disk of %s is full\n", folder.string().c_str());
        return "LOCALTEXT_OPTIONS_SAVE_FAILED_DISK_FULL";
    }
    // The result is not looked at: if the folder could not be made, creating the probe file below
    // fails as well and gives the answer.
    fs::create_directories(folder, ec);
    const fs::path probe = folder / ".vellgard-write-probe";
    bool writable = false;
    if (std::FILE* file = std::fopen(probe.string().c_str(), "wb"))
    {
        // The folder counts as writable only if the probe could be both created and closed without
        // error. It is removed at once so that nothing stays behind among the saved games.
        writable = std::fclose(file) == 0;
        fs::remove(probe, ec);
    }
    if (!writable)
    {
        WLIB_Log(75, "CDDDlgOptions - saving failed: the folder %s cannot be written\n", folder.string().c_str());
        return "LOCALTEXT_OPTIONS_SAVE_FAILED_NOT_WRITABLE";
    }
    return nullptr;
}
} // namespace

// Builds "prefix year, month" from local texts. Year -44 with month 2 gives the BCE prefix, "44"
// and the text of MONTH3, since months count from 0. Year 0 takes the AD prefix.
std::u16string CDDDlgOptions::FormatCampaignDate(int32_t year, int32_t month)
{
    std::u16string text = LocalText(year < 0 ? "LOCALTEXT_WRLD_GAMEMENU_BCE_PREFIX" : "LOCALTEXT_WRLD_GAMEMENU_AD_PREFIX");
    text += u" ";
    // Widened to 64 bits before the sign is dropped, because the smallest 32-bit year has no
    // positive counterpart in 32 bits.
    text += Number(std::llabs(static_cast<int64_t>(year)));
    text += u", ";
    static constexpr const char* MONTHS[12] = {
        "LOCALTEXT_WRLD_GAMEMENU_MONTH1", "LOCALTEXT_WRLD_GAMEMENU_MONTH2",  "LOCALTEXT_WRLD_GAMEMENU_MONTH3",
        "LOCALTEXT_WRLD_GAMEMENU_MONTH4", "LOCALTEXT_WRLD_GAMEMENU_MONTH5",  "LOCALTEXT_WRLD_GAMEMENU_MONTH6",
        "LOCALTEXT_WRLD_GAMEMENU_MONTH7", "LOCALTEXT_WRLD_GAMEMENU_MONTH8",  "LOCALTEXT_WRLD_GAMEMENU_MONTH9",
        "LOCALTEXT_WRLD_GAMEMENU_MONTH10", "LOCALTEXT_WRLD_GAMEMENU_MONTH11", "LOCALTEXT_WRLD_GAMEMENU_MONTH12"};
    // A month outside 0..11 adds nothing, and the text then ends after the comma.
    if (month >= 0 && month < 12)
        text += LocalText(MONTHS[month]);
    return text;
}

CPt2i CDDDlgOptions::SlotPosition(int slot) const
{
    const CDDSprite* button = GetSprite(SLOT_BUTTON_FIRST_ID + slot);
    // If the row's button could not be made, the place of the first row stands in, so callers
    // always get a usable position.
    return button ? button->GetPos() : CPt2i(FIRST_SLOT_X, FIRST_SLOT_Y);
}

void CDDDlgOptions::InitSavePage()
{
    // Read once here; the file ids of all slots are later formed from this number, for loading,
    // saving and deleting alike.
    m_nProfileNumber = CGameProfileList().ReadCurrentProfile();
    // The page's title above its panel (the panel begins at y 120).
    NewKeyText(SAVE_TITLE_TEXT, "LOCALTEXT_OPTIONS_SAVE_SAVE_CURR_GAME", CPt2i(150, 88), PAGE_Z, false);

    // The backgrounds of all colours are loaded up front because any row may need any of them;
    // FillSlotRow only looks them up by colour.
    for (int c = 0; c < NUM_COLORS; ++c)
    {
        char path[260];
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%sMini.bmp", GAME_GetColorName(c));
        NewImageSet(path, FLAG_BKGND_SET_FIRST + c, 1, 2, false);
    }
    NewKeyText(LATEST_MARKER_TEXT, "LOCALTEXT_CMN_LATEST_SAVED_GAME_SLOT", CPt2i(150, 100), PAGE_Z, false);

    int y = FIRST_SLOT_Y;
    CDDCmbSprite* last = nullptr;
    for (int s = 0; s < SLOT_COUNT; ++s)
    {
        CDDCmbSprite* button = NewCmb3(FILE_GetFileName(FILEID_SAVED_SLOT_BUTTON), s, SLOT_BUTTON_FIRST_ID + s,
                                       FIRST_SLOT_X, y, PAGE_Z, false);
        if (!button)
            continue;
        last = button;
        // The next row starts below the real height of this button, so the spacing follows the
        // image. A row whose button failed takes no space.
        y = button->GetY() + button->GetHeight() + SLOT_GAP;
        CMyFile file;
        if (FILE_OpenById(file, CSavedGameSlotInfo::GetSlotInfoFileId(m_nProfileNumber, s), "rb"))
        {
            // A description that does not read shows as the reset record.
            CSavedGameSlotInfo description;
            description.Read(file);
            file.Close();
            FillSlotRow(s, description);
            // A slot counts as used as soon as its description file opens, even if its content
            // does not read, so it can still be deleted or overwritten.
            m_abSlotEmpty[s] = false;
        }
        else
        {
            // An empty row uses the name block for its "empty" text, placed at mid-height.
            // FillSlotRow later reuses this same block and moves it up to the name's place.
            NewKeyText(SLOT_NAME_TEXT + s, EMPTY_SLOT, button->GetPos() + CPt2i(10, 20), button->GetZ() + 1, true);
            m_abSlotEmpty[s] = true;
        }
    }

    // Delete and Save hang below the last row that was made; without any row there is nothing to
    // align them to and neither is created.
    if (last)
    {
        CDDCmbSprite* delButton = NewCmb3("images\\cmn\\cmn_btn_deleteSavedSlot.bmp", DELETE_BUTTON_SET,
                                          DELETE_BUTTON_ID, 0, 0, PAGE_Z, true);
        const int right = last->GetX() + last->GetWidth();
        const int top = last->GetY() + last->GetHeight() + 10;
        if (delButton)
        {
            // Both buttons are right-aligned under the rows. With a right edge of 700, a Delete
            // width of 40 and a Save width of 60, Delete lands at 660 and Save at 660 - 15 - 60 =
            // 585.
            delButton->SetPos(right - delButton->GetWidth(), top, false);
            NewToolTip(delButton, LocalBlock("LOCALTEXT_TOOLTIP_DELETE"));
            delButton->Show(false);
            // Translucent means "not available" on this page: HandleSaveMessage ignores presses on
            // a translucent button. Both buttons start that way because no slot is selected yet.
            GAME_SetSpriteOpaque(delButton, false);
        }
        m_pSaveButton = NewCmb3("images\\cmn\\cmn_btn_save.bmp", SAVE_BUTTON_SET, SAVE_BUTTON_ID, 0, 0, PAGE_Z, false);
        if (m_pSaveButton)
        {
            // Without a Delete button, Save is measured from the right edge of the rows instead.
            const int delLeft = delButton ? delButton->GetX() : right;
            m_pSaveButton->SetPos(delLeft - 15 - m_pSaveButton->GetWidth(), top, false);
            GAME_SetSpriteOpaque(m_pSaveButton, false);
            NewToolTip(m_pSaveButton, LocalBlock("LOCALTEXT_TOOLTIP_SAVE"));
            m_pSaveButton->Show(false);
        }
    }
    // Needs the row buttons in place, since the marker's position is taken from them. The page is
    // then hidden until ShowSavePage is called.
    MarkLatestSlot();
    HideSavePage();
}

// Writes a description into the row of slot s. It runs both when the page is built and after a
// save, so every text and sprite is created on first use and reused later; calling it again for
// the same slot makes no duplicates.
void CDDDlgOptions::FillSlotRow(int s, const CSavedGameSlotInfo& description)
{
    if (s < 0 || s >= SLOT_COUNT)
        return;
    CDDSprite* button = GetSprite(SLOT_BUTTON_FIRST_ID + s);
    if (!button)
        return;
    const CPt2i p = button->GetPos();
    // Origin of the right-hand column: labels start here, their values 120 further right, with 15
    // between the lines.
    const CPt2i a = p + CPt2i(400, 5);
    const int z = button->GetZ() + 1;

    // Finds or creates a value's block, then sets font and position in either case. The name block
    // needs this, because it may still stand where the "empty" text was.
    const auto valueText = [&](int id, const CPt2i& pos) {
        CTextBlock* block = GetTextBlock(id);
        if (!block)
        {
            block = NewTextBlock(id, 0, u"", pos);
            if (block)
                block->m_nZ = z;
        }
        if (block)
        {
            block->m_nFont = 0;
            block->m_nX = pos.x + GetDialogRect().left;
            block->m_nY = pos.y + GetDialogRect().top;
        }
        return block;
    };
    // Labels do not depend on the description, so an existing one is left alone.
    const auto labelText = [&](int id, const char* key, const CPt2i& pos) {
        if (!GetTextBlock(id))
            if (CTextBlock* block = NewKeyText(id, key, pos, z, true))
                block->m_nFont = 0;
    };

    if (CTextBlock* block = valueText(SLOT_NAME_TEXT + s, p + CPt2i(10, 5)))
    {
        // The slot name replaces the "empty slot" text in the same block: the block's own size is
        // that text's, which would cut a longer name.
        block->m_nWidth = 0;
        block->m_nHeight = 0;
        block->SetTextAnsi(description.m_SlotName.GetString());
    }
    if (CTextBlock* block = valueText(SAVE_DATE_TEXT + s, p + CPt2i(10, 35)))
        block->SetTextAnsi(CSavedGameSlotInfo::FormatSaveDateForDisplay(description.m_SaveDate.GetString()).c_str());
    if (CTextBlock* block = valueText(SAVE_TIME_TEXT + s, p + CPt2i(CSavedGameSlotInfo::SAVE_TIME_X, 35)))
        block->SetTextAnsi(description.m_SaveTime.GetString());

    // The flag and the portrait: image sets of the row's own (by slot, not by nation or ruler id: slots of
    // different campaigns share ids but not pictures), loaded afresh each time the row is filled, so a row
    // shows what its description names, as the main menu's loader does. The flag background: a set
    // shared by every row of the colour.
    CDDSprite* flag = GetSprite(FLAG_FIRST_ID + s);
    if (description.m_nNationId >= 0)
    {
        const int setId = FLAG_SET_FIRST + s;
        // The sprite lets go of the old set before that set is removed; the other order would
        // leave it pointing at a set that is gone.
        if (flag)
            flag->SetImageSet(nullptr);
        RemoveImageSet(setId, true);
        CDDImageSet* set = NewImageSet(description.m_FlagImage.GetString(), setId, 1, 2, false);
        // On the first fill there is no sprite yet, so one is made as a child of the row's button.
        // On later fills the existing one just gets the new picture.
        if (flag)
            flag->SetImageSet(set);
        else if (set)
            flag = NewChildSprite2(button, set, FLAG_FIRST_ID + s, 310, 15, 5);
    }
    // A colour outside 0..17 shows no new background, even if some other image set happens to have
    // the resulting id.
    if (CDDImageSet* set = GetImageSet(FLAG_BKGND_SET_FIRST + description.m_nColorIndex);
        set && description.m_nColorIndex >= 0 && description.m_nColorIndex < NUM_COLORS)
    {
        if (CDDSprite* bkgnd = GetSprite(FLAG_BKGND_FIRST_ID + s))
            bkgnd->SetImageSet(set);
        else
            NewChildSprite2(button, set, FLAG_BKGND_FIRST_ID + s, 310, 15, 1);
    }

    labelText(NATION_LABEL_TEXT + s, "LOCALTEXT_OPTIONS_SAVE_NATION_LABEL", a);
    if (CTextBlock* block = valueText(NATION_NAME_TEXT + s, a + CPt2i(120, 0)))
        block->SetText(description.m_NationName.GetString());

    if (description.m_nRulerId >= 0)
    {
        const int setId = PORTRAIT_SET_FIRST + s;
        CDDSprite* portrait = GetSprite(PORTRAIT_FIRST_ID + s);
        if (portrait)
            portrait->SetImageSet(nullptr);
        // Same order as for the flag: detach, remove, load, attach.
        RemoveImageSet(setId, true);
        CDDImageSet* set = NewImageSet(description.m_PortraitImage.GetString(), setId, 1, 2, false);
        // The flag sits at x 310, so the portrait begins 5 to the right of it: a flag 40 wide puts
        // it at 355. Without a flag it starts at 315. Only a newly made portrait uses this value.
        const int x = (flag ? flag->GetWidth() : 0) + 315;
        if (portrait)
            portrait->SetImageSet(set);
        else if (set)
            NewChildSprite2(button, set, PORTRAIT_FIRST_ID + s, x, 15, 1);
    }

    labelText(RULER_LABEL_TEXT + s, "LOCALTEXT_OPTIONS_SAVE_RULER_LABEL", a + CPt2i(0, 15));
    if (CTextBlock* block = valueText(RULER_NAME_TEXT + s, a + CPt2i(120, 15)))
        block->SetText(description.m_RulerName.GetString());
    labelText(DATE_LABEL_TEXT + s, "LOCALTEXT_OPTIONS_SAVE_CMP_DATE_LABEL", a + CPt2i(0, 30));
    if (CTextBlock* block = valueText(CAMPAIGN_DATE_TEXT + s, a + CPt2i(120, 30)))
        block->SetText(description.m_CampaignDate.GetString());
}

// Moves the marker to the slot whose description file was written last. Slots without a file are
// skipped, and on equal times the lower slot wins: times 5, 9, 9 choose slot 1. With no used slot
// the marker stays where it is, and ShowSavePage hides it.
void CDDDlgOptions::MarkLatestSlot()
{
    uint64_t latest = 0;
    CTextBlock* marker = GetTextBlock(LATEST_MARKER_TEXT);
    for (int s = 0; s < SLOT_COUNT; ++s)
    {
        uint64_t time = 0;
        if (!LastWriteTime(CSavedGameSlotInfo::GetSlotInfoFileId(m_nProfileNumber, s), time) || time <= latest)
            continue;
        latest = time;
        if (marker)
        {
            const CPt2i pos = SlotPosition(s) + CPt2i(180, 35);
            marker->m_nX = pos.x;
            marker->m_nY = pos.y;
        }
    }
}

void CDDDlgOptions::ShowSlotTexts(int s, bool used)
{
    // The slot name is left out on purpose: its block also carries the "empty" text and must stay
    // visible on an unused row. Each id is the first of its group plus the slot number.
    for (int first : {SAVE_DATE_TEXT, SAVE_TIME_TEXT, NATION_LABEL_TEXT, NATION_NAME_TEXT, RULER_LABEL_TEXT,
                      RULER_NAME_TEXT, DATE_LABEL_TEXT, CAMPAIGN_DATE_TEXT})
        if (CTextBlock* block = GetTextBlock(first + s))
            block->SetVisible(used);
}

void CDDDlgOptions::ShowSavePage()
{
    // Without permission to save, nothing is shown and the page stays as HideSavePage left it.
    if (!m_bSavingAllowed)
        return;
    if (CTextBlock* title = GetTextBlock(SAVE_TITLE_TEXT))
        title->SetVisible(true);
    bool anyUsed = false;
    for (int s = 0; s < SLOT_COUNT; ++s)
    {
        if (CTextBlock* name = GetTextBlock(SLOT_NAME_TEXT + s))
            name->SetVisible(true);
        if (CDDSprite* button = GetSprite(SLOT_BUTTON_FIRST_ID + s))
            button->Show(true);
        ShowSlotTexts(s, !m_abSlotEmpty[s]);
        anyUsed = anyUsed || !m_abSlotEmpty[s];
    }
    // The marker has a meaning only if at least one slot holds a game.
    if (CTextBlock* marker = GetTextBlock(LATEST_MARKER_TEXT))
        marker->SetVisible(anyUsed);
    if (CDDSprite* del = GetSprite(DELETE_BUTTON_ID))
        del->Show(true);
    if (m_pSaveButton)
        m_pSaveButton->Show(true);
}

void CDDDlgOptions::HideSavePage()
{
    if (CTextBlock* title = GetTextBlock(SAVE_TITLE_TEXT))
        title->SetVisible(false);
    for (int s = 0; s < SLOT_COUNT; ++s)
    {
        if (CTextBlock* name = GetTextBlock(SLOT_NAME_TEXT + s))
            name->SetVisible(false);
        if (CDDSprite* button = GetSprite(SLOT_BUTTON_FIRST_ID + s))
            button->Show(false);
        ShowSlotTexts(s, false);
    }
    if (CTextBlock* marker = GetTextBlock(LATEST_MARKER_TEXT))
        marker->SetVisible(false);
    if (CDDSprite* del = GetSprite(DELETE_BUTTON_ID))
        del->Show(false);
    if (m_pSaveButton)
        m_pSaveButton->Show(false);
}

// Works in two steps. The button press only changes how rows and buttons look; the release selects
// a row or starts an action, and only if it happens over an element that was pressed. Dragging off
// before release therefore cancels the click.
void CDDDlgOptions::HandleSaveMessage(UINT message, const CPt2i& point)
{
    ShowOnly(PAGE_SAVE);
    if (!m_bSavingAllowed)
        return;
    auto* del = dynamic_cast<CDDCmbSprite*>(GetSprite(DELETE_BUTTON_ID));
    if (message == WM_LBUTTONDOWN)
    {
        for (int s = 0; s < SLOT_COUNT; ++s)
        {
            auto* button = dynamic_cast<CDDCmbSprite*>(GetSprite(SLOT_BUTTON_FIRST_ID + s));
            if (!button || !button->HitTest(point, false))
                continue;
            // The selection may be -1, so the result of this lookup is used only after the check
            // on the next line.
            if (auto* selected = dynamic_cast<CDDCmbSprite*>(GetSprite(SLOT_BUTTON_FIRST_ID + m_nSelectedSlot)))
                if (m_nSelectedSlot >= 0)
                    selected->SetState(false);
            button->SetState(true);
            break;
        }
        if (del && !GAME_IsSpriteTranslucent(del) && del->HitTest(point, false))
            del->SetState(true);
        if (m_pSaveButton)
            m_pSaveButton->SetState(!GAME_IsSpriteTranslucent(m_pSaveButton) &&
                                    m_pSaveButton->HitTest(point, false));
    }
    else if (message == WM_LBUTTONUP)
    {
        for (int s = 0; s < SLOT_COUNT; ++s)
        {
            auto* button = dynamic_cast<CDDCmbSprite*>(GetSprite(SLOT_BUTTON_FIRST_ID + s));
            if (!button)
                continue;
            // Pressed and released on the same row: this is where the selection really changes.
            // Other rows that are not selected go back to their unpressed look.
            if (button->GetState() && button->HitTest(point, false))
            {
                m_nSelectedSlot = s;
                GAME_SetSpriteOpaque(m_pSaveButton, true);
                // Save is available for any selected slot, Delete only for one that holds a game.
                GAME_SetSpriteOpaque(del, !m_abSlotEmpty[s]);
            }
            else if (s != m_nSelectedSlot)
                button->SetState(false);
        }
        // The pressed state can only have been set while the button was opaque, so there is no
        // need to test for translucency again.
        if (m_pSaveButton && m_pSaveButton->GetState() && m_pSaveButton->HitTest(point, false) && m_nSelectedSlot >= 0)
        {
            // A used slot first goes through the overwrite question, and HandleSaveDialogClosing
            // opens the name entry after a yes. An empty slot goes straight to the entry with a
            // blank name.
            if (!m_abSlotEmpty[m_nSelectedSlot])
                AskQuestion(OVERWRITE_QUESTION);
            else
            {
                m_szSlotName[0] = '\0';
                OpenNameEntry();
            }
        }
        if (del)
        {
            if (m_nSelectedSlot >= 0 && del->HitTest(point, false) && !GAME_IsSpriteTranslucent(del) &&
                del->GetState() && !m_abSlotEmpty[m_nSelectedSlot])
                AskQuestion(DELETE_QUESTION);
            // The pressed states are cleared last, because the tests above read them.
            del->SetState(false);
        }
        if (m_pSaveButton)
            m_pSaveButton->SetState(false);
    }
}

// Opens the entry on m_szSlotName, so what that buffer holds is the name offered; callers must set
// it first. SaveIntoSlot takes the slot name from the same buffer.
void CDDDlgOptions::OpenNameEntry()
{
    auto* entry = new CDDDlgUserInput(CPt2i(QUESTION_X, QUESTION_Y), CPt2i(QUESTION_OK_X, QUESTION_BUTTONS_Y),
                                      CPt2i(QUESTION_CANCEL_X, QUESTION_BUTTONS_Y), CPt2i(50, 50), CPt2i(50, 80),
                                      m_szSlotName, static_cast<int>(sizeof m_szSlotName),
                                      LocalText(NAME_PROMPT).c_str(),
                                      FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
                                      "images\\cmn\\dlgUserInput_EntryBar.bmp");
    entry->m_nSpareValue = QuestionTag(NAME_PROMPT);
    // SetChild hands back the child that was there before, and this dialog has to delete it.
    delete SetChild(entry);
}

void CDDDlgOptions::ShowSaveFailed(int fileId)
{
    // What failed, why (when the folder tells), and how to close the notice; inside the panel's frame.
    std::u16string text = LocalText(SAVE_FAILED);
    // The notice reads: failure, reason on the next line if one is found, then a blank line and
    // the hint on how to close it.
    if (const char* reason = SaveFailureReasonKey(fileId))
        text = WLIB_JoinWide({text, u"\n", LocalText(reason)});
    text = WLIB_JoinWide({text, u"\n\n", LocalText(CLICK_TO_CLOSE)});
    auto* notice = new CDDDlgNotice(CPt2i(QUESTION_X, QUESTION_Y), text.c_str(),
                                    FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
                                    CPt2i(SAVE_FAILED_TEXT_X, SAVE_FAILED_TEXT_Y), false);
    notice->SetTag(QuestionTag(SAVE_FAILED));
    delete SetChild(notice);
}

// Carries on after a child dialog closes. A confirmed overwrite leads to the name entry, and a
// confirmed name entry leads to SaveIntoSlot; a refusal at either step ends the chain with the
// slot untouched.
int CDDDlgOptions::HandleSaveDialogClosing(CDDDialog* child)
{
    if (child->GetTypeId() == DDDLG_TYPE_CONFIRM)
    {
        auto* confirm = dynamic_cast<CDDDlgConfirm*>(child);
        if (!confirm || !confirm->m_bConfirmed)
            return 0;
        const int tag = confirm->GetSpareValue();
        if (tag == QuestionTag(DELETE_QUESTION))
        {
            DeleteSlot(m_nSelectedSlot);
            // With no selection left, a further click on Save or Delete does nothing until a row
            // is picked again.
            m_nSelectedSlot = -1;
        }
        else if (tag == QuestionTag(OVERWRITE_QUESTION))
        {
            m_szSlotName[0] = '\0';
            CSavedGameSlotInfo description;
            // Offers the old name for the new save. If the description does not load, the entry
            // opens blank.
            if (description.LoadById(CSavedGameSlotInfo::GetSlotInfoFileId(m_nProfileNumber, m_nSelectedSlot)))
            {
                std::strncpy(m_szSlotName, description.m_SlotName.GetString(), sizeof m_szSlotName - 1);
                // strncpy writes no terminator when the source fills the given length, so the last
                // byte is set by hand.
                m_szSlotName[sizeof m_szSlotName - 1] = '\0';
            }
            OpenNameEntry();
        }
    }
    else if (child->GetTypeId() == DDDLG_TYPE_USER_INPUT)
    {
        auto* entry = dynamic_cast<CDDDlgUserInput*>(child);
        if (entry && entry->m_bConfirmed && entry->m_nSpareValue == QuestionTag(NAME_PROMPT) && m_pWorld)
            SaveIntoSlot(m_nSelectedSlot);
    }
    return 0;
}

// Writes the campaign, then the description, and only when both succeeded updates the row. Returns
// whether the save succeeded; each failure also shows the notice.
bool CDDDlgOptions::SaveIntoSlot(int s)
{
    WLIB_Log(25, "Entering CDDDlgOptions::SaveIntoSlot\n");
    CCampaignData* campaign = m_pWorld ? m_pWorld->GetCampaign() : nullptr;
    const int campaignFile = CSavedGameSlotInfo::GetSavedCampaignFileId(m_nProfileNumber, s);
    const int infoFile = CSavedGameSlotInfo::GetSlotInfoFileId(m_nProfileNumber, s);
    if (!campaign || campaignFile < 0 || infoFile < 0)
    {
        // No campaign, or no current profile (its slot files are not defined): nothing to write to.
        WLIB_Log(75, "CDDDlgOptions::SaveIntoSlot - no campaign, or profile %d / slot %d has no slot files\n",
                 m_nProfileNumber, s);
        ShowSaveFailed(-1);
        return false;
    }

    // The nation or its ruler may be missing; the description then keeps its reset values for
    // those fields and the save still goes on.
    CNation* nation = campaign->GetNations().FindById(m_pWorld->GetPlayerNationId());
    CPerson* ruler = nation ? nation->GetRuler() : nullptr;

    // From here to PopCursor there must be no early return, or the wait cursor would stay.
    if (g_pRenderer)
        g_pRenderer->PushCursor(IDC_WAIT);
    bool saved = m_pWorld->SaveCampaignToFile(campaignFile);

    CSavedGameSlotInfo description;
    if (saved)
    {
        description.m_SlotName.Assign(m_szSlotName);
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char text[64];
        // Stored as month/day/year with two digits each: 7 March 2025 gives "03/07/25", as tm_mon
        // counts from 0 and tm_year from 1900 (125 % 100 = 25). FillSlotRow converts it for
        // display.
        std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
        description.m_SaveDate.Assign(text);
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        description.m_SaveTime.Assign(text);
        // Flag 120 is used when there is no nation or its flag number is negative. The number is
        // padded to three digits, so 7 becomes "007".
        const int flagNumber = nation && nation->m_nFlagNumber >= 0 ? nation->m_nFlagNumber : 120;
        char path[600];
        std::snprintf(path, sizeof path, "images\\cmn\\nationflags\\cmn_btn_NationFlag%.3dMini.bmp", flagNumber);
        description.m_FlagImage.Assign(path);
        if (ruler)
        {
            // The portrait file (a child's portrait allowed) without its extension, then "Mini.bmp".
            std::string portrait = ruler->GetPortraitFile(true) ? ruler->GetPortraitFile(true) : "";
            // Cuts the last four characters, the dot and a three-letter extension: "abc.bmp"
            // becomes "abcMini.bmp". A name shorter than four is emptied, so the resize cannot go
            // below zero.
            portrait.resize(portrait.size() >= 4 ? portrait.size() - 4 : 0);
            description.m_PortraitImage.Assign((portrait + "Mini.bmp").c_str());
            description.m_RulerName.Assign(ruler->GetShortName().c_str());
            description.m_nRulerId = ruler->GetId();
        }
        const CDate date = m_pWorld->GetCurrentDate();
        description.m_CampaignDate.Assign(FormatCampaignDate(date.GetYear(), date.GetMonth()).c_str());
        if (nation)
        {
            description.m_NationName.Assign(GAME_GetNationText(nation->GetName() ? nation->GetName() : "").c_str());
            description.m_nColorIndex = nation->m_nColour;
            description.m_nNationId = nation->GetId();
        }
        // The description only once the campaign is safely written, so a slot never describes a
        // campaign that is not there.
        saved = description.SaveById(infoFile);
    }

    if (saved)
    {
        m_abSlotEmpty[s] = false;
        FillSlotRow(s, description);
        MarkLatestSlot();
        if (CDDSprite* button = GetSprite(SLOT_BUTTON_FIRST_ID + s))
        {
            for (CDDSprite* sprite : button->GetChildren())
            {
                // DeleteSlot sets this flag on the row's sprites when it clears a slot; it has to
                // be taken back here, or a slot that is filled again would not get its pictures
                // back.
                sprite->m_bKeepHidden = false;
                sprite->Show(true);
            }
        }
        GAME_SetSpriteOpaque(GetSprite(DELETE_BUTTON_ID), true);
    }
    if (g_pRenderer)
        g_pRenderer->PopCursor();
    if (!saved)
    {
        WLIB_Log(100, "Saving the campaign into slot %d of profile %d failed; the slot keeps what it held\n", s + 1,
                 m_nProfileNumber);
        // The reason is looked up in the campaign file's folder, even if it was the description
        // that failed.
        ShowSaveFailed(campaignFile);
    }
    return saved;
}

void CDDDlgOptions::DeleteSlot(int s)
{
    if (s < 0 || s >= SLOT_COUNT)
        return;
    // The files go first, because MarkLatestSlot at the end looks at the files on disk and must no
    // longer find this one.
    CSavedGameSlotInfo::DeleteSlotFiles(m_nProfileNumber, s);
    ShowSlotTexts(s, false);
    if (CTextBlock* name = GetTextBlock(SLOT_NAME_TEXT + s))
    {
        if (const CTextBlock* empty = LocalBlock(EMPTY_SLOT))
        {
            // Text, font and size are all copied from the "empty" text, since FillSlotRow had
            // changed each of them for the slot name.
            name->SetText(empty->GetText());
            name->m_nFont = empty->m_nFont;
            name->m_nHeight = empty->m_nHeight;
            name->m_nWidth = empty->m_nWidth;
        }
        else
            name->SetText(u"");
        // Where an empty row shows it, in the middle of the row (a used row's name is at its top).
        const CPt2i pos = SlotPosition(s) + CPt2i(10, 20);
        name->m_nX = pos.x;
        name->m_nY = pos.y;
    }
    if (auto* button = dynamic_cast<CDDCmbSprite*>(GetSprite(SLOT_BUTTON_FIRST_ID + s)))
    {
        for (CDDSprite* sprite : button->GetChildren())
        {
            sprite->m_bKeepHidden = true;
            sprite->Show(false);
        }
        button->SetState(false);
    }
    // ShowSavePage and the mouse handling go by this flag, not by the files, so it must change
    // together with them.
    m_abSlotEmpty[s] = true;
    MarkLatestSlot();
}
