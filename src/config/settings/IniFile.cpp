/*
 * Reads, edits and writes INI text while keeping every original line, so a saved file differs only
 * in the keys that were set. Parse splits the text into blocks: one before the first header, then
 * one per header line, each holding its raw lines. Sections map lower-cased names to their last
 * block, and lower-cased keys to the block and line of their first occurrence. Find reads through
 * that index, Set rewrites a line in place or inserts one, and Lines replays headers and lines in
 * order. LoadChecked checks file type and size, then decodes the bytes to UTF-8 before parsing.
 */
#include "config/settings/IniFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "config/settings/TextFile.h"

namespace tesselux {

namespace {

std::string_view Trim(std::string_view text) {
    const auto isBlank = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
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
    // Example: "C:\Pics" with spaces around it becomes C:\Pics; only one pair of enclosing quotes
    // is removed, and the result is then cut to kMaxValueLength.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (value.size() > IniFile::kMaxValueLength) {
        value = value.substr(0, IniFile::kMaxValueLength);
    }
    return std::string(value);
}

}  // namespace

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// The next line of `text` from `start`, which moves past its line end: LF,
// CR LF or a bare CR.
std::string_view NextLine(std::string_view text, std::size_t& start) {
    const std::size_t end = text.find_first_of("\r\n", start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end == std::string_view::npos) {
        start = text.size();
    } else {
        start = end + 1;
        // For "a\r\nb" the first call returns "a" and moves start to 3, past both CR and LF, while
        // a bare CR or LF moves past one character.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
            ++start;
        }
    }
    return line;
}

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
    IniFile file;
    // Block 0 holds the lines before any header and has an empty header, which Lines leaves out.
    file.blocks_.push_back({});
    Section* current = nullptr;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::string_view raw = NextLine(text, start);
        const std::string_view line = Trim(raw);
        if (!line.empty() && line.front() == '[') {
            // Even a header without ']' starts its own block, so its text is kept when the file is
            // saved.
            file.blocks_.push_back({std::string(raw), {}});
            const auto close = line.find(']');
            if (close == std::string_view::npos) {
                current = nullptr;  // keys under a broken header belong nowhere
                continue;
            }
            // Lower-cased and trimmed, so "[ Main ]" and "[main]" are one section; a repeated
            // header continues the same section, and lastBlock moves to the newer block.
            current = &file.sections_[Lower(Trim(line.substr(1, close - 1)))];
            current->lastBlock = file.blocks_.size() - 1;
            continue;
        }
        Block& block = file.blocks_.back();
        // Every non-header line is kept as it was read; only the index below decides whether it
        // counts as a key.
        block.lines.push_back({std::string(raw), {}, {}});
        const auto equals = line.find('=');
        // Lines before the first header or under a broken one, blank lines, lines starting with
        // ';' and lines without '=' are kept but not indexed.
        if (current == nullptr || line.empty() || line.front() == ';' ||
            equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.empty()) {
            continue;
        }
        // The first occurrence of a key wins; later ones stay as text.
        const auto [it, added] =
            current->keys.try_emplace(Lower(key), file.blocks_.size() - 1, block.lines.size() - 1);
        // Only the first occurrence gets key and value on its Line. Set relies on an empty key
        // meaning the line is not indexed.
        if (added) {
            block.lines.back().key = std::string(key);
            block.lines.back().value = CleanValue(line.substr(equals + 1));
        }
    }
    return file;
}

IniFile::Loaded IniFile::LoadChecked(const std::string& path) {
    Loaded loaded;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A missing file is no error: loaded comes back as constructed, before outcome is set to
    // Unreadable.
    if (status.type() == std::filesystem::file_type::not_found) {
        return loaded;
    }
    // Set before the checks, so every early return below reports Unreadable together with a
    // problem text.
    loaded.outcome = Loaded::Outcome::Unreadable;
    if (error || status.type() != std::filesystem::file_type::regular) {
        // A pipe or a device would stall the reader, perhaps for ever.
        loaded.problem = "it is not a regular file";
        return loaded;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        loaded.problem = error.message();
        return loaded;
    }
    // Checked before allocating, because the buffer below is sized from this number.
    if (size > kMaxFileSize) {
        loaded.problem =
            "it holds " + std::to_string(size) + " bytes, far more than such a file ever does";
        return loaded;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that shrank after the size was taken makes this read fail; one that grew is read only
    // up to the old size.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        loaded.problem = "it cannot be read";
        return loaded;
    }
    loaded.file = Parse(TextAsUtf8(std::move(bytes)));
    loaded.outcome = Loaded::Outcome::Read;
    return loaded;
}

