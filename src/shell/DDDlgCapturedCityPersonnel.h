// CDDDlgCapturedCityPersonnel: what becomes of the people of a city the player's army has just taken
// (dialog type 53): one person of the city with his card, the question and three options (put them to
// death, keep the governor, do nothing). The world map carries the chosen option out itself when the
// dialog closes; the dialog changes nothing in the model. Until its option list is built, the world
// map and the headless runner take its Cancel result without opening it (and log that); the
// constructor and the result fields are the dialog's own.
#pragma once

#include "base/Pt2i.h"
#include "engine/DDDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CPerson;

class CDDDlgCapturedCityPersonnel : public CDDDialog
{
public:
    static constexpr int POSITION_X = 213;
    static constexpr int POSITION_Y = 171;
    static constexpr const char* BACKGROUND = "images\\wrld\\dlgEventWithOptions_bkgndEliminationPersonnel.bmp";
    static constexpr const char* QUESTION_KEY = "LOCALTEXT_WRLD_CAPTURED_CITY_PERSONNEL_QUESTION";
    // The options the world map prepares, in this order (m_nChosenOption 1, 2, 3).
    static constexpr const char* OPTION_KEYS[3] = {"LOCALTEXT_WRLD_CAPTURED_CITY_PERSONNEL_OPTION_KILL",
                                                   "LOCALTEXT_WRLD_CAPTURED_CITY_PERSONNEL_OPTION_KEEP_GOV",
                                                   "LOCALTEXT_WRLD_CAPTURED_CITY_PERSONNEL_OPTION_DO_NOTHING"};

    // pPerson: the person shown (may be null; not owned); options: the option texts, first first.
    CDDDlgCapturedCityPersonnel(CPerson* pPerson, std::vector<std::u16string> options);

    CPerson* GetPerson() const { return m_pPerson; }
    const std::vector<std::u16string>& GetOptions() const { return m_Options; }

    // The question's arguments the owner stores: the first is the captured city's id.
    int32_t m_anUserValue[4] = {-1, -1, -1, -1};

    // --- results, read by the owner when the dialog closes
    bool m_bConfirmed = false;  // closed through OK (false: cancelled, never opened)
    int32_t m_nChosenOption = 0; // 1 = the first option; 0 none

private:
    CPerson* m_pPerson = nullptr;
    std::vector<std::u16string> m_Options;
};
