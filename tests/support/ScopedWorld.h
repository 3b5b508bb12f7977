// What a test's campaign answers about its world, for one scope: a ScopedWorld puts a TestWorldQueries
// into a campaign (look-ups given as lambdas; those not given answer as the campaign's default does)
// and, when asked, the persons' links and the satisfaction rule; when it ends, the campaign gets back
// what it had before. Each campaign has its own, so a test never changes another campaign's answers.
// A ScopedShell does the same for the shell's services, which are process-wide (there is one shell).
//
//     rt::ScopedWorld world(campaign);
//     world.InfluenceCost([](const CCastle&, const CPt2i&) { return 31; });
#pragma once

#include "campaign/CampaignData.h"
#include "campaign/CampaignShell.h"
#include "campaign/CampaignWorldQueries.h"
#include "people/PersonLinks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class CCastle;
class CNation;
class CWorldArmy;

namespace rt
{

// The campaign's world queries with any look-up replaced by a function.
class TestWorldQueries : public CCampaignWorldQueries
{
public:
    using CCampaignWorldQueries::CCampaignWorldQueries;

    std::function<bool(const CWorldArmy& army, int32_t nCellIndex)> water;
    std::function<bool(const CCastle& city, CPt2i& ptSite)> harbourSite;
    std::function<int32_t(const CPt2i& from, const CPt2i& to)> moveCost;
    std::function<int32_t(const CCastle& city, const CPt2i& pt)> influenceCost;
    std::function<double(const CCastle& from, const CCastle& to)> tradeRouteCost;
    std::function<int32_t(const CNation& a, const CNation& b)> travelCost;

    bool IsWater(const CWorldArmy& army, int32_t nCellIndex) const override
    {
        return water ? water(army, nCellIndex) : CCampaignWorldQueries::IsWater(army, nCellIndex);
    }
    bool FindHarbourSite(const CCastle& city, CPt2i& ptSite) const override
    {
        return harbourSite ? harbourSite(city, ptSite) : CCampaignWorldQueries::FindHarbourSite(city, ptSite);
    }
    int32_t GetMoveCost(const CPt2i& from, const CPt2i& to) const override
    {
        return moveCost ? moveCost(from, to) : CCampaignWorldQueries::GetMoveCost(from, to);
    }
    int32_t GetInfluenceCost(const CCastle& city, const CPt2i& pt) const override
    {
        return influenceCost ? influenceCost(city, pt) : CCampaignWorldQueries::GetInfluenceCost(city, pt);
    }
    double GetTradeRouteCost(const CCastle& from, const CCastle& to) const override
    {
        return tradeRouteCost ? tradeRouteCost(from, to) : CCampaignWorldQueries::GetTradeRouteCost(from, to);
    }
    int32_t GetMinTravelCost(const CNation& a, const CNation& b) const override
    {
        return travelCost ? travelCost(a, b) : CCampaignWorldQueries::GetMinTravelCost(a, b);
    }
};

class ScopedWorld
{
public:
    explicit ScopedWorld(CCampaignData& campaign) : m_campaign(campaign)
    {
        auto pQueries = std::make_unique<TestWorldQueries>(campaign);
        m_pQueries = pQueries.get();
        m_pPreviousQueries = campaign.SetWorldQueries(std::move(pQueries));
    }
    ~ScopedWorld()
    {
        m_campaign.SetWorldQueries(std::move(m_pPreviousQueries));
        if (m_bLinksSet)
            m_campaign.SetPersonLinks(std::move(m_pPreviousLinks));
        if (m_bRuleSet)
            m_campaign.SetSatisfactionRule(std::move(m_previousRule));
    }
    ScopedWorld(const ScopedWorld&) = delete;
    ScopedWorld& operator=(const ScopedWorld&) = delete;

    CCampaignData& Campaign() const { return m_campaign; }
    TestWorldQueries& Queries() const { return *m_pQueries; }

    // ---- the look-ups (each replaces the one given before; an empty function gives the default) ----
    ScopedWorld& Water(decltype(TestWorldQueries::water) fn)
    {
        m_pQueries->water = std::move(fn);
        return *this;
    }
    ScopedWorld& HarbourSite(decltype(TestWorldQueries::harbourSite) fn)
    {
        m_pQueries->harbourSite = std::move(fn);
        return *this;
    }
    ScopedWorld& MoveCost(decltype(TestWorldQueries::moveCost) fn)
    {
        m_pQueries->moveCost = std::move(fn);
        return *this;
    }
    ScopedWorld& InfluenceCost(decltype(TestWorldQueries::influenceCost) fn)
    {
        m_pQueries->influenceCost = std::move(fn);
        return *this;
    }
    ScopedWorld& TradeRouteCost(decltype(TestWorldQueries::tradeRouteCost) fn)
    {
        m_pQueries->tradeRouteCost = std::move(fn);
        return *this;
    }
    ScopedWorld& TravelCost(decltype(TestWorldQueries::travelCost) fn)
    {
        m_pQueries->travelCost = std::move(fn);
        return *this;
    }

    // ---- persons' links and the satisfaction rule of the campaign, for the scope ----
    // The campaign takes the links; the returned reference stays valid while they are set.
    template <class TLinks>
    TLinks& PersonLinks(std::unique_ptr<TLinks> pLinks)
    {
        TLinks& links = *pLinks;
        std::unique_ptr<CPersonLinks> pPrevious = m_campaign.SetPersonLinks(std::move(pLinks));
        if (!m_bLinksSet)
            m_pPreviousLinks = std::move(pPrevious);
        m_bLinksSet = true;
        return links;
    }
    ScopedWorld& SatisfactionRule(CCampaignData::SatisfactionRule rule)
    {
        CCampaignData::SatisfactionRule previous = m_campaign.SetSatisfactionRule(std::move(rule));
        if (!m_bRuleSet)
            m_previousRule = std::move(previous);
        m_bRuleSet = true;
        return *this;
    }

private:
    CCampaignData& m_campaign;
    TestWorldQueries* m_pQueries = nullptr;
    std::unique_ptr<CCampaignWorldQueries> m_pPreviousQueries;
    bool m_bLinksSet = false;
    std::unique_ptr<CPersonLinks> m_pPreviousLinks;
    bool m_bRuleSet = false;
    CCampaignData::SatisfactionRule m_previousRule;
};

// The shell's services for a scope; the previous ones come back at its end.
class ScopedShell
{
public:
    explicit ScopedShell(CCampaignShellServices& services) : m_previous(CAMPAIGN_GetShell())
    {
        CAMPAIGN_SetShell(&services);
    }
    ~ScopedShell() { CAMPAIGN_SetShell(&m_previous); }
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

private:
    CCampaignShellServices& m_previous;
};

} // namespace rt
