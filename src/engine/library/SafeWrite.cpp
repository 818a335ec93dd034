/*
 * Writes files through a hidden temporary file beside the target, so the target is either left as
 * it was or replaced whole. WriteFileSafely creates the temporary through TemporaryFile, writes
 * and syncs it, checks its size and renames it over the target. WritePictureSafely first encodes
 * the picture and test-decodes it, then goes the same way. TemporaryPathFor, IsOwnTemporary and
 * RemoveOwnTemporaries share one name prefix, so files left by an interrupted write can be found
 * and deleted later.
 */
#include "engine/library/SafeWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <opencv2/imgcodecs.hpp>

namespace tesselux {

namespace {

// Closes the descriptor and removes the temporary file unless it was kept.
class TemporaryFile {
public:
    // mkstemp replaces the trailing XXXXXX of the name in place and creates the file exclusively.
    // On failure the descriptor stays negative.
    explicit TemporaryFile(const std::string& target) : name_(TemporaryPathFor(target, ".XXXXXX")) {
        descriptor_ = mkstemp(name_.data());
    }
    // Without Keep the destructor deletes the file, so every early return of a failed write
    // removes the partial temporary.
    ~TemporaryFile() {
        Close();
        if (!kept_) {
            std::remove(name_.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    int Descriptor() const { return descriptor_; }
    const std::string& Name() const { return name_; }
    // The descriptor is marked closed even when close fails, so the destructor never closes it a
    // second time.
    bool Close() {
        if (descriptor_ < 0) {
            return true;
        }
        const bool closed = close(descriptor_) == 0;
        descriptor_ = -1;
        return closed;
    }
    void Keep() { kept_ = true; }

private:
    std::string name_;
    int descriptor_ = -1;
    bool kept_ = false;
};

std::string LowerExtension(const std::string& path) {
    // extension() keeps the dot, so "photo.JPG" gives ".jpg"; a name without an extension gives an
    // empty string.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

}  // namespace

std::string TemporaryPathFor(const std::string& path, std::string_view suffix) {
    const std::filesystem::path target(path);
    std::string name(kTemporaryPrefix);
    name += target.filename().string();
    name += suffix;
    return (target.parent_path() / name).string();
}

bool IsOwnTemporary(std::string_view fileName) {
    // The name must be longer than the prefix, so a file named exactly like the prefix is not
    // taken as a temporary.
    return fileName.size() > kTemporaryPrefix.size() && fileName.starts_with(kTemporaryPrefix);
}

int RemoveOwnTemporaries(const std::string& folder) {
    if (folder.empty()) {
        return 0;
    }
    int removed = 0;
    std::error_code error;
    // Iterating with error codes ends quietly on a missing or unreadable folder instead of
    // throwing. Directories carrying the prefix are left alone, and only files actually removed
    // are counted.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        if (IsOwnTemporary(it->path().filename().string()) && !it->is_directory(ignored) &&
            std::filesystem::remove(it->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

std::string WriteFileSafely(const std::string& path, std::string_view bytes) {
    TemporaryFile temporary(path);
    if (!temporary.IsOpen()) {
        return std::strerror(errno);
    }
    // mkstemp makes the file private; a written file gets the usual rights.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(temporary.Descriptor(), 0666 & ~mask);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            write(temporary.Descriptor(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes would loop forever, so it is reported as a full disk.
        if (written <= 0) {
            return written < 0 ? std::strerror(errno) : "the disk is full";
        }
        done += static_cast<std::size_t>(written);
    }
    // The data is synced before the rename, so the target's name never points at data not yet on
    // disk.
    if (fsync(temporary.Descriptor()) != 0 || !temporary.Close()) {
        return std::strerror(errno);
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(temporary.Name(), error);
    if (error || size != bytes.size()) {
        return "the file came out short";
    }
    // The temporary lives in the same folder, so the rename stays on one file system and replaces
    // the target in a single step.
    std::filesystem::rename(temporary.Name(), path, error);
    if (error) {
        return error.message();
    }
    temporary.Keep();
    return {};
}

std::string WritePictureSafely(const std::string& path, const cv::Mat& picture, int jpegQuality) {
    if (picture.empty()) {
        return "there is no picture to write";
    }
    const std::string extension = LowerExtension(path);
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".png" && extension != ".bmp") {
        return "the name must end in .jpg, .jpeg, .png or .bmp";
    }
    std::vector<std::uint8_t> encoded;
    try {
        if (!cv::imencode(extension, picture, encoded, {cv::IMWRITE_JPEG_QUALITY, jpegQuality})) {
            return "the picture cannot be encoded";
        }
        // Only the size of the decoded check is compared, not its pixels.
        const cv::Mat check = cv::imdecode(encoded, cv::IMREAD_UNCHANGED);
        if (check.size() != picture.size()) {
            return "the encoded picture does not decode";
        }
    } catch (const cv::Exception& failure) {
        return failure.what();
    }
    return WriteFileSafely(
        path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

}  // namespace tesselux
