// CDDDlgAssassination: the choice an assassin among the palace's visitors offers. A message with options
// (type 13) whose options are the possible targets' job titles, in the order of the targets; the city is
// named at the top, the assassin speaks (his portrait, bubble and message), and the targets stand as
// mini portraits in two columns (palace/PersonQuestionKit.h). Right clicks do nothing; everything else
// is the option list's. The result is the base's: m_bConfirmed and m_nChosenOption (1 = the first
// target); the opener sets the tag to the text index of its message's key. The dialog owns none of
// the persons it shows.
#pragma once

#include "palace/PersonQuestionKit.h"
#include "shell/DDDlgMessageWithOptions.h"

#include <string>
#include <vector>

class CPerson;
class CWideStringList;
class CWorldModeServices;

class CDDDlgAssassination : public CDDDlgMessageWithOptions
{
public:
    static constexpr const char* CITY_KEY = "LOCALTEXT_WRLD_DEATH_DLG_CITY";
    static constexpr CPt2i CITY_LABEL_AT{12, 10}, CITY_AT{62, 10};
    static constexpr int CITY_LABEL_BLOCK = 130, CITY_BLOCK = 131;
    static constexpr palace_question::SIds IDS{};

    // The assassin, the option texts (emptied), the targets (as many as options, in their order; a null
    // entry leaves its place empty), the message, the background (the palace passes
    // palace_question::BACKGROUND), the world map (not owned; null outside it) and the city's name.
    CDDDlgAssassination(CPerson* speaker, CWideStringList& options, const std::vector<CPerson*>& targets,
                        const char16_t* message, const char* backgroundImage, CWorldModeServices* world,
                        const char16_t* cityText);
    ~CDDDlgAssassination() override = default;

    CWorldModeServices* GetWorld() const { return m_pWorld; }
    // The target's mini portrait (null: none at that entry).
    CDDSprite* GetTargetSprite(int i) const { return GetSprite(IDS.listBase + i); }

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

private:
    CWorldModeServices* m_pWorld = nullptr; // not owned
};
