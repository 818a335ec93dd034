// The decoding floor of a library analysis: one thread that only reads and
// decodes every *.jpg of a folder at 1/8 scale.
//
//   tesselux_decode_floor FOLDER

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include <opencv2/imgcodecs.hpp>

// Only these two outcomes exist: the folder as the single argument, or the usage line and exit
// code 2.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tesselux_decode_floor FOLDER\n";
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        // The extension test is case-sensitive and the walk does not enter subfolders, so ".JPG",
        // ".jpeg" and nested pictures are not counted.
        if (entry.path().extension() == ".jpg") {
            files.push_back(entry.path());
        }
    }
    // Sorting fixes the decode order from run to run.
    std::sort(files.begin(), files.end());
    // The clock starts after the listing, so only reading and decoding are timed.
    const auto start = std::chrono::steady_clock::now();
    long long pixels = 0;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uchar> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        // A 4000 x 3000 picture decodes to 500 x 375 colour pixels. An unreadable file yields an
        // empty Mat, which adds 0 to the pixel count.
        const cv::Mat picture = cv::imdecode(bytes, cv::IMREAD_REDUCED_COLOR_8);
        pixels += picture.total();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "decode floor: " << files.size() << " pictures at 1/8 in " << seconds << " s ("
              << pixels << " pixels)\n";
    return 0;
}
