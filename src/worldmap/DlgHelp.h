// CDlgHelp: the help dialog of the world map, the city screen and the palace. Until its pages of
// pictures exist it is a notice that closes on the first click or key, so that the help of a first
// visit never blocks the screen under it.
#pragma once

#include "shell/DDDlgNotice.h"

#include <cstdint>

class CDlgHelp : public CDDDlgNotice
{
public:
    static constexpr const char* TEXT_KEY = "LOCALTEXT_WRLD_HELP_FIRST_VISIT";
    // The help of the kind (0 the world map) on the small notice background at (213, 171).
    explicit CDlgHelp(int32_t nKind);
    int32_t GetKind() const { return m_nKind; }

private:
    int32_t m_nKind = 0;
};