// Drops the outcome, so a missing file and an unreadable one look alike; callers that must tell
// them apart use LoadChecked.
IniFile IniFile::Load(const std::string& path) { return LoadChecked(path).file; }

bool IniFile::HasSection(std::string_view section) const {
    return sections_.count(Lower(section)) > 0;
}

const IniFile::Line* IniFile::FindLine(std::string_view section, std::string_view key) const {
    const auto found = sections_.find(Lower(section));
    if (found == sections_.end()) {
        return nullptr;
    }
    const auto entry = found->second.keys.find(Lower(key));
    if (entry == found->second.keys.end()) {
        return nullptr;
    }
    // The pair is a block index and a line index within that block. Both stay valid because blocks
    // are only appended and Set inserts only after every indexed line of a block.
    return &blocks_[entry->second.first].lines[entry->second.second];
}

const std::string* IniFile::Find(std::string_view section, std::string_view key) const {
    const Line* line = FindLine(section, key);
    return line != nullptr ? &line->value : nullptr;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string value) {
    // Gives a default-built file the layout Parse makes: block 0 without a header, with sections
    // after it.
    if (blocks_.empty()) {
        blocks_.push_back({});
    }
    const std::string sectionName = Lower(section);
    auto found = sections_.find(sectionName);
    if (found == sections_.end()) {
        // A new section keeps the caller's spelling in its header, is indexed lower-cased, and
        // goes at the end of the file.
        blocks_.push_back({"[" + std::string(section) + "]", {}});
        found = sections_.emplace(sectionName, Section{blocks_.size() - 1, {}}).first;
    }
    Section& target = found->second;
    const auto entry = target.keys.find(Lower(key));
    if (entry != target.keys.end()) {
        Line& line = blocks_[entry->second.first].lines[entry->second.second];
        // The line is rebuilt from the key as it was first written, so the old spacing around '='
        // and any quotes are not kept.
        line.text = line.key + "=" + value;
        line.value = std::move(value);
        return;
    }
    // After the section's last key, so comments and blank lines that close
    // the section stay where they are. Only keyless lines move down.
    std::vector<Line>& lines = blocks_[target.lastBlock].lines;
    std::size_t at = lines.size();
    // Example: lines k1, k2, a blank and ;note give at = 2, so the new key follows k2 and the
    // blank and comment stay last; no line after at carries an index.
    while (at > 0 && lines[at - 1].key.empty()) {
        --at;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                 {std::string(key) + "=" + value, std::string(key), std::move(value)});
    target.keys.emplace(Lower(key), std::make_pair(target.lastBlock, at));
}

std::vector<std::string> IniFile::Lines() const {
    std::vector<std::string> lines;
    for (const auto& block : blocks_) {
        // The preamble block has an empty header and so adds no line.
        if (!block.header.empty()) {
            lines.push_back(block.header);
        }
        for (const auto& line : block.lines) {
            lines.push_back(line.text);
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
        // Example: E2 82 needs two continuation bytes but has one, and 0 + 2 >= 2 fails.
        if (follow > 0 && i + follow >= bytes.size()) {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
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
        // Bytes from 0xA0 up are their own code points, so 0xE9 takes the two-byte branch and
        // becomes C3 A9.
        const char32_t code = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

namespace {

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16 after its byte-order mark; unpaired surrogates become U+FFFD and an
// odd last byte is dropped.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        // Example: bytes 3D 00 give 0x003D little-endian and 0x3D00 big-endian.
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    // at + 1 < size stops before a lone trailing byte.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const char32_t code = unit(at);
        // at + 3 < size makes sure both bytes of the next unit exist before it is read as a low
        // surrogate.
        if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
                at += 2;
                continue;
            }
        }
        AppendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? char32_t{0xFFFD} : code);
    }
    return out;
}

}  // namespace

std::string TextAsUtf8(std::string bytes) {
    if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0) {
        // FF FE marks little-endian and FE FF big-endian; the two mark bytes are skipped.
        return Utf16ToUtf8(std::string_view(bytes).substr(2), bytes[0] == '\xFE');
    }
    // A UTF-8 byte-order mark says nothing the text does not.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        bytes.erase(0, 3);
    }
    // Text that is not valid UTF-8 is read as Windows-1252, where every byte decodes, so this step
    // never fails.
    return IsValidUtf8(bytes) ? bytes : Windows1252ToUtf8(bytes);
}

std::string ReadTextFileAsUtf8(const std::string& path, std::size_t maxBytes) {
    std::error_code error;
    // Non-regular paths and files that cannot be opened give an empty string, not an error.
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string bytes(maxBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(maxBytes));
    // gcount trims the buffer to what was actually read, so a file longer than maxBytes is cut at
    // that length.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return TextAsUtf8(std::move(bytes));
}

}  // namespace tesselux
