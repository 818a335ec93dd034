// tesselux-export: the kept mosaic at print size or as a deep-zoom page.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "export/MosaicExport.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return tesselux::ExportCommand(arguments, error ? "." : program.parent_path().string(),
                                   std::cout, std::cerr);
}
