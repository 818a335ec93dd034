/*
 * Brings photos out of the booth's folder into the library and other folders so that none is lost
 * or left half written. A booth file is first held: renamed in its folder to a numbered name with
 * a ".part" suffix. Each copy goes to a temporary path, is read back and compared, and is only
 * then renamed to a name that replaces nothing; the held file is deleted only when its device,
 * inode, size and time are as they were before the copy, and is otherwise put back under its own
 * or a free name. PutBackHeldFiles restores held names left by an interrupted run, and MoveAside
 * and MoveAcross move a file into another folder, copying when the rename would cross devices.
 */
#include "dynamics/live/BoothFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "engine/library/JpegFile.h"
#include "engine/library/SafeWrite.h"
#include "engine/render/SourcePicture.h"

namespace fs = std::filesystem;

namespace tesselux {

// Continues after short writes and retries on EINTR; if open fails nothing was created and
// Stage::Open is returned, while any later failure removes the partial file and returns
// Stage::Write with the errno text.
WriteOutcome WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {WriteOutcome::Stage::Open, std::strerror(errno)};
    }
    std::size_t written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // Some file systems report a full disk only when the data is flushed.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // A close error is kept only when nothing failed before, so the first failure is the one
    // reported.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        std::error_code ignored;
        fs::remove(path, ignored);
        return {WriteOutcome::Stage::Write, std::strerror(error)};
    }
    return {};
}

// The declared size is read from the header first, so a picture over the pixel limit
// (kMaxPhotoPixels for JPEG, kMaxSourcePixels for the rest) is refused before any decoding.
bool DecodesAsPicture(std::span<const std::uint8_t> bytes) {
    const DeclaredSize declared = ReadDeclaredSize(bytes);
    if (!declared.problem.empty() || declared.width <= 0 || declared.height <= 0) {
        return false;
    }
    const bool jpeg = declared.format == "JPEG";
    if (declared.width * declared.height > (jpeg ? kMaxPhotoPixels : kMaxSourcePixels)) {
        return false;
    }
    // An eighth of a JPEG still runs its whole entropy-coded data through
    // the decoder, in an eighth of the memory along each side.
    const int flags =
        jpeg ? cv::IMREAD_REDUCED_COLOR_8 | cv::IMREAD_IGNORE_ORIENTATION : cv::IMREAD_UNCHANGED;
    try {
        // Wraps the bytes without copying them; the const_cast only fits Mat's constructor, and
        // imdecode reads its input. An OpenCV exception counts as not a picture.
        const cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1,
                          const_cast<std::uint8_t*>(bytes.data()));
        return !cv::imdecode(raw, flags).empty();
    } catch (const cv::Exception&) {
        return false;
    }
}

// Returns the name only, trying fileName first, then "stem (2).ext", "stem (3).ext" and so on:
// with "IMG.jpg" and "IMG (2).jpg" taken it gives "IMG (3).jpg". Nothing reserves it, so callers
// rename without replacing and try again.
std::string UniqueNameIn(const std::string& folder, const std::string& fileName) {
    const fs::path name(fileName);
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    std::string candidate = fileName;
    std::error_code ignored;
    for (int number = 2; fs::exists(fs::path(folder) / candidate, ignored); ++number) {
        candidate = stem + " (" + std::to_string(number) + ")" + extension;
    }
    return candidate;
}

// The whole source is read into memory once, checked to decode, and then copied from those same
// bytes under its own file name.
CopyResult CopyVerified(const std::string& source, const std::string& folder,
                        const WriteFileFunction& write, bool uniqueName) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(source, bytes)) {
        return {CopyResult::Kind::Unreadable, {}, "cannot be read"};
    }
    if (!DecodesAsPicture(bytes)) {
        return {CopyResult::Kind::NotPicture, {}, "not a whole picture"};
    }
    return CopyBytesVerified(bytes, fs::path(source).filename().string(), folder, write,
                             uniqueName);
}

