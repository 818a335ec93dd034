/*
 * Passes the arguments after the program name to RunMosaicTool and tells it whether standard error
 * is a terminal.
 */
#include <unistd.h>

#include <iostream>

#include "tools/MosaicTool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tesselux::RunMosaicTool(arguments, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
