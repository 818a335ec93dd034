/*
 * Draws and sizes a checkable button as a rounded track with a round knob, followed by an optional
 * caption chosen by the checked state. The constants fix the track geometry and the gap before the
 * caption. sizeHint and paintEvent both use them, so the space the layout reserves matches the
 * picture. SetStateTexts changes the captions and asks for a new layout and a repaint, because the
 * width depends on the longer caption.
 */
#include "ui/widgets/ToggleSwitch.h"

#include <algorithm>

#include <QPainter>
#include <QPalette>

namespace tesselux {

namespace {
// Pixel sizes of the track, the knob's inset and the gap before the caption, shared by sizeHint
// and paintEvent.
constexpr int kTrackWidth = 38;
constexpr int kTrackHeight = 20;
constexpr int kKnobMargin = 3;
constexpr int kCaptionGap = 8;
}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Being checkable lets a click flip the state; the fixed size policy keeps the widget at its
    // sizeHint.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::SetStateTexts(const QString& onText, const QString& offText) {
    onText_ = onText;
    offText_ = offText;
    // The size hint depends on the caption widths, so the layout is told before the repaint.
    updateGeometry();
    update();
}

QString ToggleSwitch::StateText() const { return isChecked() ? onText_ : offText_; }

QSize ToggleSwitch::sizeHint() const {
    // The track plus one pixel on each side for the focus outline, which is drawn one pixel
    // outside the track. With no captions the hint is 40 pixels wide; otherwise the wider of the
    // two captions is added after the gap.
    int width = kTrackWidth + 2;
    const int captionWidth = std::max(fontMetrics().horizontalAdvance(onText_),
                                      fontMetrics().horizontalAdvance(offText_));
    if (captionWidth > 0) {
        width += kCaptionGap + captionWidth;
    }
    // The height is the larger of the track plus 4 and the font's line height.
    return {width, std::max(kTrackHeight + 4, fontMetrics().height())};
}

// The whole widget, caption included, takes clicks, not only the track.
bool ToggleSwitch::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void ToggleSwitch::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The colours come from the palette, so the application's look decides
    // them: highlight for "on", mid tone for "off".
    const QPalette& pal = palette();
    QColor track = isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid);
    if (!isEnabled()) {
        // Both states use the same disabled colour, so a disabled switch shows its state only by
        // the knob's position.
        track = pal.color(QPalette::Disabled, QPalette::Mid);
    }
    // Centred vertically; it starts at x = 1 to leave room for the focus outline.
    const QRectF trackRect(1, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(trackRect, kTrackHeight / 2.0, kTrackHeight / 2.0);

    // With a 20-pixel track and a 3-pixel margin the knob is 14 pixels across. It sits at x = 4
    // when off, and at 39 - 3 - 14 = 22 when checked, because the track's right edge is 1 + 38 =
    // 39.
    const qreal knob = kTrackHeight - 2 * kKnobMargin;
    const qreal knobX =
        isChecked() ? trackRect.right() - kKnobMargin - knob : trackRect.left() + kKnobMargin;
    painter.setBrush(pal.color(QPalette::Base));
    painter.drawEllipse(QRectF(knobX, trackRect.top() + kKnobMargin, knob, knob));

    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRoundedRect(trackRect.adjusted(-1, -1, 1, 1), kTrackHeight / 2.0 + 1,
                                kTrackHeight / 2.0 + 1);
    }

    const QString caption = StateText();
    if (!caption.isEmpty()) {
        painter.setPen(
            pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        // The caption starts after the track, its 2-pixel allowance and the gap (38 + 2 + 8 = 48),
        // and takes the rest of the width.
        const QRect textRect(kTrackWidth + 2 + kCaptionGap, 0,
                             width() - kTrackWidth - 2 - kCaptionGap, height());
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, caption);
    }
}

}  // namespace tesselux