// An Open failure maps to Refused and any other write failure to WriteFailed; in every failing
// case the temporary file is removed.
CopyResult CopyBytesVerified(std::span<const std::uint8_t> bytes, const std::string& fileName,
                             const std::string& folder, const WriteFileFunction& write,
                             bool uniqueName) {
    // The listings take picture extensions only, so a half-written copy
    // under this name is never mistaken for a picture.
    const std::string temporary = TemporaryPathFor((fs::path(folder) / fileName).string());
    const WriteOutcome outcome = write(temporary, bytes);
    std::error_code ignored;
    if (outcome.stage != WriteOutcome::Stage::Done) {
        fs::remove(temporary, ignored);
        const auto kind = outcome.stage == WriteOutcome::Stage::Open
                              ? CopyResult::Kind::Refused
                              : CopyResult::Kind::WriteFailed;
        return {kind, {}, outcome.reason};
    }
    std::vector<std::uint8_t> copy;
    if (!ReadFileBytes(temporary, copy) ||
        !std::equal(copy.begin(), copy.end(), bytes.begin(), bytes.end())) {
        fs::remove(temporary, ignored);
        return {CopyResult::Kind::WriteFailed, {}, "the copy differs from the photo"};
    }
    std::error_code error;
    std::string finalPath;
    // With uniqueName, up to 100 tries; if every try finds the name taken, `error` stays
    // file_exists and the result is Refused.
    if (uniqueName) {
        // Another file may take the free name between the choice and the
        // rename: then the next free one.
        for (int attempt = 0; attempt < 100; ++attempt) {
            finalPath = (fs::path(folder) / UniqueNameIn(folder, fileName)).string();
            if (RenameNoReplace(temporary, finalPath, error) || error != std::errc::file_exists) {
                break;
            }
        }
    } else {
        // Without uniqueName a plain rename, which replaces a file already under that name.
        finalPath = (fs::path(folder) / fileName).string();
        fs::rename(temporary, finalPath, error);
    }
    if (error) {
        fs::remove(temporary, ignored);
        return {CopyResult::Kind::Refused, {}, error.message()};
    }
    return {CopyResult::Kind::Copied, finalPath, {}};
}

// RENAME_NOREPLACE fails with EEXIST instead of replacing; EINVAL or ENOSYS means the file system
// or kernel lacks it, and the fallbacks below keep the same rule.
bool RenameNoReplace(const std::string& from, const std::string& to, std::error_code& error) {
    error.clear();
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    int failure = errno;
    if (failure == EINVAL || failure == ENOSYS) {
        // A file system without that rename: a second link fails just as
        // surely when the name is taken.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        failure = errno;
        if (failure == EPERM || failure == EOPNOTSUPP || failure == ENOSYS) {
            // Nor links (FAT): the plain rename, after a look.
            if (::access(to.c_str(), F_OK) == 0) {
                // A taken name is reported as EEXIST, as renameat2 would report it, so callers
                // move on to the next free name.
                failure = EEXIST;
            } else if (::rename(from.c_str(), to.c_str()) == 0) {
                return true;
            } else {
                failure = errno;
            }
        }
    }
    // errno is wrapped in the generic category so callers can compare with std::errc values.
    error = std::error_code(failure, std::generic_category());
    return false;
}

