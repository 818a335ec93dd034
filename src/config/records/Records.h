#pragma once

#include <string>
#include <vector>

#include "common/Clock.h"

namespace tesselux {

class Dialogs;
class EventLog;
class InterfaceTexts;
class StringGrid;
struct GridChange;

// A CSV field: quoted (with doubled quotes) when it holds a comma, a quote or
// a line break, so a file name with a comma no longer splits its column.
std::string CsvField(const std::string& text);

// The lines "No.,Image,Freq.,Booth,Tile" of the photo list, rows 1 to the spare
// row; the header row is not written.
std::vector<std::string> ImageListLines(const StringGrid& grid);

// documents folder + "/EventLog_" + ddmmmyy + ".csv", and "ImageList_" alike.
std::string EventLogFileName(const std::string& documentsFolder, TimeStampMs now);
std::string ImageListFileName(const std::string& documentsFolder, TimeStampMs now);

class ConsoleView;

// Puts the photo list on the console's grid.
void ShowPhotoGrid(const StringGrid& grid, ConsoleView& view);
// Shows one change of the photo list: only the rows it touched are written.
void ShowPhotoGridChange(const StringGrid& grid, const GridChange& change, ConsoleView& view);

// Headers and column widths of the photo list.
void SetStringGrids(StringGrid& grid, const InterfaceTexts& texts, double scale);

// The File menu's "Save log" and "Export image list": each writes its file
// into the user's documents folder and confirms with the file name, or shows
// the error box with the system's reason.
class RecordExports {
public:
    RecordExports(const EventLog& log, const StringGrid& grid, const InterfaceTexts& texts,
                  Dialogs& dialogs, const Clock& clock)
        : log_(log), grid_(grid), texts_(texts), dialogs_(dialogs), clock_(clock) {}

    void SetDocumentsFolder(std::string folder) { documentsFolder_ = std::move(folder); }

    // Both answer whether the file was written.
    bool SaveEventLog();
    bool ExportImageList();

private:
    bool Write(const std::string& path, const std::vector<std::string>& lines, int confirmKey);

    const EventLog& log_;
    const StringGrid& grid_;
    const InterfaceTexts& texts_;
    Dialogs& dialogs_;
    const Clock& clock_;
    std::string documentsFolder_;
};

}  // namespace tesselux
