// The city screen over sample campaign 0: the world map's services over the campaign read from the
// sample data, and the screen of one of its cities built as the registry's maker builds it. The shell
// runs once per suite.
#pragma once

#include "shell/DialogsFixture.h"

#include "base/MyFile.h"
#include "campaign/CastleList.h"
#include "city/CityMainScreen.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"
#include "support/CampaignWorld.h"

#include <cstdint>
#include <memory>
#include <vector>

// The shell starts once per suite (its texts, fonts and renderer take most of a test's time); each test
// reads sample campaign 0 afresh and holds its dialogs to the text-fit check.
class CityScreenTest : public SharedShellTest<SampleCampaignDialogsTest>
{
protected:
    void SetUp() override
    {
        SharedShellTest::SetUp();
        ReadSampleCampaign();
        m_pWorld = std::make_unique<CCampaignWorld>(m_pCampaign.get());
    }
    void TearDown() override
    {
        m_pWorld.reset();
        m_pCampaign.reset();
        SharedShellTest::TearDown();
    }

    // The player's capital (nation 0's), governed directly and in order, with gold to spend; the city
    // screen's first visit already made.
    CCastle* PlayerCapital()
    {
        g_pOptions->m_bCityVisited = true;
        CCastle* city = m_Nations[0]->GetCapital();
        if (!city)
            return nullptr;
        m_pCampaign->SetPlayerNationId(m_Nations[0]->GetId());
        city->m_nControlFlags = 0;
        city->m_bInRevolt = 0;
        city->GetResources().m_nTreasury = 100000;
        return city;
    }

    // The screen of the city as the map asks for it.
    std::unique_ptr<CCityMainScreen> Screen(const CCastle& city, int32_t firstPage = -1)
    {
        SCityScreenRequest request;
        request.castleId = city.GetId();
        request.firstPage = firstPage;
        std::unique_ptr<CDDDlgCityMain> made = CITY_MakeMainScreen(*m_pWorld, request);
        return std::unique_ptr<CCityMainScreen>(static_cast<CCityMainScreen*>(made.release()));
    }

    // The campaign's bytes as a save would write them.
    std::vector<uint8_t> CampaignBytes()
    {
        CMyFile file;
        EXPECT_TRUE(file.OpenMemoryWrite());
        EXPECT_TRUE(m_pCampaign->Write(file));
        return file.TakeBytes();
    }

    std::u16string TextOf(const CDDDialog& dialog, int id)
    {
        const CTextBlock* block = dialog.GetTextBlock(id);
        return block ? block->GetText() : u"<none>";
    }
    bool Shown(const CDDDialog& dialog, int id)
    {
        const CTextBlock* block = dialog.GetTextBlock(id);
        return block && !block->IsHidden();
    }

    std::unique_ptr<CCampaignWorld> m_pWorld;
};
