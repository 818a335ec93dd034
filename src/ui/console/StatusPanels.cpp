/*
 * Lays out six labels by hand, with no layout manager, and lays a hidden 0–100 progress bar over
 * panel 3. Nominal widths live in widths_, and Arrange turns them into geometry. Arrange runs at
 * construction, on every resize, on every width change and when panel 3's text changes. Panels
 * beyond the range are ignored both for text and width.
 */
#include "ui/console/StatusPanels.h"

#include <algorithm>

#include <QLabel>
#include <QProgressBar>

namespace tesselux {

namespace {
constexpr int kHeight = 24;
constexpr int kGaugeInset = 4;
}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
    setObjectName("StatusBar1");
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setAlignment(Qt::AlignCenter);
        // Each label carries its index as a dynamic property.
        panel->setProperty("statusPanel", i);
        if (i == kGaugePanel) {
            panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            panel->setIndent(kGaugeInset);
        }
        panels_[static_cast<std::size_t>(i)] = panel;
    }
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName("ProgGauge");
    gauge_->setTextVisible(false);
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    gauge_->hide();
    setFixedHeight(kHeight);
    Arrange();
}

QLabel* StatusPanels::Panel(int panel) const {
    if (panel < 0 || panel >= kPanelCount) {
        return nullptr;
    }
    return panels_[static_cast<std::size_t>(panel)];
}

void StatusPanels::SetText(int panel, const QString& text) {
    if (QLabel* label = Panel(panel)) {
        label->setText(text);
        // The gauge's width depends on the length of this panel's text, so the layout has to be
        // redone.
        if (panel == kGaugePanel) {
            Arrange();
        }
    }
}

void StatusPanels::SetWidth(int panel, int width) {
    if (panel < 0 || panel >= kPanelCount) {
        return;
    }
    // Negative widths are stored as 0.
    widths_[static_cast<std::size_t>(panel)] = std::max(0, width);
    Arrange();
}

QSize StatusPanels::sizeHint() const {
    // With the default widths this gives 70+200+140+400+120+120 = 1050.
    int total = 0;
    for (const int width : widths_) {
        total += width;
    }
    return {total, kHeight};
}

void StatusPanels::resizeEvent(QResizeEvent* /*event*/) { Arrange(); }

void StatusPanels::Arrange() {
    // Panel 3 only makes room for the gauge: when the panels need more than
    // the bar offers, it gives way first, so the date at the end stays whole.
    std::array<int, kPanelCount> widths = widths_;
    int total = 0;
    for (const int width : widths) {
        total += width;
    }
    const int excess = total - this->width();
    // A width of 0 means the bar has not been sized yet, so shrinking is skipped. Example: on a
    // 900-pixel bar the excess is 150, so panel 3 drops from 400 to 250. If the excess is over
    // 400, panel 3 reaches 0 and the remaining panels still overflow.
    if (excess > 0 && this->width() > 0) {
        widths[kGaugePanel] = std::max(0, widths[kGaugePanel] - excess);
    }
    int x = 0;
    for (int i = 0; i < kPanelCount; ++i) {
        const bool last = i == kPanelCount - 1;
        const int nominal = widths[static_cast<std::size_t>(i)];
        // The last panel takes whatever is left. On a 1200-pixel bar, x is 930 after five panels,
        // so the last gets max(120, 270) = 270.
        const int width = last ? std::max(nominal, this->width() - x) : nominal;
        panels_[static_cast<std::size_t>(i)]->setGeometry(x, 0, width, height());
        if (i == kGaugePanel) {
            // The panel's own text (the photos waiting) stands at its right
            // end; the gauge keeps clear of it.
            const QLabel* panel = panels_[static_cast<std::size_t>(i)];
            const int text = panel->text().isEmpty()
                                 ? 0
                                 : panel->fontMetrics().horizontalAdvance(panel->text()) +
                                       2 * kGaugeInset;
            // Inset 4 horizontally and 6 vertically, so on the 24-pixel bar the gauge is 12 pixels
            // high. With a 400-pixel panel and a 20-pixel text, the gauge width is 400 − 8 − (20 +
            // 8) = 364.
            gauge_->setGeometry(x + kGaugeInset, kGaugeInset + 2,
                                std::max(0, width - 2 * kGaugeInset - text),
                                height() - 2 * (kGaugeInset + 2));
        }
        x += width;
    }
}

}  // namespace tesselux
