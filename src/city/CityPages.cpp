#include "city/CityPages.h"

#include "city/CityScreenArt.h"
#include "engine/DDDialog.h"
#include "engine/DDSprite.h"
#include "shell/filedefs.h"

void CCityBuildingsPage::Init(CDDDialog& screen)
{
    // The city panel itself is one of the screen's pieces (CITY_BuildScreenArt).
    (void)screen;
}

void CCityBuildingsPage::Show(CDDDialog& screen, bool shown)
{
    (void)screen;
    (void)shown;
}

void CCityPersonnelPage::Init(CDDDialog& screen)
{
    const int z = screen.GetBaseZ() + ARMY_PANEL_Z;
    if (CDDSprite* panel = screen.NewImageSetAndSprite(FILE_GetFileName(3474), ARMY_PANEL_SET, ARMY_PANEL, 1, 1, 0,
                                                       162, z, false))
        panel->Show(false);
    if (CDDImageSet* set = screen.GetImageSet(ARMY_PANEL_SET))
        if (CDDSprite* twin = screen.NewSprite2(set, ARMY_PANEL_TWIN, 0, 162, z))
            twin->Show(false);
}

void CCityPersonnelPage::Show(CDDDialog& screen, bool shown)
{
    if (CDDSprite* twin = screen.GetSprite(ARMY_PANEL_TWIN))
        twin->Show(shown);
    for (int id : {CityScreenIds::NEW_ARMY_BUTTON, CityScreenIds::NEW_FLEET_BUTTON})
        if (CDDSprite* button = screen.GetSprite(id))
        {
            button->SetCol(0);
            button->Show(shown);
        }
    if (!shown)
        if (CDDSprite* panel = screen.GetSprite(ARMY_PANEL))
            panel->Show(false);
}

int CCityPersonnelPage::GetArmyPanelZ(const CDDDialog& screen) const
{
    const CDDSprite* panel = screen.GetSprite(ARMY_PANEL);
    return panel ? panel->GetZ() : screen.GetBaseZ() + ARMY_PANEL_Z;
}
