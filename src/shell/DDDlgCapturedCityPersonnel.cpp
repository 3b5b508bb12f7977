/*
 * Assembles the captured-city question on top of the message-with-options dialog: the base lists
 * the options, then the default is selected and the person's card and question block are added.
 * The option texts are kept as well, for the owner to read back.
 */
#include "shell/DDDlgCapturedCityPersonnel.h"

#include "base/MyWideString.h"
#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/GameHelpers.h"
#include "shell/gamedefs.h"

#include <utility>

CDDDlgCapturedCityPersonnel::CDDDlgCapturedCityPersonnel(CPerson* pPerson, std::vector<std::u16string> options)
    : CDDDlgMessageWithOptions(CPt2i(POSITION_X, POSITION_Y)), m_pPerson(pPerson), m_Options(std::move(options))
{
    CWideStringList list;
    // Reads the member, because the parameter was already moved from.
    for (const std::u16string& option : m_Options)
        list.AddString(option.c_str());
    Init(u"", list, BACKGROUND, FIRST_OPTION, ROW_SPACING, OPTIONS_PER_COLUMN, OK_POS, DEFAULT_POS, false);
    SetTypeId(DDDLG_TYPE_CAPTURED_CITY_PERSONNEL);
    // Must follow Init, which receives the list of options to select from.
    SelectOption(DEFAULT_OPTION);
    // Unopened, the dialog reads as cancelled with no option.
    m_nChosenOption = 0;
    if (m_pPerson)
        GAME_BuildPersonCard(this, CARD_PORTRAIT_SET, CARD_PORTRAIT_SPRITE, CARD_ICON_SET, CARD_ICON_SPRITE, m_pPerson,
                             CARD_POS);
    // The question over the list, on top of everything.
    const CTextBlock* style = g_pLocalTextManager ? g_pLocalTextManager->GetTextBlockByTag(QUESTION_KEY) : nullptr;
    // Without the localised style an empty block in font 0 still takes the question's id.
    CTextBlock* question = style ? NewLocalTextBlock(QUESTION_BLOCK_ID, style, QUESTION_POS)
                                 : NewTextBlock(QUESTION_BLOCK_ID, 0, u"", QUESTION_POS);
    if (question)
        question->m_nZ = QUESTION_Z;
}
