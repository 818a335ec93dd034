/*
 * Checks the event log, the dated record file names, the image list CSV, and the exports that
 * write them to the documents folder. EventLog stamps each line with the time from its clock, so a
 * VirtualClock makes the output fixed. RecordExports works from the log, the grid, the texts, the
 * dialogs and that clock. It builds the day's file name, writes CRLF lines, and reports either
 * success or the error through the dialogs.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "common/fakes/ScriptedDialogs.h"
#include "config/records/EventLog.h"
#include "config/records/Records.h"
#include "config/records/StringGrid.h"
#include "config/texts/DateFormat.h"
#include "config/texts/InterfaceTexts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// Milliseconds since the epoch for a wall-clock time in the system's local zone, through
// QDateTime.
TimeStampMs LocalTime(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toMSecsSinceEpoch();
}

TEST(EventLog, LinesCarryTheTimePrefixAndHeaderTheDate) {
    VirtualClock clock(LocalTime(2026, 12, 12, 14, 3, 27));
    EventLog log(clock);
    // The header is an ordinary event whose text is the date, so it gets the same time prefix as
    // every other line.
    log.LogEvent(LogDateHeaderText(clock.NowMs()));
    log.LogEvent("Application started");
    clock.Advance(1000);
    // LogWarning adds the "Warning: " prefix after the time prefix.
    log.LogWarning("disk full");
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{" 14:03:27 - Date: 12 Dec 2026",
                                                      " 14:03:27 - Application started",
                                                      " 14:03:28 - Warning: disk full"}));
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Records, FileNamesChangeWithTheDay) {
    const TimeStampMs beforeMidnight = LocalTime(2026, 12, 12, 23, 59, 59);
    EXPECT_EQ(EventLogFileName("/docs", beforeMidnight), "/docs/EventLog_12Dec26.csv");
    // One second later crosses midnight, so the name follows the new local day.
    EXPECT_EQ(EventLogFileName("/docs", beforeMidnight + 1000), "/docs/EventLog_13Dec26.csv");
    EXPECT_EQ(ImageListFileName("/docs", LocalTime(2027, 3, 5, 8, 0, 0)), "/docs/ImageList_05Mar27.csv");
    EXPECT_EQ(StatusDateText(LocalTime(2026, 12, 5, 9, 7, 0)), "5 December 2026  09:07");
}

TEST(Records, ImageListLinesEndWithTheSpareRowAndQuoteWhereNeeded) {
    StringGrid grid;
    grid.SetRowCount(4);  // header, two entries, spare row
    // SetCell takes the column first, then the row. Row 0 holds the headers, which the exported
    // lines leave out.
    grid.SetCell(0, 0, " No.");
    grid.SetCell(0, 1, "3");
    grid.SetCell(1, 1, "booth, party.jpg");
    grid.SetCell(2, 1, "1");
    grid.SetCell(3, 1, "x");
    grid.SetCell(4, 1, "C-12");
    grid.SetCell(0, 2, "1");
    grid.SetCell(1, 2, "say \"cheese\".jpg");
    grid.SetCell(2, 2, "0");
    // Fields containing a comma or a quote are wrapped in quotes, with the inner quotes doubled;
    // the empty spare row still yields four commas.
    EXPECT_EQ(ImageListLines(grid), (std::vector<std::string>{"3,\"booth, party.jpg\",1,x,C-12",
                                                               "1,\"say \"\"cheese\"\".jpg\",0,,",
                                                               ",,,,"}));
}

TEST(Records, HeadersAndWidthsFollowTextsAndScale) {
    StringGrid grid;
    // The header row comes from the texts, and the column widths include the 1.25 scale factor.
    SetStringGrids(grid, InterfaceTexts::BuiltInEnglish(), 1.25);
    EXPECT_EQ(grid.GetRow(0), (StringGrid::Row{" No.", " Image", " Freq.", " Booth", " Tile"}));
    EXPECT_EQ(grid.ColumnWidth(0), 80);
    EXPECT_EQ(grid.ColumnWidth(1), 395);
}

// The fixed clock gives every log line the same prefix and names the files for that single day.
class RecordExportsTest : public ::testing::Test {
protected:
    testing::TempFolder documents;
    VirtualClock clock{LocalTime(2026, 12, 12, 10, 0, 0)};
    EventLog log{clock};
    StringGrid grid;
    InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    ScriptedDialogs dialogs;
    RecordExports exports{log, grid, texts, dialogs, clock};
};

TEST_F(RecordExportsTest, SavesLogWithCrLfReplacingTheFileOfTheDay) {
    exports.SetDocumentsFolder(documents.path());
    log.LogEvent("first");
    ASSERT_TRUE(exports.SaveEventLog());
    log.LogEvent("second");
    // The second save rewrites the day's whole file instead of appending, so the file holds each
    // line once.
    ASSERT_TRUE(exports.SaveEventLog());
    const std::string path = documents / "EventLog_12Dec26.csv";
    EXPECT_EQ(testing::ReadFile(path), " 10:00:00 - first\r\n 10:00:00 - second\r\n");
    EXPECT_EQ(dialogs.Texts("information").back(), "Event logfile saved as: " + path);
}

TEST_F(RecordExportsTest, ExportsImageListAndConfirms) {
    exports.SetDocumentsFolder(documents.path());
    grid.SetRowCount(3);
    grid.SetCell(0, 1, "1");
    grid.SetCell(1, 1, "a.jpg");
    grid.SetCell(2, 1, "0");
    ASSERT_TRUE(exports.ExportImageList());
    const std::string path = documents / "ImageList_12Dec26.csv";
    // The header row is left out, and the spare row is written as four commas.
    EXPECT_EQ(testing::ReadFile(path), "1,a.jpg,0,,\r\n,,,,\r\n");
    EXPECT_EQ(dialogs.Texts("information").back(), "Image list file saved as: " + path);
}

TEST_F(RecordExportsTest, WriteFailureShowsTheErrorBoxWithTheReason) {
    const std::string notAFolder = documents.Write("plain-file");
    // Using a regular file as the documents folder makes the write fail with the system's "Not a
    // directory" reason.
    exports.SetDocumentsFolder(notAFolder);
    log.LogEvent("kept");
    EXPECT_FALSE(exports.SaveEventLog());
    ASSERT_EQ(dialogs.Texts("error").size(), 1u);
    EXPECT_NE(dialogs.Texts("error")[0].find("EventLog_12Dec26.csv"), std::string::npos);
    EXPECT_NE(dialogs.Texts("error")[0].find("Not a directory"), std::string::npos);
    EXPECT_TRUE(dialogs.Texts("information").empty());
    // A failed save leaves the log as it was.
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace tesselux
