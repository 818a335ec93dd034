/*
 * Turns the photo list grid into CSV lines and console table updates, and carries out the two File
 * menu exports. ShowPhotoGridChange maps each GridChange kind to the narrowest console call, and
 * redraws the whole table only for Whole. RecordExports builds a file name from the documents
 * folder and the current clock, writes the lines through WriteTextLines, and reports the result in
 * a dialog. The success text is the interface text under the caller's key followed by the path.
 */
#include "config/records/Records.h"

#include "common/ConsoleView.h"
#include "common/Dialogs.h"
#include "common/Rounding.h"
#include "config/records/EventLog.h"
#include "config/records/StringGrid.h"
#include "config/settings/TextFile.h"
#include "config/texts/DateFormat.h"
#include "config/texts/InterfaceTexts.h"

namespace tesselux {

std::string CsvField(const std::string& text) {
    // Example: a,b becomes "a,b" and say "hi" becomes "say ""hi""", while text with none of these
    // characters comes back unchanged.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::vector<std::string> ImageListLines(const StringGrid& grid) {
    std::vector<std::string> lines;
    // Starts at 1 to skip the header row; the empty spare row at the end becomes a line of four
    // commas.
    for (int row = 1; row < grid.RowCount(); ++row) {
        std::string line;
        for (int column = 0; column < StringGrid::ColumnCount; ++column) {
            if (column > 0) {
                line += ',';
            }
            line += CsvField(grid.Cell(column, row));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string EventLogFileName(const std::string& documentsFolder, TimeStampMs now) {
    return documentsFolder + "/EventLog_" + FileDateText(now) + ".csv";
}

std::string ImageListFileName(const std::string& documentsFolder, TimeStampMs now) {
    return documentsFolder + "/ImageList_" + FileDateText(now) + ".csv";
}

void SetStringGrids(StringGrid& grid, const InterfaceTexts& texts, double scale) {
    // Widths are given for scale 1 and rounded after scaling, so at scale 1.5 the second column
    // becomes 474.
    constexpr int kWidths[] = {64, 316, 64, 64, 64};
    constexpr int kHeaderKeys[] = {140, 124, 142, 143, 501};
    for (int column = 0; column < StringGrid::ColumnCount; ++column) {
        grid.SetColumnWidth(column, Round(kWidths[column] * scale));
        grid.SetCell(column, 0, " " + texts.Text(kHeaderKeys[column]));
    }
}

void ShowPhotoGrid(const StringGrid& grid, ConsoleView& view) {
    std::vector<std::vector<std::string>> rows;
    // Row 0 is included, so the headers arrive as the table's first row.
    for (int row = 0; row < grid.RowCount(); ++row) {
        const auto& cells = grid.GetRow(row);
        rows.emplace_back(cells.begin(), cells.end());
    }
    std::vector<int> widths;
    for (int column = 0; column < StringGrid::ColumnCount; ++column) {
        widths.push_back(grid.ColumnWidth(column));
    }
    view.SetTable("StringGrid", rows, widths);
}

void ShowPhotoGridChange(const StringGrid& grid, const GridChange& change, ConsoleView& view) {
    const auto cells = [&grid](int row) {
        const auto& r = grid.GetRow(row);
        return std::vector<std::string>(r.begin(), r.end());
    };
    switch (change.kind) {
        case GridChange::Kind::Whole:
            ShowPhotoGrid(grid, view);
            break;
        case GridChange::Kind::Rows:
            // Stops at the grid's row count, so a range reaching past the end sends only rows that
            // exist.
            for (int row = change.first; row <= change.last && row < grid.RowCount(); ++row) {
                view.SetTableRow("StringGrid", row, cells(row));
            }
            break;
        case GridChange::Kind::Inserted:
            // The cells are read from the grid, so the grid must already hold the inserted row
            // when this is called.
            view.InsertTableRow("StringGrid", change.first, cells(change.first));
            break;
        case GridChange::Kind::Moved:
            // Only the two positions go to the view, with the same from/to meaning as
            // StringGrid::MoveRow.
            view.MoveTableRow("StringGrid", change.first, change.last);
            break;
    }
}

bool RecordExports::SaveEventLog() {
    return Write(EventLogFileName(documentsFolder_, clock_.NowMs()), log_.Lines(), 149);
}

bool RecordExports::ExportImageList() {
    return Write(ImageListFileName(documentsFolder_, clock_.NowMs()), ImageListLines(grid_), 110);
}

bool RecordExports::Write(const std::string& path, const std::vector<std::string>& lines,
                          int confirmKey) {
    // Only FileWriteError is caught; its text goes to the error box, and no confirmation follows.
    try {
        WriteTextLines(path, lines);
    } catch (const FileWriteError& error) {
        dialogs_.ErrorBox(error.what());
        return false;
    }
    dialogs_.Information(texts_.Text(confirmKey) + ": " + path);
    return true;
}

}  // namespace tesselux
