// CDDDlgCapturedCityPersonnel: what becomes of the people of a city the player's army has just taken
// (dialog type 53): one person of the city with his card, the question on top and the options the
// world map prepared (put them to death, keep the governor, do nothing) in a message-with-options list
// with OK only. The mildest option (do nothing) is the one selected when the dialog opens: a player who
// only clicks OK has nobody killed. The world map carries the chosen option out when the dialog closes; the
// dialog changes nothing in the model and owns none of the persons it shows.
#pragma once

#include "base/Pt2i.h"
#include "shell/DDDlgMessageWithOptions.h"

#include <cstdint>
#include <string>
#include <vector>

class CPerson;

class CDDDlgCapturedCityPersonnel : public CDDDlgMessageWithOptions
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
    // The option selected when the dialog opens: do nothing (the mildest). With fewer options the
    // list's own first selectable one stays.
    static constexpr int DEFAULT_OPTION = 3;
    // The layout: the option list (screen), its spacing and columns, OK (on the dialog), the person's
    // card and the question (on the dialog).
    static constexpr CPt2i FIRST_OPTION{300, 300};
    static constexpr int ROW_SPACING = 10;
    static constexpr int OPTIONS_PER_COLUMN = 5;
    static constexpr CPt2i OK_POS{510, 295};
    static constexpr CPt2i CARD_POS{57, 30};
    static constexpr int CARD_PORTRAIT_SET = 4;
    static constexpr int CARD_PORTRAIT_SPRITE = 24;
    static constexpr int CARD_ICON_SET = 5;
    static constexpr int CARD_ICON_SPRITE = 25;
    static constexpr int QUESTION_BLOCK_ID = 44;
    static constexpr CPt2i QUESTION_POS{164, 40};
    static constexpr int QUESTION_Z = 32667;

    // pPerson: the person shown (may be null; not owned); options: the option texts, first first.
    CDDDlgCapturedCityPersonnel(CPerson* pPerson, std::vector<std::u16string> options);

    CPerson* GetPerson() const { return m_pPerson; }
    const std::vector<std::u16string>& GetOptions() const { return m_Options; }

    // The question's arguments the owner stores: the first is the captured city's id.
    int32_t m_anUserValue[4] = {-1, -1, -1, -1};

private:
    CPerson* m_pPerson = nullptr;
    std::vector<std::u16string> m_Options;
};
