#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include <opencv2/core.hpp>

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

// Whether the bytes hold a whole picture that decodes within the memory the
// library readers allow: a JPEG whose marker structure is complete
// (truncation is caught), of at most kMaxPhotoPixels, decoded at an eighth
// of its size; a PNG or BMP of at most kMaxSourcePixels, decoded. A file
// that merely claims a huge size never passes.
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
// name that is no picture name (TemporaryPathFor), read back and verified
// (same size, same bytes, decodes), then renamed into place. With
// `uniqueName` an existing file of that name is never replaced
// (UniqueNameIn); without it, it is.
CopyResult CopyVerified(const std::string& source, const std::string& folder,
                        const WriteFileFunction& write, bool uniqueName);
// The same for bytes already read (and found to decode), written as
// `fileName`.
CopyResult CopyBytesVerified(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             const std::string& folder, const WriteFileFunction& write,
                             bool uniqueName);

// Renames `from` to `to` only while no file of that name exists: a file the
// booth has just saved there is never replaced. `error` is file_exists then.
bool RenameNoReplace(const std::string& from, const std::string& to, std::error_code& error);

// One version of a file as the file system tells it apart.
struct FileVersion {
    std::uintmax_t device = 0;
    std::uintmax_t inode = 0;
    std::uintmax_t size = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileVersion&) const = default;
};
std::optional<FileVersion> VersionOf(const std::string& path);

// A booth file held under a private name in its own folder while the
// program copies it, so that a photo the booth saves under the same name
// meanwhile is a file of its own and is never removed in its place. The
// private name (kHeldPrefix, a number, the name, ".part") is no picture
// name; a start after a kill puts such files back (PutBackHeldFiles).
struct HeldFile {
    std::string original;  // where the booth put it
    std::string path;      // where it is now: the original when it could not be held
    bool held = false;
};
inline constexpr const char* kHeldPrefix = ".tesselux-held-";
// `error` is set only when the file is gone; a folder that refuses the
// rename leaves the file where it is, unheld.
HeldFile Hold(const std::string& path, std::error_code& error);
// Gives a held file its own name back, or a free one ("x (2).jpg") when the
// booth has saved a new file under it meanwhile; the path it now has, or
// empty when it stays held.
std::string PutBack(const HeldFile& file);
// Puts back every held file in `folder` and its subfolders; answers how many.
int PutBackHeldFiles(const std::string& folder);

// What a take-in came to.
struct TakeInResult {
    CopyResult library;           // the copy into the library folder
    std::string original;         // this photo's own full-size copy in the copy folder
    std::string originalProblem;  // why there is none, when one was asked for
    std::string boothProblem;     // why the booth file stays in the booth folder
    std::string putBackAs;        // the booth file's path when it went back under another name
};

// Takes a booth photo in: holds it, reads it once, copies those bytes into
// `libraryFolder` under a free name, and with a `copyFolder` makes sure that
// folder holds the same bytes (`knownOriginal`, the copy made when the photo
// was detected, when its bytes are the same; else a new copy under a free
// name). The held file is removed only when it is still the version read;
// whatever fails, it goes back into the booth folder.
TakeInResult TakeIn(const std::string& source, const std::string& libraryFolder,
                    const std::string& copyFolder, const std::string& knownOriginal,
                    const WriteFileFunction& write);

// Replaces the library file of a booth photo by its reduced copy, but only
// while `original` (in the copy folder) holds the very bytes of that file,
// so the full-size photo survives somewhere. Empty when written, else a
// warning naming the file and the folder.
std::string WriteReducedOverOriginal(const std::string& libraryPath, const std::string& original,
                                     const cv::Mat& reduced, int jpegQuality);

// Copies a whole file to `to` (created, never replacing) and flushes it to
// the disk; empty when done, else why not.
using CopyFileFunction = std::function<std::string(const std::string& from, const std::string& to)>;
std::string CopyWholeFile(const std::string& from, const std::string& to);

// Moves a file into `folder` (made when missing) under a free name; the
// path it now has, or empty when it could not be moved.
std::string MoveAside(const std::string& source, const std::string& folder, std::string& reason);
// The move to `target` on another file system: the file is held, copied
// under a temporary name and compared, and only an original that did not
// change meanwhile is removed; a file still being written stays where it
// was, whole. The path it now has, or empty with `reason`.
std::string MoveAcross(const std::string& source, const std::string& target, std::string& reason,
                       const CopyFileFunction& copy = CopyWholeFile);

}  // namespace tesselux
