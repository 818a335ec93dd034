#pragma once

#include <string>

#include <QObject>
#include <QWidget>

class QGroupBox;
class QTextBrowser;

namespace tesselux {

class InterfaceTexts;

// The small always-on-top window that shows a settings group's information
// text as a short HTML page, sized to the text.
class InformationWindow final : public QWidget {
    Q_OBJECT

public:
    // Hidden, captioned "Information" and 300 x 150 (scaled) until first used.
    InformationWindow(QWidget& console, double scale);

    // Sizes the window for the text, fills it, places it near the group and
    // shows it.
    void ShowFor(const QGroupBox& group, const std::string& caption, const std::string& text,
                 double scale);
    QTextBrowser& Browser() const { return *browser_; }

private:
    // Lines the text takes, word-wrapped at `width` in the console's font.
    int LineCount(const std::string& text, int width) const;

    QWidget& console_;
    QTextBrowser* browser_ = nullptr;
};

// Gives every settings group that offers information the "i" in its caption,
// the hand cursor over it, and the pop-up on a click in the caption strip.
class GroupInformation final : public QObject {
    Q_OBJECT

public:
    // Owned by the console; reads the texts as they are at each click, so a
    // language change shows at once.
    GroupInformation(QWidget& console, const InterfaceTexts& texts, double scale);

    InformationWindow& Window() const { return *window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Decorate(QGroupBox& group);

    const InterfaceTexts& texts_;
    double scale_;
    InformationWindow* window_ = nullptr;
};

}  // namespace tesselux
