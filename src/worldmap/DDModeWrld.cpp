#include "worldmap/DDModeWrld.h"

#include "base/MyFile.h"
#include "base/SafeSave.h"
#include "base/wlib_math.h"
#include "base/wlib_sys.h"
#include "campaign/CampaignData.h"
#include "campaign/CampaignDataList.h"
#include "campaign/CampaignTurn.h"
#include "base/MyImage.h"
#include "engine/DDStaticScene.h"
#include "engine/Renderer.h"
#include "shell/gamedefs.h"
#include "shell/filedefs.h"
#include "shell/WrldStartInfo.h"

CDDModeWrld::CDDModeWrld(CPrevModeData* prevModeData) : CDDModeWrld(prevModeData, TakeStartInfo(prevModeData))
{
}

CDDModeWrld::CDDModeWrld(CPrevModeData* prevModeData, CWrldStartInfo* startInfo)
    : CDDModePlaceholder(prevModeData, MODE_WORLD), m_pStartInfo(startInfo)
{
    // The campaign can be saved: Escape opens the options and their save page.
    SetOptionsAllowed(true);
    if (m_pStartInfo && (m_pStartInfo->GetKind() == CWrldStartInfo::KIND_NEW_CAMPAIGN ||
                         m_pStartInfo->GetKind() == CWrldStartInfo::KIND_SUCCESSOR))
        SetCampaign(m_pStartInfo->TakeCampaign());
}

CWrldStartInfo* CDDModeWrld::TakeStartInfo(CPrevModeData* prevModeData)
{
    if (!prevModeData)
        return nullptr;
    auto* info = dynamic_cast<CWrldStartInfo*>(prevModeData->m_pModeData);
    if (info)
        prevModeData->m_pModeData = nullptr; // the mode owns it now
    return info;
}

CDDModeWrld::~CDDModeWrld()
{
    delete m_pCampaign;
    m_pCampaign = nullptr;
    delete m_pStartInfo;
    m_pStartInfo = nullptr;
}

CCampaignData* CDDModeWrld::ReadCampaignFromFile(int nFileId, int32_t nCampaignId)
{
    CMyFile in;
    if (!FILE_OpenById(in, nFileId, "rb"))
    {
        WLIB_Log(100, "CDDModeWrld::ReadCampaignFromFile - cannot open file id %d\n", nFileId);
        return nullptr;
    }
    CCampaignDataList list;
    if (!list.Read(in))
    {
        WLIB_Log(100, "CDDModeWrld::ReadCampaignFromFile - file id %d does not read\n", nFileId);
        list.Clear(true);
        return nullptr;
    }
    CCampaignData* found = nullptr;
    if (nCampaignId == -1)
        found = list.GetCount() > 0 ? *list.begin() : nullptr;
    else
        found = list.GetCampaign(nCampaignId);
    if (!found)
        WLIB_Log(100, "CDDModeWrld::ReadCampaignFromFile - file id %d holds no campaign %d\n", nFileId, nCampaignId);
    else
        list.RemoveById(found->GetCampaignId(), false);
    list.Clear(true);
    return found;
}

HRESULT CDDModeWrld::Init()
{
    if (m_pStartInfo && m_pStartInfo->GetKind() == CWrldStartInfo::KIND_LOAD_FILE && !m_pCampaign)
    {
        CCampaignData* campaign = ReadCampaignFromFile(m_pStartInfo->GetFileId(), m_pStartInfo->GetValue());
        if (!campaign)
            return E_FAIL;
        SetCampaign(campaign);
    }
    const HRESULT hr = CDDModePlaceholder::Init();
    // Until the map exists, an empty scene: the scene is what draws the mode's dialogs.
    if (SUCCEEDED(hr) && !m_pScene)
        m_pScene = new CDDStaticScene();
    return hr;
}

HRESULT CDDModeWrld::Render()
{
    if (!g_pRenderer)
        return E_FAIL;
    // The scene has no background: the screen is cleared before it is drawn.
    if (CMyImage* screen = g_pRenderer->GetScreenImage())
        screen->Clear();
    return CDDMode::Render();
}

LRESULT CDDModeWrld::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeWrld::SetCampaign(CCampaignData* pCampaign)
{
    if (pCampaign == m_pCampaign)
        return;
    delete m_pCampaign;
    m_pCampaign = pCampaign;
    m_Streams = WLIB_GetCurrentRandomStreams(); // the campaign was made (or read) with the current set
    if (m_pCampaign)
        m_pCampaign->PrepareWorld();
}

namespace
{
// Until the map's dialogs ask the player, every offer a computer nation makes is refused (a declaration
// of war is carried out all the same).
class CRefuseEveryOffer : public IPlayerAnswers
{
public:
    bool AnswerRequest(CNation&, CNation&, int32_t) override { return false; }
};
} // namespace

bool CDDModeWrld::EndTurn()
{
    if (!m_pCampaign)
        return false;
    CRandomScope scope(m_Streams);
    CRefuseEveryOffer answers;
    CCampaignTurn turn(*m_pCampaign, answers);
    std::string strError;
    if (!turn.Run(WRLD_TURN_STEPS, strError))
    {
        WLIB_Log(100, "CDDModeWrld::EndTurn - the turn stopped: %s\n", strError.c_str());
        return false;
    }
    return true;
}

int32_t CDDModeWrld::GetPlayerNationId() const
{
    return m_pCampaign ? m_pCampaign->GetPlayerNationId() : -1;
}

CDate CDDModeWrld::GetCurrentDate() const
{
    return m_pCampaign ? m_pCampaign->GetDate() : CDate();
}

bool CDDModeWrld::SaveCampaignToFile(int nFileId)
{
    WLIB_Log(25, "Entering CDDModeWrld::SaveCampaignToFile\n");
    if (!m_pCampaign)
        return false;

    CCampaignDataList list;
    if (nFileId == FILEID_CAMPAIGN_MASTER_LIST)
    {
        // The master list keeps its other campaigns. A file that does not open or read is written
        // anew with this campaign alone.
        CMyFile in;
        if (FILE_OpenById(in, nFileId, "rb"))
        {
            if (!list.Read(in))
                WLIB_Log(75, "CDDModeWrld::SaveCampaignToFile - %s does not read; it is written anew\n",
                         FILE_GetFileName(nFileId));
            in.Close();
        }
    }
    const int32_t id = m_pCampaign->GetCampaignId();
    while (list.GetCampaign(id))
        list.RemoveById(id, true);
    list.AddTail(m_pCampaign);

    bool saved = false;
    CMyFile out;
    if (!FILE_OpenById(out, nFileId, "swb"))
        WLIB_Log(75, "CDDModeWrld::SaveCampaignToFile - cannot open file id %d for writing\n", nFileId);
    else
        saved = SAFESAVE_Finish(out, list.Write(out), "CDDModeWrld::SaveCampaignToFile", FILE_GetFileName(nFileId));

    // The held campaign stays the mode's; the campaigns read from the file go.
    list.RemoveById(id, false);
    list.Clear(true);
    return saved;
}
