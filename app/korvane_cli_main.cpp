#include "cli/KorvaneCli.h"
#include "framework/File.h"
#include "framework/TempFile.h"

#include <iostream>

int main(int argc, char** argv)
{
    // A closed standard stream reads and writes nothing rather than take
    // the number of the next file opened.
    OpenClosedStandardDescriptors();
    // An interrupted run leaves no temporary file behind.
    InstallSignalCleanup();
    return RunCli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
