// The frame every building dialog of the city screen shares (barracks, stable, arena, library, market),
// written once: the background, the title, OK (and Cancel where the building has one), either the months
// left of a building under construction or the building's efficiency block and its own content, and the
// one message handler of them all (pressing and releasing the buttons, dragging the knobs).
//
// A building is a description on the frame: its figure lines (SCityBuildingLine), its sliders
// (SCityBuildingSliders), its further buttons (SCityBuildingButton) and what they do, as a few hooks:
// the value of a figure and of a slider, what a moved knob changes in the dialog's own copy, what a
// released button opens, and the model call of OK. The frame builds the tables, presses and releases the
// buttons, clamps and moves the knobs, rewrites the figures and closes.
//
// Looking changes nothing: a building reads the city (City()) and edits its own copy; only its OK hook
// and the answers of the children it opens (a show asked and confirmed, a philosophy chosen) call the
// model (campaign/CityBuildingActions.h) on the city (CityToChange()). Cancel closes without a call: the
// copy goes with the dialog. Escape does what Cancel does, in every building, with or without a Cancel
// button. The result the city screen reads is m_bAccepted.
#pragma once

#include "base/Pt2i.h"
#include "base/wlib_string.h"
#include "city/CityBuildings.h"
#include "engine/DDDialog.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CCastle;
class CDate;
class CDDCmbSprite;

// A figure line of a building dialog: a label in font 0 padded with dots up to its value's column and
// the value, or a heading (the key's own block) without a value.
struct SCityBuildingLine
{
    static constexpr int HEADING = -1; // valueId of a heading

    int labelId;
    const char* key; // the label's text key (null: the building names the label, FigureLabel)
    CPt2i at;
    int valueId = HEADING;
    int valueX = 0; // the value's column (at at.y)
};

// A slider of a building dialog: its track (z -1), its knob (1 x 2 cells, z 1), an icon with a tooltip
// (z 0) and a percentage text in the style of the supply tooltip's block.
struct SCityBuildingSlider
{
    int knob;
    int track;
    CPt2i trackAt;
    // Horizontal: where the knob and the icon are made. Vertical: the knob at x, `knobAt.y` below the
    // bottom of the group's first track; the icon at x, `iconAt.y` below that knob's bottom.
    CPt2i knobAt;
    int icon; // its image set and sprite id
    const char* iconImage;
    CPt2i iconAt;
    const char* tooltip;
    int percentText;
    CPt2i percentAt;
};

// One building's sliders: their shape, their images and how a dragged knob is held to its track.
struct SCityBuildingSliders
{
    bool vertical; // the knob's y moves over the track (0 at the bottom, 100 at the top); else its x
    const char* trackImage;
    int trackSet;
    const char* knobImage;
    int knobSet;
    // A dragged knob whose track is missing logs "<clampOwner>- Slider bar number <knob - firstNumber>
    // sprite does not exist." and follows the mouse.
    const char* clampOwner;
    int firstNumber;
    std::span<const SCityBuildingSlider> sliders;
};

// A further button of a building dialog (1 x 2 cells, transparent colour keyed). A translucent button
// does not press.
struct SCityBuildingButton
{
    int id; // its image set and sprite id
    const char* image;
    CPt2i at;
    int z;
    const char* tooltip; // null: none
};

class CCityBuildingDialog : public CDDDialog
{
public:
    static constexpr int OK_BUTTON = 0;
    static constexpr int CANCEL_BUTTON = 1;
    static constexpr int NOT_DRAGGING = -1;
    // Text blocks.
    static constexpr int TITLE = 0;
    static constexpr int UNDER_CONSTRUCTION = 1;
    static constexpr int MONTHS_LEFT = 2;
    // The efficiency block's ids lie above every building's own content (texts 6 .. 54).
    static constexpr int EFFICIENCY_HEADER = 60;
    static constexpr int GOVERNMENT_LABEL = 61, GOVERNMENT_VALUE = 62;
    static constexpr int BUDGET_LABEL = 63, BUDGET_VALUE = 64;
    static constexpr int OVERALL_LABEL = 65, OVERALL_VALUE = 66;
    static constexpr CPt2i DIALOG_AT{213, 171};
    static constexpr CPt2i TITLE_AT{300, 10};
    static constexpr CPt2i OWN_OK_AT{520, 300}; // the library's OK, and the barracks' and stable's while building

    // What sets one building's dialog apart in the frame itself.
    struct SKind
    {
        const char* className; // for the log
        int typeId;
        int slot;
        const char* titleKey;
        int efficiencyAspect; // of the government efficiency
        bool cancel;          // a Cancel button at the second point
        bool okAtOwnPlace;    // OK at OWN_OK_AT instead of the first point
        bool buildingOkAtOwnPlace; // under construction: OK at OWN_OK_AT
        CPt2i efficiencyAt;
        CPt2i constructionAt, monthsLeftAt;
    };

