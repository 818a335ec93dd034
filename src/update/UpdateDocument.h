#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QByteArray;

namespace tesselux {

// A four-part version number a.b.c.d, compared part by part.
using Version = std::array<std::uint32_t, 4>;

// "5.0.10.8" -> {5, 0, 10, 8}; nothing for any other form (three parts,
// signs, blanks, letters, a part beyond nine digits).
std::optional<Version> ParseVersion(std::string_view text);

// What the update server says about the latest release (docs/web-update.md).
struct UpdateDocument {
    std::string product;               // shown only; may be empty
    std::string version;               // a.b.c.d
    std::string url;                   // https address of the file
    std::string file;                  // the name proposed in the save dialog
    std::optional<std::int64_t> size;  // bytes, when given
    std::string sha256;                // 64 lower-case hex digits, or empty
};

struct ParsedUpdateDocument {
    std::optional<UpdateDocument> document;
    std::string problem;  // why there is none
};

// Reads the JSON update document. Refuses anything it cannot vouch for: a
// version that is not four numbers, a download address that is not https, a
// proposed name with a folder in it, a size or checksum of the wrong form.
ParsedUpdateDocument ParseUpdateDocument(const QByteArray& bytes);

}  // namespace tesselux
