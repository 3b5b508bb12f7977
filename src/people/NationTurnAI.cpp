// The computer nation's foreign-policy turn of the month.
#include "people/Nation.h"

#include "people/NationList.h"

int32_t CNation::DecideForeignPolicy(bool)
{
    return NATION_REQUEST_NONE;
}
