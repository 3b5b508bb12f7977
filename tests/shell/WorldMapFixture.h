// The world map on sample campaign 0, started from the main menu as a successor campaign, with the
// player's nation the first that has a capital and a ruler. Every dialog its tests build or open is held
// to the text-fit check (support/TextFit.h).
#pragma once

#include "FrontEndFixture.h"
#include "support/TextFit.h"

#include "campaign/CampaignData.h"
#include "people/Nation.h"
#include "people/NationList.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/WrldStartInfo.h"
#include "shell/filedefs.h"
#include "worldmap/DDModeWrld.h"

#include <gtest/gtest.h>

#include <memory>

class WorldMapTest : public FrontEndTest
{
protected:
    static CDDModeWrld* World() { return dynamic_cast<CDDModeWrld*>(g_pCurrentMode); }

    void SetUp() override
    {
        FrontEndTest::SetUp();
        CCampaignData* campaign = CDDModeWrld::ReadCampaignFromFile(FILEID_CAMPAIGN_MASTER_LIST, 0);
        ASSERT_NE(campaign, nullptr);
        for (CNation* nation : campaign->GetNations())
            if (nation && nation->GetCapital() && nation->GetRuler())
            {
                campaign->SetPlayerNationId(nation->GetId());
                campaign->SetActiveNationId(nation->GetId());
                break;
            }
        GAME_BuildFontFileMaps();
        ASSERT_EQ(StartShell(MODE_MENU), S_OK);
        m_pTextFit = std::make_unique<rt::ScopedTextFitCheck>();
        g_pCurrentMode->GetPrevModeData()->m_pModeData =
            CWrldStartInfo::NewCampaign(CWrldStartInfo::KIND_SUCCESSOR, 0, campaign);
        g_pCurrentMode->SignalModeChange(MODE_WORLD);
        ASSERT_EQ(Frame(), S_OK);
        ASSERT_NE(World(), nullptr);
        m_pCampaign = World()->GetCampaign();
        m_nPlayer = m_pCampaign->GetPlayerNationId();
    }

    void TearDown() override
    {
        m_pTextFit.reset();
        StopShell();
        FrontEndTest::TearDown();
    }

    CCampaignData* m_pCampaign = nullptr;
    int32_t m_nPlayer = -1;

private:
    std::unique_ptr<rt::ScopedTextFitCheck> m_pTextFit;
};
