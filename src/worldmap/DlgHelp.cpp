/*
 * Builds a small notice from one localized text and lets a click or a key close it. The kind is
 * only stored for the caller: it does not change the text or the picture.
 */
#include "worldmap/DlgHelp.h"

#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/DDMode.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"

namespace
{
constexpr int FILEID_SMALL_NOTICE_BACKGROUND = 3719;

std::u16string HelpText()
{
    if (g_pLocalTextManager)
    {
        const int index = g_pLocalTextManager->GetTextBlockIndex(CDlgHelp::TEXT_KEY);
        // A missing key or block falls through to the built-in English line, so the notice still
        // has text.
        if (const CTextBlock* block = index >= 0 ? g_pLocalTextManager->GetTextBlock(index) : nullptr)
            return block->GetText();
    }
    return u"Click to close the help.";
}
} // namespace

CDlgHelp::CDlgHelp(int32_t nKind)
    : CDDDlgNotice(CPt2i(CDDMode::PLAYER_NOTICE_X, CDDMode::PLAYER_NOTICE_Y), HelpText().c_str(),
                   FILE_GetFileName(FILEID_SMALL_NOTICE_BACKGROUND),
                   CPt2i(CDDMode::PLAYER_NOTICE_TEXT_X, CDDMode::PLAYER_NOTICE_TEXT_Y), false),
      m_nKind(nKind)
{
    m_bCloseOnLeftClick = true;
    m_bCloseOnKey = true;
}
