#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tesselux {

// A small INI text: "[Section]" lines and "key=value" lines. Sections and keys
// match without regard to letter case; values are trimmed of surrounding
// blanks, and a value wrapped in double quotes keeps what is inside them.
// Reading never fails: lines that mean nothing are skipped.
class IniFile {
public:
    // Longest value taken; anything beyond is cut off.
    static constexpr std::size_t kMaxValueLength = 2047;
    // Files larger than this are read only up to it: a settings or language
    // file is a few kilobytes, so more is damage, not data.
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

    static IniFile Parse(std::string_view text);
    // A missing or unreadable file reads as empty.
    static IniFile Load(const std::string& path);

    // The value, or nothing when the key is absent.
    const std::string* Find(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;

    // Sets a value, adding the section and key at the end when new.
    void Set(std::string_view section, std::string_view key, std::string value);

    // "[Section]" and "key=value" lines, CR LF line ends.
    std::vector<std::string> Lines() const;
    // Writes the file safely (temporary file renamed over the old one).
    // Throws FileWriteError naming the file and the reason.
    void Save(const std::string& path) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::vector<Section> sections_;
};

// Reads a text file as UTF-8; a file that is not valid UTF-8 is taken as
// Windows-1252, the 8-bit code page of older installations.
std::string ReadTextFileAsUtf8(const std::string& path, std::size_t maxBytes);
std::string Windows1252ToUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

}  // namespace tesselux
