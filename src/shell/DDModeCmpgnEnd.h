// The campaign-end mode. Not built yet: a placeholder that shows a cleared screen. It receives the
// world map's campaign in its payload (CCmpgnEndData) and, until it offers a successor, deletes it.
#pragma once

#include "shell/DDModePlaceholder.h"
#include "shell/ModeIds.h"

class CDDModeCmpgnEnd : public CDDModePlaceholder
{
public:
    explicit CDDModeCmpgnEnd(CPrevModeData* prevModeData);

private:
    // Deletes the campaign of the payload; returns the record for the placeholder to delete.
    static CPrevModeData* DeleteCampaign(CPrevModeData* prevModeData);
};
