// Frame times of the cinema on a 7488-tile mosaic (96 x 78 cells of 48 x 48,
// 4608 x 3744) shown in a 1920 x 1080 view. For whole runs (default 15
// frames/s for 8 s: 119 frames) of every path family, a mask and the bob,
// it measures the worker's part of each frame (DrawCinemaFrame at the view's
// size) and the interface thread's part (handing the frame to the view and
// painting it), and reports the median and the worst frame of each run and
// of all runs. Goal: drawn and shown within 20 ms, the interface thread's
// part under 10 ms.
//
//   QT_QPA_PLATFORM=offscreen tesselux_cinema_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/Random.h"
#include "media/cinema/CinemaFrame.h"
#include "media/cinema/CinemaShow.h"
#include "ui/views/MosaicView.h"

namespace {

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    using Clock = std::chrono::steady_clock;
    using namespace tesselux;

    constexpr int kColumns = 96;
    constexpr int kRows = 78;
    constexpr int kCell = 48;
    cv::Mat mosaic(kRows * kCell, kColumns * kCell, CV_8UC3);
    RandomGenerator random(1);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const cv::Scalar colour(random.Random(256), random.Random(256), random.Random(256));
            cv::rectangle(mosaic, cv::Rect(c * kCell, r * kCell, kCell, kCell), colour, cv::FILLED);
            cv::circle(mosaic, cv::Point(c * kCell + 24, r * kCell + 24), 14, colour * 0.6,
                       cv::FILLED);
        }
    }
    MosaicView view;
    view.resize(1920, 1080);
    view.ShowMosaic(mosaic);
    QImage screen(1920, 1080, QImage::Format_RGB32);
    {
        // In the show the mosaic has been on screen for minutes before a run
        // starts: its first paint (scaling it to the view) is not a frame's.
        QPainter painter(&screen);
        view.render(&painter);
    }

    const std::string maskFile =
        (std::filesystem::temp_directory_path() / "tesselux_cinema_bench_mask.png").string();
    cv::Mat mask(480, 640, CV_8UC3, cv::Scalar::all(255));
    cv::circle(mask, cv::Point(320, 240), 200, cv::Scalar::all(30), cv::FILLED);
    cv::imwrite(maskFile, mask);

    SceneInputs in;
    in.geometry = {mosaic.cols, mosaic.rows, kCell, kCell};
    in.columns = kColumns;
    in.rows = kRows;
    in.cells.assign(kColumns * kRows + 1, {});
    in.maskedOut.assign(in.cells.size(), false);
    for (int k = 1; k <= kColumns * kRows; ++k) {
        in.cells[k] = {(k - 1) / kRows, (k - 1) % kRows};
    }
    in.args = {mosaic.cols, mosaic.rows, 4, 15};
    in.picture = view.ShownPicture();
    in.frameSize = view.ShownSize();
    in.background = 0x202020;
    in.maskFile = maskFile;

    constexpr int kHalfFrames = 60;  // 15 frames/s, 8 s
    std::printf("mosaic %dx%d (%d tiles) in a 1920x1080 view, frames at %dx%d\n", mosaic.cols,
                mosaic.rows, kColumns * kRows, in.frameSize.width, in.frameSize.height);
    std::vector<double> allTotal;
    std::vector<double> allInterface;
    const struct {
        const char* name;
        int entry;
    } runs[] = {{"Linear (Exploding)", 4},
                {"Spiral (Random)", 13},
                {"Wave", 23},
                {"Curve (Blowing up)", 35},
                {"Rain (Falling)", 49},
                {"Pendulum (Left)", 61},
                {"Vibrate", 63},
                {"Bob", kBobEntry},
                {"Mask", kSelectedMaskEntry}};
    for (const auto& run : runs) {
        in.path = PathOfEntry(run.entry);
        in.seed = static_cast<std::uint32_t>(run.entry);
        auto start = Clock::now();
        const auto scene = BuildCinemaScene(in);
        const double prepare = Milliseconds(Clock::now() - start);
        cv::Mat buffers[2];
        std::vector<double> draw;
        std::vector<double> show;
        std::vector<double> total;
        for (int n = 0; n < 2 * kHalfFrames; ++n) {
            if (n == kHalfFrames) {
                continue;  // the turning point
            }
            cv::Mat& frame = buffers[n % 2];
            start = Clock::now();
            DrawCinemaFrame(*scene, CinemaProgressAt(n, kHalfFrames), frame);
            const double drawn = Milliseconds(Clock::now() - start);
            start = Clock::now();
            PhotoLayer layer;
            layer.bitmap = frame;
            layer.revision = static_cast<std::uint64_t>(n);
            layer.rect = cv::Rect2d(0, 0, mosaic.cols, mosaic.rows);
            layer.opaque = true;
            layer.visible = true;
            view.SetPhotoLayer(layer);
            {
                QPainter painter(&screen);
                view.render(&painter);
            }
            const double shown = Milliseconds(Clock::now() - start);
            draw.push_back(drawn);
            show.push_back(shown);
            total.push_back(drawn + shown);
        }
        view.SetPhotoLayer(PhotoLayer{});
        std::printf(
            "%-20s prepare %6.1f ms | draw median %5.2f worst %5.2f | interface median %5.2f "
            "worst %5.2f | frame median %5.2f worst %5.2f ms (%zu frames)\n",
            run.name, prepare, Median(draw), *std::max_element(draw.begin(), draw.end()),
            Median(show), *std::max_element(show.begin(), show.end()), Median(total),
            *std::max_element(total.begin(), total.end()), total.size());
        allTotal.insert(allTotal.end(), total.begin(), total.end());
        allInterface.insert(allInterface.end(), show.begin(), show.end());
    }
    std::printf(
        "all runs: frame median %.2f ms worst %.2f ms (goal < 20 ms); interface thread "
        "median %.2f ms worst %.2f ms (goal < 10 ms)\n",
        Median(allTotal), *std::max_element(allTotal.begin(), allTotal.end()), Median(allInterface),
        *std::max_element(allInterface.begin(), allInterface.end()));
    std::filesystem::remove(maskFile);
    return 0;
}
