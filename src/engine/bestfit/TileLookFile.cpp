/*
 * Writes and reads the tile look text file. WriteTileLooks first checks that the target is
 * missing, empty or already begins with the header name, builds the whole text in memory (header,
 * shape bits, one line per look, end count) and hands it to WriteFileSafely. ReadTileLooks bounds
 * the size, loads the file in one read and passes the text to ParseTileLooks, which accepts only a
 * whole file: the exact header, a shape line, well-formed look lines and an end line whose count
 * matches with nothing after it.
 */
#include "engine/bestfit/TileLookFile.h"

#include <bit>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/library/SafeWrite.h"

namespace tesselux {

namespace {

// A file of any version may be replaced; only this one is read.
constexpr std::string_view kHeaderName = "Tesselux tile looks ";
// Only this exact line is parsed, while the versionless kHeaderName alone decides whether an
// existing file may be overwritten.
constexpr std::string_view kHeader = "Tesselux tile looks 1";
constexpr std::string_view kShape = "shape ";
constexpr std::string_view kEnd = "end ";
// 5000 looks with long paths stay far below; a larger file is not read.
constexpr std::size_t kMaxFileSize = 64 * 1024 * 1024;

// Reads one decimal number and the blank after it from `rest`.
template <typename Number>
bool TakeNumber(std::string_view& rest, Number& value) {
    // from_chars takes no leading blank or plus sign and fails on a minus for unsigned types, and
    // the number must be followed by a space, so "12 34" yields 12 and leaves "34".
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data() + rest.size() || *end != ' ') {
        return false;
    }
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()) + 1);
    return true;
}

bool TakeColour(std::string_view& rest, int& value) {
    // A colour outside 0..255, such as "256 ", fails the whole look.
    return TakeNumber(rest, value) && value >= 0 && value <= 255;
}

bool ParseLook(std::string_view line, StoredLook& look) {
    // The order matches the writer: size, time stamp, then red, green and blue of each region,
    // column by column.
    if (!TakeNumber(line, look.size) || !TakeNumber(line, look.time)) {
        return false;
    }
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 3; ++y) {
            if (!TakeColour(line, look.colours.Red[x][y]) ||
                !TakeColour(line, look.colours.Green[x][y]) ||
                !TakeColour(line, look.colours.Blue[x][y])) {
                return false;
            }
        }
    }
    // Everything after the 29th number's blank is the path, spaces included; an empty remainder
    // rejects the line.
    look.path = line;
    return !look.path.empty();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Whether `path` may be replaced: missing, empty, or a tile look file.
bool MayHoldTileLooks(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link is not a regular file here and is
    // refused.
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return true;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string first(kHeaderName.size(), '\0');
    in.read(first.data(), static_cast<std::streamsize>(first.size()));
    // An empty file (nothing read) may be replaced; a file shorter than the header leaves the
    // stream failed and is kept, as is one whose first bytes differ.
    return in.gcount() == 0 || (in && first == kHeaderName);
}

TileLookRead Invalid(std::string problem) {
    TileLookRead read;
    read.outcome = TileLookRead::Outcome::Invalid;
    read.problem = std::move(problem);
    return read;
}

}  // namespace

std::string TileLookFileFor(const std::string& cacheFile) { return cacheFile + ".looks"; }

std::string WriteTileLooks(const std::string& path, const TileLookFile& file) {
    if (!MayHoldTileLooks(path)) {
        return "the file exists and is not a tile look file";
    }
    std::string text;
    text.reserve(file.looks.size() * 200 + 64);
    text += kHeader;
    text += '\n';
    text += kShape;
    // The float is stored as its 32 bits so it reads back bit-for-bit; the memo compares shape
    // ratios with ==, which decimal rounding could break.
    text += std::to_string(std::bit_cast<std::uint32_t>(file.shapeRatio));
    text += '\n';
    std::size_t written = 0;
    for (const StoredLook& look : file.looks) {
        // Empty paths and paths with CR or LF would break the line format, so they are skipped,
        // and `written` counts only kept lines so the end count still matches.
        if (look.path.empty() || look.path.find_first_of("\r\n") != std::string::npos) {
            continue;
        }
        text += std::to_string(look.size);
        text += ' ';
        text += std::to_string(look.time);
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                // Red, green and blue per region, in the same column-then-row order ParseLook
                // reads.
                for (const RegionGrid* grid :
                     {&look.colours.Red, &look.colours.Green, &look.colours.Blue}) {
                    text += ' ';
                    text += std::to_string((*grid)[x][y]);
                }
            }
        }
        text += ' ';
        text += look.path;
        text += '\n';
        ++written;
    }
    text += kEnd;
    text += std::to_string(written);
    text += '\n';
    return WriteFileSafely(path, text);
}

TileLookRead ReadTileLooks(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        // A missing file, or one whose existence cannot be checked, gives the default Missing
        // outcome with no problem text.
        return {};
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileSize) {
        return Invalid("the file cannot be read or is larger than any tile look file");
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read, such as a file that shrank after its size was taken, is refused rather than
    // parsed.
    if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
        return Invalid("the file cannot be read");
    }
    return ParseTileLooks(text);
}

TileLookRead ParseTileLooks(const std::string& text) {
    std::string_view rest = text;
    const auto nextLine = [&rest](std::string_view& line) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            return false;  // every line of a whole file ends with LF
        }
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return true;
    };
    std::string_view line;
    // The header must match exactly; a CR before the LF would make it differ.
    if (!nextLine(line) || line != kHeader) {
        return Invalid("not a tile look file of this program");
    }
    std::uint32_t shapeBits = 0;
    if (!nextLine(line) || !StartsWith(line, kShape) ||
        std::from_chars(line.data() + kShape.size(), line.data() + line.size(), shapeBits).ptr !=
            line.data() + line.size()) {
        return Invalid("the tile shape is missing");
    }
    TileLookRead read;
    read.file.shapeRatio = std::bit_cast<float>(shapeBits);
    while (nextLine(line)) {
        if (StartsWith(line, kEnd)) {
            std::size_t count = 0;
            const char* end = line.data() + line.size();
            // The end line must hold a count equal to the looks parsed and be the last line;
            // anything after it, even one more LF, makes the file Invalid.
            if (std::from_chars(line.data() + kEnd.size(), end, count).ptr != end ||
                count != read.file.looks.size() || !rest.empty()) {
                return Invalid("the number of looks does not match");
            }
            read.outcome = TileLookRead::Outcome::Loaded;
            return read;
        }
        StoredLook look;
        if (!ParseLook(line, look)) {
            // Looks are numbered from 1 in the message, so the first damaged line reads "look 1".
            return Invalid("look " + std::to_string(read.file.looks.size() + 1) + " is damaged");
        }
        read.file.looks.push_back(std::move(look));
    }
    // Running out of LF-terminated lines before an end line means the write was cut off.
    return Invalid("the file is cut short");
}

}  // namespace tesselux
