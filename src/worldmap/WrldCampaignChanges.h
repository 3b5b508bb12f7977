// The world map's side of the changes the campaign model records. The model records them whatever game
// mode is current: a person marked changed is listed in the campaign's changed persons
// (CPerson::MarkChanged), once until the list is emptied. The screens the map opens read that list:
// the city screen and the palace refresh the portraits of the persons it lists and empty it, and the
// map empties it when a dialog closes (CWrldDialogResults::HandleDialogClosing).
//
// What was marked before the map showed the campaign (its making or loading, a battle, the link
// fix-up of a read) is no screen's: each screen builds its portraits fresh when it opens. On its first
// pass with a campaign the map drops it, so that while the map shows a campaign the list holds what
// changed since.
#pragma once

class CCampaignData;

class CWrldCampaignChanges
{
public:
    // Once per pass of the mode, with the campaign it shows (null: none).
    void Observe(CCampaignData* pCampaign);
    // The campaign of the last pass (null: none yet).
    const CCampaignData* GetShown() const { return m_pShown; }

private:
    const CCampaignData* m_pShown = nullptr;
};
