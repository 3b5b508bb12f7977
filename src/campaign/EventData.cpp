/*
 * Starts an event occurrence with unset ids and copies a trigger's parameters into its first
 * group, leaving the second as it was.
 */
#include "campaign/EventData.h"

#include "campaign/WrldEventTrigger.h"

CEventData::CEventData()
{
    // These arrays have no initialiser in the class, so their elements would be indeterminate
    // without the fills.
    m_anGroup1Ids.fill(-1);
    m_anGroup1Ints.fill(-1);
    m_anGroup2Ids.fill(-1);
    m_anGroup2Ints.fill(-1);
}

void CEventData::InitFromTrigger(const CWrldEventTrigger& trigger)
{
    for (int i = 0; i < 8; ++i)
        m_anGroup1Ids[static_cast<size_t>(i)] = trigger.m_anParameterIds[static_cast<size_t>(i)];
    m_anGroup1Ids[8] = trigger.m_nIntE;
    m_anGroup1Ids[9] = trigger.m_nIntF;
    m_adGroup1Values[0] = trigger.m_dValue2;
    m_adGroup1Values[1] = trigger.m_dValue3;
    m_anGroup1Ints[0] = trigger.m_nIntB;
    m_anGroup1Ints[1] = trigger.m_nIntC;
}
