/*
 * Shows a row for each saved slot of the current profile and turns mouse clicks into selecting,
 * loading or deleting one. Init builds the scene from the slot info files and records unused rows
 * in m_abSlotEmpty; the other methods find sprites and text blocks again by id, a base constant
 * plus the slot number. A press only lights a button, and the matching release in HandleMessage
 * acts. Deleting goes through a question dialog: HandleDialogClosing calls DeleteSlot once it is
 * confirmed. m_nSelectedSlot, -1 when nothing is chosen, links these steps and must stay unchanged
 * until the dialog closes.
 */
#include "shell/DDModeCLoad.h"

#include "base/MyFile.h"
#include "base/PathResolver.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgConfirm.h"
#include "shell/DDDlgNotice.h"
#include "shell/GameHelpers.h"
#include "shell/GameProfileList.h"
#include "shell/ModeIds.h"
#include "shell/SavedGameSlotInfo.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "shell/WrldStartInfo.h"

#include <cstdio>
#include <filesystem>

namespace
{
constexpr int SLOT_Z = 2000;
constexpr const char* DELETE_QUESTION = "LOCALTEXT_CMN_DELETE_SAVED_SLOT";
constexpr const char* EMPTY_SLOT = "LOCALTEXT_OPTIONS_SAVE_SLOT_EMPTY_UP";

CPt2i PointOf(LPARAM lParam)
{
    const auto bits = static_cast<uintptr_t>(lParam);
    return CPt2i(LOWORD(bits), HIWORD(bits));
}

// Gives nullptr without a text manager, so code here that reads the text out of the block tests
// the result first.
const CTextBlock* LocalBlock(const char* key)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(key) : nullptr;
}

// The index doubles as the identity of a question: HandleMessage stores it in the dialog and
// HandleDialogClosing compares it. Without a text manager both get -1, so they still match.
int TextIndexOf(const char* key)
{
    return g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockIndex(key) : -1;
}

// The file's last write time; false when it does not exist.
bool LastWriteTime(int fileId, std::filesystem::file_time_type& time)
{
    const char* path = FILE_GetFileName(fileId);
    if (!path || !*path)
        return false;
    // With an error code the call reports a missing file through ec instead of throwing, and
    // MarkLatestSlot then just passes over that slot.
    std::error_code ec;
    time = std::filesystem::last_write_time(CPathResolver::Get().Resolve(path), ec);
    return !ec;
}
} // namespace

CDDModeCLoad::CDDModeCLoad(CPrevModeData* prevModeData)
{
    delete prevModeData; // no payload is read
    SetModeId(MODE_CLOAD);
}

CDDModeCLoad::~CDDModeCLoad()
{
    ReleaseScene();
}

