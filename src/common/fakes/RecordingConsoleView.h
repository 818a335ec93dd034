/*
 * Test doubles that record what the core tells the interface instead of drawing it. Every call is
 * kept in maps by control name, status panel or table, and the getters read back the last state.
 * Out-of-range list positions are stored as -1, table row 0 is never replaced, inserted before or
 * moved, and a per-table count of written cells grows with each write, so tests can check how much
 * a refresh redrew. RecordingAppControl records a termination request and its exit code instead of
 * ending the process.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/AppControl.h"
#include "common/ConsoleView.h"

namespace tesselux {

// Keeps the last state the core gave each named control, for tests to read.
class RecordingConsoleView final : public ConsoleView {
public:
    // Defaults match a control the core never set: enabled, visible, no selection (-1), colour
    // picture, gauge at zero.
    struct Control {
        std::string text;
        bool enabled = true;
        bool visible = true;
        std::vector<std::string> items;
        int position = -1;
        std::vector<bool> ticks;
        std::string picture;
        PictureTone pictureTone = PictureTone::Colour;
        int gaugeMaximum = 0;
        int gaugePosition = 0;
    };

    void SetText(const std::string& control, const std::string& text) override {
        controls_[control].text = text;
    }
    void SetStatusText(int panel, const std::string& text) override { status_[panel] = text; }
    void SetStatusWidth(int panel, int width) override { statusWidths_[panel] = width; }
    void SetEnabled(const std::string& control, bool enabled) override {
        controls_[control].enabled = enabled;
    }
    void SetVisible(const std::string& control, bool visible) override {
        controls_[control].visible = visible;
    }
    void SetItems(const std::string& control, const std::vector<std::string>& items,
                  int position) override {
        auto& entry = controls_[control];
        entry.items = items;
        // A position outside the new items is stored as -1: items {"a","b"} with position 2 gives
        // -1; old ticks are dropped because they belonged to the old items.
        entry.position = position >= 0 && position < static_cast<int>(items.size()) ? position : -1;
        entry.ticks.clear();
    }
    void SetTicks(const std::string& control, const std::vector<bool>& ticks) override {
        auto& entry = controls_[control];
        // Ticks always end up as long as the items: three items with ticks {true} give
        // {true,false,false}; extra ticks are dropped.
        entry.ticks.assign(entry.items.size(), false);
        for (std::size_t n = 0; n < ticks.size() && n < entry.ticks.size(); ++n) {
            entry.ticks[n] = ticks[n];
        }
    }
    void SelectItem(const std::string& control, int position) override {
        auto& entry = controls_[control];
        // Checked against the items currently stored, so selecting before SetItems records -1.
        entry.position =
            position >= 0 && position < static_cast<int>(entry.items.size()) ? position : -1;
    }
    void SetPicture(const std::string& control, const std::string& path,
                    PictureTone tone) override {
        // Picture and tone are stored together; a later call replaces both.
        controls_[control].picture = path;
        controls_[control].pictureTone = tone;
    }
    void SetGaugeMaximum(const std::string& control, int maximum) override {
        controls_[control].gaugeMaximum = maximum;
    }
    void SetGaugePosition(const std::string& control, int position) override {
        controls_[control].gaugePosition = position;
    }
    void ShowPage(const std::string& tab) override { shownPages_.push_back(tab); }
    void SetWindowCaption(const std::string& caption) override { caption_ = caption; }
    void SetRadioMenu(const std::string& menu, const std::vector<std::string>& captions,
                      int checked) override {
        // A radio menu reuses the list fields of Control; unlike SetItems, its ticks are left as
        // they were.
        auto& entry = controls_[menu];
        entry.items = captions;
        entry.position = checked >= 0 && checked < static_cast<int>(captions.size()) ? checked : -1;
    }

    void SetTable(const std::string& control, const std::vector<std::vector<std::string>>& rows,
                  const std::vector<int>& widths) override {
        // Replaces the whole table and counts every cell written, row 0 included.
        tables_[control] = rows;
        tableWidths_[control] = widths;
        for (const auto& row : rows) {
            cellsWritten_[control] += static_cast<long>(row.size());
        }
    }
    void SetTableRow(const std::string& control, int row,
                     const std::vector<std::string>& cells) override {
        auto& rows = tables_[control];
        // Only rows 1 to size-1 are replaced; any other row is ignored and not counted.
        if (row >= 1 && row < static_cast<int>(rows.size())) {
            rows[static_cast<std::size_t>(row)] = cells;
            cellsWritten_[control] += static_cast<long>(cells.size());
        }
    }
    void InsertTableRow(const std::string& control, int row,
                        const std::vector<std::string>& cells) override {
        auto& rows = tables_[control];
        // Row equal to the size appends; row 0 and rows beyond the end are ignored.
        if (row >= 1 && row <= static_cast<int>(rows.size())) {
            rows.insert(rows.begin() + row, cells);
            cellsWritten_[control] += static_cast<long>(cells.size());
        }
    }
    void MoveTableRow(const std::string& control, int from, int to) override {
        auto& rows = tables_[control];
        const int count = static_cast<int>(rows.size());
        // Count is taken before the erase, and `to` indexes the list after removal: [h,a,b,c]
        // moving 1 to 3 gives [h,b,c,a]. A move writes no cells, so the count stays.
        if (from >= 1 && to >= 1 && from < count && to < count && from != to) {
            auto moved = std::move(rows[static_cast<std::size_t>(from)]);
            rows.erase(rows.begin() + from);
            rows.insert(rows.begin() + to, std::move(moved));
        }
    }
    // How many cells the core has written into a table so far.
    long TableCellsWritten(const std::string& control) const {
        const auto it = cellsWritten_.find(control);
        return it == cellsWritten_.end() ? 0 : it->second;
    }
    // operator[] creates an empty table for an unknown name, so reading one never fails.
    const std::vector<std::vector<std::string>>& Table(const std::string& control) {
        return tables_[control];
    }
    const std::vector<int>& TableWidths(const std::string& control) {
        return tableWidths_[control];
    }

    // The state of a control; a control the core never touched reads as default.
    const Control& Get(const std::string& control) const {
        // One shared default object answers every untouched control.
        static const Control untouched;
        const auto it = controls_.find(control);
        return it == controls_.end() ? untouched : it->second;
    }
    // Only calls that store into controls_ count; status panels, tables, pages and the caption do
    // not.
    bool Touched(const std::string& control) const { return controls_.count(control) > 0; }
    std::string Status(int panel) const {
        const auto it = status_.find(panel);
        return it == status_.end() ? std::string{} : it->second;
    }
    int StatusWidth(int panel) const {
        const auto it = statusWidths_.find(panel);
        return it == statusWidths_.end() ? 0 : it->second;
    }
    const std::vector<std::string>& ShownPages() const { return shownPages_; }
    const std::string& Caption() const { return caption_; }

private:
    std::map<std::string, Control> controls_;
    std::map<int, std::string> status_;
    std::map<std::string, std::vector<std::vector<std::string>>> tables_;
    std::map<std::string, std::vector<int>> tableWidths_;
    std::map<std::string, long> cellsWritten_;
    std::map<int, int> statusWidths_;
    std::vector<std::string> shownPages_;
    std::string caption_;
};

class RecordingAppControl final : public AppControl {
public:
    void Terminate(int exitCode) override {
        // A second call overwrites the exit code of the first.
        terminated_ = true;
        exitCode_ = exitCode;
    }
    bool Terminated() const { return terminated_; }
    int ExitCode() const { return exitCode_; }

private:
    bool terminated_ = false;
    int exitCode_ = 0;
};

}  // namespace tesselux
