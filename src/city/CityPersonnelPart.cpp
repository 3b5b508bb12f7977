/*
 * Gives the parts of the personnel page their shared references and small sprite helpers that
 * tolerate a missing sprite, so callers need no null checks.
 */
#include "city/CityPersonnelPart.h"

#include "city/CityPersonnelPage.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "shell/DDDlgCityMain.h"

// The span does not copy the ranges, so the array behind it must outlive the part, as a static
// constexpr array does.
CCityPersonnelPart::CCityPersonnelPart(CCityPersonnelPage& page, SCityPersonnelHost& host,
                                       std::span<const IdRange> spriteIds)
    : m_Page(page), m_Host(host), m_Screen(host.screen), m_SpriteIds(spriteIds)
{
}

bool CCityPersonnelPart::OwnsSprite(int id) const
{
    for (const IdRange& range : m_SpriteIds)
        if (range.Contains(id))
            return true;
    return false;
}

void CCityPersonnelPart::ShowSprite(CDDDialog& d, int id, bool show)
{
    if (CDDSprite* s = d.GetSprite(id))
        s->Show(show);
}

void CCityPersonnelPart::HideBuilt(CDDSprite* s)
{
    if (s)
        s->Show(false);
}

CPt2i CCityPersonnelPart::CentreOf(const CDDSprite* s)
{
    // Halves are whole numbers: a sprite at x 100 and 51 wide has its centre at 125.
    return s ? CPt2i(s->GetX() + s->GetWidth() / 2, s->GetY() + s->GetHeight() / 2) : CPt2i(0, 0);
}
