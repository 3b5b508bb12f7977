/*
 * Asks what to do with persons moved from one city to another, and lets a right click open the
 * card of anyone pictured. Both constructors record the disabled options and then go through
 * Build, which sets up the base list, the city lines, the message and the portraits. Build also
 * keeps the speaker and the persons, which PersonAt later matches against the portraits under the
 * mouse. HandleMessage passes that person to OpenCard and leaves all other input to the base.
 */
#include "palace/MessageWithOptionsForTransferring.h"

#include "base/MyWideString.h"
#include "base/wlib_sys.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "shell/DDDlgPersonnelInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "ui/LabelValue.h"
#include "ui/Texts.h"

#include <memory>

CDDDlgMessageWithOptionsForTransferring::CDDDlgMessageWithOptionsForTransferring(
    CPerson* speaker, const std::vector<CPerson*>& persons, CCastle* from, CCastle* to, const char16_t* message,
    CWideStringList& options, const char* backgroundImage, CWorldModeServices* world, int disabledOption)
    : CDDDlgMessageWithOptions(palace_question::POSITION), m_pWorld(world)
{
    // Options count from 1, which leaves 0 free to mean that none is disabled.
    if (disabledOption != 0)
        m_DisabledOptions.PushBack(disabledOption);
    Build(speaker, persons, from, to, message ? message : u"", options, backgroundImage);
}

CDDDlgMessageWithOptionsForTransferring::CDDDlgMessageWithOptionsForTransferring(
    CPerson* person, CCastle* from, CCastle* to, int32_t titleTextIndex, int32_t tag,
    const std::vector<SOption>& options, CWorldModeServices* world)
    : CDDDlgMessageWithOptions(palace_question::POSITION), m_pWorld(world)
{
    CWideStringList texts;
    for (size_t n = 0; n < options.size(); ++n)
    {
        const std::u16string text = UI_GetTextOfIndex(options[n].textIndex);
        texts.AddString(text.c_str());
        // The loop counts from 0 but the disabled list from 1: with only the second of three
        // options not enabled, n is 1 and 2 is stored.
        if (!options[n].enabled)
            m_DisabledOptions.PushBack(static_cast<int>(n) + 1);
    }
    // The null speaker selects the quiet layout in Build. The texts list is local and may be
    // emptied there.
    Build(nullptr, {person}, from, to, UI_GetTextOfIndex(titleTextIndex), texts, palace_question::BACKGROUND);
    SetTag(tag);
    m_nOwnerTag = tag;
}

void CDDDlgMessageWithOptionsForTransferring::Build(CPerson* speaker, const std::vector<CPerson*>& persons,
                                                    CCastle* from, CCastle* to, const std::u16string& message,
                                                    CWideStringList& options, const char* backgroundImage)
{
    using namespace palace_question;
    m_pSpeaker = speaker;
    m_Persons = persons;
    // One anchor serves both the options and the portraits below, so the two columns stay together
    // in either layout.
    const CPt2i listAt = speaker ? LIST_AT : QUIET_LIST_AT;
    Init(u"", options, backgroundImage, FirstOption(POSITION, listAt), OPTION_SPACING, PER_COLUMN, OK_AT,
         DEFAULT_POS, false);
    UI_AddTitle(*this, TITLE_BLOCK, TITLE_KEY, TITLE_AT);
    UI_AddTitle(*this, FROM_BLOCK, FROM_KEY, FROM_AT);
    // The name shares the label's line, shifted by the gap: 12 + 50 puts the origin's name at x
    // 62, and 222 + 30 puts the destination's at 252.
    UI_AddValue(*this, FROM_NAME_BLOCK, FROM_BLOCK, UI_CityName(from), CPt2i(FROM_AT.x + FROM_NAME_GAP, FROM_AT.y));
    UI_AddTitle(*this, TO_BLOCK, TO_KEY, TO_AT);
    UI_AddValue(*this, TO_NAME_BLOCK, TO_BLOCK, UI_CityName(to), CPt2i(TO_AT.x + TO_NAME_GAP, TO_AT.y));
    if (speaker)
        AddSpeaker(*this, speaker, message, IDS);
    else if (CTextBlock* block = UI_AddTitle(*this, IDS.message, MESSAGE_STYLE_KEY, QUIET_MESSAGE_AT))
    {
        // Without a speaker the message stands alone, right of the list's first column.
        block->m_nWidth = MESSAGE_WIDTH;
        block->m_nHeight = 0;
        // The block was made from the style key's entry; the actual message takes the place of
        // that entry's text.
        block->SetText(message);
    }
    AddPersons(*this, persons, listAt, IDS);
}

CPerson* CDDDlgMessageWithOptionsForTransferring::PersonAt(const CPt2i& point) const
{
    // The speaker is tested first, so he wins where his portrait overlaps a listed one.
    if (const CDDSprite* speaker = GetSprite(IDS.speaker); speaker && m_pSpeaker && speaker->HitTest(point, true))
        return m_pSpeaker;
    for (size_t n = 0; n < m_Persons.size(); ++n)
    {
        const CDDSprite* portrait = GetPersonSprite(static_cast<int>(n));
        // Entry n of m_Persons belongs to portrait n, so null entries are skipped here rather than
        // removed from the list, which would shift the later ones.
        if (portrait && m_Persons[n] && !portrait->IsHidden() && portrait->HitTest(point, true))
            return m_Persons[n];
    }
    return nullptr;
}

bool CDDDlgMessageWithOptionsForTransferring::OpenCard(CPerson* person)
{
    if (!person)
        return false;
    // Outside the world map the campaign comes from the person himself.
    CCampaignData* campaign = m_pWorld ? m_pWorld->GetCampaign() : person->GetCampaign();
    std::unique_ptr<CDDDialog> card =
        GAME_GetScreenRegistry().MakePersonCard(m_pWorld, GAME_PersonCardForTransfer(person, campaign));
    if (!card)
    {
        WLIB_Log(25, "CDDDlgMessageWithOptionsForTransferring: no person card to open for person %d\n",
                 person->GetId());
        return false;
    }
    // SetChild takes over the new card and hands back the previous child, which is deleted here;
    // deleting null does nothing.
    delete SetChild(card.release());
    return true;
}

LRESULT CDDDlgMessageWithOptionsForTransferring::HandleMessage(HWND hwnd, UINT message, WPARAM wParam,
                                                               LPARAM lParam, bool* passOn)
{
    if (message == WM_RBUTTONDOWN)
    {
        // The mouse position is packed in lParam, x in the low 16 bits and y in the next:
        // 0x001E000C is the point (12, 30).
        const auto bits = static_cast<uintptr_t>(lParam);
        // The click is consumed only when a card opened. A miss or a failed card falls through to
        // the base.
        if (OpenCard(PersonAt(CPt2i(LOWORD(bits), HIWORD(bits)))))
        {
            if (passOn)
                *passOn = false;
            return 0;
        }
    }
    return CDDDlgMessageWithOptions::HandleMessage(hwnd, message, wParam, lParam, passOn);
}
