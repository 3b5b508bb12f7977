// The palace's person actions: appointments, transfers and assassinations, asked, confirmed, made and
// reported. The rules (who resents, who refuses, what a done appointment moves) are the model's; the
// palace keeps the questions, the queue, the notices and the refresh.
#include "palace/Palace.h"

int CPalace::AppointPrimeMinister(CPerson* person, bool bAsk, int nOldJob, CCastle* oldBase)
{
    (void)person, (void)bAsk, (void)nOldJob, (void)oldBase;
    return 0;
}

int CPalace::AppointGovernor(CCastle* city, CPerson* person, bool bAskAppointee, bool bAskHolder, int nOldJob,
                             CCastle* oldBase)
{
    (void)city, (void)person, (void)bAskAppointee, (void)bAskHolder, (void)nOldJob, (void)oldBase;
    return 0;
}

int CPalace::AppointMinister(CPerson* person, int nPostJob, bool bAskAppointee, bool bAskHolder, int nOldJob,
                             CCastle* oldBase)
{
    (void)person, (void)nPostJob, (void)bAskAppointee, (void)bAskHolder, (void)nOldJob, (void)oldBase;
    return 0;
}

int CPalace::AppointBodyguard(CPerson* person, bool bAskAppointee, bool bAskHolder, int nOldJob, CCastle* oldBase)
{
    (void)person, (void)bAskAppointee, (void)bAskHolder, (void)nOldJob, (void)oldBase;
    return 0;
}

bool CPalace::TransferPerson(CCastle* city, CPerson* person, CPerson* replaced, bool bAsk, bool bIntoArmy,
                             bool bAsLeader, bool bNotify)
{
    (void)city, (void)person, (void)replaced, (void)bAsk, (void)bIntoArmy, (void)bAsLeader, (void)bNotify;
    return false;
}

void CPalace::AttemptAssassination(int32_t nTargetId, int32_t nAssassinId, bool bTargetIsRuler)
{
    (void)nTargetId, (void)nAssassinId, (void)bTargetIsRuler;
}

void CPalace::AssignGeneralToArmy(int32_t nPersonId, bool bNotLeader)
{
    (void)nPersonId, (void)bNotLeader;
}

void CPalace::ReturnGeneralToCity(int32_t nPersonId)
{
    (void)nPersonId;
}
