// Frame times of the mosaic view at 1920 x 1080 with a 7500-cell mosaic:
// a frame that only moves the photo layer must leave room for 50 frames per
// second (under 5 ms), and the full rescale after a new mosaic is reported.
//
//   QT_QPA_PLATFORM=offscreen tesselux_view_bench

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include "common/Random.h"
#include "ui/views/MosaicView.h"

namespace {

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    using Clock = std::chrono::steady_clock;

    // 100 x 75 cells of 48 x 64 pixels, each a flat colour with some texture.
    constexpr int kColumns = 100;
    constexpr int kRows = 75;
    cv::Mat mosaic(kRows * 64, kColumns * 48, CV_8UC3);
    tesselux::RandomGenerator random(1);
    for (int c = 0; c < kColumns; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const cv::Scalar colour(random.Random(256), random.Random(256), random.Random(256));
            cv::rectangle(mosaic, cv::Rect(c * 48, r * 64, 48, 64), colour, cv::FILLED);
            cv::circle(mosaic, cv::Point(c * 48 + 24, r * 64 + 32), 14, colour * 0.6, cv::FILLED);
        }
    }

    tesselux::MosaicView view;
    view.resize(1920, 1080);
    auto start = Clock::now();
    view.ShowMosaic(mosaic);
    const double rescale = Milliseconds(Clock::now() - start);

    const cv::Mat photo(900, 1200, CV_8UC3, cv::Scalar(40, 160, 220));
    const cv::Mat second(900, 1200, CV_8UC3, cv::Scalar(200, 60, 20));
    QImage frame(1920, 1080, QImage::Format_RGB32);
    {
        QPainter painter(&frame);
        view.render(&painter);
    }

    // A photo the size of a few cells shrinking along a diagonal, as a flight
    // draws it: each frame repaints the old and the new place of the layer.
    // With `closingIn` the layer is a whole portrait photo on the background
    // (a source part of the bitmap moving to its 4:3 crop), as " Show the
    // whole photo, crop it in flight" draws it.
    constexpr int kFrames = 300;
    struct Flight {
        double first = 0;
        double worst = 0;
        double total = 0;
    };
    const auto fly = [&](bool closingIn) {
        Flight flight;
        QRectF previous;
        for (int i = 0; i < kFrames; ++i) {
            const double t = static_cast<double>(i) / kFrames;
            tesselux::PhotoLayer layer;
            // The first frame brings a photo the view has not seen.
            layer.bitmap = i == 0 ? second : photo;
            layer.visible = true;
            layer.alpha = 0.9;
            const double width = 2400 * (1 - t) + 48 * t;
            layer.rect = cv::Rect2d(200 + 3000 * t, 300 + 2500 * t, width, width * 0.75);
            if (closingIn) {
                // 1200 x 900 whole; the crop of a 3:4 photo fitted in it.
                layer.source = cv::Rect2d(262.5 * t, 253 * t, 1200 - 525 * t, 900 - 506 * t);
            }
            const auto begin = Clock::now();
            view.SetPhotoLayer(layer);
            const QRectF now = view.ToView(layer.rect);
            const QRegion dirty = QRegion(previous.toAlignedRect().adjusted(-2, -2, 2, 2))
                                      .united(now.toAlignedRect().adjusted(-2, -2, 2, 2));
            {
                QPainter painter(&frame);
                view.render(&painter, dirty.boundingRect().topLeft(), dirty);
            }
            const double elapsed = Milliseconds(Clock::now() - begin);
            // The first frame also prepares the new photo once.
            if (i == 0) {
                flight.first = elapsed;
            } else {
                flight.worst = std::max(flight.worst, elapsed);
                flight.total += elapsed;
            }
            previous = now;
        }
        return flight;
    };
    const Flight cropped = fly(false);
    const Flight whole = fly(true);

    // One cell painted over, as a finished flight does.
    start = Clock::now();
    cv::rectangle(mosaic, cv::Rect(48 * 10, 64 * 10, 48, 64), cv::Scalar(255, 255, 255),
                  cv::FILLED);
    view.MosaicChanged(cv::Rect(48 * 10, 64 * 10, 48, 64));
    const double cell = Milliseconds(Clock::now() - start);

    std::printf("mosaic %dx%d (%d cells) in a 1920x1080 view\n", mosaic.cols, mosaic.rows,
                kColumns * kRows);
    std::printf("full rescale after a new mosaic: %.1f ms\n", rescale);
    std::printf("first frame of a new %dx%d photo: %.2f ms\n", photo.cols, photo.rows,
                cropped.first);
    for (const auto& [name, flight] : {std::pair{"layer-only frame", cropped},
                                       std::pair{"whole photo closing in on its crop", whole}}) {
        std::printf("%s: mean %.2f ms, worst %.2f ms over the next %d frames (goal < 5 ms)\n", name,
                    flight.total / (kFrames - 1), flight.worst, kFrames - 1);
    }
    std::printf("one cell painted into the display copy: %.2f ms\n", cell);
    return 0;
}
