/*
 * Puts a record back to its no-agreement state, date included.
 */
#include "people/DatedRecord.h"

void CDatedRecord::Reset()
{
    m_date = CDate();
    m_nFirstId = -1;
    m_nSecondId = -1;
}
