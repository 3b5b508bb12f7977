// The treaties dialog: the player's diplomacy with one other nation. An invisible host whose every
// visible part is a child: the option list (peace or war, then the military, political and trade
// treaty, each to sign or to break by the current state), the question the chosen option asks, and the
// result notice; one action per opening, through the model's diplomatic acts
// (people/NationDiplomacyActions.h). The palace opens it directly, the world map (the make-treaty button
// of a foreign city's popup) through the screen registry's TreatiesMaker (PALACE_MakeTreaties).
//
//   option            question (tag: its key's text index)    act and result notice
//   make peace        the price (when the nation names one)   OK: the price paid if the capital holds it
//                     or none (the peace tried at once)       (NATION_MakePeaceForPrice), SUCC or FAIL;
//                                                             too little gold: NOT_ENOUGH_GOLD, no act
//   declare war       the war question, with a warning of a   NATION_DeclareWar; the result, with the
//                     recent treaty or of allies, none while  others' reaction when third nations
//                     the nation's army stands in a city of   changed their friendliness
//                     the player's (and no military treaty)
//   sign a treaty     the sign question of its kind           NATION_SignTreaty (the other nation's roll)
//   break a treaty    the break question of its kind          NATION_BreakTreaty (no broken-treaty record)
//
// A negotiator of the ruler's family (job 8) comes back after a signing; after a failed peace or
// signing, a war or a broken treaty the other nation decides whether it keeps him
// (CNation::DecidesAgainstRoyalNegotiator). The opener reads the three result fields of CDDDlgTreaties.
//
// Every question is told apart by the text index of its key, which is never 0: an option whose texts
// (label, question or results) the catalogue lacks is logged and not offered, and without the main
// message or any option the dialog closes at once. So does a dialog for the player's own nation.
#pragma once

#include "shell/DDDlgTreaties.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCampaignData;
class CNation;
class CPerson;
class CWorldModeServices;
struct STreatiesRequest;

class CTreaties : public CDDDlgTreaties
{
public:
    // The text index of a key; 0 or below: the catalogue lacks it. The default asks the text manager.
    using TextIndex = std::function<int(const char*)>;

    // What an option of the list does.
    enum class EAct
    {
        Peace,
        War,
        SignMilitary,
        BreakMilitary,
        SignPolitical,
        BreakPolitical,
        SignTrade,
        BreakTrade,
    };

    // The dialog between the player's nation and the other, through the negotiator (-1: none); builds
    // the option list at once (or asks to close, see the top of this file).
    CTreaties(CCampaignData* pCampaign, int32_t nNationId, int32_t nOtherNationId, int32_t nNegotiatorId,
              TextIndex textIndex = {});
    ~CTreaties() override = default;

    HRESULT Init() override;
    int HandleDialogClosing(CDDDialog* child) override;

    // The acts offered, in list order (option n is element n - 1).
    const std::vector<EAct>& GetOfferedActs() const { return m_vActs; }
    // The list's message (the main text with the friendliness).
    const std::u16string& GetMessage() const { return m_Message; }

    // Sites of the children.
    static constexpr int LIST_BACKGROUND_FILE = 3719;

private:
    struct SActTexts;
    static const SActTexts& TextsOf(EAct act);

    int Index(const char* key) const;
    std::u16string Text(const char* key) const;
    bool Offerable(const SActTexts& texts) const;
    EAct ActForOption(int nOption) const;

    void BuildList();
    void OnChoice(EAct act);
    void OnConfirmed(EAct act);
    void AskPeace();
    void TryPeace(double dChance);
    void AskWar();
    void Ask(const std::u16string& text, const char* tagKey, EAct act);
    void ShowResult(const std::u16string& text);
    void DecideOnNegotiator();
    bool EnemyArmyInOwnCity() const;

    CCampaignData* m_pCampaign = nullptr;
    CNation* m_pNation = nullptr;
    CNation* m_pOther = nullptr;
    CPerson* m_pNegotiator = nullptr;
    TextIndex m_TextIndex;
    std::vector<EAct> m_vActs;
    std::u16string m_Message;
    int m_nListTag = 0;
    int m_nPendingTag = 0;  // the question open now (0: none)
    EAct m_ePending = EAct::Peace;
    bool m_bAsked = false;  // the one question of this opening was asked
    bool m_bShowingResult = false;
};

// The registry's maker: the dialog for the request (the player's nation towards the other through
// the negotiator), over the world's campaign; null without a campaign.
std::unique_ptr<CDDDlgTreaties> PALACE_MakeTreaties(CWorldModeServices& world, const STreatiesRequest& request);
