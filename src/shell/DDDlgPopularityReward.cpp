/*
 * Stores the token count, with a negative one raised to 0, and sorts the given persons by job into
 * the dialog's own list.
 */
#include "shell/DDDlgPopularityReward.h"

#include "people/Person.h"

CDDDlgPopularityReward::CDDDlgPopularityReward(int32_t nTokens, const CPersonList& persons)
    : CDDDialog(CPt2i(POSITION_X, POSITION_Y), DDDLG_TYPE_POPULARITY_REWARD, false),
      m_nTokens(nTokens < 0 ? 0 : nTokens)
{
    OrderPersons(persons, m_Persons);
}

void CDDDlgPopularityReward::OrderPersons(const CPersonList& in, CPersonList& out)
{
    // in and out must be different lists, because out is emptied before in is read.
    out.Clear(false);
    static const int32_t kOrder[] = {PERSON_JOB_RULER,           PERSON_JOB_PRIME_MINISTER,   PERSON_JOB_BODYGUARD,
                                     PERSON_JOB_ECONOMY_MINISTER, PERSON_JOB_MILITARY_MINISTER, PERSON_JOB_CULTURE_MINISTER,
                                     PERSON_JOB_GOVERNOR};
    // Jobs form the outer loop, so job ranks before list order.
    for (const int32_t nJob : kOrder)
        for (CPerson* p : in)
            if (p && p->GetJob() == nJob && !out.Contains(p))
                out.AddTail(p);
}
