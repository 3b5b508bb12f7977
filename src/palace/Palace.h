// The ruler's palace: the full-screen dialog from which the player governs his nation. A router: the
// map of the world across its upper half (CPalaceMapPanel) and six pages behind the tabs (CPalacePage,
// one object per tab), with the palace keeping what they share: the selection, the tabs and their
// switching, the per-frame hover and portrait refresh, the queue of pending child dialogs and the results
// the world map reads when it closes (CDDDlgPalace).
//
// Its picture, tabs and table decoration follow the capital's civilisation (palace/PalaceLookups.h).
#pragma once

#include "palace/PalaceDialogQueue.h"
#include "palace/PalaceIds.h"
#include "palace/PalaceMapPanel.h"
#include "palace/PalacePage.h"
#include "palace/PalaceTransferOffer.h"
#include "shell/DDDlgPalace.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCampaignData;
class CCastle;
class CDDSprite;
class CNation;
class CPerson;
class CWorldModeServices;
struct SPalaceRequest;

class CPalace : public CDDDlgPalace
{
public:
    static constexpr int HELP_KIND_PALACE = 1;
    static constexpr CPt2i DIALOG_AT{213, 171};
    // Map views (m_nMapView).
    static constexpr int VIEW_NATION = 0, VIEW_CITY = 1, VIEW_GOVERNOR = 2, VIEW_ARMIES = 3;
    // The hover delays: on a city's marker and on a governor's portrait.
    static constexpr DWORD HOVER_DELAY = 600;
    static constexpr DWORD GOVERNOR_HOVER_DELAY = 30;

    // Opens the post question of a single dropped person (the lead wires the transfer dialog here);
    // returns the dialog to show, or null when the offer was only noted.
    using TransferQuestionMaker = std::function<std::unique_ptr<CDDDialog>(const SPalaceDropOffer&, CCastle& city)>;

    CPalace(CWorldModeServices& world, const SPalaceRequest& request);
    ~CPalace() override;

    HRESULT Init() override;
    int HandleDialogClosing(CDDDialog* child) override;
    HRESULT Update() override;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;
    void RefreshAfterPersonDied() override;
    void RefreshAfterArmyRemoved(CWorldArmy* pArmy) override;

    // The active tab: the first of 9, 10, 14, 11, 12, 13 shown pressed; -1 when none.
    int GetActiveTab() const;
    // The page of a tab (9 .. 14); null for another id.
    CPalacePage* GetPage(int nTab);
    // Hides the active page; with the flag the army page first lets go of the empty armies.
    void HideActivePage(bool bTidyArmies);
    // Shows the tab's page (the tab switching of a click on it).
    void ShowTab(int nTab);
    // The palace closes: its page is hidden and the close requested.
    void Close();

    // The person card of one of the player's persons, in the palace's form; recruitment as allowed.
    void OpenPersonCard(CPerson* person, bool bRecruitAllowed);
    // The mouse handlers (public for the pages).
    void OnLButtonDown(const CPt2i& point);
    void OnLButtonUp(const CPt2i& point);
    void OnRButtonDown(const CPt2i& point);
    void OnMouseMove(const CPt2i& point);

    // Dialogs waiting for their turn as the palace's child.
    void QueueQuestion(std::unique_ptr<CDDDialog> dialog) { m_QueuedDialogs.PushQuestion(std::move(dialog)); }
    void QueueNotice(std::unique_ptr<CDDDialog> dialog) { m_QueuedDialogs.PushNotice(std::move(dialog)); }
    const CPalaceDialogQueue& GetQueue() const { return m_QueuedDialogs; }

    // --- the person actions (palace/PalacePersonActions.cpp). Each asks the model who resents or refuses
    // the move; a question goes to the front of the queue and ends the action until its answer repeats
    // it (an ask flag true: raise the question when someone resents). The appointments return the
    // model's result bits; TransferPerson whether the move was made.
    int AppointPrimeMinister(CPerson* person, bool bAsk, int nOldJob, CCastle* oldBase);
    int AppointGovernor(CCastle* city, CPerson* person, bool bAskAppointee, bool bAskHolder, int nOldJob,
                        CCastle* oldBase);
    int AppointMinister(CPerson* person, int nPostJob, bool bAskAppointee, bool bAskHolder, int nOldJob,
                        CCastle* oldBase);
    int AppointBodyguard(CPerson* person, bool bAskAppointee, bool bAskHolder, int nOldJob, CCastle* oldBase);
    bool TransferPerson(CCastle* city, CPerson* person, CPerson* replaced, bool bAsk, bool bIntoArmy, bool bAsLeader,
                        bool bNotify);
    void AttemptAssassination(int32_t nTargetId, int32_t nAssassinId, bool bTargetIsRuler);
    // The army page's two moves: into the selected world army (as its leader unless the flag), back to
    // the general's base city.
    void AssignGeneralToArmy(int32_t nPersonId, bool bNotLeader);
    void ReturnGeneralToCity(int32_t nPersonId);

