/*
 * Lets a host set up a new game and hands the choices on as a CMultiSession. The constructor takes
 * the player name and port from the payload it is given, Init fills the entry strings and then
 * builds the scene from them, and HandleMessage turns button releases into changes of the game
 * setting, the deployment toggle and the chosen terrain. ShowValues and PlaceTerrains then redraw
 * from those three numbers. OK runs PressOk, which must gather the values in m_GameInfo before
 * SignalModeChange copies them into the session.
 */
#include "multiplayer/DDModeMULTICREATEGAME.h"

#include "base/TextConv.h"
#include "base/wlib_sys.h"
#include "engine/DDImageSet.h"
#include "engine/DDSprite.h"
#include "engine/DDStaticScene.h"
#include "engine/Renderer.h"
#include "engine/TextBlock.h"
#include "shell/DDDlgFileSelection.h"
#include "shell/GameHelpers.h"
#include "shell/ModeIds.h"
#include "shell/MultiSession.h"
#include "shell/OptionsInfo.h"
#include "shell/PlayerNameFile.h"
#include "shell/filedefs.h"
#include "shell/gamedefs.h"
#include "ui/ButtonSet.h"

#include <cstdlib>
#include <tuple>

CDDModeMULTICREATEGAME::CDDModeMULTICREATEGAME(CPrevModeData* prevModeData)
{
    // The payload has to be copied before prevModeData is deleted, as this constructor consumes
    // it. A payload of another type fails the cast and leaves the members at their defaults.
    if (prevModeData)
    {
        if (auto* payload = dynamic_cast<CMultiHostInfo*>(prevModeData->m_pModeData))
        {
            m_Info.CopyFrom(*payload);
            m_strPort = multiscreen::FixedText(m_Info.m_szPort.data(), PORT_CHARS);
        }
        delete prevModeData;
    }
    SetModeId(MODE_MULTI_CREATE);
}

CDDModeMULTICREATEGAME::~CDDModeMULTICREATEGAME()
{
    CMultiEntryMode::Release();
}

std::string CDDModeMULTICREATEGAME::GetBudgetText() const
{
    return WLIB_WideToUtf8String(m_strBudget);
}

HRESULT CDDModeMULTICREATEGAME::Init()
{
    if (!MakeScene(BACKGROUND))
        return E_FAIL;
    // A name that came with the payload wins and is written to the name file; without one the file
    // is the fallback. If that fails too, the name stays empty and the game name begins with the
    // dashes.
    if (m_Info.m_szPlayerName[0] == 0)
    {
        PlayerName name{};
        if (GAME_LoadPlayerNameFile(name))
            GAME_CopyFixedText(m_Info.m_szPlayerName, name.data(), PLAYER_NAME_CHARS);
    }
    else
        GAME_SavePlayerNameFile(m_Info.m_szPlayerName.data());
    // The suffix is cut to 38 characters first and the whole to NAME_CHARS afterwards: a
    // 13-character name gives 13 + 2 + 38 = 53, cut to 51.
    m_strGameName = multiscreen::FixedText(m_Info.m_szPlayerName.data(), PLAYER_NAME_CHARS) + u"--" +
                    multiscreen::LocalText(TEXT_NAME_SUFFIX).substr(0, 38);
    if (m_strGameName.size() > static_cast<size_t>(NAME_CHARS))
        m_strGameName.resize(NAME_CHARS);
    // Keeps the leading characters if the default budget is longer than the box allows: 1234567
    // would show as 123456.
    m_strBudget = WLIB_Utf8ToWideString(std::to_string(m_GameInfo.m_nArmyBudget).substr(0, BUDGET_CHARS));
    using multiscreen::EEntryFilter;
    // Each box is given the address of its member string, so these strings must live as long as
    // the boxes do. PressOk and SignalModeChange read the typed values straight from them.
    AddEntryBox({NAME_BOX_ID, NAME_TEXT_ID, &m_strGameName, NAME_CHARS, EEntryFilter::Printable});
    AddEntryBox({PORT_BOX_ID, PORT_TEXT_ID, &m_strPort, PORT_CHARS, EEntryFilter::Digits});
    AddEntryBox({BUDGET_BOX_ID, BUDGET_TEXT_ID, &m_strBudget, BUDGET_CHARS, EEntryFilter::Digits});
    InitScene();
    return S_OK;
}

