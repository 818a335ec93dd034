/*
 * Reads library files and checks their JPEG marker structure before decoding, so damaged,
 * truncated or oversized files are turned away with a reason instead of being decoded into gray.
 * ProbeJpeg walks the segments from the start-of-image marker to the first scan header, collecting
 * the frame size and, through ExifOrientation and TiffReader, the orientation tag. ReadJpeg chains
 * the steps: CheckLibraryFile reads the bytes once and probes them, LargestReduction picks a
 * decoder shrink factor from the upright size, and DecodeUpright decodes with the decoder's own
 * turning switched off, then applies the probed orientation itself.
 */
#include "engine/library/JpegFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace tesselux {

namespace {

// Sides below this are rejected only once a scan header is reached, using the size the frame
// header gave.
constexpr int kMinimumSide = 4;

// High byte first, as JPEG lengths and sizes are stored; bytes 01 F4 give 500. The caller must
// already know that at + 1 lies inside the span.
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
    // Scans backward from the last byte, so a file ending in FF D9 is accepted at the first step;
    // the loop stops once the pair would start before scanStart.
    for (size_t at = bytes.size(); at >= scanStart + 2; --at) {
        if (bytes[at - 1] == 0xD9 && bytes[at - 2] == 0xFF) {
            return true;
        }
    }
    return false;
}

// The 16- and 32-bit values of the TIFF block inside an EXIF segment, in
// its byte order. Reads unchecked: callers ask Fits first.
struct TiffReader {
    std::span<const std::uint8_t> bytes;
    bool little = false;

    // Written as a subtraction so that a huge offset read from the file cannot wrap around when
    // added to size; at is tested first, so bytes.size() - at never underflows.
    bool Fits(std::size_t at, std::size_t size) const {
        return at <= bytes.size() && size <= bytes.size() - at;
    }
    unsigned Read16(std::size_t at) const {
        // Bytes 01 12 read as 0x0112 in MM order but as 0x1201 in II order.
        return little ? bytes[at] | (bytes[at + 1] << 8) : (bytes[at] << 8) | bytes[at + 1];
    }
    std::uint32_t Read32(std::size_t at) const {
        // The two 16-bit halves follow the same byte order, so the half that comes first is the
        // low half only in little-endian blocks.
        const std::uint32_t first = Read16(at);
        const std::uint32_t second = Read16(at + 2);
        return little ? first | (second << 16) : (first << 16) | second;
    }
};

// An IFD entry is tag (2 bytes), type (2), count (4) and value (4); orientation must be type
// SHORT.
constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kTiffShort = 3;
constexpr std::size_t kIfdEntrySize = 12;

// The same start test as ProbeJpeg's, without its four-byte minimum.
bool IsJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