// Device, inode, size and modification time in nanoseconds (1.5 s is 1'500'000'000); two looks
// that differ mean the file was replaced or written in between. Empty when stat fails.
std::optional<FileVersion> VersionOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileVersion{
        static_cast<std::uintmax_t>(status.st_dev), static_cast<std::uintmax_t>(status.st_ino),
        static_cast<std::uintmax_t>(status.st_size),
        std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

namespace {

constexpr std::string_view kHeldSuffix = ".part";

// The booth's own name of a held file, or empty when `heldName` is none.
std::string HeldOriginalName(const std::string& heldName) {
    const std::string_view name(heldName);
    const std::string_view prefix(kHeldPrefix);
    if (!name.starts_with(prefix) || !name.ends_with(kHeldSuffix)) {
        return {};
    }
    const std::string_view rest =
        name.substr(prefix.size(), name.size() - prefix.size() - kHeldSuffix.size());
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= rest.size()) {
        return {};
    }
    return std::string(rest.substr(dash + 1));
}

// Files compared in pieces, so a large one needs little memory.
bool SameContent(const std::string& a, const std::string& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second) {
        return false;
    }
    std::vector<char> one(1 << 16);
    std::vector<char> two(1 << 16);
    while (true) {
        first.read(one.data(), static_cast<std::streamsize>(one.size()));
        second.read(two.data(), static_cast<std::streamsize>(two.size()));
        const auto got = first.gcount();
        if (got != second.gcount() || !std::equal(one.begin(), one.begin() + got, two.begin())) {
            return false;
        }
        // A short last piece sets the fail bit at end of file; the files match only when both
        // reached their end with equal counts, e.g. two 100 KiB files read as 65536 and then 36864
        // bytes each.
        if (got == 0 || !first || !second) {
            return first.eof() && second.eof() && got == second.gcount();
        }
    }
}

}  // namespace

// Tries held numbers 1 to 99 and keeps the first free one. A vanished source sets `error`; any
// other refusal, or all 99 numbers taken, returns the file unheld with no error, to be worked on
// where it is.
HeldFile Hold(const std::string& path, std::error_code& error) {
    error.clear();
    HeldFile file{path, path, false};
    const fs::path original(path);
    for (int number = 1; number < 100; ++number) {
        const std::string held =
            (original.parent_path() / (kHeldPrefix + std::to_string(number) + "-" +
                                       original.filename().string() + std::string(kHeldSuffix)))
                .string();
        std::error_code failure;
        if (RenameNoReplace(path, held, failure)) {
            file.path = held;
            file.held = true;
            return file;
        }
        if (failure == std::errc::no_such_file_or_directory) {
            error = failure;
            return file;
        }
        if (failure != std::errc::file_exists) {
            break;  // a folder that refuses (read-only): work on it where it is
        }
    }
    return file;
}

// An unheld file is already in place. The original name is tried first without replacing; if the
// booth has saved a new file under it, the next free "(n)" name is used. Empty when neither works.
std::string PutBack(const HeldFile& file) {
    if (!file.held) {
        return file.path;
    }
    const fs::path original(file.original);
    const std::string folder = original.parent_path().string();
    std::error_code error;
    if (RenameNoReplace(file.path, file.original, error)) {
        return file.original;
    }
    for (int attempt = 0; attempt < 100 && error == std::errc::file_exists; ++attempt) {
        const std::string free =
            (original.parent_path() / UniqueNameIn(folder, original.filename().string())).string();
        if (RenameNoReplace(file.path, free, error)) {
            return free;
        }
    }
    return {};
}