    // The dialog at `position` on the background, for the city; its OK and Cancel at the two points. The
    // months left of a building under construction count from its start to `today`.
    CCityBuildingDialog(const SKind& kind, const char* background, const CPt2i& position, const CPt2i& first,
                        const CPt2i& second, CCastle& city, const CDate& today);

    int HandleDialogClosing(CDDDialog* child) final;
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) final;

    bool m_bAccepted = false;
    bool IsUnderConstruction() const;
    const CCastle& GetCity() const { return m_City; }
    // The knob being dragged, or NOT_DRAGGING.
    int GetDraggedKnob() const { return m_nDraggedKnob; }

protected:
    // ---- the description's hooks
    // The building's own content in the normal state (after the efficiency block): its lines, sliders
    // and buttons through the builders below; none by default.
    virtual void BuildContent() {}
    // Whether the building's OK button is made in the normal state (the stable's depends on the city).
    virtual bool HasOk() const { return true; }
    // The value text of figure `valueId`, and the label of a line without a key.
    virtual std::u16string FigureValue(int valueId) const;
    virtual std::u16string FigureLabel(const SCityBuildingLine& line) const;
    // Slider `index`'s value 0..1 as its percentage text shows it.
    virtual double SliderValue(int index) const;
    // The frame moved the dragged knob of slider `index` (held to its track): the building updates its
    // copy and its texts.
    virtual void OnKnobMoved(int index);
    // Button `id` of the content was released on itself.
    virtual void OnButton(int id);
    // A child the building opened closes.
    virtual void OnChildClosed(CDDDialog& child);
    // OK: the one model call that applies what the dialog edited; nothing by default.
    virtual void ApplyOk() {}

    // Completes the dialog: called by each building's constructor once its own members are set.
    void Build();

    // ---- builders for BuildContent
    void AddLines(std::span<const SCityBuildingLine> lines);
    void AddSliders(const SCityBuildingSliders& sliders);
    CDDCmbSprite* AddButton(const SCityBuildingButton& button);
    // Rewrites every figure value and every slider's percentage text.
    void RefreshFigures();
    void SetText(int id, const std::u16string& text);

    // The frame's buttons (null where the dialog has none).
    CDDCmbSprite* GetOkButton() const { return m_pOk; }
    CDDCmbSprite* GetCancelButton() const { return m_pCancel; }
    // The city as the building reads it, and as its model calls change it.
    const CCastle& City() const { return m_City; }
    CCastle& CityToChange() { return m_City; }

    const SKind& m_Kind;

private:
    void BuildUnderConstruction();
    void BuildEfficiency();
    void OnLButtonDown(const CPt2i& point);
    void OnMouseMove(const CPt2i& point);
    void OnLButtonUp(const CPt2i& point);
    // What Cancel (and Escape) does: close without a change.
    void Cancel();

    CCastle& m_City;
    CPt2i m_First, m_Second;
    int32_t m_nMonthsLeft = 0;
    CDDCmbSprite* m_pOk = nullptr;
    CDDCmbSprite* m_pCancel = nullptr;
    std::vector<std::span<const SCityBuildingLine>> m_Lines;
    const SCityBuildingSliders* m_pSliders = nullptr;
    std::vector<CDDCmbSprite*> m_Buttons; // the content's
    int m_nDraggedKnob = NOT_DRAGGING;
    CPt2i m_ptMouse;
};

// The market: the frame and its production line (read, never stored).
class CDDDlgMarketManagement : public CCityBuildingDialog
{
public:
    static constexpr int PRODUCTION_LABEL = 10, PRODUCTION_VALUE = 11;
    CDDDlgMarketManagement(const char* background, const CPt2i& position, const CPt2i& first, const CPt2i& second,
                           CCastle& city, const CDate& today);

protected:
    void BuildContent() override;
    std::u16string FigureValue(int valueId) const override;
};

// What sets the barracks, stable, arena and library apart (their dialogs: city/BuildingContent.h); the
// market's for ECityBuilding::Market. Null for the city hall.
const CCityBuildingDialog::SKind* CITY_BuildingDialogKind(ECityBuilding building);

// The dialog of a building other than the city hall as the buildings page opens it (at (213, 171) with
// the building's two points), or null for the city hall.
CCityBuildingDialog* CITY_NewBuildingDialog(ECityBuilding building, const char* background, CCastle& city,
                                            const CDate& today);
