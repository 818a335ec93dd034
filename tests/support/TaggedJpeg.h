#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace tesselux::testing {

// The pixels a camera stores for a picture that shows as `upright` with
// EXIF orientation `orientation`: the turn a viewer applies, undone.
inline cv::Mat StoredFor(const cv::Mat& upright, int orientation) {
    cv::Mat stored = upright.clone();
    const auto transpose = [&stored] {
        cv::Mat turned;
        cv::transpose(stored, turned);
        stored = turned;
    };
    switch (orientation) {
        case 2:
            cv::flip(stored, stored, 1);
            break;
        case 3:
            cv::flip(stored, stored, -1);
            break;
        case 4:
            cv::flip(stored, stored, 0);
            break;
        case 5:
            transpose();
            break;
        case 6:
            cv::flip(stored, stored, 1);
            transpose();
            break;
        case 7:
            cv::flip(stored, stored, -1);
            transpose();
            break;
        case 8:
            cv::flip(stored, stored, 0);
            transpose();
            break;
        default:
            break;
    }
    return stored;
}

// An APP1 "Exif" segment (marker included) whose IFD0 holds one entry, the
// orientation tag, in either byte order.
inline std::vector<std::uint8_t> ExifSegment(int orientation, bool littleEndian) {
    const auto v = static_cast<std::uint8_t>(orientation);
    std::vector<std::uint8_t> tiff =
        littleEndian
            ? std::vector<std::uint8_t>{'I',  'I',  42, 0, 8, 0, 0, 0,  // header, IFD0 at 8
                                        1,    0,                        // one entry
                                        0x12, 0x01, 3,  0, 1, 0, 0, 0,  // orientation, SHORT, 1
                                        v,    0,    0,  0,              // its value
                                        0,    0,    0,  0}              // no next IFD
            : std::vector<std::uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0,
                                        3,   0,   0, 0,  1, 0, v, 0, 0, 0, 0,    0,    0};
    const std::size_t length = 2 + 6 + tiff.size();
    std::vector<std::uint8_t> segment = {0xFF,
                                         0xE1,
                                         static_cast<std::uint8_t>(length >> 8),
                                         static_cast<std::uint8_t>(length & 0xFF),
                                         'E',
                                         'x',
                                         'i',
                                         'f',
                                         0,
                                         0};
    for (const std::uint8_t byte : tiff) {
        segment.push_back(byte);
    }
    return segment;
}

// A JPEG file's bytes as a camera writes them: the stored pixels of
// `upright` and, right after the start of the picture, the EXIF segment
// with its orientation (the image writer itself cannot write one).
inline std::vector<std::uint8_t> TaggedJpeg(const cv::Mat& upright, int orientation,
                                            bool littleEndian = false) {
    std::vector<std::uint8_t> encoded;
    cv::imencode(".jpg", StoredFor(upright, orientation), encoded, {cv::IMWRITE_JPEG_QUALITY, 95});
    std::vector<std::uint8_t> bytes = {encoded[0], encoded[1]};
    for (const std::uint8_t byte : ExifSegment(orientation, littleEndian)) {
        bytes.push_back(byte);
    }
    for (std::size_t at = 2; at < encoded.size(); ++at) {
        bytes.push_back(encoded[at]);
    }
    return bytes;
}

inline std::string WriteTaggedJpeg(const std::string& path, const cv::Mat& upright,
                                   int orientation) {
    const std::vector<std::uint8_t> bytes = TaggedJpeg(upright, orientation);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A portrait picture whose parts say which way up it is shown: a green band
// at the top, red in the middle, a blue band at the bottom and a white
// square in the top-left corner. 60 x 80 by default; the middle holds the
// centred 4:3 crop exactly.
inline cv::Mat PortraitMarks(int width = 60, int height = 80) {
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(40, 40, 220));
    const int band = height * 17 / 80;
    picture(cv::Rect(0, 0, width, band)).setTo(cv::Scalar(40, 200, 40));
    picture(cv::Rect(0, height - band, width, band)).setTo(cv::Scalar(220, 40, 40));
    picture(cv::Rect(0, 0, width / 4, band)).setTo(cv::Scalar(255, 255, 255));
    return picture;
}

}  // namespace tesselux::testing
