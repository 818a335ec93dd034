/*
 * Writes text lines through a temporary file that is then renamed over the target. Write and
 * rename failures remove the temporary file, and each failure throws FileWriteError naming the
 * target path and the system's reason.
 */
#include "config/settings/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/library/SafeWrite.h"

namespace tesselux {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw FileWriteError("Cannot write \"" + path + "\": " + reason);
}

}  // namespace

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string temporary = TemporaryPathFor(path);
    {
        // The inner block closes the stream before the rename, so the file is complete and no
        // longer open when it is renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            Fail(path, std::strerror(errno));
        }
        for (const auto& line : lines) {
            out << line << "\r\n";
        }
        out.flush();
        if (!out) {
            // errno is read first because close and remove may overwrite it.
            const std::string reason = std::strerror(errno);
            out.close();
            std::remove(temporary.c_str());
            Fail(path, reason);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        Fail(path, error.message());
    }
}

}  // namespace tesselux
