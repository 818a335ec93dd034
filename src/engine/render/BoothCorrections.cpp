/*
 * Applies booth-photo colour corrections in place, using OpenCV lookup tables and a per-pixel
 * colour matrix. ApplyBoothCorrections checks the bitmap format, runs the tone step before the
 * channel step and reports which steps ran.
 */
#include "engine/render/BoothCorrections.h"

#include <opencv2/core.hpp>

namespace tesselux {

namespace {

// One table per channel; alpha, when present, maps to itself.
template <typename Curve>
cv::Mat ChannelTables(int channels, Curve curve) {
    // Entry v holds one value per bitmap channel, so cv::LUT maps each channel through its own
    // curve.
    cv::Mat tables(1, 256, CV_8UC(channels));
    for (int v = 0; v < 256; ++v) {
        auto* entry = tables.ptr<uchar>(0) + static_cast<std::ptrdiff_t>(v) * channels;
        for (int channel = 0; channel < channels; ++channel) {
            entry[channel] =
                channel < 3 ? cv::saturate_cast<uchar>(curve(channel, v)) : static_cast<uchar>(v);
        }
    }
    return tables;
}

void AdjustTone(cv::Mat& bitmap, const BoothCorrections& c) {
    const double shift = c.Brightness * 255.0 / 100.0;
    // Example: brightness 20 shifts by 51 and contrast 25 gives a gain of 1.5. A value of 200 then
    // becomes (200 + 51 - 127.5) x 1.5 + 127.5 = 312.75, which saturates to 255.
    const double gain = 1.0 + c.Contrast / 50.0;
    if (c.Brightness != 0 || c.Contrast != 0) {
        const cv::Mat tables = ChannelTables(
            bitmap.channels(), [&](int, int v) { return (v + shift - 127.5) * gain + 127.5; });
        cv::LUT(bitmap, tables, bitmap);
    }
    if (c.Saturation == 0) {
        return;
    }
    // Each channel becomes grey + (channel - grey) * k, one linear map of the
    // pixel: k on the diagonal plus (1 - k) times the grey weights.
    const double k = 1.0 + c.Saturation / 100.0;
    const double weights[3] = {0.114, 0.587, 0.299};  // blue, green, red
    const int channels = bitmap.channels();
    cv::Mat mix = cv::Mat::zeros(channels, channels, CV_32F);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Rows are output channels and columns are input channels. Each row sums to 1, so
            // greys stay grey. At -100, k is 0, every row equals the weights and the pixel turns
            // grey. The alpha entries left at zero keep alpha out of the colour mix.
            mix.at<float>(row, col) =
                static_cast<float>((1.0 - k) * weights[col] + (row == col ? k : 0.0));
        }
    }
    if (channels == 4) {
        mix.at<float>(3, 3) = 1.0f;
    }
    cv::Mat mixed;
    cv::transform(bitmap, mixed, mix);
    bitmap = mixed;
}

void AdjustChannels(cv::Mat& bitmap, const BoothCorrections& c) {
    // Listed blue, green, red to match the channel order.
    const double factors[3] = {1.0 + c.Blue / 100.0, 1.0 + c.Green / 100.0, 1.0 + c.Red / 100.0};
    const cv::Mat tables =
        ChannelTables(bitmap.channels(), [&](int channel, int v) { return v * factors[channel]; });
    cv::LUT(bitmap, tables, bitmap);
}

}  // namespace

CorrectionSteps ApplyBoothCorrections(cv::Mat& bitmap, const BoothCorrections& corrections) {
    CorrectionSteps steps;
    if (bitmap.empty() || bitmap.depth() != CV_8U ||
        (bitmap.channels() != 3 && bitmap.channels() != 4)) {
        return steps;
    }
    if (corrections.ChangesTone()) {
        AdjustTone(bitmap, corrections);
        steps.Tone = true;
    }
    if (corrections.ChangesChannels()) {
        AdjustChannels(bitmap, corrections);
        steps.Channels = true;
    }
    return steps;
}

}  // namespace tesselux
