#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tesselux {

class InterfaceTexts;
class WebUpdate;
struct WebUpdateSettings;

// The small progress window of Tools > "Web update": what the check is
// doing, how far the download is, and a button that stops it. It only shows
// what the `WebUpdate` reports and closes when the check ends; the messages
// come from the check itself.
class WebUpdateWindow final : public QDialog {
public:
    static constexpr int kWidth = 380;

    WebUpdateWindow(QWidget* parent, WebUpdate& update, const InterfaceTexts& texts, double scale);
    ~WebUpdateWindow() override;

    // Starts a check with the window showing it. Nothing is shown when the
    // check does not start (no address: the operator has been told) or one
    // runs already; the window deletes itself when closed.
    static WebUpdateWindow* ShowWebUpdate(QWidget* parent, WebUpdate& update,
                                          const InterfaceTexts& texts, double scale,
                                          WebUpdateSettings settings);

protected:
    // The close box and Escape stop the transfer, as the button does.
    void reject() override;

private:
    WebUpdate& update_;
    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* cancel_;
};

}  // namespace tesselux
