#pragma once

#include <string>
#include <vector>

namespace tesselux {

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
    // Entries of a drop-down list and its position; a position that names no
    // entry selects none.
    virtual void SetItems(const std::string& control, const std::vector<std::string>& items,
                          int position) = 0;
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
};

}  // namespace tesselux
