// What the campaign model asks of the game shell: look-ups in the shell's localised texts. The model
// never includes the shell; the shell installs its own implementation at start-up, tests install
// theirs, and without one the defaults below answer. There is one shell per process, so these services
// are process-wide; what a campaign asks of its world is the campaign's own
// (CCampaignData::GetWorldQueries).
//
// The model never asks which game mode is current: a step does the same whatever screen is up. What a
// screen shows of a step the model records for it (a person marked changed, CPerson::MarkChanged; the
// campaign's events, CCampaignEventListener), and the screen reads it when it is current.
#pragma once

#include <string>

class CPerson;
class CCastleList;

class CCampaignShellServices
{
public:
    virtual ~CCampaignShellServices() = default;

    // The display text of a person's name, looked up by its narrow name in the person-name section of
    // the localised texts; "Unknown" when the name is not there.
    virtual std::u16string GetPersonText(const char* pszName, const CPerson* pPerson, const CCastleList* pCities) const
    {
        (void)pszName;
        (void)pPerson;
        (void)pCities;
        return u"Unknown";
    }

    // One part of an event's messages: 0 the main message, 1-3 the option labels, 4-6 the option
    // results, 7 the mandatory-action message. Empty when the event has no such text.
    virtual std::u16string GetEventText(int nTextNumber, int nEventId) const
    {
        (void)nTextNumber;
        (void)nEventId;
        return std::u16string();
    }
    // Whether this shell has event texts at all. Without them (the headless runner, tests) every text
    // is empty by design, and an empty one is no missing text worth a warning.
    virtual bool HasEventTexts() const { return false; }

    // ---- talk texts (PersonTalk.cpp) ----
    // The text block index of a localised text key; -1 (no text) for a key the text map does not hold.
    // These defaults, without any texts, give 0.
    virtual int GetTextBlockIndex(const char* pszKey) const
    {
        (void)pszKey;
        return 0;
    }
};

// The installed services (never null: the defaults above when nothing is installed). Installing
// nullptr restores the defaults; the caller keeps ownership of what it installs.
CCampaignShellServices& CAMPAIGN_GetShell();
void CAMPAIGN_SetShell(CCampaignShellServices* pServices);
