/*
 * Fills a caller's dialog with a speaking person and a list of small portraits. All sprites, image
 * sets and text blocks are created in that dialog under ids from SIds, and nothing is kept here
 * between calls. ListPlace gives AddPersons its positions, and FirstOption uses the same list
 * start, so moving the start moves portraits and options together.
 */
#include "palace/PersonQuestionKit.h"

#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "engine/TextBlock.h"
#include "people/Person.h"
#include "shell/GameHelpers.h"
#include "ui/PersonPortrait.h"
#include "ui/Texts.h"

namespace palace_question
{

// Person 7 of a list at (80, 180) stands at (280, 314): second column, two rows of 67 down.
CPt2i ListPlace(const CPt2i& start, int i)
{
    if (i < PER_COLUMN)
        return CPt2i(start.x, start.y + ROW_STEP * i);
    return CPt2i(start.x + SECOND_COLUMN_X, start.y + ROW_STEP * (i - PER_COLUMN));
}

CPt2i FirstOption(const CPt2i& position, const CPt2i& start)
{
    return CPt2i(position.x + OPTION_X, position.y + start.y + OPTION_BELOW_ROW);
}

CDDSprite* AddSpeaker(CDDDialog& dialog, CPerson* speaker, const std::u16string& message, const SIds& ids)
{
    if (!speaker)
        return nullptr;
    CDDSprite* portrait = nullptr;
    const int setId = UI_PortraitImageSet(&dialog, speaker, EUiPortraitSize::Big, ids.portraitSets);
    // Without an image set only the portrait is left out. The bubble and message are still added,
    // and the caller gets null.
    if (CDDImageSet* set = setId >= 0 ? dialog.GetImageSet(setId) : nullptr)
    {
        const std::u16string name = UI_PortraitShortName(*speaker);
        portrait = dialog.NewTextSprite(set, ids.speaker, name.c_str(), GAME_PERSON_CARD_FONT, SPEAKER_AT.x,
                                        SPEAKER_AT.y, PORTRAIT_Z);
        SUiPortraitSite site;
        site.size = EUiPortraitSize::Big;
        site.iconSetBase = ids.bigIconSets;
        site.iconSpriteBase = ids.speakerIcons;
        UI_DecoratePortrait(&dialog, portrait, speaker, site);
    }
    dialog.NewImageSetAndSprite(BUBBLE, ids.bubble, ids.bubble, 1, 1, BUBBLE_AT.x, BUBBLE_AT.y, PORTRAIT_Z, true);
    const CTextBlock* style = UI_GetLocalBlock(MESSAGE_STYLE_KEY);
    CTextBlock* block = style ? dialog.NewLocalTextBlock(ids.message, style, MESSAGE_AT)
                              : dialog.NewTextBlock(ids.message, 0, u"", MESSAGE_AT);
    if (block)
    {
        block->m_nWidth = MESSAGE_WIDTH;
        block->m_nHeight = 0;
        block->SetText(message);
        block->m_nZ = PORTRAIT_Z + 1;
    }
    return portrait;
}

std::vector<CDDSprite*> AddPersons(CDDDialog& dialog, const std::vector<CPerson*>& persons, const CPt2i& start,
                                   const SIds& ids)
{
    std::vector<CDDSprite*> sprites;
    for (size_t n = 0; n < persons.size(); ++n)
    {
        const int i = static_cast<int>(n);
        CPerson* person = persons[n];
        CDDSprite* portrait = nullptr;
        // A null person takes the -1 path and so never reaches the portrait calls.
        const int setId = person ? UI_PortraitImageSet(&dialog, person, EUiPortraitSize::Mini, ids.miniPortraitSets) : -1;
        if (CDDImageSet* set = setId >= 0 ? dialog.GetImageSet(setId) : nullptr)
        {
            const CPt2i at = ListPlace(start, i);
            portrait = dialog.NewSprite2(set, ids.listBase + i, at.x, at.y, PORTRAIT_Z);
            SUiPortraitSite site;
            site.size = EUiPortraitSize::Mini;
            site.iconSetBase = ids.miniIconSets;
            // Ten ids are set apart per person, so with the default base the icons of person 2
            // start at 320.
            site.iconSpriteBase = ids.listIconBase + 10 * i;
            UI_DecoratePortrait(&dialog, portrait, person, site);
        }
        // Pushed even when null, so that sprites[n] belongs to persons[n].
        sprites.push_back(portrait);
    }
    return sprites;
}

} // namespace palace_question
