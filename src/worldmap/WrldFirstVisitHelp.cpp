/*
 * Puts the world map's help dialog into the popup queue, on request or at a new campaign's first
 * visit.
 */
#include "worldmap/WrldFirstVisitHelp.h"

#include "shell/OptionsInfo.h"
#include "ui/DlgHelp.h"
#include "ui/FirstVisit.h"
#include "worldmap/DDModeWrld.h"

#include <memory>

void CWrldFirstVisitHelp::Queue()
{
    m_Mode.GetPopupQueue().Push(std::make_unique<CDlgHelp>(HELP_KIND_WORLD));
}

void CWrldFirstVisitHelp::OnNewCampaign()
{
    // Autoplay is tested first, so an unattended run does not use up the first visit.
    if (!m_Mode.IsAutoPlay() && UI_FirstVisit(&COptionsInfo::m_bWorldMapVisited))
        Queue();
}
