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
