// CDDDlgMessageWithOptionsForTransferring: the question after persons are dropped on another city in the
// palace. A message with options (type 13): the title, the city of origin and the destination at the
// top; the speaker (when there is one) with his bubble and message, else the message alone further
// right; the persons concerned as mini portraits in two columns (palace/PersonQuestionKit.h), starting
// higher without a speaker; and the options the palace prepared. A right click on the speaker or on a
// listed person opens his card (the transfer's preset, with the world map); everything else is the
// option list's. The result is the base's (m_bConfirmed, m_nChosenOption: 1 = the first option) with the
// tag the palace set. The dialog owns none of the persons and cities it shows.
#pragma once

#include "palace/PersonQuestionKit.h"
#include "shell/DDDlgMessageWithOptions.h"

#include <cstdint>
#include <string>
#include <vector>

class CCastle;
class CPerson;
class CWideStringList;
class CWorldModeServices;

class CDDDlgMessageWithOptionsForTransferring : public CDDDlgMessageWithOptions
{
public:
    static constexpr const char* TITLE_KEY = "LOCALTEXT_GPALACE_TRANSFER_TITLE";
    static constexpr const char* FROM_KEY = "LOCALTEXT_GPALACE_TRANSFER_FROM_LABEL";
    static constexpr const char* TO_KEY = "LOCALTEXT_GPALACE_TRANSFER_TO_LABEL";
    static constexpr CPt2i TITLE_AT{12, 10}, FROM_AT{12, 30}, TO_AT{222, 30};
    static constexpr int FROM_NAME_GAP = 50, TO_NAME_GAP = 30;
    static constexpr int TITLE_BLOCK = 130, FROM_BLOCK = 131, FROM_NAME_BLOCK = 132, TO_BLOCK = 133,
                         TO_NAME_BLOCK = 134;
    static constexpr palace_question::SIds IDS{};

    // One of the palace's options: the text index of its label and whether it may be chosen.
    struct SOption
    {
        int32_t textIndex = -1;
        bool enabled = true;
    };

    // The speaker (null: none), the persons concerned, the city of origin and the destination (not
    // owned), the message, the option texts (emptied), the background, the world map (not owned; null
    // outside it) and the option shown disabled (0: none).
    CDDDlgMessageWithOptionsForTransferring(CPerson* speaker, const std::vector<CPerson*>& persons, CCastle* from,
                                            CCastle* to, const char16_t* message, CWideStringList& options,
                                            const char* backgroundImage, CWorldModeServices* world,
                                            int disabledOption);
    // The palace map panel's question for one person dropped on a city: no speaker; the message is the
    // text of `titleTextIndex`, the tag `tag`, the options in their order (those not enabled shown
    // translucent and not selectable), on palace_question::BACKGROUND.
    CDDDlgMessageWithOptionsForTransferring(CPerson* person, CCastle* from, CCastle* to, int32_t titleTextIndex,
                                            int32_t tag, const std::vector<SOption>& options,
                                            CWorldModeServices* world);
    ~CDDDlgMessageWithOptionsForTransferring() override = default;

    CWorldModeServices* GetWorld() const { return m_pWorld; }
    bool HasSpeaker() const { return m_pSpeaker != nullptr; }
    // A listed person's mini portrait (null: none at that entry).
    CDDSprite* GetPersonSprite(int i) const { return GetSprite(IDS.listBase + i); }
    // The speaker or listed person whose portrait is at the point (null: none).
    CPerson* PersonAt(const CPt2i& point) const;
    // His card over the question; false when none opened.
    bool OpenCard(CPerson* person);

    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* passOn) override;

private:
    void Build(CPerson* speaker, const std::vector<CPerson*>& persons, CCastle* from, CCastle* to,
               const std::u16string& message, CWideStringList& options, const char* backgroundImage);

    CWorldModeServices* m_pWorld = nullptr; // not owned
    CPerson* m_pSpeaker = nullptr;          // not owned
    std::vector<CPerson*> m_Persons;        // not owned
};
