// The world map's nation notices: the dialog each notice of the campaign's turn (campaign/
// CampaignTurnParties.h) is shown as. The map's turn front queues them in the popup queue, where they
// wait until no dialog is open; nothing is shown under autoplay.
//
// The elimination of a nation is prepared before the city change that may cause it, while the nation,
// its ruler and its flag still exist, and shown only when the elimination follows; any other notice, or
// the next preparation, drops a prepared one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CCampaignData;
class CDDDialog;
struct SCampaignNotice;

class CWrldNationNotices
{
public:
    // The small notices' text blocks: the broken treaties under the id of their title text.
    static constexpr const char* BROKEN_TREATIES_KEY = "LOCALTEXT_WRLD_BREAK_TREATY";

    CWrldNationNotices();
    ~CWrldNationNotices();

    // Keeps the dialog of a notice given ahead (the elimination); replaces one kept before.
    void Prepare(CCampaignData& campaign, const SCampaignNotice& notice);
    // The dialog of the notice, or null for a notice the map does not show as a dialog of its own (the
    // old-age warning opens at once, the events show theirs) or whose nations are gone.
    std::unique_ptr<CDDDialog> Make(CCampaignData& campaign, const SCampaignNotice& notice);

    // The texts of the small notices, as shown.
    static std::u16string JointAttackText(CCampaignData& campaign, const SCampaignNotice& notice);
    static std::u16string BrokenTreatiesText(CCampaignData& campaign, const SCampaignNotice& notice);

private:
    std::unique_ptr<CDDDialog> m_pPrepared;
    int32_t m_nPreparedNationId = -1;
    int32_t m_nPreparedOtherId = -1;
};
