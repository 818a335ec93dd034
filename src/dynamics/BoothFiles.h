#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tesselux {

// What writing a whole file came to. A failure to create the file is a
// refusal (a missing or read-only folder); a failure after it was created
// (a full disk, an input/output error) is a write failure.
struct WriteOutcome {
    enum class Stage { Done, Open, Write };
    Stage stage = Stage::Done;
    std::string reason;
};

// Writes `bytes` to `path` and flushes them to the disk; a file left half
// written by a failure is removed.
using WriteFileFunction =
    std::function<WriteOutcome(const std::string& path, std::span<const std::uint8_t> bytes)>;
WriteOutcome WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Whether the bytes hold a whole picture: a JPEG whose marker structure is
// complete (truncation is caught), or a picture OpenCV decodes.
bool DecodesAsPicture(std::span<const std::uint8_t> bytes);

// `fileName`, or when `folder` already holds a file of that name the first
// free "name (2).ext", "name (3).ext", ...
std::string UniqueNameIn(const std::string& folder, const std::string& fileName);

struct CopyResult {
    enum class Kind {
        Copied,       // `finalPath` holds a verified copy
        Unreadable,   // the source could not be read (gone, or no access)
        NotPicture,   // the source does not decode (yet)
        Refused,      // the copy could not be created; nothing was left behind
        WriteFailed,  // writing failed (a full disk); nothing was left behind
    };
    Kind kind = Kind::Unreadable;
    std::string finalPath;
    std::string reason;
};

// Copies a picture file into `folder`: written under a hidden temporary
// name that is no picture name, read back and verified (same size, same
// bytes, decodes), then renamed into place. With `uniqueName` an existing
// file of that name is never replaced (UniqueNameIn); without it, it is.
CopyResult CopyVerified(const std::string& source, const std::string& folder,
                        const WriteFileFunction& write, bool uniqueName);

// Moves a file into `folder` (made when missing) under a free name; the
// path it now has, or empty when it could not be moved.
std::string MoveAside(const std::string& source, const std::string& folder, std::string& reason);

}  // namespace tesselux