// Every failed check answers 1, the as-stored orientation, so a damaged EXIF block never rejects
// the picture itself.
int ExifOrientation(std::span<const std::uint8_t> payload) {
    static constexpr std::uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    if (payload.size() < sizeof kExif ||
        !std::equal(std::begin(kExif), std::end(kExif), payload.begin())) {
        return 1;
    }
    // TIFF offsets count from the byte-order mark, which follows the six-byte name.
    TiffReader tiff{payload.subspan(sizeof kExif)};
    if (!tiff.Fits(0, 8)) {
        return 1;
    }
    if (tiff.bytes[0] == 'I' && tiff.bytes[1] == 'I') {
        tiff.little = true;
    } else if (tiff.bytes[0] != 'M' || tiff.bytes[1] != 'M') {
        return 1;
    }
    // The value after the byte-order mark must read 42 in that order, else the block is not TIFF.
    if (tiff.Read16(2) != 42) {
        return 1;
    }
    // The first directory's offset comes from the file, so it is used only after Fits confirms its
    // count field lies inside the payload.
    const std::size_t ifd = tiff.Read32(4);
    if (!tiff.Fits(ifd, 2)) {
        return 1;
    }
    const unsigned count = tiff.Read16(ifd);
    // Entries follow the 2-byte count at 12 bytes each: entry 3 of an IFD at 8 starts at 8 + 2 +
    // 36 = 46. A directory running past the payload ends the search with 1.
    for (unsigned entry = 0; entry < count; ++entry) {
        const std::size_t at = ifd + 2 + entry * kIfdEntrySize;
        if (!tiff.Fits(at, kIfdEntrySize)) {
            break;
        }
        if (tiff.Read16(at) != kOrientationTag) {
            continue;
        }
        // One SHORT, kept in the first half of the value field.
        if (tiff.Read16(at + 2) != kTiffShort || tiff.Read32(at + 4) < 1) {
            return 1;
        }
        const unsigned value = tiff.Read16(at + 8);
        // Values outside 1..8 count as no tag.
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

// An empty picture, 1 and out-of-range values are left untouched.
void ApplyOrientation(cv::Mat& picture, int orientation) {
    if (picture.empty() || orientation < 2 || orientation > 8) {
        return;
    }
    // 2..4 are a mirror, a half turn and an upside-down mirror; 5..8 a
    // transposition followed by one of those flips (the same turns the
    // image library applies).
    if (orientation >= 5) {
        cv::Mat turned;
        cv::transpose(picture, turned);
        picture = turned;
    }
    // Flip code 1 mirrors left to right, -1 both ways and 0 top to bottom. For 6, a stored 4000 x
    // 3000 picture becomes 3000 x 4000 by the transpose, and the left-right mirror completes a
    // quarter turn clockwise.
    switch (orientation) {
        case 2:
        case 6:
            cv::flip(picture, picture, 1);
            break;
        case 3:
        case 7:
            cv::flip(picture, picture, -1);
            break;
        case 4:
        case 8:
            cv::flip(picture, picture, 0);
            break;
        default:
            break;
    }
}

// Any reduction other than 8, 4 or 2 keeps the full-size flags chosen from channels; a reduction
// replaces them with 24-bit colour whatever channels asks for.
cv::Mat DecodeUpright(std::span<const std::uint8_t> bytes, int reduction, DecodeChannels channels) {
    if (bytes.empty()) {
        return {};
    }
    // The decoder's own orientation handling is switched off: it is skipped
    // for pictures read as stored, and the size checks before decoding must
    // agree with the turn, so one reader of the tag decides both.
    int flags = channels == DecodeChannels::AsStored
                    ? cv::IMREAD_UNCHANGED
                    : cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION;
    switch (reduction) {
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
    cv::Mat picture;
    // Exceptions thrown by the decoder on bad data give an empty result, like any other failed
    // decode.
    try {
        // imdecode only reads the bytes.
        const cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8U,
                          const_cast<std::uint8_t*>(bytes.data()));
        picture = cv::imdecode(raw, flags);
    } catch (const cv::Exception&) {
        return {};
    }
    // The turn comes from a fresh probe of the same bytes; PNG and BMP data fail IsJpeg and stay
    // as decoded.
    if (!picture.empty() && IsJpeg(bytes)) {
        ApplyOrientation(picture, ProbeJpeg(bytes).orientation);
    }
    return picture;
}

// Returns at the first problem found, so width, height and orientation hold whatever was read
// before it.
JpegProbe ProbeJpeg(std::span<const std::uint8_t> bytes) {
    JpegProbe probe;
    if (bytes.empty()) {
        probe.problem = "empty file";
        return probe;
    }
    // At least the SOI pair plus the first marker's FF and code.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) {
        probe.problem = "not a JPEG picture";
        return probe;
    }
    // Starts just after FF D8; each round reads one marker and, when it has a length, jumps over
    // its segment.
    size_t at = 2;
    bool frameFound = false;
    bool exifFound = false;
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
        // No FF before the code means the previous segment's length did not land on a marker.
        if (at == markerStart) {
            probe.problem = "damaged marker structure";
            return probe;
        }
        const int marker = bytes[at];
        const size_t segment = at + 1;
        // An end-of-image marker before any scan header means there is no scan.
        if (marker == 0xD9) {
            probe.problem = "no picture data";
            return probe;
        }
        // TEM, RST0..RST7 and SOI carry no length field, so only the marker byte is passed.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at = segment;
            continue;
        }
        if (segment + 2 > bytes.size()) {
            probe.problem = "truncated";
            return probe;
        }
        const int length = BigEndian16(bytes, segment);
        // The length counts its own two bytes: length 17 with the length field at 100 spans bytes
        // 100..116, and the next marker is looked for at 117.
        if (length < 2 || segment + length > bytes.size()) {
            probe.problem = "truncated";
            return probe;
        }
        // At least eight length bytes leave six payload bytes, enough for the four-letter test
        // below and ExifOrientation's name check.
        if (marker == 0xE1 && !exifFound && length >= 8) {
            // Only the first EXIF segment counts; another APP1 (XMP) has a
            // different name and is passed over.
            const auto payload = bytes.subspan(segment + 2, length - 2);
            if (payload[0] == 'E' && payload[1] == 'x' && payload[2] == 'i' && payload[3] == 'f') {
                probe.orientation = ExifOrientation(payload);
                exifFound = true;
            }
        }
        // Precision, height, width and the component count need eight bytes with the length;
        // height comes before width. A later frame header overwrites the size.
        if (IsFrameMarker(marker)) {
            if (length < 8) {
                probe.problem = "damaged frame header";
                return probe;
            }
            probe.height = BigEndian16(bytes, segment + 3);
            probe.width = BigEndian16(bytes, segment + 5);
            frameFound = true;
        }
        // Probing ends at the first scan header: the size checks happen only here, and FF D9 is
        // then looked for anywhere past this header.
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

// Ceiling division never understates a side: 1001 pixels at factor 8 give 126. Factors are tried
// from the largest, so the first that still covers wins; no covers means full size.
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

// Cleared first, so every false return leaves the vector empty.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::uintmax_t maxSize) {
    bytes.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before resize, so an oversized file is never allocated for.
    if (error || size > maxSize) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    // An empty file reads nothing and returns true with an empty vector; ProbeJpeg then reports it
    // as an empty file.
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
    // Only a size that could be taken is tested here; when it cannot be, ReadFileBytes fails on
    // its own query and the file "cannot be read". A 150 MB file is reported as "150 MB".
    if (!error && size > kMaxPhotoFileSize) {
        return "far larger than a photo: " + std::to_string(size / (1024 * 1024)) + " MB";
    }
    if (!ReadFileBytes(path, bytes)) {
        return "cannot be read";
    }
    const JpegProbe found = ProbeJpeg(bytes);
    if (probe != nullptr) {
        *probe = found;
    }
    if (!found.problem.empty()) {
        return found.problem;
    }
    // Multiplied in 64 bits, since sides up to 65535 overflow an int; the sizes come straight from
    // the header, so such a file is skipped before any decode.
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
    // The bytes read for the check are the ones decoded below, so the file is read once.
    result.problem = CheckLibraryFile(path, bytes, &probe);
    if (!result.problem.empty()) {
        return result;
    }
    // covers sees the upright size, since orientations 5..8 swap the stored sides, and
    // DecodeUpright turns only after decoding at that reduction.
    const int reduction = LargestReduction(probe.UprightWidth(), probe.UprightHeight(), covers);
    result.bitmap = DecodeUpright(bytes, reduction);
    if (result.bitmap.empty()) {
        result.problem = "cannot be decoded";
    }
    return result;
}

}  // namespace tesselux