HRESULT CDDModeCLoad::Init()
{
    auto* scene = new CDDStaticScene();
    // Set before the first step that can fail, so that the scene can still be released after an
    // early return.
    m_pScene = scene;
    if (!scene->NewBackground(FILE_GetFileName(BACKGROUND_FILE_ID)))
        return E_FAIL;
    CGameProfileList profiles;
    // When this is negative, the slot loop below treats every row as empty without trying to read
    // a file.
    m_nProfileNumber = profiles.ReadCurrentProfile();

    m_pBackButton = scene->NewCmb3(FILE_GetFileName(BACK_BUTTON_FILE_ID), 1, BACK_BUTTON_ID, BACK_X, BACK_Y, 1, true);
    // The title centred on the screen (its block is 400 wide, centred text).
    scene->NewLocalTextBlock(TITLE_TEXT, LocalBlock("LOCALTEXT_CLOAD_TITLE"), CPt2i(312, 25));

    char path[300];
    // Loads the 18 backgrounds once, under ids 50010 to 50027, so rows of one colour share a set.
    // This has to come before the slot loop, because FillSlotRow looks these sets up and does not
    // create them.
    for (int colour = 0; colour < 18; ++colour)
    {
        std::snprintf(path, sizeof(path), "images\\cmn\\nationflags\\cmn_btn_NationFlagBkgnd%sMini.bmp",
                      GAME_GetColorName(colour));
        scene->NewImageSet(path, FLAG_BKGND_SET_FIRST + colour, 1, 2, nullptr, false);
    }
    // Created hidden at 0, 0; MarkLatestSlot gives it a place and shows it if there is a latest
    // slot.
    if (CTextBlock* marker =
            scene->NewLocalTextBlock(LATEST_MARKER_TEXT, LocalBlock("LOCALTEXT_CMN_LATEST_SAVED_GAME_SLOT"), CPt2i(0, 0)))
    {
        marker->m_nZ = SLOT_Z;
        marker->SetVisible(false);
    }

    CDDSprite* last = nullptr;
    // Each row is placed from the size of the one above: with a button 60 high, the first row at y
    // 92 puts the second at 92 + 60 + 15 = 167. If a button cannot be made, y stays, the next row
    // takes the place, and the slot keeps its initial m_abSlotEmpty value of true.
    int y = FIRST_SLOT_Y;
    for (int s = 0; s < SLOT_COUNT; ++s)
    {
        CDDSprite* button = scene->NewImageSetAndSprite(FILE_GetFileName(FILEID_SAVED_SLOT_BUTTON),
                                                        SLOT_BUTTON_FIRST_ID + s, SLOT_BUTTON_FIRST_ID + s, 1, 2,
                                                        FIRST_SLOT_X, y, SLOT_Z, false);
        if (!button)
            continue;
        last = button;
        y = button->GetY() + button->GetHeight() + SLOT_GAP;
        CSavedGameSlotInfo description;
        if (m_nProfileNumber >= 0 && description.LoadById(CSavedGameSlotInfo::GetSlotInfoFileId(m_nProfileNumber, s)))
        {
            FillSlotRow(s, description);
            m_abSlotEmpty[s] = false;
        }
        else
        {
            // The empty text uses the slot name's id, so DeleteSlot can give a used row the same
            // look by changing this one block.
            if (CTextBlock* empty = scene->NewLocalTextBlock(SLOT_NAME_TEXT + s, LocalBlock(EMPTY_SLOT),
                                                             button->GetPos() + CPt2i(10, 20)))
                empty->m_nZ = button->GetZ() + 1;
            m_abSlotEmpty[s] = true;
        }
    }

    if (last)
    {
        // Delete ends at the right edge of the last row and Load stands 15 to its left, which is
        // why Load is made only once Delete exists. With a right edge of 800 and cells 100 wide,
        // Delete starts at 700 and Load at 700 - 15 - 100 = 585.
        const int right = last->GetX() + last->GetWidth();
        const int top = last->GetY() + last->GetHeight() + 10;
        if (CDDImageSet* set = scene->NewImageSet(DELETE_BUTTON_IMAGE, DELETE_BUTTON_ID, 1, 2, nullptr, true))
        {
            if (CDDCmbSprite* del = scene->NewCmb1(set, DELETE_BUTTON_ID, right - set->GetCellWidth(), top, SLOT_Z))
            {
                // Both buttons start inactive: HandleMessage ignores a press on a translucent one,
                // and selecting a used slot makes them opaque.
                GAME_SetSpriteOpaque(del, false);
                scene->NewToolTip(del, LocalBlock("LOCALTEXT_TOOLTIP_DELETE"));
                if (CDDImageSet* loadSet = scene->NewImageSet(LOAD_BUTTON_IMAGE, LOAD_BUTTON_ID, 1, 2, nullptr, true))
                {
                    m_pLoadButton = scene->NewCmb1(loadSet, LOAD_BUTTON_ID, del->GetX() - 15 - loadSet->GetCellWidth(),
                                                   top, 1);
                    GAME_SetSpriteOpaque(m_pLoadButton, false);
                    if (m_pLoadButton)
                        scene->NewToolTip(m_pLoadButton, LocalBlock("LOCALTEXT_TOOLTIP_LOAD"));
                }
            }
        }
    }
    // Needs the finished rows, since it reads both their positions and m_abSlotEmpty.
    MarkLatestSlot();
    return S_OK;
}

