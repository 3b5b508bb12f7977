// The barracks, stable, arena and library dialogs: descriptions on the building dialog frame
// (city/BuildingDialog.h), which builds their tables and handles their messages. Each reads the city,
// edits its own copy and changes the city only through the model actions of
// campaign/CityBuildingActions.h:
//   barracks  four vertical sliders (supply, heavy infantry, light infantry, archers) whose raw heights
//             set the copy's shares while a knob moves; shares it cannot show start from 0.25 each; OK
//             writes the copy (CAMPAIGN_SetBarracksShares), Cancel drops it;
//   stable    two horizontal sliders on copies of the cavalry and elephant rates, written on OK when a
//             knob moved (CAMPAIGN_SetStableRates; only where the city raises elephants; otherwise the
//             cavalry reserve line and Cancel);
//   arena     the happiness lines and three shows, each asked about with its price; a confirmed show
//             is hosted at once (CAMPAIGN_HostShow), however the dialog closes afterwards;
//   library   the three leading philosophies, the bonuses of the city's mix and the promoted one, whose
//             button opens the philosophy choice (city/PhilosophySel.h); an accepted choice is written
//             at once (CAMPAIGN_SetPromotedPhilosophy).
#pragma once

#include "campaign/CityBuildingActions.h"
#include "city/BuildingDialog.h"

class CDDCmbSprite;

class CDDDlgBarracksManagement : public CCityBuildingDialog
{
public:
    // Knobs 11..14 (supply, heavy infantry, light infantry, archers); each knob's track is knob - 5.
    static constexpr int FIRST_KNOB = 11;
    static constexpr int TRACK_OFFSET = 5;
    static constexpr int KNOBS = 4;
    // Text blocks: the percentages 11..14; the reserves.
    static constexpr int FIRST_PERCENT = 11;
    static constexpr int HEAVY_RESERVE = 42, LIGHT_RESERVE = 44, ARCHER_RESERVE = 46, SUPPLIES = 48;

    CDDDlgBarracksManagement(const char* background, const CPt2i& position, const CPt2i& first, const CPt2i& second,
                             CCastle& city, const CDate& today);

    // The shares the dialog shows and its OK writes (the city keeps its own until then).
    const SBarracksShares& GetShares() const { return m_Shares; }
    // Places the four knobs from the dialog's shares; a share outside the track is logged, its knob put at
    // the bottom and the dialog's share set to 0.
    void SetBarracksBudgetSlidersPosition();
    // The mouse y held to the track of the knob: true with `outY` at the bound when the mouse is beyond
    // it; false when it lies on the track, or when the track is missing (logged) or not enabled.
    bool VerticalSliderIsDraggedOutOfRange(int knob, bool enabled, const CPt2i& mouse, int& outY) const;

protected:
    void BuildContent() override;
    std::u16string FigureValue(int valueId) const override;
    double SliderValue(int index) const override;
    void OnKnobMoved(int index) override;
    void ApplyOk() override;

private:
    SBarracksShares m_Shares;
};

class CDDDlgStableManagement : public CCityBuildingDialog
{
public:
    static constexpr int ELEPHANTS = 6; // the unit type whose recruitment the OK button stands for
    // Knobs 7 (cavalry) and 8 (elephants); each knob's track is knob - 3.
    static constexpr int CAVALRY_KNOB = 7, ELEPHANT_KNOB = 8;
    static constexpr int TRACK_OFFSET = 3;
    // Text blocks.
    static constexpr int CAVALRY_PERCENT = 6, ELEPHANT_PERCENT = 7;
    static constexpr int CAVALRY_RESERVE = 41, ELEPHANT_RESERVE = 43;

    CDDDlgStableManagement(const char* background, const CPt2i& position, const CPt2i& first, const CPt2i& second,
                           CCastle& city, const CDate& today);

    double GetCavalryRate() const { return m_dCavalry; }
    double GetElephantRate() const { return m_dElephants; }

protected:
    void BuildContent() override;
    bool HasOk() const override;
    std::u16string FigureValue(int valueId) const override;
    double SliderValue(int index) const override;
    void OnKnobMoved(int index) override;
    void ApplyOk() override;

private:
    void PlaceKnob(int knob, double rate);

    double m_dCavalry = 0.0;
    double m_dElephants = 0.0;
    bool m_bChanged = false; // a knob moved: OK writes the rates
};

class CDDDlgArenaManagement : public CCityBuildingDialog
{
public:
    // The show toggles (big, medium, small) and the tags their questions carry.
    static constexpr int FIRST_SHOW = 2;
    static constexpr int FIRST_SHOW_TAG = 21893;
    static constexpr float FULL_OPACITY = 0.4f;
    // Text blocks.
    static constexpr int FIRST_CAPTION = 12;
    static constexpr int FOOD_VALUE = 24, ENTERTAINMENT_VALUE = 26, SPIRITUAL_VALUE = 28, OVERALL_HAPPINESS = 30;
    static constexpr int NOT_ENOUGH_GOLD_TEXT = 8, HAPPINESS_INCREASE_TEXT = 9;

    CDDDlgArenaManagement(const char* background, const CPt2i& position, const CPt2i& first, const CPt2i& second,
                          CCastle& city, const CDate& today);

    CDDCmbSprite* GetShowButton(int show) const { return show >= 0 && show < 3 ? m_apShows[show] : nullptr; }
    // Whether the show's toggle is drawn translucent (it cannot be pressed).
    bool IsShowDimmed(int show) const;

protected:
    void BuildContent() override;
    std::u16string FigureValue(int valueId) const override;
    void OnButton(int id) override;
    void OnChildClosed(CDDDialog& child) override;

private:
    void AskAboutShow(int show);
    void Dim(int show);

    CDDCmbSprite* m_apShows[3] = {};
};

class CDDDlgLibraryManagement : public CCityBuildingDialog
{
public:
    static constexpr int PROMOTE_BUTTON = 2;
    static constexpr int LEADING = 3;
    // Text blocks.
    static constexpr int PROMOTED_LABEL = 8, PROMOTED_NAME = 9;
    static constexpr int FIRST_LEADING_NAME = 10, OTHER_LABEL = 13, FIRST_LEADING_VALUE = 15, OTHER_VALUE = 18;
    static constexpr int INFLUENCE_HEADER = 40, FIRST_BONUS_LABEL = 41; // label 41 + 2k, value 42 + 2k

    CDDDlgLibraryManagement(const char* background, const CPt2i& position, const CPt2i& first, const CPt2i& second,
                            CCastle& city, const CDate& today);

    int GetPromotedPhilosophy() const { return m_nPromotedPhilosophy; }
    int GetLeadingPhilosophy(int place) const { return place >= 0 && place < LEADING ? m_anLeading[place] : -1; }
    // Fills the leading philosophies from the city's shares (a strictly larger share replaces, so the
    // lower index wins a tie).
    void PickLeadingPhilosophies(int n);

protected:
    void BuildContent() override;
    std::u16string FigureValue(int valueId) const override;
    std::u16string FigureLabel(const SCityBuildingLine& line) const override;
    void OnButton(int id) override;
    void OnChildClosed(CDDDialog& child) override;

private:
    double LeadingShare(int place) const;

    int m_nPromotedPhilosophy = 0;
    int32_t m_anLeading[LEADING] = {-1, -1, -1};
};

// The name key of philosophy 0..10 ("LOCALTEXT_PHIL_NONE" .. "LOCALTEXT_PHIL_STOICISM"); null outside.
const char* CITY_PhilosophyNameKey(int philosophy);
