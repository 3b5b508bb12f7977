// CPerson's family, nation and card queries: what the shell's person card and look-ups ask of a
// person.
#include "people/Person.h"

#include "campaign/CampaignData.h"
#include "campaign/Castle.h"
#include "people/Nation.h"
#include "people/NationList.h"

namespace
{
constexpr const char* CHILD_PORTRAIT = "images\\cmn\\portraits\\cmn_icon_PortraitChild.bmp";
constexpr int32_t CHILD_AGE = 15;
} // namespace

const char* CPerson::GetPortraitFile(bool bAllowChild) const
{
    if (bAllowChild && m_pCampaign && GetAge() < CHILD_AGE)
        return CHILD_PORTRAIT;
    return m_szPortraitFile;
}

CNation* CPerson::GetNation() const
{
    if (!m_pCampaign || !m_pBaseCity)
        return nullptr;
    CNation* pOwner = m_pBaseCity->GetOwnerNation();
    if (pOwner && pOwner->GetId() == m_nNationId)
        return pOwner;
    return m_pCampaign->GetNations().FindById(m_nNationId);
}

bool CPerson::IsChildOf(int32_t nId) const
{
    return nId > 0 && (m_nFatherId == nId || m_nMotherId == nId);
}

bool CPerson::AreSiblings(const CPerson& other) const
{
    return (m_nFatherId > 0 && (other.m_nFatherId == m_nFatherId || other.m_nMotherId == m_nFatherId)) ||
           (m_nMotherId > 0 && (other.m_nFatherId == m_nMotherId || other.m_nMotherId == m_nMotherId));
}

bool CPerson::IsRelatedTo(const CPerson& other) const
{
    return other.IsChildOf(m_nId) || AreSiblings(other) || IsChildOf(other.m_nId) ||
           (m_nSpouseId >= 0 && m_nSpouseId == other.m_nId);
}

int32_t CPerson::GetStrengthLevel() const
{
    if (m_nUnitType == 8)
        return 1;
    if (m_nUnitType == 6)
        return m_nSoldiers == 1 ? 1 : m_nSoldiers == 2 ? 2 : 3;
    const double dRatio = static_cast<double>(m_nSoldiers) / CCastle::GetDivisionSize(m_nUnitType) * 100.0;
    const int64_t r = static_cast<int64_t>(dRatio);
    if (r <= 25)
        return 1;
    if (r <= 50)
        return 2;
    if (r <= 75)
        return 3;
    return 4;
}
