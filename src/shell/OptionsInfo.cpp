#include "shell/OptionsInfo.h"

#include "base/MyFile.h"

bool COptionsInfo::Read(CMyFile& file)
{
    (void)file;
    return false;
}
