/*
 * Writes one log file per start through a raw POSIX descriptor, so each line goes to the system as
 * soon as Append is called. Open closes any earlier file, makes the folder, removes this program's
 * expired files (dated by their names) and opens the new file for appending. Append retries
 * partial and interrupted writes. On failure it cuts off the partial line and closes the
 * descriptor, so every later Append returns "" and writes nothing.
 */
#include "config/records/EventLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <system_error>

#include <QDate>
#include <QDateTime>

#include "config/texts/DateFormat.h"

namespace tesselux {

namespace {

namespace fs = std::filesystem;

std::string SystemReason(int error) { return std::strerror(error); }

QDate LocalDate(TimeStampMs time) {
    return QDateTime::fromMSecsSinceEpoch(time).toLocalTime().date();
}

// Removes the log files of this program dated more than kKeptDays days
// before `today`. Other files in the folder are never touched.
void RemoveExpired(const std::string& folder, const QDate& today) {
    static const std::regex kOurs(R"(Log_(\d{4}-\d{2}-\d{2})_\d{2}-\d{2}-\d{2}\.txt)");
    // Example: a file named 31 days before today is removed, while one named exactly 30 days
    // before is kept, because the test below is strictly older.
    const QDate oldestKept = today.addDays(-EventLogFile::kKeptDays);
    std::error_code error;
    // Any iterator error ends the scan quietly, so pruning can never make Open fail.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::smatch match;
        std::error_code statError;
        // A failed status check skips only that entry instead of ending the scan.
        if (!std::regex_match(name, match, kOurs) || !it->is_regular_file(statError)) {
            continue;
        }
        const QDate day = QDate::fromString(QString::fromStdString(match[1]), "yyyy-MM-dd");
        if (day.isValid() && day < oldestKept) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

EventLogFile::~EventLogFile() { Close(); }

void EventLogFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string EventLogFile::FileName(TimeStampMs start) {
    return "Log_" + FormatLocalTime(start, "yyyy-MM-dd_hh-mm-ss", QLocale::c()) + ".txt";
}

std::string EventLogFile::Open(const std::string& folder, TimeStampMs start) {
    Close();
    // The path is set before the checks, so Path() names the intended file even when Open fails.
    path_ = folder + "/" + FileName(start);
    if (folder.empty()) {
        return "no folder for the log files";
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return folder + ": " + error.message();
    }
    // Expiry is measured from the local date of the start that is being opened.
    RemoveExpired(folder, LocalDate(start));
    // O_APPEND puts every write at the current end of the file, and O_CLOEXEC keeps the descriptor
    // out of child processes.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        return path_ + ": " + SystemReason(errno);
    }
    return {};
}

std::string EventLogFile::Append(const std::string& line) {
    if (fd_ < 0) {
        return {};
    }
    const std::string text = line + "\r\n";
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that returns 0 sets no errno, so it is reported as ENOSPC.
            const std::string reason = SystemReason(n < 0 ? errno : ENOSPC);
            struct stat now {};
            // Example: 30 of a 50-byte line written and the file now 1030 bytes, so it is
            // truncated back to 1000. Nothing is truncated when no byte was written or when fstat
            // fails.
            if (written > 0 && ::fstat(fd_, &now) == 0 &&
                now.st_size >= static_cast<off_t>(written)) {
                // Best effort: the file keeps whole lines only.
                [[maybe_unused]] const int ignored =
                    ::ftruncate(fd_, now.st_size - static_cast<off_t>(written));
            }
            Close();
            return path_ + ": " + reason;
        }
    }
    return {};
}

}  // namespace tesselux
