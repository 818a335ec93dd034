/*
 * Parses INI text into sections of key and value pairs, kept in file order and looked up without
 * regard to letter case, and writes them back in that same order. Set changes values in place and
 * appends new sections and keys at the end. Files are read through ReadTextFileAsUtf8. That
 * function caps the size, drops a byte-order mark, and converts text that is not valid UTF-8 from
 * Windows-1252.
 */
#include "config/IniFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "config/TextFile.h"

namespace tesselux {

namespace {

// Compares byte by byte through std::tolower; strings of different length never match.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string_view Trim(std::string_view text) {
    // Only space, tab, CR and LF count as blanks, so CR LF line ends lose their CR here.
    const auto isBlank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string CleanValue(std::string_view raw) {
    std::string_view value = Trim(raw);
    // Quotes go only when they stand at both ends after trimming, and blanks inside them stay; a
    // value with an opening quote but no closing one keeps its quote. The length limit below
    // counts bytes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (value.size() > IniFile::kMaxValueLength) {
        value = value.substr(0, IniFile::kMaxValueLength);
    }
    return std::string(value);
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    IniFile file;
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = Trim(text.substr(start, end - start));
        // When the last line has no newline, end is the text's size and this ends the loop.
        start = end + 1;
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string_view::npos) {
                // A header without ']' drops the current section, so its key lines are skipped
                // until the next valid header.
                current = nullptr;
                continue;
            }
            // Text after ']' is ignored, and a repeated header continues the section of the same
            // name that was found first.
            const std::string_view name = Trim(line.substr(1, close - 1));
            current = file.FindSection(name);
            if (current == nullptr) {
                file.sections_.push_back({std::string(name), {}});
                current = &file.sections_.back();
            }
            continue;
        }
        const auto equals = line.find('=');
        // Key lines before any header, and lines without '=', are skipped.
        if (current == nullptr || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.empty()) {
            continue;
        }
        // The first occurrence of a key wins, as lookups find the first.
        const bool known = std::any_of(current->entries.begin(), current->entries.end(),
                                       [&](const auto& entry) { return EqualNoCase(entry.first, key); });
        if (!known) {
            // The value is everything after the first '=', so "a = b=c" gives key "a" and value
            // "b=c".
            current->entries.emplace_back(std::string(key), CleanValue(line.substr(equals + 1)));
        }
    }
    return file;
}

IniFile IniFile::Load(const std::string& path) {
    return Parse(ReadTextFileAsUtf8(path, kMaxFileSize));
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
    for (auto& section : sections_) {
        if (EqualNoCase(section.name, name)) {
            return &section;
        }
    }
    return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
    // Shares the non-const search, which only reads the sections.
    return const_cast<IniFile*>(this)->FindSection(name);
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return nullptr;
    }
    for (const auto& [name, value] : found->entries) {
        if (EqualNoCase(name, key)) {
            // The pointer points into the stored sections, so a later Set that adds a section or
            // key can invalidate it.
            return &value;
        }
    }
    return nullptr;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string value) {
    Section* target = FindSection(section);
    if (target == nullptr) {
        sections_.push_back({std::string(section), {}});
        target = &sections_.back();
    }
    for (auto& [name, old] : target->entries) {
        if (EqualNoCase(name, key)) {
            // An existing key keeps its place and its first spelling; only the value changes.
            old = std::move(value);
            return;
        }
    }
    target->entries.emplace_back(std::string(key), std::move(value));
}

std::vector<std::string> IniFile::Lines() const {
    std::vector<std::string> lines;
    for (const auto& section : sections_) {
        lines.push_back("[" + section.name + "]");
        for (const auto& [key, value] : section.entries) {
            lines.push_back(key + "=" + value);
        }
    }
    return lines;
}

void IniFile::Save(const std::string& path) const { WriteTextLines(path, Lines()); }

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        if (c < 0x80) {
            follow = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
        } else {
            return false;
        }
        // The last continuation byte, at i + follow, must lie inside the text.
        if (follow > 0 && i + follow >= bytes.size()) {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            // Each continuation byte must have the bit form 10xxxxxx.
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += follow + 1;
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    // 0x80..0x9F differ from Latin-1; the rest maps one to one.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        const char32_t code = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            // E.g. byte 0xE9 maps to itself and becomes 0xC3 (0xC0 | 0xE9 >> 6) then 0xA9 (0x80 |
            // 0xE9 & 0x3F).
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Every table entry fits in 16 bits, so three bytes always suffice.
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string ReadTextFileAsUtf8(const std::string& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string bytes(maxBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
    // gcount gives the bytes actually read, so a shorter file is not padded and a longer one is
    // cut at maxBytes.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    // A byte-order mark says nothing the text does not.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        bytes.erase(0, 3);
    }
    // The whole text is judged at once: one invalid byte makes every byte be read as Windows-1252.
    return IsValidUtf8(bytes) ? bytes : Windows1252ToUtf8(bytes);
}

}  // namespace tesselux