void CDDModeMULTICREATEGAME::InitScene()
{
    CDDScene* scene = m_pScene;
    m_pButtons->Add(scene->NewCmb3(FILE_GetFileName(multiscreen::OK_BUTTON_FILE_ID), 0, OK_ID, 825, 732, 0, true));
    m_pButtons->Add(scene->NewCmb3(FILE_GetFileName(multiscreen::NO_BUTTON_FILE_ID), 1, NO_ID, 919, 732, 0, true));
    // Image sets are made before the sprites that name them by number: set 510 serves both value
    // frames, and sets 5 to 8 serve the arrows made here and in BuildTerrainList.
    scene->NewImageSet(VALUE_FRAME, 510, 1, 1, nullptr, true);
    m_Caret.Create(scene, CARET_ID);
    multiscreen::NewLabel(scene, 2, 20177, CPt2i(62, 80));
    CDDSprite* nameBox = scene->NewImageSetAndSprite(NAME_BOX, 3, NAME_BOX_ID, 1, 2, 162, 80, 0, true);
    multiscreen::NewTyped(scene, NAME_TEXT_ID, m_strGameName, CPt2i(168, 86));
    // The port controls follow the name box's real width, 20 pixels to its right. A box 300 wide
    // puts the label at 482, the port box at 532 and its text at 538.
    const int portLabelX = 182 + (nameBox ? nameBox->GetWidth() : 0);
    multiscreen::NewLabel(scene, 0, 20161, CPt2i(portLabelX, 80));
    scene->NewImageSetAndSprite(PORT_BOX, 2, PORT_BOX_ID, 1, 2, portLabelX + 50, 80, 0, true);
    multiscreen::NewTyped(scene, PORT_TEXT_ID, m_strPort, CPt2i(portLabelX + 56, 86));
    scene->NewImageSet(DOWN_ARROW, 5, 1, 2, nullptr, true);
    scene->NewImageSet(UP_ARROW, 6, 1, 2, nullptr, true);
    scene->NewImageSet(RIGHT_ARROW, 7, 1, 2, nullptr, true);
    scene->NewImageSet(LEFT_ARROW, 8, 1, 2, nullptr, true);
    BuildTerrainList();

    multiscreen::NewLabel(scene, 4, 20933, CPt2i(62, 507));
    scene->NewImageSetAndSprite(PORT_BOX, 4, BUDGET_BOX_ID, 1, 2, 192, 507, 0, true);
    multiscreen::NewTyped(scene, BUDGET_TEXT_ID, m_strBudget, CPt2i(198, 513));
    multiscreen::NewLabel(scene, 6, 20764, CPt2i(62, 555));
    // Both pairs share the arrow sets 8 (left) and 7 (right); just the sprite id tells
    // HandleMessage which value to step.
    for (auto [id, set, x, y] : {std::tuple{SETTING_DOWN_ID, 8, 192, 556}, std::tuple{SETTING_UP_ID, 7, 314, 556},
                                 std::tuple{TOGGLE_DOWN_ID, 8, 192, 604}, std::tuple{TOGGLE_UP_ID, 7, 314, 604}})
        m_pButtons->Add(scene->NewCmb2(set, id, x, y, 1));
    multiscreen::NewTyped(scene, SETTING_TEXT_ID, u"", CPt2i(217, 563));
    scene->NewSprite1(510, 510, 192, 555, 0);
    multiscreen::NewLabel(scene, 11, 20896, CPt2i(62, 603));
    multiscreen::NewTyped(scene, TOGGLE_TEXT_ID, u"", CPt2i(217, 611));
    scene->NewSprite1(510, 511, 192, 603, 0);
    ShowValues();
}

