/*
 * Writes, recognises and reads the plain-text analysis cache of the library records.
 * SaveLibraryCache writes the three blocks with AppendFields, but only after MayHoldLibraryCache
 * has confirmed that the target is absent, empty or laid out like a cache. LoadLibraryCache reads
 * the file with ReadCacheText and hands the text to ParseLibraryCache, which walks the lines with
 * one CacheParser in exactly the order the writer emitted them. There is no header, so the picture
 * count comes from the records, and a mismatch shows up as a short file, an out-of-range value or
 * surplus lines.
 */
#include "engine/library/LibraryCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/library/LibraryRecords.h"
#include "engine/library/SafeWrite.h"

namespace tesselux {

namespace {

// The LevelToRank block always has exactly this many lines, one per green level 0..255.
constexpr int kLevels = 256;
// Fields are found by position, not by separators, so every field written and read is exactly this
// many characters.
constexpr int kFieldWidth = 5;

// Each value is printed right-aligned in five characters, and keys (at most 25500) and all other
// stored values fit; a wider number would push the later fields of its line out of position. Lines
// end in CR LF.
void AppendFields(std::string& out, std::initializer_list<int> values) {
    char field[16];
    for (const int value : values) {
        std::snprintf(field, sizeof field, "%5d", value);
        out += field;
    }
    out += "\r\n";
}

// Splits on LF and strips one trailing CR, so LF and CR LF files read alike. A final line end
// yields no extra empty line, but blank lines in between are kept: "a\n\nb" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Field `number` (0-based) of a line: leading blanks, an optional sign and
// digits up to the end of the five characters.
bool ParseField(const std::string& line, int number, int& value) {
    // Field 2 starts at character 10; a line too short to reach it has no such field.
    const size_t start = static_cast<size_t>(number) * kFieldWidth;
    if (start >= line.size()) {
        return false;
    }
    // substr clips at the line end, so a last field shorter than five characters is still read.
    const std::string field = line.substr(start, kFieldWidth);
    size_t at = 0;
    while (at < field.size() && field[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (at < field.size() && (field[at] == '-' || field[at] == '+')) {
        negative = field[at] == '-';
        ++at;
    }
    // A field of only blanks, or a sign with no digits after it, is not a number.
    if (at >= field.size()) {
        return false;
    }
    int result = 0;
    for (; at < field.size(); ++at) {
        if (field[at] < '0' || field[at] > '9') {
            return false;
        }
        result = result * 10 + (field[at] - '0');
    }
    value = negative ? -result : result;
    return true;
}

// The whole file, when it is no larger than any cache.
bool ReadCacheText(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Asking for one byte more than the limit tells a file of exactly kMaxLibraryCacheSize bytes
    // (accepted) from a larger one without reading the rest: for a larger file gcount reaches the
    // limit + 1 and the check below refuses it.
    content.assign(kMaxLibraryCacheSize + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // Reaching the end early sets eof and fail, which is expected for every real cache; only bad
    // means the read itself failed.
    if (in.bad()) {
        return false;
    }
    content.resize(static_cast<std::size_t>(in.gcount()));
    return content.size() <= kMaxLibraryCacheSize;
}

// Entries 1..count hold each of 1..count once.
template <typename Order>
bool IsPermutation(const Order& order, int count) {
    // Index 0 is unused so that picture numbers index the vector directly. A number outside
    // 1..count, or one seen twice, fails at once.
    std::vector<bool> seen(static_cast<std::size_t>(count) + 1, false);
    for (int rank = 1; rank <= count; ++rank) {
        const int picture = order[rank];
        if (picture < 1 || picture > count || seen[static_cast<std::size_t>(picture)]) {
            return false;
        }
        seen[static_cast<std::size_t>(picture)] = true;
    }
    return true;
}

// Hands out the lines in order and keeps the reason for the first failed read; each Next consumes
// exactly one line, whether it succeeds or not.
class CacheParser {
public:
    explicit CacheParser(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // Reads `count` fields of the next line, each within [low, high].
    bool Next(std::initializer_list<int*> fields, int low, int high) {
        if (line_ >= lines_.size()) {
            problem_ = "the file is shorter than expected";
            return false;
        }
        const std::string& line = lines_[line_++];
        int number = 0;
        // Fields are taken left to right from field 0. Characters beyond the last wanted field are
        // not checked.
        for (int* field : fields) {
            if (!ParseField(line, number++, *field)) {
                problem_ = "line " + std::to_string(line_) + " holds no number";
                return false;
            }
            if (*field < low || *field > high) {
                problem_ = "line " + std::to_string(line_) + " holds a value out of range";
                return false;
            }
        }
        return true;
    }

    // Only empty lines may follow the expected ones.
    bool AtEnd() {
        for (size_t i = line_; i < lines_.size(); ++i) {
            if (!lines_[i].empty()) {
                problem_ = "the file is longer than expected (another library)";
                return false;
            }
        }
        return true;
    }

    const std::string& problem() const { return problem_; }

private:
    std::vector<std::string> lines_;
    size_t line_ = 0;
    std::string problem_;
};

}  // namespace

// A target that exists but is not a cache is refused before anything is built. The blocks go out
// in the order ParseLibraryCache reads them: key and order by rank, the 256 levels, then for each
// picture the nine regions with column x outer and row y inner. Changing one loop order without
// the other makes every cache read back wrong or invalid.
std::string SaveLibraryCache(const std::string& path, const LibraryRecords& library) {
    if (!MayHoldLibraryCache(path)) {
        return "the file exists and is not a library cache";
    }
    const int count = library.LibraryCount;
    std::string text;
    text.reserve(static_cast<size_t>(count) * 10 * 17 + kLevels * 7);
    for (int rank = 1; rank <= count; ++rank) {
        AppendFields(text, {library.LibraryKey[rank], library.LibraryOrder[rank]});
    }
    for (int level = 0; level < kLevels; ++level) {
        AppendFields(text, {library.LevelToRank[level]});
    }
    for (int picture = 1; picture <= count; ++picture) {
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                AppendFields(
                    text, {library.LibraryRed[picture][x][y], library.LibraryGreen[picture][x][y],
                           library.LibraryBlue[picture][x][y]});
            }
        }
    }
    return WriteFileSafely(path, text);
}

bool MayHoldLibraryCache(const std::string& path) {
    std::error_code error;
    // symlink_status does not follow links, so a symbolic link, even one to a cache, fails the
    // regular-file test below. A status error other than not_found also ends in refusal.
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return true;
    }
    std::string content;
    if (status.type() != std::filesystem::file_type::regular || !ReadCacheText(path, content)) {
        return false;
    }
    // Plain text whose first line holds one to three right-aligned fields of
    // five characters; a damaged cache further down is still a cache.
    const bool text = std::all_of(content.begin(), content.end(), [](char c) {
        return c == '\r' || c == '\n' || (c >= ' ' && c <= '~');
    });
    // An empty file may be overwritten. A non-empty file with any byte outside printable ASCII, CR
    // and LF is refused.
    if (!text || content.empty()) {
        return content.empty();
    }
    // With 1000 pictures the first line is a key and order pair of 10 characters; with no pictures
    // it is a single LevelToRank field of 5. Any first line of 5, 10 or 15 characters whose fields
    // all parse passes.
    const std::string first = SplitLines(content).front();
    if (first.empty() || first.size() % kFieldWidth != 0 || first.size() > 3 * kFieldWidth) {
        return false;
    }
    int value = 0;
    for (int field = 0; field * kFieldWidth < static_cast<int>(first.size()); ++field) {
        if (!ParseField(first, field, value)) {
            return false;
        }
    }
    return true;
}

CacheLoad LoadLibraryCache(const std::string& path, LibraryRecords& library) {
    CacheLoad result;
    std::error_code error;
    // A missing path, or one that cannot be examined, leaves the outcome Missing; only an existing
    // regular file can come out Invalid.
    if (!std::filesystem::is_regular_file(path, error)) {
        return result;
    }
    std::string content;
    if (!ReadCacheText(path, content)) {
        result.outcome = CacheLoad::Outcome::Invalid;
        result.problem = "the file cannot be read or is larger than any cache";
        return result;
    }
    return ParseLibraryCache(content, library);
}

CacheLoad ParseLibraryCache(const std::string& content, LibraryRecords& library) {
    CacheLoad result;
    // Text read by LoadLibraryCache is already within the limit; this check matters for text
    // handed in directly.
    if (content.size() > kMaxLibraryCacheSize) {
        result.outcome = CacheLoad::Outcome::Invalid;
        result.problem = "the file is larger than any cache";
        return result;
    }
    const int count = library.LibraryCount;
    CacheParser parser(SplitLines(content));
    // Every read goes into this copy. `library` is replaced only at the end, after all lines and
    // AtEnd have passed.
    LibraryRecords loaded = library;
    bool ok = true;
    for (int rank = 1; ok && rank <= count; ++rank) {
        // Orders are first parsed against the key range and then narrowed to 1..count. An order
        // that parses but lies outside 1..count leaves the parser's problem empty, so the message
        // is set here instead.
        ok = parser.Next({&loaded.LibraryKey[rank], &loaded.LibraryOrder[rank]}, 0, 25500) &&
             loaded.LibraryOrder[rank] >= 1 && loaded.LibraryOrder[rank] <= count;
        if (!ok && parser.problem().empty()) {
            result.problem = "a picture number is out of range";
        }
    }
    if (ok && !IsPermutation(loaded.LibraryOrder, count)) {
        // Every cell would get the same picture.
        ok = false;
        result.problem = "the picture order names a picture twice";
    }
    for (int level = 0; ok && level < kLevels; ++level) {
        // A stored rank must name an existing rank. An empty library still allows 1, the value
        // BuildLevelToRank fills the table with.
        ok = parser.Next({&loaded.LevelToRank[level]}, 1, std::max(count, 1));
    }
    for (int picture = 1; ok && picture <= count; ++picture) {
        for (int x = 0; ok && x < 3; ++x) {
            for (int y = 0; ok && y < 3; ++y) {
                ok = parser.Next(
                    {&loaded.LibraryRed[picture][x][y], &loaded.LibraryGreen[picture][x][y],
                     &loaded.LibraryBlue[picture][x][y]},
                    0, 255);
            }
        }
    }
    // AtEnd runs only when everything before it passed, so its message never hides an earlier one.
    ok = ok && parser.AtEnd();
    if (!ok) {
        result.outcome = CacheLoad::Outcome::Invalid;
        // The messages set in this function (order out of range or duplicated) come with an empty
        // parser problem, so they are kept rather than overwritten.
        if (result.problem.empty()) {
            result.problem = parser.problem();
        }
        return result;
    }
    library = std::move(loaded);
    result.outcome = CacheLoad::Outcome::Loaded;
    return result;
}

}  // namespace tesselux