// Builds a used row from its info record. Image sets and text blocks are looked up by id first and
// created only when absent, while the pictures are added as child sprites of the row's button.
void CDDModeCLoad::FillSlotRow(int s, const CSavedGameSlotInfo& description)
{
    CDDSprite* button = m_pScene ? m_pScene->GetSprite(SLOT_BUTTON_FIRST_ID + s) : nullptr;
    // The range test matters even when a sprite was found: s = -1 gives id 2, which is the Delete
    // button.
    if (s < 0 || s >= SLOT_COUNT || !button)
        return;
    const CPt2i p = button->GetPos();
    const CPt2i a = p + CPt2i(400, 5);
    const int z = button->GetZ() + 1;
    // The position counts only when the block is created; one that exists keeps its place and gets
    // the new text, depth and visibility.
    auto text = [&](int id, const CPt2i& pos, const std::u16string& value) {
        CTextBlock* block = m_pScene->GetTextBlock(id);
        if (!block)
            block = m_pScene->NewTextBlock(id, 0, u"", pos);
        if (block)
        {
            block->m_nZ = z;
            block->SetText(value);
            block->SetVisible(true);
        }
    };
    // Borrows a temporary text block to turn 8-bit text into UTF-16. The lambda returns by value,
    // so the result outlives the block.
    auto narrow = [](const char* value) {
        CTextBlock block;
        block.SetTextAnsi(value);
        return block.GetText();
    };
    auto label = [&](int id, const char* key, const CPt2i& pos) {
        const CTextBlock* source = LocalBlock(key);
        text(id, pos, source ? source->GetText() : std::u16string());
    };
    // The text id ranges start six apart and there are five slots, so they cannot overlap: slot 2
    // uses 3 for the name, 9 for the date and 15 for the time.
    text(SLOT_NAME_TEXT + s, p + CPt2i(10, 5), narrow(description.m_SlotName.GetString()));
    text(SAVE_DATE_TEXT + s, p + CPt2i(10, 35),
         narrow(CSavedGameSlotInfo::FormatSaveDateForDisplay(description.m_SaveDate.GetString()).c_str()));
    text(SAVE_TIME_TEXT + s, p + CPt2i(CSavedGameSlotInfo::SAVE_TIME_X, 35), narrow(description.m_SaveTime.GetString()));

    CDDSprite* flag = nullptr;
    if (description.m_nNationId >= 0)
    {
        // The row's own flag and portrait sets (by slot: slots of different campaigns share nation and
        // ruler ids, not pictures), as the options dialog's save page has them.
        const int setId = FLAG_SET_FIRST + s;
        CDDImageSet* set = m_pScene->GetImageSet(setId);
        if (!set)
            set = m_pScene->NewImageSet(description.m_FlagImage.GetString(), setId, 1, 2, nullptr, false);
        if (set)
            flag = m_pScene->NewChildSprite2(button, set, FLAG_FIRST_ID + s, 310, 15, 5);
    }
    // Only 0 to 17 have a set from Init; with another index the row goes without a background.
    // Index 5 uses set 50015.
    if (description.m_nColorIndex >= 0 && description.m_nColorIndex < 18)
        if (CDDImageSet* set = m_pScene->GetImageSet(FLAG_BKGND_SET_FIRST + description.m_nColorIndex))
            m_pScene->NewChildSprite2(button, set, FLAG_BKGND_FIRST_ID + s, 310, 15, 1);
    label(NATION_LABEL_TEXT + s, "LOCALTEXT_OPTIONS_SAVE_NATION_LABEL", a);
    text(NATION_NAME_TEXT + s, a + CPt2i(120, 0), description.m_NationName.GetString());
    if (description.m_nRulerId >= 0)
    {
        const int setId = PORTRAIT_SET_FIRST + s;
        CDDImageSet* set = m_pScene->GetImageSet(setId);
        if (!set)
            set = m_pScene->NewImageSet(description.m_PortraitImage.GetString(), setId, 1, 2, nullptr, false);
        // The portrait stands to the right of the flag: a flag 60 wide puts it at 60 + 315 = 375,
        // and without a flag it moves left to 315.
        if (set)
            m_pScene->NewChildSprite2(button, set, PORTRAIT_FIRST_ID + s, (flag ? flag->GetWidth() : 0) + 315, 15, 1);
    }
    label(RULER_LABEL_TEXT + s, "LOCALTEXT_OPTIONS_SAVE_RULER_LABEL", a + CPt2i(0, 15));
    text(RULER_NAME_TEXT + s, a + CPt2i(120, 15), description.m_RulerName.GetString());
    // A slot whose saved campaign is gone says so where its date would be, before the player tries it.
    const char* campaignPath = FILE_GetFileName(CSavedGameSlotInfo::GetSavedCampaignFileId(m_nProfileNumber, s));
    std::error_code ec;
    // Tests only that the file exists; whether it can be read is left to IsSavedCampaignReadable
    // when the player loads. A failing check yields false through ec, so it also counts as
    // missing.
    const bool missing =
        !campaignPath || !*campaignPath || !std::filesystem::exists(CPathResolver::Get().Resolve(campaignPath), ec);
    label(DATE_LABEL_TEXT + s, missing ? CAMPAIGN_MISSING_KEY : "LOCALTEXT_OPTIONS_SAVE_CMP_DATE_LABEL", a + CPt2i(0, 30));
    text(CAMPAIGN_DATE_TEXT + s, a + CPt2i(120, 30), missing ? u"" : description.m_CampaignDate.GetString());
}