// Fills m_Terrains and makes one minimap sprite per terrain, with ids that follow the list index.
// The arrows start hidden because the number of terrains is not known until the folder has been
// listed.
void CDDModeMULTICREATEGAME::BuildTerrainList()
{
    multiscreen::NewLabel(m_pScene, 8, 20181, CPt2i(56, 138));
    for (auto [id, set, x] : {std::tuple{NEXT_TERRAIN_ID, 6, 28}, std::tuple{PREVIOUS_TERRAIN_ID, 5, 930}})
        if (CDDSprite* arrow = m_pScene->NewCmb2(set, id, x, 175, 1))
        {
            arrow->Show(false);
            m_pButtons->Add(arrow);
        }
    m_Terrains = CDDDlgFileSelection::ListFolder(TERRAIN_FOLDER, "ted", false);
    // The limit keeps the minimap ids, 9 + k, clear of the fixed ones: the last is 9 + 499 = 508,
    // below the value frames at 510 and the toggle arrows at 512.
    if (m_Terrains.size() > static_cast<size_t>(MAX_TERRAINS))
    {
        WLIB_Log(75, "CDDModeMULTICREATEGAME: %zu terrains; the first %d are offered\n", m_Terrains.size(), MAX_TERRAINS);
        m_Terrains.resize(MAX_TERRAINS);
    }
    for (size_t k = 0; k < m_Terrains.size(); ++k)
    {
        std::string minimap;
        GAME_GetMinimapFileName(m_Terrains[k].c_str(), minimap);
        const int id = FIRST_TERRAIN_ID + static_cast<int>(k);
        // The sprites are made hidden at 0, 0 and placed by PlaceTerrains. The last one made sets
        // the width used to space the strip.
        if (CDDSprite* sprite = m_pScene->NewImageSetAndSprite(minimap.c_str(), id, id, 1, 1, 0, 0, 0, false))
            m_nMinimapWidth = sprite->GetWidth();
    }
    m_nChosenTerrain = m_Terrains.empty() ? -1 : 0;
    PlaceTerrains();
    // Up to five terrains fit on the screen together, the chosen one and four in the strip, so the
    // arrows appear from the sixth on.
    for (int id : {NEXT_TERRAIN_ID, PREVIOUS_TERRAIN_ID})
        if (CDDSprite* arrow = m_pScene->GetSprite(id))
            arrow->Show(m_Terrains.size() > 5);
}

// Walks the ring onward from the chosen terrain. The test slot + 1 >= count stops it before it
// comes round to the chosen one again: with 3 terrains and number 2 chosen, slots 0 and 1 give 0
// and 1, and slot 2 gives -1.
int CDDModeMULTICREATEGAME::GetStripTerrain(int slot) const
{
    const int count = static_cast<int>(m_Terrains.size());
    if (m_nChosenTerrain < 0 || slot < 0 || slot >= STRIP_SLOTS || slot + 1 >= count)
        return -1;
    return (m_nChosenTerrain + 1 + slot) % count;
}

void CDDModeMULTICREATEGAME::PlaceTerrains()
{
    const int count = static_cast<int>(m_Terrains.size());
    // Hiding the whole list first removes minimaps that have left the strip since the last call;
    // the ones still wanted are shown again below.
    for (int k = 0; k < count; ++k)
        if (CDDSprite* sprite = m_pScene->GetSprite(FIRST_TERRAIN_ID + k))
            sprite->Show(false);
    if (m_nChosenTerrain < 0)
        return;
    if (CDDSprite* chosen = m_pScene->GetSprite(FIRST_TERRAIN_ID + m_nChosenTerrain))
    {
        chosen->SetPosPt(CHOSEN_TERRAIN_POS, false);
        chosen->Show(true);
    }
    for (int slot = 0; slot < STRIP_SLOTS; ++slot)
    {
        const int k = GetStripTerrain(slot);
        if (k < 0)
            continue;
        if (CDDSprite* sprite = m_pScene->GetSprite(FIRST_TERRAIN_ID + k))
        {
            // With minimaps 120 wide, slot 2 lies at 250 + 2 * (120 + 40) = 570.
            sprite->SetPos(STRIP_X + slot * (m_nMinimapWidth + STRIP_GAP), STRIP_Y, false);
            sprite->Show(true);
        }
    }
}

void CDDModeMULTICREATEGAME::ShowValues()
{
    if (CTextBlock* setting = m_pScene->GetTextBlock(SETTING_TEXT_ID))
        setting->SetText(multiscreen::ValueText(GAME_GetGameSettingTextId(m_nGameSetting)));
    if (CTextBlock* toggle = m_pScene->GetTextBlock(TOGGLE_TEXT_ID))
        toggle->SetText(multiscreen::ValueText(GAME_GetGameToggleTextId(m_nDeploymentToggle)));
}

void CDDModeMULTICREATEGAME::OnCharacter(char16_t ch)
{
    if (GetActiveBox() < 0)
        return;
    // Line feed and carriage return close the box instead of being typed.
    if (ch == 10 || ch == 13)
        SetActiveBox(-1);
    else
        TypeIntoActiveBox(ch);
}

HRESULT CDDModeMULTICREATEGAME::SpecificAction()
{
    m_Caret.Blink(GetTickCount());
    return S_OK;
}

