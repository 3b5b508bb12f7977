// CDlgPictureNotice: a message about a person on the small notice background - the localised text of
// a text id at (50, 50); a left click closes it. The opener reads the person back when it closes.
// Type DDDLG_TYPE_PICTURE_NOTICE.
#pragma once

#include "shell/DDDlgNotice.h"

#include <cstdint>

class CPerson;

class CDlgPictureNotice : public CDDDlgNotice
{
public:
    static constexpr int TEXT_BLOCK_ID = 0;
    CDlgPictureNotice(CPerson* person, int32_t nTextId);
    CPerson* GetPerson() const { return m_pPerson; }
    int32_t GetTextId() const { return m_nTextId; }

private:
    int32_t m_nTextId = -1;
};
