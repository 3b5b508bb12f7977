#include "ui/DlgPictureNotice.h"

#include "engine/LocalTextManager.h"
#include "engine/TextBlock.h"
#include "shell/gamedefs.h"

CDlgPictureNotice::CDlgPictureNotice(CPerson* person, int32_t nTextId)
    : CDDDlgNotice(3719, CPt2i(213, 171)), m_nTextId(nTextId)
{
    SetTypeId(DDDLG_TYPE_PICTURE_NOTICE);
    m_pPerson = person;
    // A text id outside the manager shows an empty text in the default font.
    const CTextBlock* source = nullptr;
    if (g_pLocalTextManager && nTextId >= 0 && nTextId < g_pLocalTextManager->GetCapacity())
        source = g_pLocalTextManager->GetTextBlock(nTextId);
    if (source)
        NewLocalTextBlock(TEXT_BLOCK_ID, source, CPt2i(50, 50));
    else
        NewTextBlock(TEXT_BLOCK_ID, 0, u"", CPt2i(50, 50));
}
