// The palace's personnel page (tab 9): the persons of the map's selection in thirteen sortable columns
// under the map. The player sorts and scrolls the list, selects rows (Ctrl for several) and drags the
// selected persons onto a city of the map (the map panel's DropPersonsOnCity decides what follows).
//
// The page holds its rows and sprites only: who is listed and in which order come from the model's
// queries and sorts (palace/PalaceLists.h); the selection and the list are the palace's members.
#pragma once

#include "palace/PalaceLists.h"
#include "palace/PalacePage.h"

#include <array>
#include <cstdint>
#include <vector>

class CDDSprite;
class CPalace;
class CPerson;

// Hides the map marker of every city whose owner is another nation than the one given.
void PALACE_HideForeignCityMarkers(CPalace& palace, int32_t nNationId);

class CPalacePersonnelPage : public CPalacePage
{
public:
    // Fixed ids of the page.
    static constexpr int CAPTION = 51082, COUNT_CAPTION = 51083, EMPTY_HINT = 763757;
    static constexpr int FIRST_HEADER = 767204, LAST_HEADER = 767216;
    // A person's sprites and blocks: person id + these.
    static constexpr int ROW = 2041, MINI_PORTRAIT = 55550, TINY_PORTRAIT = 107056;
    static constexpr int ARRIVING_ICON = 767232, IN_CITY_ICON = 817233, IN_ARMY_ICON = 867234;
    static constexpr std::array<int, 12> VALUE_BLOCKS = {208185, 708195, 158184, 608193, 458190, 508191,
                                                         558192, 658194, 258186, 308187, 358188, 408189};
    static constexpr int ROW_SET = 27;
    static constexpr int ROW_TOP = 343;
    static constexpr int HEADER_Y = 325;
    static constexpr int ROW_FONT = 20, CAPTION_FONT = 21;

    explicit CPalacePersonnelPage(CPalace& palace);

    // InitEmpireModeImagesAndSprites: captions, scroll buttons, the thirteen headers, the hint (hidden).
    void Build() override;
    // Shown: the list built again from the map's selection in the current sort, then the rows; hidden:
    // every row hidden.
    void Show(bool bShow) override;
    void OnLButtonDown(const CPt2i& point, bool bClearAllowed) override;
    void OnLButtonUp(const CPt2i& point) override;
    void OnRButtonDown(const CPt2i& point) override;
    void OnMouseMove(const CPt2i& point) override;

    // The list of the map's view sorted by the type (m_nPersonSortColumn becomes it).
    void BuildPersonRows(int nType);
    // The rows placed, filled and shown (or hidden) from the first visible row.
    void RefreshPersonnelRows(bool bShow);
    CDDSprite* CreatePersonRow(CPerson* person);
    void HidePersonRow(const CPerson* person);
    void HidePersonRows();
    void ClearRowSelection();

    // The direction flag of a sort type.
    bool GetSortFlip(int nType) const { return m_abPersonSortFlip[static_cast<size_t>(nType)]; }
    int GetPressedRow() const { return m_nPressedRow; }
    // The value column x positions in a row (index 11: the place icons).
    const std::array<int, 12>& GetColumnX() const { return m_anPersonColumnX; }
    // Whether the listed persons are the player's (a list of another nation's persons is sorted by name
    // and city only).
    bool ListsOwnPersons() const;

private:
    CPalace& Palace() const;
    bool IsOwnPerson(const CPerson& person) const;
    void StartDrag();
    void FollowDrag(const CPt2i& point);
    void ShowCaptions(bool bShow);
    // Hides the rows of the persons listed by the last build, by their ids alone.
    void HideRowsById();

    std::array<bool, PalaceLists::SORT_TYPES> m_abPersonSortFlip{true};
    std::array<int, 12> m_anPersonColumnX{};
    bool m_bPersonnelListShown = false;
    int m_nPressedRow = -1;
    bool m_bAddToSelection = false;
    int m_nDraggedPersonZ = -1;
    std::array<int, 13> m_DraggedZ{};
    std::vector<int> m_RowIds; // the ids of the persons the last build listed

};
