#include "shell/InputParams.h"

bool CInputParams::Read(int fileId)
{
    (void)fileId;
    return true;
}