// Compares the write times of the slot info files, not the saved date texts, and moves the one
// marker along as newer files turn up. DeleteSlot calls it again, as the latest slot may be the
// one just removed.
void CDDModeCLoad::MarkLatestSlot()
{
    CTextBlock* marker = m_pScene ? m_pScene->GetTextBlock(LATEST_MARKER_TEXT) : nullptr;
    if (!marker)
        return;
    bool found = false;
    std::filesystem::file_time_type latest{};
    for (int s = 0; s < SLOT_COUNT; ++s)
    {
        std::filesystem::file_time_type time{};
        CDDSprite* button = m_pScene->GetSprite(SLOT_BUTTON_FIRST_ID + s);
        // The found test is needed because a default file time is the clock's epoch, which need
        // not lie before real file times. Equal times keep the earlier row: with times 10:00,
        // 12:00 and 12:00 the marker ends on slot 1.
        if (m_abSlotEmpty[s] || !button ||
            !LastWriteTime(CSavedGameSlotInfo::GetSlotInfoFileId(m_nProfileNumber, s), time) || (found && time <= latest))
            continue;
        found = true;
        latest = time;
        marker->m_nX = button->GetX() + LATEST_MARKER_X;
        marker->m_nY = button->GetY() + 35; // on the line of the save date and time
    }
    marker->SetVisible(found);
}

// The slot name is left out on purpose, because an empty row still shows text in that block.
void CDDModeCLoad::ShowSlotTexts(int s, bool used)
{
    for (int first : {SAVE_DATE_TEXT, SAVE_TIME_TEXT, NATION_LABEL_TEXT, NATION_NAME_TEXT, RULER_LABEL_TEXT,
                      RULER_NAME_TEXT, DATE_LABEL_TEXT, CAMPAIGN_DATE_TEXT})
        if (CTextBlock* block = m_pScene->GetTextBlock(first + s))
            block->SetVisible(used);
}

// Turns a used row into an empty one in place, without rebuilding the scene. The range check also
// covers a selection of -1.
void CDDModeCLoad::DeleteSlot(int s)
{
    if (s < 0 || s >= SLOT_COUNT || !m_pScene)
        return;
    CSavedGameSlotInfo::DeleteSlotFiles(m_nProfileNumber, s);
    ShowSlotTexts(s, false);
    if (CTextBlock* name = m_pScene->GetTextBlock(SLOT_NAME_TEXT + s))
    {
        const CTextBlock* empty = LocalBlock(EMPTY_SLOT);
        name->SetText(empty ? empty->GetText() : std::u16string());
        // Where an empty row shows it, in the middle of the row (a used row's name is at its top).
        if (const CDDSprite* button = m_pScene->GetSprite(SLOT_BUTTON_FIRST_ID + s))
        {
            name->m_nX = button->GetX() + 10;
            name->m_nY = button->GetY() + 20;
        }
    }
    // The pictures are removed rather than hidden, unlike the texts, which FillSlotRow can show
    // again.
    for (int id : {FLAG_FIRST_ID + s, FLAG_BKGND_FIRST_ID + s, PORTRAIT_FIRST_ID + s})
        m_pScene->RemoveSprite(id, true);
    if (CDDSprite* button = m_pScene->GetSprite(SLOT_BUTTON_FIRST_ID + s))
        button->SetCol(0);
    // Must be set before MarkLatestSlot, which skips slots by this flag.
    m_abSlotEmpty[s] = true;
    MarkLatestSlot();
}

