/*
 * Gives console group boxes a help window, opened by a left click in the group's caption strip.
 * GroupInformation, a child of the console, finds the groups that offer information once at
 * construction, puts an icon into each caption and filters its mouse events: moving over the icon
 * shows a hand cursor, and a press in the caption strip opens the shared InformationWindow.
 * ShowFor sizes that window from the text and places it near the group through information::Place.
 * The height is the larger of an estimate from the plain text's line count and the rendered page's
 * height, capped at three quarters of the screen.
 */
#include "ui/widgets/InformationPopup.h"

#include <algorithm>
#include <cmath>

#include <QBoxLayout>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

#include "common/Rounding.h"
#include "config/texts/InformationPopups.h"
#include "config/texts/InterfaceTexts.h"
#include "ui/style/Icons.h"

namespace tesselux {

namespace {

// The icon is 16 pixels square whatever the scale, 12 pixels from the group's left edge.
constexpr int kIconSize = 16;
constexpr int kIconLeft = 12;
// A text box loses a few pixels of its width to its frame and margins.
constexpr int kTextBoxFrame = 8;

}  // namespace

// A top-level window owned by the console, kept above other windows, with only a title and a close
// box.
InformationWindow::InformationWindow(QWidget& console, double scale)
    : QWidget(&console, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      console_(console) {
    setObjectName("InformationWindow");
    // Titled by the group it explains whenever it is shown.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("InformationBrowser");
    browser_->setOpenExternalLinks(true);
    browser_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(browser_);
    // A starting size only, e.g. 450×225 at scale 1.5; ShowFor sets the real size each time it
    // shows.
    setFixedSize(Round(300 * scale), Round(150 * scale));
    hide();
}

// Lays out the plain text in the console font at the box's text width and adds up the lines of
// each block; a block with no layout counts as one line.
int InformationWindow::LineCount(const std::string& text, int width) const {
    QTextDocument document;
    document.setDefaultFont(console_.font());
    document.setDocumentMargin(0);
    document.setPlainText(QString::fromStdString(text));
    // The frame allowance comes off the width, with at least 1 pixel left, e.g. width 300 wraps at
    // 292.
    document.setTextWidth(std::max(1, width - kTextBoxFrame));
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        lines += block.layout() != nullptr ? block.layout()->lineCount() : 1;
    }
    return lines;
}

void InformationWindow::ShowFor(const QGroupBox& group, const std::string& caption,
                                const std::string& text, double scale) {
    setWindowTitle(QString::fromStdString(caption));
    // The width comes from the character count, and the estimate from line count, whether the text
    // has a list, font pixel height and scale.
    const int width = information::Width(information::CharacterCount(text), scale);
    const int fontHeight = QFontInfo(console_.font()).pixelSize();
    int height =
        information::Height(LineCount(text, width), information::HasList(text), fontHeight, scale);
    // The console's font and size; the page as laid out in them (its lists
    // and bold words included) sets the height when it needs more.
    browser_->setFont(console_.font());
    browser_->document()->setDefaultFont(console_.font());
    browser_->setHtml(QString::fromStdString(information::Page(text)));
    // The same text width as LineCount, so both measures wrap at the same point.
    browser_->document()->setTextWidth(std::max(1, width - kTextBoxFrame));
    // The rendered height, rounded up plus the frame allowance, wins when it is larger; e.g. an
    // estimate of 120 with a 131.4-pixel page gives 132 + 8 = 140.
    height = std::max(height, static_cast<int>(std::ceil(browser_->document()->size().height())) +
                                  kTextBoxFrame);
    if (const QScreen* screen = group.screen()) {
        // Capped at three quarters of the usable height, e.g. 780 on a 1040-pixel area.
        height = std::min(height, screen->availableGeometry().height() * 3 / 4);
    }
    setFixedSize(width, height);

    const QPoint corner = group.mapToGlobal(QPoint(0, 0));
    const QRect console = console_.geometry();
    const QScreen* screen = group.screen();
    // Without a screen the console's geometry stands in as the usable area.
    const QRect available = screen != nullptr ? screen->availableGeometry() : console;
    // Place gets the group's top-left in global coordinates, the window size, the console's right
    // edge and the usable area; its result is the window's top-left.
    const information::Rect placed = information::Place(
        corner.x(), corner.y(), width, height, console.right(),
        {available.left(), available.top(), available.width(), available.height()}, scale);
    move(placed.left, placed.top);
    show();
    raise();
}

GroupInformation::GroupInformation(QWidget& console, const InterfaceTexts& texts, double scale)
    : QObject(&console),
      texts_(texts),
      scale_(scale),
      window_(new InformationWindow(console, scale)) {
    // findChildren is recursive, so groups at any depth count, but a group made after this
    // constructor is not decorated.
    for (QGroupBox* group : console.findChildren<QGroupBox*>()) {
        if (information::OffersInformation(group->objectName().toStdString())) {
            Decorate(*group);
        }
    }
}

void GroupInformation::Decorate(QGroupBox& group) {
    // The caption leaves room for the icon in front of its text.
    group.setProperty("information", true);
    // Unpolish then polish makes the style read its rules again, so rules on the new property
    // apply at once.
    group.style()->unpolish(&group);
    group.style()->polish(&group);
    auto* icon = new QLabel(&group);
    // Redrawn for the screen's scale factor (ConsoleScale).
    icon->setObjectName("InformationIcon");
    icon->setScaledContents(true);
    icon->setPixmap(icons::Information(kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    // Mouse events pass through the icon, so the group's filter sees moves and presses over it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool titled = !group.property("untitled").toBool();
    // A titled group centres the icon on its caption's line height, e.g. (22 - 16) / 2 = 3; a line
    // shorter than the icon gives 0, and an untitled group uses 3.
    const int top = titled ? std::max(0, (group.fontMetrics().height() - kIconSize) / 2) : 3;
    icon->move(kIconLeft, top);
    // Mouse tracking makes the group report moves with no button held, which the hand cursor
    // needs.
    group.setMouseTracking(true);
    group.installEventFilter(this);
}

bool GroupInformation::eventFilter(QObject* watched, QEvent* event) {
    auto* group = qobject_cast<QGroupBox*>(watched);
    if (group == nullptr) {
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (information::OverIcon(at.x(), at.y(), scale_)) {
            group->setCursor(Qt::PointingHandCursor);
        } else {
            group->unsetCursor();
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const std::string name = group->objectName().toStdString();
        // Only a left press in the caption strip opens the window and is consumed; other presses
        // reach the group as usual.
        if (press->button() == Qt::LeftButton &&
            information::InCaptionStrip(press->position().toPoint().y(), scale_)) {
            window_->ShowFor(*group,
                             information::Caption(texts_, name, group->title().toStdString()),
                             information::TextOf(texts_, name), scale_);
            return true;
        }
    }
    return false;
}

}  // namespace tesselux
