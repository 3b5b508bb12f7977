// The palace over sample campaign 0: the world map's services over the campaign read from the sample
// data, and the palace of the player's nation (nation 0's) built as the registry's maker builds it. The
// shell runs once per suite; each test reads the campaign afresh.
#pragma once

#include "shell/DialogsFixture.h"
#include "shell/GameHelpers.h"

#include "base/ColorConversionDB.h"
#include "base/MyFile.h"
#include "campaign/CastleList.h"
#include "palace/Palace.h"
#include "platform/platform.h"
#include "shell/OptionsInfo.h"
#include "shell/ScreenRegistry.h"
#include "shell/WorldModeServices.h"

#include <cstdint>
#include <memory>
#include <vector>

class CPalaceTestWorld : public CWorldModeServices
{
public:
    explicit CPalaceTestWorld(CCampaignData* campaign) : m_pCampaign(campaign) {}
    CCampaignData* GetCampaign() const override { return m_pCampaign; }
    int32_t GetPlayerNationId() const override { return m_pCampaign ? m_pCampaign->GetPlayerNationId() : -1; }
    CDate GetCurrentDate() const override { return CDate(); }
    bool SaveCampaignToFile(int) override { return false; }
    // Six colours (0x00RRGGBB) in turn by the nation's id; none for no nation.
    uint32_t GetNationBaseColor(int32_t nNationId) const override
    {
        static constexpr uint32_t COLOURS[] = {0xC03030, 0x3050C0, 0x30A040, 0xC0A030, 0x9040B0, 0x30B0B0};
        return nNationId >= 0 ? COLOURS[nNationId % 6] : 0;
    }
    // As the map does: with the sample data's colour conversions (read on first use).
    bool RecolourFromPurple(CMyImage& image, int nColourIndex) const override
    {
        if (!m_bConversionsRead)
            m_bConversionsRead = m_Conversions.Load("data\\cmn\\cmn_data_PurpleToAll18.cdb");
        return GAME_RecolourFromPurple(image, m_Conversions, nColourIndex);
    }

private:
    CCampaignData* m_pCampaign;
    mutable CColorConversionDB m_Conversions;
    mutable bool m_bConversionsRead = false;
};

class PalaceTest : public SharedShellTest<SampleCampaignDialogsTest>
{
protected:
    void SetUp() override
    {
        SharedShellTest::SetUp();
        ReadSampleCampaign();
        m_pCampaign->SetPlayerNationId(m_Nations[0]->GetId());
        m_pWorld = std::make_unique<CPalaceTestWorld>(m_pCampaign.get());
        g_pOptions->m_bPalaceVisited = true; // the first visit's help has been seen
    }
    void TearDown() override
    {
        m_pWorld.reset();
        m_pCampaign.reset();
        SharedShellTest::TearDown();
    }

    // The palace as the map opens it.
    std::unique_ptr<CPalace> Palace()
    {
        std::unique_ptr<CDDDlgPalace> made = PALACE_MakePalace(*m_pWorld, SPalaceRequest{});
        return std::unique_ptr<CPalace>(static_cast<CPalace*>(made.release()));
    }

    // The campaign's bytes as a save would write them.
    std::vector<uint8_t> CampaignBytes()
    {
        CMyFile file;
        EXPECT_TRUE(file.OpenMemoryWrite());
        EXPECT_TRUE(m_pCampaign->Write(file));
        return file.TakeBytes();
    }

    // One frame of the palace after `ms` milliseconds of the suite's fake clock.
    static void Frame(CDDDialog& dialog, DWORD ms = 0)
    {
        if (ms)
            plat::GetClock()->Sleep(ms);
        dialog.Action();
    }

    static void MoveTo(CDDDialog& dialog, CPt2i point) { Post(dialog, WM_MOUSEMOVE, 0, point); }

    // A point of the sprite (its top-left pixel plus one).
    static CPt2i On(const CDDSprite* sprite) { return CPt2i(sprite->GetX() + 1, sprite->GetY() + 1); }

    // A city of the player's nation other than the capital, and a city of another nation.
    CCastle* ProvincialCity()
    {
        for (CCastle* city : m_pCampaign->GetCastles())
            if (city && city->GetOwnerNation() == m_Nations[0] && !city->IsCapital())
                return city;
        return nullptr;
    }
    CCastle* ForeignCity()
    {
        for (CCastle* city : m_pCampaign->GetCastles())
            if (city && city->GetOwnerNation() && city->GetOwnerNation() != m_Nations[0])
                return city;
        return nullptr;
    }

    std::unique_ptr<CPalaceTestWorld> m_pWorld;
};