// Reads the whole file into a temporary list as a trial. Nothing read here is passed on:
// LoadSelectedSlot hands over the file id.
bool CDDModeCLoad::IsSavedCampaignReadable(int s) const
{
    if (s < 0 || s >= SLOT_COUNT || m_nProfileNumber < 0)
        return false;
    CMyFile file;
    if (!FILE_OpenById(file, CSavedGameSlotInfo::GetSavedCampaignFileId(m_nProfileNumber, s), "rb"))
        return false;
    CCampaignDataList list;
    // Evaluated before Clear, which would empty the list and make the count useless.
    const bool ok = list.Read(file) && list.GetCount() > 0;
    list.Clear(true);
    return ok;
}

void CDDModeCLoad::LoadSelectedSlot()
{
    const int s = m_nSelectedSlot;
    // The world map cannot start without the campaign: check here and stay on this screen.
    if (!IsSavedCampaignReadable(s))
    {
        WLIB_Log(100, "CDDModeCLoad - the saved campaign of slot %d (profile %d) cannot be read\n", s,
                 m_nProfileNumber);
        auto* notice = new CDDDlgNotice(NOTICE_BACKGROUND_FILE_ID, CPt2i(350, 230));
        notice->NewLocalTextBlock(NOTICE_TEXT_ID, LocalBlock(NOT_READABLE_KEY), CPt2i(50, 50));
        NewDialog(notice);
        return;
    }
    // Frees any earlier payload before its pointer is overwritten. The new one has to be in place
    // before the mode change is signalled.
    delete m_pPrevModeData->m_pModeData;
    m_pPrevModeData->m_pModeData =
        CWrldStartInfo::LoadFile(-1, CSavedGameSlotInfo::GetSavedCampaignFileId(m_nProfileNumber, s));
    SignalModeChange(MODE_WORLD);
}