void CDDModeMULTICREATEGAME::PressOk()
{
    // Without a session manager the mode stays open under a notice and m_GameInfo is left as it
    // was.
    if (!StartSessionManager("CDDModeMULTICREATEGAME"))
    {
        multiscreen::OpenNotice(this, CPt2i(213, 171), TEXT_NOTICE_NO_NETWORK, CPt2i(50, 50));
        return;
    }
    const std::string budget = GetBudgetText();
    // An empty box counts as 0. The box is registered with a limit of six digits, so the largest
    // entry, 999999, fits an int32_t.
    m_GameInfo.m_nArmyBudget =
        budget.empty() ? 0 : static_cast<int32_t>(std::strtol(budget.c_str(), nullptr, 10));
    m_GameInfo.m_nGameSetting = m_nGameSetting;
    m_GameInfo.m_nDeploymentToggle = m_nDeploymentToggle;
    m_GameInfo.m_strTerrainName = m_nChosenTerrain >= 0 ? m_Terrains[static_cast<size_t>(m_nChosenTerrain)].substr(0, 255)
                                                        : std::string();
    SignalModeChange(MODE_MULTI_SETUP);
}

LRESULT CDDModeMULTICREATEGAME::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WLIB_Log(25, "CDDModeMULTICREATEGAME::HandleMessage\n");
    if (!m_pScene)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const CPt2i point = multiscreen::PointOf(lParam);
    switch (message)
    {
    case WM_LBUTTONDOWN:
        PressEntryBoxAt(point);
        m_pButtons->OnButtonDown(point);
        break;
    case WM_LBUTTONUP:
    {
        CDDSprite* pressed = m_pButtons->OnButtonUp(point);
        const int count = static_cast<int>(m_Terrains.size());
        switch (pressed ? pressed->GetID() : -1)
        {
        // Both values wrap at their ends: the toggle runs over 0 and 1, the setting over 0 to 4,
        // so stepping down from 0 gives 4.
        case TOGGLE_DOWN_ID: m_nDeploymentToggle = m_nDeploymentToggle == 0 ? 1 : m_nDeploymentToggle - 1; break;
        case TOGGLE_UP_ID: m_nDeploymentToggle = m_nDeploymentToggle == 1 ? 0 : m_nDeploymentToggle + 1; break;
        case SETTING_DOWN_ID: m_nGameSetting = m_nGameSetting == 0 ? 4 : m_nGameSetting - 1; break;
        case SETTING_UP_ID: m_nGameSetting = m_nGameSetting == 4 ? 0 : m_nGameSetting + 1; break;
        case PREVIOUS_TERRAIN_ID:
            // The test guards the modulo against a zero count. Adding count - 1 steps back without
            // going negative: from 0 of 7 the result is 6.
            if (count > 0)
                m_nChosenTerrain = (m_nChosenTerrain + count - 1) % count;
            break;
        case NEXT_TERRAIN_ID:
            if (count > 0)
                m_nChosenTerrain = (m_nChosenTerrain + 1) % count;
            break;
        // OK and No return at once, so the redraw below is not run after a mode change has been
        // signalled.
        case OK_ID: PressOk(); return DefWindowProcA(hwnd, message, wParam, lParam);
        case NO_ID: SignalModeChange(MODE_MULTI_CONNECT); return DefWindowProcA(hwnd, message, wParam, lParam);
        default: break;
        }
        ShowValues();
        PlaceTerrains();
        break;
    }
    default:
        return CMultiEntryMode::HandleMessage(hwnd, message, wParam, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void CDDModeMULTICREATEGAME::SignalModeChange(int modeId)
{
    if (modeId == MODE_MULTI_SETUP)
    {
        auto* session = new CMultiSession();
        session->m_GameInfo.CopyFrom(m_GameInfo);
        // Set after CopyFrom so that the copy cannot replace it. CDDModeMultiConnect builds its
        // own text the same way and refuses a listed game whose text differs.
        session->m_GameInfo.m_strVersion =
            GAME_MakeVersionText(g_pOptions ? g_pOptions->m_VersionText.GetString() : u"0.0");
        GAME_CopyFixedText(session->m_szSessionName, m_strGameName.c_str(), CMultiSession::SESSION_NAME_CHARS);
        GAME_CopyFixedText(session->m_szPlayerName, m_Info.m_szPlayerName.data(), CMultiSession::PLAYER_NAME_CHARS);
        GAME_CopyFixedText(session->m_szPort, m_strPort.c_str(), CMultiSession::PORT_CHARS);
        session->m_bIsHost = 1;
        // The old payload is freed before its pointer is overwritten; from here the mode data
        // holds the session. The base call comes last, when the payload is in place.
        delete m_pPrevModeData->m_pModeData;
        m_pPrevModeData->m_pModeData = session;
    }
    CDDMode::SignalModeChange(modeId);
}