int PutBackHeldFiles(const std::string& folder) {
    if (folder.empty()) {
        return 0;
    }
    std::vector<HeldFile> found;
    std::error_code error;
    // Permission-denied folders are skipped and any other iteration error ends the walk; the files
    // are collected first and renamed afterwards, so the renames do not disturb the iteration.
    for (fs::recursive_directory_iterator
             it(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && it != end; it.increment(error)) {
        std::error_code ignored;
        const std::string name = HeldOriginalName(it->path().filename().string());
        if (!name.empty() && it->is_regular_file(ignored)) {
            found.push_back(
                {(it->path().parent_path() / name).string(), it->path().string(), true});
        }
    }
    int count = 0;
    for (const HeldFile& file : found) {
        // Counts only the files that got a name back.
        count += PutBack(file).empty() ? 0 : 1;
    }
    return count;
}

namespace {

// Puts the held booth file back and says so in the result.
void PutBackInto(TakeInResult& result, const HeldFile& held) {
    if (!held.held) {
        return;
    }
    const std::string back = PutBack(held);
    if (back.empty()) {
        // Either the file is left under its held name and the result says where, or `putBackAs`
        // records the free name it came back under.
        result.boothProblem = "it could not be put back and waits as " + held.path;
    } else if (back != held.original) {
        result.putBackAs = back;
    }
}

}  // namespace

// The booth file is held, read once, checked to be unchanged and a whole picture, copied to the
// library under a free name and, when there is a copy folder, kept there as an original; it is
// deleted only if it did not change meanwhile. On any failure it goes back to the booth folder.
TakeInResult TakeIn(const std::string& source, const std::string& libraryFolder,
                    const std::string& copyFolder, const std::string& knownOriginal,
                    const WriteFileFunction& write) {
    TakeInResult result;
    std::error_code error;
    const HeldFile held = Hold(source, error);
    if (error) {
        result.library = {CopyResult::Kind::Unreadable, {}, error.message()};
        return result;
    }
    const std::string name = fs::path(source).filename().string();
    const auto before = VersionOf(held.path);
    std::vector<std::uint8_t> bytes;
    if (!before || !ReadFileBytes(held.path, bytes)) {
        result.library = {CopyResult::Kind::Unreadable, {}, "cannot be read"};
        PutBackInto(result, held);
        return result;
    }
    // A version that changed during the read means the booth was still writing, so the bytes are
    // treated as not a whole picture.
    if (VersionOf(held.path) != before || !DecodesAsPicture(bytes)) {
        result.library = {CopyResult::Kind::NotPicture, {}, "not a whole picture"};
        PutBackInto(result, held);
        return result;
    }
    result.library = CopyBytesVerified(bytes, name, libraryFolder, write, true);
    // A failed library copy returns before any original is kept.
    if (result.library.kind != CopyResult::Kind::Copied) {
        PutBackInto(result, held);
        return result;
    }
    if (!copyFolder.empty()) {
        std::vector<std::uint8_t> kept;
        // The copy made at detection is reused only when its bytes match exactly.
        if (!knownOriginal.empty() && ReadFileBytes(knownOriginal, kept) && kept == bytes) {
            result.original = knownOriginal;
        } else {
            // The copy made at detection holds another photo (the booth
            // saved a new one under the name since) or none: this one gets
            // its own.
            const CopyResult copied = CopyBytesVerified(bytes, name, copyFolder, write, true);
            if (copied.kind == CopyResult::Kind::Copied) {
                result.original = copied.finalPath;
            } else {
                result.originalProblem = copied.reason.empty() ? "not copied" : copied.reason;
            }
        }
    }
    // The library copy stands; only the booth file is put back.
    if (VersionOf(held.path) != before) {
        // Written again while it was copied: the booth folder keeps it.
        result.boothProblem = "it changed while it was taken in";
        PutBackInto(result, held);
        return result;
    }
    // A booth file that cannot be removed goes back under its own name so it is not left held.
    fs::remove(held.path, error);
    if (error) {
        result.boothProblem = error.message();
        PutBackInto(result, held);
    }
    return result;
}

std::string WriteReducedOverOriginal(const std::string& libraryPath, const std::string& original,
                                     const cv::Mat& reduced, int jpegQuality) {
    std::vector<std::uint8_t> full;
    std::vector<std::uint8_t> kept;
    // Empty files do not count as the same, so the library file is replaced only when a full-size
    // copy with identical bytes exists. Empty return means the reduced picture was written.
    const bool same = ReadFileBytes(libraryPath, full) && ReadFileBytes(original, kept) &&
                      !full.empty() && full == kept;
    if (!same) {
        return "the library keeps the full-size " + fs::path(libraryPath).filename().string() +
               ": its original is not in the copy folder (" +
               fs::path(original).parent_path().string() + ")";
    }
    const std::string problem = WritePictureSafely(libraryPath, reduced, jpegQuality);
    if (!problem.empty()) {
        return "reduced copy not written (" + libraryPath + ") " + problem;
    }
    return {};
}

std::string CopyWholeFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return std::strerror(errno);
    }
    // O_EXCL makes the copy fail when the target exists, so nothing is overwritten; only a target
    // opened here is removed after a failure.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int failure = errno;
        ::close(in);
        return std::strerror(failure);
    }
    std::vector<char> buffer(1 << 16);
    int failure = 0;
    while (failure == 0) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes read is the end of the file and ends the copy without failure.
        if (got <= 0) {
            failure = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && failure == 0;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR) {
                failure = errno;
            } else if (put > 0) {
                done += put;
            }
        }
    }
    // The data is flushed before success is reported, so a full disk shows up here rather than
    // later.
    if (failure == 0 && ::fsync(out) != 0) {
        failure = errno;
    }
    if (::close(out) != 0 && failure == 0) {
        failure = errno;
    }
    ::close(in);
    if (failure != 0) {
        std::error_code ignored;
        fs::remove(to, ignored);
        return std::strerror(failure);
    }
    return {};
}

