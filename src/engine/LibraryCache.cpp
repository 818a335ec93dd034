/*
 * Writes the library records to a fixed-width text cache and reads them back. Saving formats every
 * value with AppendFields into one string and writes it at once. Loading splits the file into
 * lines, and CacheParser walks them in the same three-block order, using ParseField and a range
 * check on each field. Loading fills a copy of the records, so the caller's records change only
 * when every line parsed and only empty lines remain.
 */
#include "engine/LibraryCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/LibraryRecords.h"

namespace tesselux {

namespace {

constexpr int kLevels = 256;
// Each field spans this many characters, both in AppendFields' "%5d" and in ParseField's offsets.
constexpr int kFieldWidth = 5;

// Each value becomes one right-aligned field, then CR LF ends the line: {12, 3} gives "   12
// 3\r\n", 12 characters.
void AppendFields(std::string& out, std::initializer_list<int> values) {
    char field[16];
    for (const int value : values) {
        std::snprintf(field, sizeof field, "%5d", value);
        out += field;
    }
    out += "\r\n";
}

// Splits on LF and drops one trailing CR per line, so CR LF and LF files read alike. A final line
// break adds no empty line, because the loop stops once start reaches the end: "a\r\n\r\nb" gives
// "a", "", "b".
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
    // Field 2 starts at character 10. A line that ends before that has no such field.
    const size_t start = static_cast<size_t>(number) * kFieldWidth;
    if (start >= line.size()) {
        return false;
    }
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
    // A blank field or a lone sign holds no digits.
    if (at >= field.size()) {
        return false;
    }
    int result = 0;
    // Every character after the sign must be a digit, so "  1 2" fails and "-1234" gives -1234.
    // Five characters keep the value well within int.
    for (; at < field.size(); ++at) {
        if (field[at] < '0' || field[at] > '9') {
            return false;
        }
        result = result * 10 + (field[at] - '0');
    }
    value = negative ? -result : result;
    return true;
}

class CacheParser {
public:
    explicit CacheParser(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // Reads `count` fields of the next line, each within [low, high].
    bool Next(std::initializer_list<int*> fields, int low, int high) {
        if (line_ >= lines_.size()) {
            problem_ = "the file is shorter than expected";
            return false;
        }
        // The line is consumed even when a field fails, and line_ now counts it from 1, which is
        // the number the messages show.
        const std::string& line = lines_[line_++];
        int number = 0;
        for (int* field : fields) {
            if (!ParseField(line, number++, *field)) {
                problem_ = "line " + std::to_string(line_) + " holds no number";
                return false;
            }
            // All fields of one line share the same range.
            if (*field < low || *field > high) {
                problem_ = "line " + std::to_string(line_) + " holds a value out of range";
                return false;
            }
        }
        return true;
    }

    // Only empty lines may follow the expected ones.
    bool AtEnd() {
        // Empty lines past the expected ones are allowed; any other text means the file holds more
        // pictures than LibraryCount.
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

bool SaveLibraryCache(const std::string& path, const LibraryRecords& library) {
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
        // x is the outer loop, so a picture's nine lines go (0,0), (0,1), (0,2), (1,0) and so on,
        // the order the reader expects.
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                AppendFields(
                    text, {library.LibraryRed[picture][x][y], library.LibraryGreen[picture][x][y],
                           library.LibraryBlue[picture][x][y]});
            }
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A stream that failed to open or to write fails the flush, and the result is false.
    return static_cast<bool>(out.flush());
}

CacheLoad LoadLibraryCache(const std::string& path, LibraryRecords& library) {
    CacheLoad result;
    std::error_code error;
    // No regular file means Missing with an empty problem. The error_code overload reports a
    // filesystem error here instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    if (!in) {
        result.outcome = CacheLoad::Outcome::Invalid;
        result.problem = "the file cannot be read";
        return result;
    }
    const int count = library.LibraryCount;
    CacheParser parser(SplitLines(content.str()));
    // The copy is filled, so a failure halfway leaves `library` as it was.
    LibraryRecords loaded = library;
    bool ok = true;
    for (int rank = 1; ok && rank <= count; ++rank) {
        // Keys lie in 0..25500 and each order names a picture from 1 to count. When the fields
        // parsed but the order is out of range, the parser holds no problem text, so one is set
        // here.
        ok = parser.Next({&loaded.LibraryKey[rank], &loaded.LibraryOrder[rank]}, 0, 25500) &&
             loaded.LibraryOrder[rank] >= 1 && loaded.LibraryOrder[rank] <= count;
        if (!ok && parser.problem().empty()) {
            result.problem = "a picture number is out of range";
        }
    }
    for (int level = 0; ok && level < kLevels; ++level) {
        // The max keeps the range 1..1 valid when count is 0.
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
    ok = ok && parser.AtEnd();
    if (!ok) {
        result.outcome = CacheLoad::Outcome::Invalid;
        // The order message, when set, is kept over the parser's text.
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
