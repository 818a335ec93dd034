#pragma once

#include <string>
#include <vector>

namespace tesselux {

enum class PictureTone { Colour, Gray };

// What the headless core shows on the console. Controls are addressed by
// their names ("StartBtn", "Label3", "EngineBox"), so the core never sees a
// widget and a test can read back everything the operator would see.
class ConsoleView {
public:
    virtual ~ConsoleView() = default;

    // Caption or text of a label, button, check box, group box, tab, menu item.
    virtual void SetText(const std::string& control, const std::string& text) = 0;
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual void SetStatusWidth(int panel, int width) = 0;
    virtual void SetEnabled(const std::string& control, bool enabled) = 0;
    virtual void SetVisible(const std::string& control, bool visible) = 0;
    // Entries of a drop-down list or a list view and its position; a position
    // that names no entry selects none. The entries of a thumbnail view are
    // the paths of its pictures.
    virtual void SetItems(const std::string& control, const std::vector<std::string>& items,
                          int position) = 0;
    // The tick boxes of a list's entries, in entry order; entries past the
    // end of `ticks` are unticked.
    virtual void SetTicks(const std::string& control, const std::vector<bool>& ticks) = 0;
    // Selects an entry of a list and brings it into view; a position that
    // names no entry selects none.
    virtual void SelectItem(const std::string& control, int position) = 0;
    // Shows a picture file in a picture control, fitted to it; an empty path
    // clears the control. Gray shows it with the source's gray intensity.
    virtual void SetPicture(const std::string& control, const std::string& path,
                            PictureTone tone) = 0;
    virtual void SetGaugeMaximum(const std::string& control, int maximum) = 0;
    virtual void SetGaugePosition(const std::string& control, int position) = 0;
    virtual void ShowPage(const std::string& tab) = 0;
    virtual void SetWindowCaption(const std::string& caption) = 0;
    // Replaces the entries of a submenu by radio items; `checked` names the
    // ticked one, or none when out of range.
    virtual void SetRadioMenu(const std::string& menu, const std::vector<std::string>& captions,
                              int checked) = 0;
    // A text grid: row 0 holds the column headers, the rows after it the
    // cells; `widths` gives the column widths in pixels.
    virtual void SetTable(const std::string& control,
                          const std::vector<std::vector<std::string>>& rows,
                          const std::vector<int>& widths) = 0;
    // Row-wise changes of a table set by SetTable, rows counted as there
    // (row 1 is the first below the headers), so a long table follows a
    // small change without being written out again. SetTableRow replaces
    // the cells of one row, InsertTableRow inserts one before `row` (or
    // after the last), MoveTableRow moves row `from` to position `to`. A row
    // that names no row of the table is ignored.
    virtual void SetTableRow(const std::string& control, int row,
                             const std::vector<std::string>& cells) = 0;
    virtual void InsertTableRow(const std::string& control, int row,
                                const std::vector<std::string>& cells) = 0;
    virtual void MoveTableRow(const std::string& control, int from, int to) = 0;
};

}  // namespace tesselux
