/*
 * Shows a person's small portrait on a notice background; without a person only the background
 * appears.
 */
#include "ui/DlgBattlePopup.h"

#include "people/Person.h"

#include <cstring>

CDlgBattlePopup::CDlgBattlePopup(CPerson* person) : CDDDlgNotice(BACKGROUND, CPt2i(750, 490))
{
    m_pPerson = person;
    if (!person)
        return;
    const std::string path = GetMiniPortraitPath(person->GetPortraitFile(true));
    NewImageSetAndSprite(path.c_str(), 0, 0, 1, 2, 3, 3, 32667, true);
}

std::string CDlgBattlePopup::GetMiniPortraitPath(const char* portraitFile)
{
    std::string stem = portraitFile ? portraitFile : "";
    // "Foo.bmp" becomes "FooMini.bmp"; a null name or one of four characters or fewer gives just
    // "Mini.bmp".
    stem.resize(stem.size() > 4 ? stem.size() - 4 : 0);
    return stem + "Mini.bmp";
}
