// Lays out a ready demo workspace from real photographs, so a newcomer can
// press "Initiate Mosaic" at once:
//
//   tesselux-make-demo WORKSPACE SOURCE1 SOURCE2 SOURCE3 PICTURE...
//
// The three source pictures come from the first three photographs (one PNG
// with a transparent surround); the library holds 1500 crops of the other
// pictures only, so no source shows up in its own mosaic; the commercials get
// a handful of stills, shown every minute; the frames and masks folders get
// some shapes. The settings file points every working folder inside the
// workspace and sets a fine grid of 4:3 cells, the shape of the sources and
// of the library crops. An existing settings file is left alone.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/Random.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLibraryPictures = 1500;
// Interlude stills; the demo's make step adds a short clip when it can.
constexpr int kInterludeStills = 5;
constexpr double kLandscape = 4.0 / 3.0;

cv::Mat Crop(const cv::Mat& photo, tesselux::RandomGenerator& random, double minimumShare,
             double aspect) {
    const double largest = std::min(photo.cols / aspect, static_cast<double>(photo.rows));
    const double share = minimumShare + (1.0 - minimumShare) * random.RandomReal();
    const int height = std::max(8, static_cast<int>(largest * share));
    const int width = std::max(8, static_cast<int>(height * aspect));
    const int left = random.Random(photo.cols - width + 1);
    const int top = random.Random(photo.rows - height + 1);
    return photo(cv::Rect(left, top, width, height));
}

