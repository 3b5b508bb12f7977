// CDDDlgLoading: the full-screen loading screen of the 3-D battle mode - a background, a line naming the
// opposing sides and one progress bar per player, each of 100 segments in the player's colour. It takes
// no input; the battle mode fills the bars (SetProgress) while it initialises and then removes it.
//
// Inside the dialog: the bar of player b is sprite b (image set 0), the player's name text block b + 1,
// the segments sprites 6 + 100 b .. 105 + 100 b from the colour's image set (ids 1 .. 12); text block 0
// is the versus line.
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

#include <cstdint>

class CDDDlgLoading : public CDDDialog
{
public:
    static constexpr int VERSUS_BLOCK_ID = 0;
    static constexpr int BAR_IMAGE_SET_ID = 0;
    static constexpr int FIRST_SEGMENT_ID = 6;
    static constexpr int SEGMENTS = 100;
    // Bars are sprites 0 .. 5; a seventh would take the first segment's id.
    static constexpr int MAX_PLAYERS = 6;

    // A full-screen dialog at (0, 0), then Init with the arguments. Names and colours (one per player)
    // belong to the caller; positions are relative to the screen.
    CDDDlgLoading(const CPt2i& barPosition, int32_t nPlayers, const char16_t* versusText, const CPt2i& versusPosition,
                  const char16_t* const* names, const int32_t* colours);
    ~CDDDlgLoading() override = default;

    // The virtual Init does nothing: the constructor builds the dialog through the Init below.
    HRESULT Init() override { return S_OK; }
    // Background, versus line, and per player the bar, the name and 100 hidden segments. 0.
    HRESULT Init(const CPt2i& barPosition, int32_t nPlayers, const char16_t* versusText,
                 const CPt2i& versusPosition, const char16_t* const* names, const int32_t* colours);
    HRESULT Update() override { return S_OK; }
    // Reacts to nothing; clears the pass-on flag.
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

    // Shows the first `percent` segments of the player's bar (percent held to 0 .. 100). Segments shown
    // before stay shown, so the bar never shrinks. An unknown player changes nothing.
    void SetProgress(int32_t nPlayer, int32_t nPercent);

    // The image-set id of a colour's segments (1 .. 11 for colours 0 .. 10, 12 for any other).
    static int SegmentImageSetId(int32_t nColour);
    int32_t GetPlayerCount() const { return m_nPlayers; }

private:
    int32_t m_nPlayers = 0;
};
