// The event log kept in a file of the workspace.
#include <gtest/gtest.h>

#include <filesystem>

#include <QDateTime>

#include "config/records/EventLog.h"
#include "config/records/EventLogFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;

// Built from a local date and time, so file names and line times follow the machine's time zone.
TimeStampMs LocalTime(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toMSecsSinceEpoch();
}

// One day in milliseconds, used to date file names backwards from now.
constexpr TimeStampMs kDay = 24 * 3600 * 1000;

class EventLogFileTest : public ::testing::Test {
protected:
    testing::TempFolder workspace;
    const std::string folder = workspace / "Logs";
    // The file opened by KeepInFile is named from this clock time, 2026-12-12 12:00:05.
    VirtualClock clock{LocalTime(2026, 12, 12, 12, 0, 5)};
    EventLog log{clock};

    // Reads the file named for the current clock time, which is the open file as long as the clock
    // does not move.
    std::string FileText() const {
        return testing::ReadFile(folder + "/" + EventLogFile::FileName(clock.NowMs()));
    }
};

TEST_F(EventLogFileTest, EveryLineIsInTheFileAsSoonAsItIsLogged) {
    log.LogEvent("Date: 12 Dec 2026");
    // An empty answer means the folder and file are ready; otherwise it holds the problem.
    ASSERT_EQ(log.KeepInFile(folder), "");
    EXPECT_EQ(log.File().Path(), folder + "/Log_2026-12-12_12-00-05.txt");
    // The lines logged before the file was opened come first.
    EXPECT_EQ(FileText(), " 12:00:05 - Date: 12 Dec 2026\r\n");
    log.LogEvent("Application started");
    // Read while the file is still open: nothing waits in a buffer.
    EXPECT_EQ(FileText(), " 12:00:05 - Date: 12 Dec 2026\r\n 12:00:05 - Application started\r\n");
    EXPECT_EQ(log.Lines().size(), 2u);
}

// Only names in the full log-file pattern dated more than kKeptDays days back are deleted; a file
// exactly kKeptDays old, other names, the short date form and a .bak suffix all stay.
TEST_F(EventLogFileTest, StartRemovesOnlyItsOwnFilesOlderThanTheKeptDays) {
    const TimeStampMs now = clock.NowMs();
    const auto dated = [&](int daysBefore) {
        return EventLogFile::FileName(now - daysBefore * kDay);
    };
    struct Case {
        std::string name;
        bool kept;
    };
    const std::vector<Case> cases = {
        {dated(EventLogFile::kKeptDays + 1), false},
        {dated(400), false},
        {dated(EventLogFile::kKeptDays), true},
        {dated(1), true},
        {"notes.txt", true},
        {"Log_2020-01-01.txt", true},
        {"Log_2020-01-01_10-00-00.txt.bak", true},
    };
    for (const auto& c : cases) {
        workspace.Write("Logs/" + c.name);
    }
    ASSERT_EQ(log.KeepInFile(folder), "");
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(folder + "/" + c.name), c.kept) << c.name;
    }
    EXPECT_TRUE(fs::exists(log.File().Path()));
}

TEST_F(EventLogFileTest, AFailingFileIsReportedOnceAndTheLogGoesOn) {
    ASSERT_EQ(log.KeepInFile(folder), "");
    log.LogEvent("first");
    const std::string whole = FileText();
    {
        // The disk fills up in the middle of the next line.
        testing::FileSizeLimit limit(whole.size() + 5);
        // Only five more bytes fit, so this line fails; the failure goes into memory once as a
        // warning, the file is closed, and later lines are kept in memory only.
        log.LogEvent("second line, longer than the room left");
        log.LogEvent("third");
        log.LogEvent("fourth");
    }
    log.LogEvent("fifth");
    const auto& lines = log.Lines();
    // Five logged lines plus the one warning; the warning sits right after the failed line, so
    // "third" and "fourth" follow it.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[2].find("Warning: the event log file could not be written ("),
              std::string::npos);
    EXPECT_NE(lines[2].find(log.File().Path()), std::string::npos);
    EXPECT_EQ(lines[5], " 12:00:05 - fifth");
    EXPECT_FALSE(log.File().IsOpen());
    // The file keeps whole lines only.
    EXPECT_EQ(FileText(), whole);
}

TEST_F(EventLogFileTest, AFolderThatCannotBeMadeLeavesTheLogWithoutFile) {
    // A plain file named Logs blocks making the folder; the answer names the folder and lines are
    // still kept in memory.
    workspace.Write("Logs", "a file where the folder should be");
    const std::string problem = log.KeepInFile(folder);
    EXPECT_NE(problem.find(folder), std::string::npos);
    EXPECT_FALSE(log.File().IsOpen());
    log.LogEvent("still logged");
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace tesselux
