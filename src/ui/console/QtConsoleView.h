#pragma once

#include <functional>

#include <initializer_list>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "common/ConsoleView.h"

class QListWidget;

namespace tesselux {

class StatusPanels;

// Shows the core's view of the console on the Qt widgets. Controls are found
// by object name under the given windows (the console, and the viewer window
// into which the mosaic view can move); a name found nowhere is reported with
// a warning and otherwise ignored. A switch's state captions are addressed
// as "<switch>.on" and "<switch>.off". A folder tree's text is the folder it
// shows. Thumbnail views and picture labels get their pictures from worker
// threads, so filling them never holds up the console.
class QtConsoleView final : public ConsoleView {
public:
    // The first window also takes the window caption and holds the status bar.
    QtConsoleView(std::initializer_list<QWidget*> windows);

    void SetText(const std::string& control, const std::string& text) override;
    void SetStatusText(int panel, const std::string& text) override;
    void SetStatusWidth(int panel, int width) override;
    void SetEnabled(const std::string& control, bool enabled) override;
    void SetVisible(const std::string& control, bool visible) override;
    void SetItems(const std::string& control, const std::vector<std::string>& items,
                  int position) override;
    void SetTicks(const std::string& control, const std::vector<bool>& ticks) override;
    void SelectItem(const std::string& control, int position) override;
    void SetPicture(const std::string& control, const std::string& path, PictureTone tone) override;
    void SetGaugeMaximum(const std::string& control, int maximum) override;
    void SetGaugePosition(const std::string& control, int position) override;
    void ShowPage(const std::string& tab) override;
    void SetWindowCaption(const std::string& caption) override;
    void SetRadioMenu(const std::string& menu, const std::vector<std::string>& captions,
                      int checked) override;
    void SetTable(const std::string& control, const std::vector<std::vector<std::string>>& rows,
                  const std::vector<int>& widths) override;
    void SetTableRow(const std::string& control, int row,
                     const std::vector<std::string>& cells) override;
    void InsertTableRow(const std::string& control, int row,
                        const std::vector<std::string>& cells) override;
    void MoveTableRow(const std::string& control, int from, int to) override;

    // Told when the operator picks an entry of a radio menu (0-based).
    std::function<void(const std::string& menu, int entry)> menuChosen;

private:
    void FillList(QListWidget& list, const std::vector<std::string>& items, int position);
    static void SelectItem(QListWidget& list, int position);
    bool SetSwitchStateText(const std::string& control, const std::string& text);
    QObject* Find(const std::string& control) const;
    template <typename T>
    T* FindAs(const std::string& control, const char* what) const;
    StatusPanels* Status() const;

    std::vector<QPointer<QWidget>> windows_;
};

}  // namespace tesselux
