// The main of every test executable: GoogleTest's own, with the stray random draw trap armed. While a
// simulation's random set is live (a campaign runner's, the world map's, a battle session's), a counted
// draw from the process's default set fails the running test at the line that drew
// (WLIB_SetStrayDrawHandler, base/RandomStreams.h). Tests that draw from the default set with no set
// live are not concerned.
#include "base/RandomStreams.h"

#include <gtest/gtest.h>

namespace
{
void FailStrayDraw(const char* pszFile, int nLine)
{
    ADD_FAILURE_AT(pszFile ? pszFile : "(unknown file)", nLine)
        << "a counted random draw from the process's default set while a simulation's set is live: draw "
           "inside the simulation's CRandomScope (through the shell: CDDMode::CallWithStreams)";
}
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    WLIB_SetStrayDrawHandler(FailStrayDraw);
    return RUN_ALL_TESTS();
}
