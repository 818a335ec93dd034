/*
 * Brings photo files into a folder without leaving broken files behind. WriteWholeFile writes and
 * flushes through POSIX calls, and DecodesAsPicture checks that bytes form a whole picture.
 * CopyVerified combines the two with a hidden temporary name, a read-back comparison and a final
 * rename. UniqueNameIn gives free names to both CopyVerified and MoveAside, and MoveAside falls
 * back to copying when a file must move across file systems.
 */
#include "dynamics/BoothFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <opencv2/imgcodecs.hpp>

#include "engine/JpegFile.h"

namespace fs = std::filesystem;

namespace tesselux {

WriteOutcome WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // O_TRUNC empties an existing file first, and O_CLOEXEC keeps the descriptor out of child
    // processes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {WriteOutcome::Stage::Open, std::strerror(errno)};
    }
    std::size_t written = 0;
    int error = 0;
    // A write may store fewer bytes than asked, so the loop resumes at the offset already reached;
    // an interrupted call is retried.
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
    // A close error counts only when nothing failed before it, so the first error is the one
    // reported.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        std::error_code ignored;
        // Open failures have already returned, so this removes only a file that this call created
        // and partly wrote.
        fs::remove(path, ignored);
        return {WriteOutcome::Stage::Write, std::strerror(error)};
    }
    return {};
}

bool DecodesAsPicture(std::span<const std::uint8_t> bytes) {
    // Data that starts with the JPEG start marker is judged by ProbeJpeg alone and never handed to
    // OpenCV.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        return ProbeJpeg(bytes).problem.empty();
    }
    if (bytes.empty()) {
        return false;
    }
    try {
        // The Mat wraps the bytes in place as a single row for imdecode; an empty result or an
        // OpenCV exception means the bytes are not a picture.
        const cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1,
                          const_cast<std::uint8_t*>(bytes.data()));
        return !cv::imdecode(raw, cv::IMREAD_UNCHANGED).empty();
    } catch (const cv::Exception&) {
        return false;
    }
}

std::string UniqueNameIn(const std::string& folder, const std::string& fileName) {
    const fs::path name(fileName);
    const std::string stem = name.stem().string();
    const std::string extension = name.extension().string();
    std::string candidate = fileName;
    std::error_code ignored;
    // The first try is the name itself, then "photo (2).jpg", "photo (3).jpg" and so on; a path
    // whose existence cannot be queried counts as free.
    for (int number = 2; fs::exists(fs::path(folder) / candidate, ignored); ++number) {
        candidate = stem + " (" + std::to_string(number) + ")" + extension;
    }
    return candidate;
}

CopyResult CopyVerified(const std::string& source, const std::string& folder,
                        const WriteFileFunction& write, bool uniqueName) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(source, bytes)) {
        return {CopyResult::Kind::Unreadable, {}, "cannot be read"};
    }
    if (!DecodesAsPicture(bytes)) {
        return {CopyResult::Kind::NotPicture, {}, "not a whole picture"};
    }
    const std::string fileName = fs::path(source).filename().string();
    // The library listing takes picture extensions only, so a half-written
    // copy under this name is never mistaken for a picture.
    const std::string temporary = (fs::path(folder) / (".tesselux-" + fileName + ".part")).string();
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
    // Reading the copy back catches a write that reported success but stored other bytes; any
    // mismatch removes the temporary file.
    if (!ReadFileBytes(temporary, copy) || copy != bytes || !DecodesAsPicture(copy)) {
        fs::remove(temporary, ignored);
        return {CopyResult::Kind::WriteFailed, {}, "the copy differs from the photo"};
    }
    const std::string finalName = uniqueName ? UniqueNameIn(folder, fileName) : fileName;
    const std::string finalPath = (fs::path(folder) / finalName).string();
    std::error_code error;
    // On POSIX systems a rename replaces an existing file of the final name, so without uniqueName
    // an older file is overwritten.
    fs::rename(temporary, finalPath, error);
    if (error) {
        fs::remove(temporary, ignored);
        return {CopyResult::Kind::Refused, {}, error.message()};
    }
    return {CopyResult::Kind::Copied, finalPath, {}};
}

std::string MoveAside(const std::string& source, const std::string& folder, std::string& reason) {
    std::error_code error;
    // The error_code is reused, so the rename below overwrites whatever create_directories left in
    // it.
    fs::create_directories(folder, error);
    const std::string target =
        (fs::path(folder) / UniqueNameIn(folder, fs::path(source).filename().string())).string();
    fs::rename(source, target, error);
    if (error == std::errc::cross_device_link) {
        // Another file system: copy, and remove the original only once the
        // copy stands.
        error.clear();
        // copy_file fails on an existing target, and the unique name chosen above avoids that.
        fs::copy_file(source, target, error);
        if (!error) {
            fs::remove(source, error);
        }
    }
    if (error) {
        reason = error.message();
        return {};
    }
    return target;
}

}  // namespace tesselux
