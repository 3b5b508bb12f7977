/*
 * Turns a plain main into a WinMain call with joined arguments.
 */
#include "platform/win32.h"
#include "shell/gamedefs.h"

#include <string>

int main(int argc, char** argv)
{
    const std::string commandLine = GAME_JoinCommandLine(argc, argv);
    return WinMain(nullptr, nullptr, commandLine.c_str(), SW_SHOW);
}
