// CNation: moving the capital after its loss.
#include "people/Nation.h"

#include "campaign/CastleList.h"

CCastle* CNation::RelocateCapital(CCastleList& /*out*/, CNation* /*pConqueror*/)
{
    return nullptr;
}
