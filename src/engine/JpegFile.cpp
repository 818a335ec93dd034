/*
 * Checks JPEG files before decoding them, then reads them with OpenCV, decoding at a reduced size
 * when that is enough. ProbeJpeg walks the marker segments up to the first scan to find the frame
 * size and spot damage. CheckLibraryFile wraps it with file-type and size limits. ReadJpeg picks a
 * reduction factor from the probed size and the covers callback, then decodes. Every failure is
 * reported as a short problem text, which is empty when the file passed.
 */
#include "engine/JpegFile.h"

#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>

namespace tesselux {

namespace {

constexpr int kMinimumSide = 4;

// The caller must keep at+1 inside bytes; ProbeJpeg checks the segment bounds before each call.
int BigEndian16(std::span<const std::uint8_t> bytes, size_t at) {
    return (bytes[at] << 8) | bytes[at + 1];
}

bool IsFrameMarker(int marker) {
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Entropy-coded data never holds FF D9, so an end-of-image marker anywhere
// after the first scan's header shows that the data reached its end.
bool HasEndAfter(std::span<const std::uint8_t> bytes, size_t scanStart) {
    // Scans backwards from the end, so a file that ends in FF D9 returns at once; the loop never
    // reads before scanStart.
    for (size_t at = bytes.size(); at >= scanStart + 2; --at) {
        if (bytes[at - 1] == 0xD9 && bytes[at - 2] == 0xFF) {
            return true;
        }
    }
    return false;
}

}  // namespace

JpegProbe ProbeJpeg(std::span<const std::uint8_t> bytes) {
    JpegProbe probe;
    if (bytes.empty()) {
        probe.problem = "empty file";
        return probe;
    }
    // A JPEG starts with FF D8, the start of image, followed by the FF of the next marker.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        probe.problem = "not a JPEG picture";
        return probe;
    }
    // The walk starts at that next marker's FF.
    size_t at = 2;
    bool frameFound = false;
    while (true) {
        // Markers may be preceded by fill bytes FF.
        const size_t markerStart = at;
        while (at < bytes.size() && bytes[at] == 0xFF) {
            ++at;
        }
        if (at >= bytes.size()) {
            probe.problem = "truncated";
            return probe;
        }
        // Each marker must begin with at least one FF. Any other byte here means the previous
        // segment's length led off the chain of markers.
        if (at == markerStart) {
            probe.problem = "damaged marker structure";
            return probe;
        }
        const int marker = bytes[at];
        const size_t segment = at + 1;
        // An end of image before any scan means the file holds headers but no picture.
        if (marker == 0xD9) {
            probe.problem = "no picture data";
            return probe;
        }
        // These markers stand alone, without a length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at = segment;
            continue;
        }
        if (segment + 2 > bytes.size()) {
            probe.problem = "truncated";
            return probe;
        }
        // The length counts its own two bytes but not the marker, so it is at least 2, and
        // segment+length is where the next marker starts.
        const int length = BigEndian16(bytes, segment);
        if (length < 2 || segment + length > bytes.size()) {
            probe.problem = "truncated";
            return probe;
        }
        if (IsFrameMarker(marker)) {
            // A frame header holds the length, the precision, then height and width as 16-bit
            // big-endian values. Eight bytes cover the width at segment+5 and +6, plus the byte
            // after it.
            if (length < 8) {
                probe.problem = "damaged frame header";
                return probe;
            }
            probe.height = BigEndian16(bytes, segment + 3);
            probe.width = BigEndian16(bytes, segment + 5);
            // A later frame header before the scan overwrites the size.
            frameFound = true;
        }
        // Probing stops at the first start of scan; past it, the data is only checked for an end
        // marker.
        if (marker == 0xDA) {
            if (!frameFound) {
                probe.problem = "no frame header";
            } else if (probe.width < kMinimumSide || probe.height < kMinimumSide) {
                probe.problem = "smaller than 4 x 4 pixels";
            } else if (!HasEndAfter(bytes, segment + length)) {
                probe.problem = "truncated";
            }
            return probe;
        }
        at = segment + length;
    }
}

// Picks the largest of 8, 4 and 2 whose rounded-up reduced size the callback accepts; a 4000x3000
// picture offers 500x375 first. Without a callback, or with none accepted, it decodes at full
// size.
int LargestReduction(int width, int height, const std::function<bool(int, int)>& covers) {
    if (!covers) {
        return 1;
    }
    for (const int factor : {8, 4, 2}) {
        if (covers((width + factor - 1) / factor, (height + factor - 1) / factor)) {
            return factor;
        }
    }
    return 1;
}

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::uintmax_t maxSize) {
    bytes.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    // A size that cannot be read, or one above maxSize, fails before anything is read.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxSize) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // A zero-byte file succeeds with an empty vector; a short read clears the bytes and fails.
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        bytes.clear();
        return false;
    }
    return true;
}

std::string CheckLibraryFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                             JpegProbe* probe) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return "not a regular file";
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before reading so that an oversized file is reported with its size. A failed size
    // query is left to ReadFileBytes, which fails on it too.
    if (!error && size > kMaxPhotoFileSize) {
        return "far larger than a photo: " + std::to_string(size / (1024 * 1024)) + " MB";
    }
    if (!ReadFileBytes(path, bytes)) {
        return "cannot be read";
    }
    const JpegProbe found = ProbeJpeg(bytes);
    // The probe is handed back even when it found a problem.
    if (probe != nullptr) {
        *probe = found;
    }
    if (!found.problem.empty()) {
        return found.problem;
    }
    // Multiplied as long long, because two 16-bit sides together can exceed int's range.
    if (static_cast<long long>(found.width) * found.height > kMaxPhotoPixels) {
        return "declares " + std::to_string(found.width) + " x " + std::to_string(found.height) +
               " pixels, far more than a photo has";
    }
    return {};
}

JpegPicture ReadJpeg(const std::string& path, const std::function<bool(int, int)>& covers) {
    JpegPicture result;
    std::vector<std::uint8_t> bytes;
    JpegProbe probe;
    result.problem = CheckLibraryFile(path, bytes, &probe);
    if (!result.problem.empty()) {
        return result;
    }
    // IMREAD_IGNORE_ORIENTATION keeps the pixels as stored, without applying an EXIF orientation
    // tag.
    int flags = cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION;
    switch (LargestReduction(probe.width, probe.height, covers)) {
        case 8:
            flags = cv::IMREAD_REDUCED_COLOR_8 | cv::IMREAD_IGNORE_ORIENTATION;
            break;
        case 4:
            flags = cv::IMREAD_REDUCED_COLOR_4 | cv::IMREAD_IGNORE_ORIENTATION;
            break;
        case 2:
            flags = cv::IMREAD_REDUCED_COLOR_2 | cv::IMREAD_IGNORE_ORIENTATION;
            break;
        default:
            break;
    }
    try {
        // This Mat constructor wraps the vector's bytes without copying, so bytes must outlive the
        // decode, which it does here.
        result.bitmap =
            cv::imdecode(cv::Mat(1, static_cast<int>(bytes.size()), CV_8U, bytes.data()), flags);
    } catch (const cv::Exception&) {
        result.bitmap.release();
    }
    if (result.bitmap.empty()) {
        result.problem = "cannot be decoded";
    }
    return result;
}

}  // namespace tesselux
