#include <iostream>

#include <opencv2/core/utils/logger.hpp>

#include "tools/TransitionTool.h"

int main(int argc, char** argv) {
    // The tool says itself what it cannot read; the library's own warnings would repeat it.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return tesselux::RunTransitionTool(arguments, std::cout, std::cerr);
}
