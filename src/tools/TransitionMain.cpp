#include <iostream>

#include "tools/TransitionTool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tesselux::RunTransitionTool(arguments, std::cout, std::cerr);
}
