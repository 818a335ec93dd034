#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tesselux {

// A small INI text: "[Section]" lines and "key=value" lines. Sections and keys
// match without regard to letter case; values are trimmed of surrounding
// blanks, and a value wrapped in double quotes keeps what is inside them.
// Reading never fails: lines that mean nothing are skipped for lookups but
// kept, so writing the text back keeps comments, other sections and keys
// this program does not know. Lines end in LF, CR LF or a bare CR.
class IniFile {
public:
    // Longest value taken; anything beyond is cut off.
    static constexpr std::size_t kMaxValueLength = 2047;
    // Settings and language files are a few kilobytes; a file larger than
    // this is damage, not data, and is not read at all.
    static constexpr std::size_t kMaxFileSize = 1024 * 1024;

    // Parsing takes time in proportion to the text's length.
    static IniFile Parse(std::string_view text);
    // A missing or unreadable file reads as empty.
    static IniFile Load(const std::string& path);

    // How reading a file went.
    struct Loaded;
    // Reads a regular file of at most kMaxFileSize bytes, UTF-8, UTF-16 with
    // a byte-order mark, or Windows-1252.
    static Loaded LoadChecked(const std::string& path);

    // The value, or nothing when the key is absent.
    const std::string* Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;

    // Sets a value where the key stands, or adds it after the section's last
    // key (adding the section at the end) when new.
    void Set(std::string_view section, std::string_view key, std::string value);

    // Every line as it will be written, without line ends.
    std::vector<std::string> Lines() const;
    // Writes the file safely (temporary file renamed over the old one), CR
    // LF line ends. Throws FileWriteError naming the file and the reason.
    void Save(const std::string& path) const;

private:
    struct Line {
        std::string text;  // as read, or "key=value" once set
        std::string key;   // empty for lines that hold no key
        std::string value;
    };
    // The lines under one "[Section]" header; the first block holds the lines
    // before any header and has no name.
    struct Block {
        std::string header;
        std::vector<Line> lines;
    };
    struct Section {
        std::size_t lastBlock = 0;
        std::unordered_map<std::string, std::pair<std::size_t, std::size_t>> keys;
    };
    const Line* FindLine(std::string_view section, std::string_view key) const;

    std::vector<Block> blocks_;
    std::unordered_map<std::string, Section> sections_;  // by lower-case name
};

struct IniFile::Loaded {
    enum class Outcome { Missing, Read, Unreadable };
    Outcome outcome = Outcome::Missing;
    IniFile file;
    std::string problem;  // why an existing file was not read
};

// Reads a text file as UTF-8; a file that is not valid UTF-8 is taken as
// Windows-1252, the 8-bit code page of older installations.
std::string ReadTextFileAsUtf8(const std::string& path, std::size_t maxBytes);
// The bytes of a file as UTF-8 text: a UTF-8 or UTF-16 byte-order mark is
// honoured; without one, UTF-8, else Windows-1252.
std::string TextAsUtf8(std::string bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

}  // namespace tesselux
