// CDDDlgConfirmWithPersonInfo: the OK/Cancel question asked before a person is demoted, replaced or passed
// over (type DDDLG_TYPE_CONFIRM; the owner reads m_bConfirmed, its tag and user values). Besides the
// warning it shows the person's big card and an estimate of who would side with him if he rebelled: the
// governors who would join him with their cities' strength and names, and the forces of both sides.
//
// Layout (dialog coordinates): the title at (20, 84) by the warning (the old governor's for the demotion
// and new-governor warnings, the old prime minister's for the two prime-minister warnings, the rebel's
// otherwise); the card at (30, 104); "LOCALTEXT_CMN_CASTLE_GOVERNOR_SUPPORTER" at (20, 190); with
// supporters the column titles at (20, 295) and (20, 307) (again at (20, 410) and (20, 422) past three);
// up to seven supporters' cards at (65 + (i mod 3) * 120, 210 + (i div 3) * 115), the city's strength 85
// and its name 97 pixels below each; unless the warning is the demotion's, the opposing and the royal
// forces at (20, 442) and (20, 454) with their numbers at x 234.
//
// The estimate draws only from stream 1 of the campaign's random set: asking a question must not shift
// the campaign's later draws of stream 0. It changes nothing in the model. A person without a nation
// shows only his card and the title.
#pragma once

#include "shell/DDDlgConfirm.h"

#include <cstdint>
#include <vector>

class CCastle;
class CCastleList;
class CPerson;

// Who would side with the person: the governors' cities that would join him (never his nation's
// capital, never a city he governs himself), the strength of the candidate cities against the rest of
// his nation's, and the forces of both sides (the supporters' forces, or his own soldiers when they have
// none; the royal side the rest of the nation's forces). Draws from stream 1 only.
struct SRebelSupportEstimate
{
    bool hasNation = false;
    std::vector<CCastle*> supporters;
    int32_t rebelStrength = 0;
    int32_t royalStrength = 0;
    int32_t opposingForces = 0;
    int32_t royalForces = 0;
};
SRebelSupportEstimate CITY_EstimateRebelSupport(CPerson& person, const CCastleList& cities);

class CDDDlgConfirmWithPersonInfo : public CDDDlgConfirm
{
public:
    static constexpr int TITLE = 20;             // text block
    static constexpr int SUPPORTER_TITLE = 21;   // text block
    static constexpr int COLUMN_TITLES = 22;     // text blocks 22 .. 25
    static constexpr int OPPOSING_FORCES = 26;   // text blocks 26, 27 (title, number)
    static constexpr int ROYAL_FORCES = 28;      // text blocks 28, 29
    static constexpr int PERSON_CARD = 30;       // sprite and image set
    static constexpr int SUPPORTER_CARD = 31;    // sprites 31 .. 37
    static constexpr int SUPPORTER_STRENGTH = 40; // text blocks 40 .. 46
    static constexpr int SUPPORTER_CITY = 50;     // text blocks 50 .. 56
    static constexpr int MAX_SUPPORTERS_SHOWN = 7;

    // The person (required), the cities whose governors are weighed, then the question's own arguments;
    // the text index is also the warning that chooses the title and the forces lines.
    CDDDlgConfirmWithPersonInfo(CPerson* person, const CCastleList& cities, const CPt2i& position,
                                const char* backgroundImage, const char* okImage, const char* cancelImage,
                                const CPt2i& messagePos, const CPt2i& okPos, const CPt2i& cancelPos,
                                int warningTextIndex);

    CPerson* GetPerson() const { return m_pPerson; }
    const SRebelSupportEstimate& GetEstimate() const { return m_Estimate; }

    // Two further values the palace fills for its own use when it reads the answer.
    int32_t m_nExtraFlag1 = 0;
    int32_t m_nExtraFlag2 = 0;

private:
    void Build(const CCastleList& cities);
    CDDSprite* AddCard(CPerson* person, int id, const CPt2i& at);

    CPerson* m_pPerson;
    int m_nWarning;
    SRebelSupportEstimate m_Estimate;
};
