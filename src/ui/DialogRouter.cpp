/*
 * Dispatches a closing dialog to a handler through a list of rows, searched in the order they were
 * added. The adding methods only append, so a row for any tag hides the later rows of its type.
 * Route stops at the first match and leaves the list unchanged.
 */
#include "ui/DialogRouter.h"

#include "base/wlib_sys.h"
#include "engine/DDDialog.h"

#include <utility>

CUiDialogRouter::CUiDialogRouter(TextIndex textIndex) : m_textIndex(std::move(textIndex)) {}

void CUiDialogRouter::Add(int nType, Handler handler)
{
    m_rows.push_back({nType, ANY_TAG, std::string(), std::move(handler)});
}

void CUiDialogRouter::AddTag(int nType, int nTag, Handler handler)
{
    m_rows.push_back({nType, nTag, std::string(), std::move(handler)});
}

void CUiDialogRouter::AddKey(int nType, const char* pszKey, Handler handler)
{
    const int nTag = m_textIndex ? m_textIndex(pszKey) : 0;
    if (nTag == 0)
        WLIB_Log(75, "Dialog results: the text key %s is missing; its dialogs are not recognised\n",
                 pszKey ? pszKey : "(null)");
    // The row is stored even with tag 0, so HasType still reports its type.
    m_rows.push_back({nType, nTag, pszKey ? pszKey : "", std::move(handler)});
}

bool CUiDialogRouter::Route(CDDDialog& dialog) const
{
    const int nType = dialog.GetTypeId();
    const int nTag = dialog.GetTag();
    for (const SRow& row : m_rows)
    {
        if (row.nType != nType)
            continue;
        // With rows (5, 12) and then (5, any), a dialog of type 5 runs the first for tag 12 and
        // the second for tag 7 or 0.
        if (row.nTag != ANY_TAG && (row.nTag == 0 || nTag == 0 || row.nTag != nTag))
            continue;
        row.handler(dialog);
        return true;
    }
    return false;
}

bool CUiDialogRouter::HasType(int nType) const
{
    for (const SRow& row : m_rows)
        if (row.nType == nType)
            return true;
    return false;
}

int CUiDialogRouter::GetKeyTag(const char* pszKey) const
{
    for (const SRow& row : m_rows)
        if (!row.strKey.empty() && row.strKey == pszKey)
            return row.nTag;
    return 0;
}
