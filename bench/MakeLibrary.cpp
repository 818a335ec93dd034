// Makes a benchmark library from real photographs: random 4:3 crops of the
// given pictures, flipped at random, written as 640 x 480 JPEG files (or
// another size, for booth photos), and a 1600 x 1200 source picture from the
// first photograph.
//
//   tesselux_make_library [--size WxH] OUT_FOLDER COUNT SOURCE_FILE PHOTO...

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/Random.h"

namespace {

// Cuts a random 4:3 piece: largest is the unit that fits a 4 x 3 box in the photo, and share lies
// between minimumShare and 1. For a 4000 x 3000 photo, largest is 1000, so a share of 0.5 gives a
// 2000 x 1500 crop; the floors of 8 and 6 keep tiny crops usable.
cv::Mat Crop43(const cv::Mat& photo, tesselux::RandomGenerator& random, double minimumShare) {
    const double largest = std::min(photo.cols / 4.0, photo.rows / 3.0);
    const double share = minimumShare + (1.0 - minimumShare) * random.RandomReal();
    const int width = std::max(8, static_cast<int>(4 * largest * share));
    const int height = std::max(6, width * 3 / 4);
    const int left = random.Random(photo.cols - width + 1);
    const int top = random.Random(photo.rows - height + 1);
    return photo(cv::Rect(left, top, width, height));
}

}  // namespace

int main(int argc, char** argv) {
    cv::Size size(640, 480);
    if (argc > 2 && std::string(argv[1]) == "--size") {
        if (std::sscanf(argv[2], "%dx%d", &size.width, &size.height) != 2 || size.width < 8 ||
            size.height < 6) {
            std::cerr << "--size takes WIDTHxHEIGHT\n";
            return 2;
        }
        // Drops the two option words so the positional arguments keep the same indices with or
        // without --size.
        argv += 2;
        argc -= 2;
    }
    if (argc < 5) {
        std::cerr << "usage: tesselux_make_library [--size WxH] OUT_FOLDER COUNT SOURCE_FILE PHOTO...\n";
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::stoi(argv[2]);
    std::vector<cv::Mat> photos;
    // Photographs start at argv[4], since argv[3] names the source to write; smaller than 640 x
    // 480 ones are skipped.
    for (int i = 4; i < argc; ++i) {
        cv::Mat photo = cv::imread(argv[i], cv::IMREAD_COLOR);
        if (photo.cols >= 640 && photo.rows >= 480) {
            photos.push_back(photo);
        }
    }
    if (photos.empty()) {
        std::cerr << "no usable photographs\n";
        return 2;
    }
    std::filesystem::create_directories(folder);
    // A fixed seed makes every run write the same library from the same photographs.
    tesselux::RandomGenerator random(2024);
    for (int i = 0; i < count; ++i) {
        // Takes the photographs in turn, so each one yields about count / photos pictures.
        const cv::Mat& photo = photos[static_cast<size_t>(i) % photos.size()];
        cv::Mat picture;
        // Area averaging when the target is narrower than the photo, linear interpolation when it
        // enlarges.
        cv::resize(Crop43(photo, random, 0.2), picture, size, 0, 0,
                   size.width < photo.cols ? cv::INTER_AREA : cv::INTER_LINEAR);
        if (random.Random(2) == 1) {
            cv::flip(picture, picture, 1);
        }
        char name[32];
        std::snprintf(name, sizeof name, "/pic%05d.jpg", i);
        cv::imwrite(folder + name, picture, {cv::IMWRITE_JPEG_QUALITY, 90});
    }
    cv::Mat source;
    // A share of exactly 1.0 takes the largest 4:3 region of the first usable photograph.
    cv::resize(Crop43(photos.front(), random, 1.0), source, cv::Size(1600, 1200), 0, 0,
               cv::INTER_AREA);
    cv::imwrite(argv[3], source, {cv::IMWRITE_JPEG_QUALITY, 92});
    std::cout << "wrote " << count << " pictures from " << photos.size() << " photographs\n";
    return 0;
}