    // The numbered text's small notice, queued.
    void QueueTextNotice(int nTextId);

    CWorldModeServices& GetWorld() const { return m_World; }
    // The nation whose persons and cities the lists hold in the nation view: the map's nation, or the
    // player's while none is chosen (so that the lists do not start empty).
    int32_t GetListedNationId() const;
    CCampaignData* GetCampaign() const;
    CPalaceMapPanel& GetMapPanel() { return m_MapPanel; }
    int GetCivilization() const { return m_nCivilization; }

    // --- the members the pages and the map share (spec order)
    int32_t m_nSelectedNationId = -1;
    int m_nFirstVisibleRow = 0;
    std::vector<int> m_SelectedRows;
    int m_nNationPage = 0;
    int m_nMapView = VIEW_NATION;
    int m_nPersonnelCategory = 1;
    std::vector<CPerson*> m_ListedPersons; // links only
    std::vector<CCastle*> m_ListedCities;  // links only
    bool m_bArmyPageDirty = false;
    CNation* m_pNation = nullptr;
    CCastle* m_pCapital = nullptr;
    int32_t m_nSelectedCityId = -1;
    int32_t m_nMapNationId = -1;
    int32_t m_nHoveredCityId = -1;
    std::vector<int32_t> m_SelectedArmies;
    int32_t m_nArmyViewCityId = -1;
    int32_t m_nPressedCityId = -1;
    CDDSprite* m_pDraggedPersonSprite = nullptr;
    int32_t m_nSelectedWorldArmyId = -1;
    int32_t m_nMapPanelValue = 0;
    int m_nPressedSpriteId = -1;
    std::vector<CPerson*> m_PersonsToTransfer; // links only
    std::vector<int> m_DraggedSpriteIds;
    CPt2i m_ptDragStart{-1000, -1000};
    int m_nHighlightedSpriteId = -1;
    int m_nArmyGeneralsPage = 0;
    int m_nPersonSortColumn = 0;
    int m_nCitySortColumn = 0;
    // Ctrl was held at the last press of the left button (the lists' selection reads it).
    bool m_bCtrlAtPress = false;

    // --- the visitors' drag and the reactions' state (palace/PalaceReactions.cpp)
    CDDSprite* m_pDraggedVisitorSprite = nullptr;
    int m_nVisitorAction = 0;
    CPt2i m_ptVisitorDragOrigin{0, 0};
    bool m_bShowNewRulerDialog = false;
    CPerson* m_pNewRuler = nullptr;
    // The palace closed after a rebellion: nothing in it touches the campaign again.
    bool m_bClosedByRebellion = false;
    // The waiting dialogs are deleted unopened.
    void ClearQueue() { m_QueuedDialogs.Clear(); }

    // The seam to the transfer dialog (null: the offer is logged).
    TransferQuestionMaker m_MakeTransferQuestion;
    // The last drop's offer (what the map decided).
    SPalaceDropOffer m_LastDropOffer;

private:
    void InitImagesAndSprites();
    void BuildTabs();
    void LoadSharedImageSets();
    void RefreshChangedPortraits();
    void UpdateHover();
    void OnMapHoverChanged();
    void RouteLButtonDownToPage(const CPt2i& point, bool bClearAllowed);

    CWorldModeServices& m_World;
    int m_nFirstPage = -1; // the tab (9 .. 14) asked to open on; -1: the national information
    int m_nCivilization = 0;
    bool m_bBuilt = false;
    CPalaceMapPanel m_MapPanel;
    std::array<std::unique_ptr<CPalacePage>, 6> m_Pages; // tabs 9 .. 14
    CPalaceDialogQueue m_QueuedDialogs;
    // The hover stamp: the sprite under the mouse and when it came there.
    int m_nHoverSpriteId = -1;
    DWORD m_dwHoverStamp = 0;
};

// The sprite a sprite belongs to: its top-most parent (a portrait's icons answer for the portrait).
CDDSprite* PALACE_TopLevel(CDDSprite* sprite);

// The hovered city after the mouse has rested `elapsed` ms on the sprite of the id (-1: none): a city's
// sprite, marker or governor flag after more than 600 ms, a governor's portrait after more than 30 ms;
// on a hover box the previous value stays; anything else gives -1.
int32_t PALACE_HoveredCity(int nSpriteId, DWORD elapsed, int32_t previous);

// The maker the shell registers: the palace of the player's nation, or null (logged) when the campaign
// gives the player no capital (the palace reads it throughout).
std::unique_ptr<CDDDlgPalace> PALACE_MakePalace(CWorldModeServices& world, const SPalaceRequest& request);
