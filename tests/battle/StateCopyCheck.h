// Battles copied onto battles built alike (CBattleSession::CopyStateFrom) and followed frame by frame
// beside their original: the check that a copy never parts from it, and the report of where two
// battles part (the first line in which their state dumps differ).
#pragma once

#include "battle/BattleRunner.h"
#include "battle/BattleSession.h"
#include "campaign/CampaignRunner.h"
#include "support/CampaignPairBattle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace statecopy
{
// The first line in which two dumps differ, both sides; empty when they agree.
inline std::string FirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream sa(a);
    std::istringstream sb(b);
    std::string la;
    std::string lb;
    while (true)
    {
        const bool bA = static_cast<bool>(std::getline(sa, la));
        const bool bB = static_cast<bool>(std::getline(sb, lb));
        if (!bA && !bB)
            return {};
        if (!bA || !bB || la != lb)
            return "\n  " + (bA ? la : std::string("(end)")) + "\n  " + (bB ? lb : std::string("(end)"));
    }
}

inline std::string DescribeParting(const CBattleSession& a, const CBattleSession& b)
{
    std::string da;
    std::string db;
    a.DumpState(da);
    b.DumpState(db);
    return FirstDifference(da, db);
}

// The battle of two armies of the campaign as the runner's --campaign builds it (seed 1), made anew at
// each call: every battle built from the same campaign alike (no person falls in the frames these tests
// play, so the battles share the campaign's persons without touching them).
inline std::function<std::unique_ptr<CBattleRunner>()> CampaignBattles(CCampaignRunner& campaign)
{
    return [&campaign]
    {
        auto pRunner = std::make_unique<CBattleRunner>();
        std::string strSetUp;
        EXPECT_EQ(testdata::SetUpCampaignPairBattle(*pRunner, *campaign.GetCampaign(), -1, -1,
                                                    campaign.GetRandomStreams(), 1, strSetUp),
                  BATTLE_RUNNER_DONE)
            << strSetUp;
        return pRunner;
    };
}

// Frames from, from + step, ..., up to to.
inline std::vector<int> Every(int nFrom, int nTo, int nStep)
{
    std::vector<int> frames;
    for (int n = nFrom; n <= nTo; n += nStep)
        frames.push_back(n);
    return frames;
}

// The frames of both lists, each once, in order.
inline std::vector<int> Merge(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

// Runs the original and after each of the frames (in rising order) copies it onto a battle built alike,
// which then runs nFollow frames beside the original with the same hash every frame. A battle that has
// followed its copy takes a later one: copies land on fresh battles and on battles that ran.
inline void CheckCopiesGoOn(const std::function<std::unique_ptr<CBattleRunner>()>& make,
                            const std::vector<int>& copyFrames, int nFollow, const char* pszWhat)
{
    std::unique_ptr<CBattleRunner> pOriginal = make();
    CBattleSession& original = pOriginal->GetSession();
    struct SCopy
    {
        std::unique_ptr<CBattleRunner> pRunner;
        int nFrom = 0;
    };
    std::vector<SCopy> following;
    std::vector<std::unique_ptr<CBattleRunner>> idle;
    const int nLastCopy = copyFrames.empty() ? 0 : copyFrames.back();
    for (int nFrame = 0; nFrame <= nLastCopy + nFollow; ++nFrame)
    {
        if (nFrame > 0)
        {
            original.RunFrame();
            const uint64_t nHash = original.Hash();
            for (SCopy& copy : following)
            {
                CBattleSession& session = copy.pRunner->GetSession();
                session.RunFrame();
                ASSERT_EQ(session.Hash(), nHash)
                    << pszWhat << ": the copy made after frame " << copy.nFrom << " parts at frame " << nFrame
                    << ":" << DescribeParting(original, session);
            }
            for (SCopy& copy : following)
                if (nFrame - copy.nFrom == nFollow)
                    idle.push_back(std::move(copy.pRunner));
            std::erase_if(following, [](const SCopy& copy) { return copy.pRunner == nullptr; });
        }
        if (std::find(copyFrames.begin(), copyFrames.end(), nFrame) == copyFrames.end())
            continue;
        SCopy copy{nullptr, nFrame};
        if (idle.empty())
            copy.pRunner = make();
        else
        {
            copy.pRunner = std::move(idle.back());
            idle.pop_back();
        }
        CBattleSession& session = copy.pRunner->GetSession();
        ASSERT_TRUE(session.CopyStateFrom(original)) << pszWhat;
        ASSERT_EQ(session.Hash(), original.Hash())
            << pszWhat << ", frame " << nFrame << ":" << DescribeParting(original, session);
        ASSERT_EQ(session.GetBattlefield().CheckGridInvariants(), "") << pszWhat << ", frame " << nFrame;
        ASSERT_EQ(session.GetBattlefield().CheckTerrainInvariants(), "") << pszWhat << ", frame " << nFrame;
        following.push_back(std::move(copy));
    }
}
} // namespace statecopy
