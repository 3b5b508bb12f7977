/*
 * Records check-mode differences, keeping only the first one's text, and lazily creates the
 * assessment table.
 */
#include "campaign/CampaignCaches.h"

#include "people/AssessArmies.h"

// Defaulted here because destroying the unique_ptr member needs CAssessArmies complete.
CCampaignCaches::CCampaignCaches() = default;
CCampaignCaches::~CCampaignCaches() = default;

void CCampaignCaches::NoteMismatch(const std::string& strWhat)
{
    if (m_nMismatches++ == 0)
        m_strFirstMismatch = strWhat;
}

CAssessArmies& CCampaignCaches::GetAssessArmies()
{
    if (!m_pAssessArmies)
        m_pAssessArmies = std::make_unique<CAssessArmies>();
    return *m_pAssessArmies;
}