std::string MoveAside(const std::string& source, const std::string& folder, std::string& reason) {
    std::error_code error;
    // The error is dropped; a missing folder shows up as a failed rename below.
    fs::create_directories(folder, error);
    const std::string name = fs::path(source).filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string target = (fs::path(folder) / UniqueNameIn(folder, name)).string();
        if (RenameNoReplace(source, target, error)) {
            return target;
        }
        // A rename across file systems is impossible, so the file is copied there instead, to the
        // free name just chosen.
        if (error == std::errc::cross_device_link) {
            return MoveAcross(source, target, reason);
        }
        if (error != std::errc::file_exists) {
            break;
        }
    }
    reason = error.message();
    return {};
}

// The source is held, the held file copied to a temporary path beside the target, checked
// unchanged and equal in content, renamed to the target or the next free name, and removed only if
// still unchanged; every failure puts it back and sets `reason`.
std::string MoveAcross(const std::string& source, const std::string& target, std::string& reason,
                       const CopyFileFunction& copy) {
    std::error_code error;
    const HeldFile held = Hold(source, error);
    if (error) {
        reason = error.message();
        return {};
    }
    const auto fail = [&](std::string why) {
        reason = std::move(why);
        PutBack(held);
        return std::string();
    };
    const auto before = VersionOf(held.path);
    const std::string temporary = TemporaryPathFor(target);
    std::error_code ignored;
    // Clears a temporary file left by an earlier attempt, which would otherwise make a
    // no-overwrite copy fail.
    fs::remove(temporary, ignored);
    if (!before) {
        return fail("cannot be read");
    }
    if (std::string problem = copy(held.path, temporary); !problem.empty()) {
        fs::remove(temporary, ignored);
        return fail(problem);
    }
    // Both the version and the bytes are checked, so a file still being written is not moved half
    // done.
    if (VersionOf(held.path) != before || !SameContent(held.path, temporary)) {
        fs::remove(temporary, ignored);
        return fail("it is still being written");
    }
    const fs::path folder = fs::path(target).parent_path();
    const std::string name = fs::path(target).filename().string();
    std::string placed = target;
    // Moves to the next free "(n)" name for as long as the chosen one is taken.
    while (!RenameNoReplace(temporary, placed, error) && error == std::errc::file_exists) {
        placed = (folder / UniqueNameIn(folder.string(), name)).string();
    }
    if (error) {
        fs::remove(temporary, ignored);
        return fail(error.message());
    }
    if (VersionOf(held.path) != before) {
        // Written to at the last moment: the copy stands, the original stays.
        PutBack(held);
        return placed;
    }
    // If the held original cannot be removed it goes back under its own name, and the copy's path
    // is still returned.
    fs::remove(held.path, error);
    if (error) {
        PutBack(held);
    }
    return placed;
}

}  // namespace tesselux