cv::Mat Sized(const cv::Mat& picture, int width, int height) {
    cv::Mat sized;
    cv::resize(picture, sized, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    return sized;
}

void Write(const fs::path& path, const cv::Mat& picture) {
    if (!cv::imwrite(path.string(), picture, {cv::IMWRITE_JPEG_QUALITY, 90})) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A source with a transparent surround: an oval of the photograph whose
// edge fades out.
cv::Mat OvalCutOut(const cv::Mat& photo) {
    cv::Mat picture;
    cv::cvtColor(photo, picture, cv::COLOR_BGR2BGRA);
    cv::Mat alpha(picture.rows, picture.cols, CV_8UC1, cv::Scalar(0));
    cv::ellipse(alpha, cv::Point(picture.cols / 2, picture.rows / 2),
                cv::Size(picture.cols * 9 / 20, picture.rows * 9 / 20), 0, 0, 360, cv::Scalar(255),
                cv::FILLED, cv::LINE_AA);
    cv::GaussianBlur(alpha, alpha, cv::Size(0, 0), 6);
    cv::Mat channels[4];
    cv::split(picture, channels);
    channels[3] = alpha;
    cv::merge(channels, 4, picture);
    return picture;
}

// Square frames with a transparent inside, as custom photo frames must be.
cv::Mat Frame(int size, const cv::Scalar& colour, int border, bool rounded) {
    cv::Mat frame(size, size, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    const cv::Scalar opaque(colour[0], colour[1], colour[2], 255);
    cv::rectangle(frame, cv::Rect(0, 0, size, size), opaque, cv::FILLED);
    const cv::Rect inside(border, border, size - 2 * border, size - 2 * border);
    if (rounded) {
        cv::rectangle(frame, inside, cv::Scalar(0, 0, 0, 0), cv::FILLED);
        const int r = border;
        for (const cv::Point corner :
             {inside.tl(), cv::Point(inside.br().x - 1, inside.y),
              cv::Point(inside.x, inside.br().y - 1), inside.br() - cv::Point(1, 1)}) {
            cv::circle(frame, corner, r / 2, opaque, cv::FILLED, cv::LINE_AA);
        }
    } else {
        cv::rectangle(frame, inside, cv::Scalar(0, 0, 0, 0), cv::FILLED);
        cv::rectangle(frame, inside, cv::Scalar(255, 255, 255, 255), 2);
    }
    return frame;
}

// The cinema's masks: the tiles gather in the dark shape on white.
cv::Mat Mask(int kind) {
    cv::Mat mask(480, 640, CV_8UC3, cv::Scalar(255, 255, 255));
    const cv::Point centre(320, 240);
    const cv::Scalar dark(40, 40, 40);
    if (kind == 0) {
        cv::circle(mask, centre, 200, dark, cv::FILLED, cv::LINE_AA);
    } else if (kind == 1) {
        std::vector<cv::Point> star;
        for (int i = 0; i < 10; ++i) {
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const double radius = (i % 2 == 0) ? 220 : 90;
            star.emplace_back(centre.x + static_cast<int>(radius * std::cos(angle)),
                              centre.y + static_cast<int>(radius * std::sin(angle)));
        }
        cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{star}, dark, cv::LINE_AA);
    } else {
        for (int x = 40; x < 640; x += 120) {
            cv::rectangle(mask, cv::Rect(x, 40, 60, 400), dark, cv::FILLED);
        }
    }
    return mask;
}

void WriteSettings(const fs::path& workspace) {
    const fs::path file = workspace / "Settings" / "Tesselux.ini";
    if (fs::exists(file)) {
        return;
    }
    std::ofstream out(file, std::ios::binary);
    const auto line = [&out](const std::string& text) { out << text << "\r\n"; };
    line("[Settings]");
    line("Booth picture path=" + (workspace / "Booth").string());
    line("Picture path=" + (workspace / "Library").string());
    line("Video path=" + (workspace / "Commercials").string());
    line("Source path=" + (workspace / "Sources").string());
    line("Copy path=" + (workspace / "Copies").string());
    line("Recording path=" + (workspace / "Recordings").string());
    // 70 columns of 4:3 cells, 32 pixels wide: 70 x 70 cells on a 4:3
    // source, a 2240 x 1680 mosaic in which the picture reads clearly while
    // every cell still shows its photograph; a touch of the source's colour
    // and of the source itself.
    line("[Mosaic]");
    line("Size=32");
    line("Amount=70");
    line("Shape=134");
    line("Colorize=20");
    line("Blend=15");
    line("Quality=90");
    line("Distance=6");
    // An interlude every minute, so a demo shows its stills and clip soon.
    line("[Timers]");
    line("Video=120");
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: tesselux-make-demo WORKSPACE PHOTO...\n";
        return 2;
    }
    try {
        const fs::path workspace = fs::absolute(argv[1]);
        // The first three are the sources; a later argument naming one of
        // them again (a folder's wildcard) is skipped, so the library holds
        // none of them.
        std::vector<cv::Mat> sources;
        std::vector<cv::Mat> pictures;
        std::vector<fs::path> seen;
        for (int i = 2; i < argc; ++i) {
            std::error_code error;
            const fs::path path = fs::weakly_canonical(argv[i], error);
            if (std::find(seen.begin(), seen.end(), path) != seen.end()) {
                continue;
            }
            seen.push_back(path);
            cv::Mat photo = cv::imread(argv[i], cv::IMREAD_COLOR);
            if (photo.cols < 640 || photo.rows < 480) {
                continue;
            }
            (sources.size() < 3 ? sources : pictures).push_back(photo);
        }
        if (sources.size() < 3 || pictures.size() < 3) {
            std::cerr << "tesselux-make-demo: three source photographs and at least three more "
                         "pictures of 640 x 480 are needed\n";
            return 2;
        }
        for (const char* folder : {"Settings", "Projects", "Frames", "Masks", "Recordings",
                                   "Library", "Booth", "Copies", "Sources", "Commercials"}) {
            fs::create_directories(workspace / folder);
        }
        tesselux::RandomGenerator random(7);
        for (int i = 0; i < kLibraryPictures; ++i) {
            // Every picture in turn, each crop at its own scale: close-ups
            // give plain colours, wide crops busy ones.
            const cv::Mat& photo = pictures[static_cast<std::size_t>(i) % pictures.size()];
            cv::Mat picture = Sized(Crop(photo, random, 0.06, kLandscape), 320, 240);
            if (random.Random(2) == 1) {
                cv::flip(picture, picture, 1);
            }
            char name[32];
            std::snprintf(name, sizeof name, "tile%04d.jpg", i + 1);
            Write(workspace / "Library" / name, picture);
        }
        Write(workspace / "Sources" / "Source_1.jpg",
              Sized(Crop(sources[0], random, 1.0, kLandscape), 1600, 1200));
        Write(workspace / "Sources" / "Source_2.jpg",
              Sized(Crop(sources[1], random, 1.0, kLandscape), 1600, 1200));
        cv::imwrite((workspace / "Sources" / "Source_3.png").string(),
                    OvalCutOut(Sized(Crop(sources[2], random, 1.0, kLandscape), 1600, 1200)));
        for (int i = 0; i < kInterludeStills; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Still_%d.jpg", i + 1);
            Write(workspace / "Commercials" / name,
                  Sized(Crop(pictures[static_cast<std::size_t>(i) % pictures.size()], random, 1.0,
                             16.0 / 9.0),
                        1280, 720));
        }
        cv::imwrite((workspace / "Frames" / "Gold.png").string(),
                    Frame(400, cv::Scalar(40, 170, 220), 28, true));
        cv::imwrite((workspace / "Frames" / "Polaroid.png").string(),
                    Frame(400, cv::Scalar(245, 245, 245), 24, false));
        cv::imwrite((workspace / "Masks" / "Circle.png").string(), Mask(0));
        cv::imwrite((workspace / "Masks" / "Star.png").string(), Mask(1));
        cv::imwrite((workspace / "Masks" / "Stripes.png").string(), Mask(2));
        WriteSettings(workspace);
        std::cout << "demo workspace ready in " << workspace.string() << '\n';
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "tesselux-make-demo: " << failure.what() << '\n';
        return 1;
    }
}
