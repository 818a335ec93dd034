#pragma once

#include <string>

#include <QDialog>

namespace tesselux {

// Tools > "About Tesselux" and "Contact information": a small window, always
// on top with only a close box, filled by the logo; the name and version
// stand over it, and a click on the picture closes the window.
class AboutWindow final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 100;

    AboutWindow(QWidget* parent, const std::string& caption, const std::string& versionText,
                double scale);

    // Opens a new one; it deletes itself when closed.
    static AboutWindow* ShowAbout(QWidget* parent, const std::string& caption,
                                  const std::string& versionText, double scale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tesselux
