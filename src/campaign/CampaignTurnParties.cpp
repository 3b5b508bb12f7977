/*
 * Supplies the fallback behaviour of a turn's observer and front, and the summing of two sets of
 * world counts. An observer that overrides nothing lets the turn go on and leaves the error text
 * untouched. The front's fallbacks do nothing, give a neutral answer or, for a walk, drive the
 * turn's own stepping.
 */
#include "campaign/CampaignTurnParties.h"

#include "base/wlib_sys.h"
#include "campaign/CampaignTurn.h"

// ---------------------------------------------------------------------------------------------------
// The observer's defaults: nothing to check.

bool CCampaignStepObserver::AfterCityExpenses(const CCastle&, int32_t, std::string&)
{
    return true;
}

bool CCampaignStepObserver::AfterComputerStep(CCampaignData&, std::string&)
{
    return true;
}

bool CCampaignStepObserver::AfterNationStep(CCampaignData&, CNation&, std::string&)
{
    return true;
}

bool CCampaignStepObserver::AfterNations(CCampaignData&, std::string&)
{
    return true;
}

bool CCampaignStepObserver::AfterMonthlyStep(CCampaignData&, int32_t, std::string&)
{
    return true;
}

bool CCampaignStepObserver::AfterWorldStep(CCampaignData&, int32_t, std::string&)
{
    return true;
}

bool CCampaignStepObserver::AfterArmyMoved(CCampaignData& campaign, int32_t, std::string& strError)
{
    // Goes through the virtual call, so an observer that overrides only AfterWorldStep also checks
    // plain army moves; the army id is lost on the way.
    return AfterWorldStep(campaign, CCampaignTurn::STEP_ENGAGEMENTS, strError);
}

// ---------------------------------------------------------------------------------------------------
// The front's defaults: the runner's (walk at once, keep no notice, no wait cursor).

void ICampaignTurnFront::WalkArmy(CCampaignTurn& turn, CWorldArmy&)
{
    // The condition itself does the walking; the loop ends only once StepWalkingArmy returns true.
    while (!turn.StepWalkingArmy())
    {
    }
}

void ICampaignTurnFront::Notice(const SCampaignNotice&)
{
}

void ICampaignTurnFront::PrepareNotice(const SCampaignNotice&)
{
}

void ICampaignTurnFront::Progress(bool)
{
}

IEngagementFront* ICampaignTurnFront::GetEngagementFront()
{
    return nullptr;
}

bool ICampaignTurnFront::IsAutoPlay() const
{
    return false;
}

int32_t ICampaignTurnFront::AskPlayer(const SCampaignQuestion& question)
{
    WLIB_Log(100, "Question %d to the player (nation %d, city %d, amount %d): cancelled without asking\n",
             question.nKind, question.nNationId, question.nCityId, question.nAmount);
    // 0 differs from ANSWER_LATER (-1), so AnswerQuestions carries the cancel out at once, even
    // with bMayAnswerLater set.
    return 0;
}

void ICampaignTurnFront::RefreshCastleSprite(CCastle&)
{
}

void ICampaignTurnFront::NationActs(CNation&)
{
}

// ---------------------------------------------------------------------------------------------------
// The counts

void SWorldCounts::Add(const SWorldCounts& o)
{
    // A counter added to SWorldCounts needs its own line here, or sums leave it out.
    nMigrants += o.nMigrants;
    nMigrations += o.nMigrations;
    nJoined += o.nJoined;
    nAnnexations += o.nAnnexations;
    nCitiesChanged += o.nCitiesChanged;
    nCapitalArmies += o.nCapitalArmies;
}