// Buttons act on release, and only if the press began on them. Load and Back remember the press in
// their state, Delete and the rows in their column. Every message ends in DefWindowProcA, handled
// or not.
LRESULT CDDModeCLoad::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_pScene)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const CPt2i point = PointOf(lParam);
    auto* del = dynamic_cast<CDDCmbSprite*>(m_pScene->GetSprite(DELETE_BUTTON_ID));
    if (message == WM_LBUTTONDOWN)
    {
        for (int s = 0; s < SLOT_COUNT; ++s)
        {
            CDDSprite* button = m_pScene->GetSprite(SLOT_BUTTON_FIRST_ID + s);
            if (!button || !button->HitTest(point, false))
                continue;
            // Pressing an empty row changes nothing, so the earlier selection and its highlight
            // stay.
            if (!m_abSlotEmpty[s])
            {
                if (CDDSprite* selected =
                        m_nSelectedSlot >= 0 ? m_pScene->GetSprite(SLOT_BUTTON_FIRST_ID + m_nSelectedSlot) : nullptr)
                    selected->SetCol(0);
                button->SetCol(1);
            }
            break;
        }
        if (del && del->HitTest(point, false) && !GAME_IsSpriteTranslucent(del))
            del->SetCol(1);
        if (m_pLoadButton)
            m_pLoadButton->SetState(m_pLoadButton->HitTest(point, false) &&
                                    !GAME_IsSpriteTranslucent(m_pLoadButton));
        if (m_pBackButton)
            m_pBackButton->SetState(m_pBackButton->HitTest(point, false));
    }
    else if (message == WM_LBUTTONUP)
    {
        // A lit row released under the pointer becomes the selection. Other rows go dark, except
        // the one already selected, which this loop leaves alone.
        for (int s = 0; s < SLOT_COUNT; ++s)
        {
            CDDSprite* button = m_pScene->GetSprite(SLOT_BUTTON_FIRST_ID + s);
            if (!button)
                continue;
            const bool hit = button->HitTest(point, false);
            if (button->GetCol() == 1 && hit && !m_abSlotEmpty[s])
            {
                m_nSelectedSlot = s;
                GAME_SetSpriteOpaque(m_pLoadButton, true);
                GAME_SetSpriteOpaque(del, true);
            }
            else if ((button->GetCol() != 1 || !hit) && s != m_nSelectedSlot)
                button->SetCol(0);
        }
        if (m_pLoadButton && m_pLoadButton->GetState() && m_pLoadButton->HitTest(point, false) &&
            m_nSelectedSlot >= 0)
            LoadSelectedSlot();
        if (del)
        {
            if (m_nSelectedSlot >= 0 && del->HitTest(point, false) && !GAME_IsSpriteTranslucent(del) &&
                del->GetCol() == 1 && !m_abSlotEmpty[m_nSelectedSlot])
            {
                const int question = TextIndexOf(DELETE_QUESTION);
                auto* confirm = new CDDDlgConfirm(
                    CPt2i(213, 171), FILE_GetFileName(FILEID_QUESTION_BACKGROUND_SMALL),
                    FILE_GetFileName(FILEID_OK_BUTTON_SMALL), FILE_GetFileName(FILEID_CANCEL_BUTTON_SMALL),
                    CPt2i(50, 50), CPt2i(450, 295), CPt2i(510, 295), question, -1, -1, -1, -1);
                // HandleDialogClosing recognises the delete question by this value.
                confirm->SetSpareValue(question);
                HideShownToolTip(); // the question covers the button; its tooltip must not stay behind
                NewDialog(confirm);
            }
            del->SetCol(0);
        }
        if (m_pBackButton && m_pBackButton->GetState() && m_pBackButton->HitTest(point, false))
            SignalModeChange(MODE_MENU);
        // Cleared only after the tests above, which read these states to know where the press
        // began.
        if (m_pLoadButton)
            m_pLoadButton->SetState(false);
        if (m_pBackButton)
            m_pBackButton->SetState(false);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Runs for the notice as well as the question. Only a confirmed delete question changes a slot;
// after any dialog the tooltip is hidden.
int CDDModeCLoad::HandleDialogClosing(CDDDialog* dialog)
{
    auto* confirm = dialog && dialog->GetTypeId() == DDDLG_TYPE_CONFIRM ? dynamic_cast<CDDDlgConfirm*>(dialog) : nullptr;
    if (confirm && confirm->m_bConfirmed && confirm->GetSpareValue() == TextIndexOf(DELETE_QUESTION))
    {
        // The slot number is used before it is reset; the other way round DeleteSlot would get -1
        // and return at once.
        DeleteSlot(m_nSelectedSlot);
        m_nSelectedSlot = -1;
        // Nothing is chosen now: Load and Delete look inactive, and no tooltip stays from before.
        if (m_pScene)
        {
            auto* del = dynamic_cast<CDDCmbSprite*>(m_pScene->GetSprite(DELETE_BUTTON_ID));
            for (CDDCmbSprite* button : {m_pLoadButton, del})
                if (button)
                {
                    GAME_SetSpriteOpaque(button, false);
                    button->SetState(false);
                    button->SetCol(0);
                }
        }
    }
    HideShownToolTip();
    return 0;
}

void CDDModeCLoad::HideShownToolTip()
{
    if (!m_pScene)
        return;
    // The sprite is hidden before the scene forgets it, since it is reached here only through the
    // scene's tooltip pointer.
    if (CDDSprite* shown = m_pScene->GetToolTip())
        shown->Show(false);
    m_pScene->SetToolTip(nullptr);
}
