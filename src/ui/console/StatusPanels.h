#pragma once

#include <array>

#include <QWidget>

class QLabel;
class QProgressBar;

namespace tesselux {

// The console's status line: six panels side by side with centred texts, the
// last one reaching to the right edge, and the progress bar `ProgGauge` lying
// over panel 3. Widths are set per panel; the gauge follows panel 3.
class StatusPanels final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPanelCount = 6;
    static constexpr int kGaugePanel = 3;

    explicit StatusPanels(QWidget* parent = nullptr);

    // Out-of-range panels are ignored: a status text is never worth a crash.
    void SetText(int panel, const QString& text);
    void SetWidth(int panel, int width);
    QLabel* Panel(int panel) const;
    QProgressBar* Gauge() const { return gauge_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Arrange();

    std::array<QLabel*, kPanelCount> panels_{};
    std::array<int, kPanelCount> widths_{70, 200, 140, 400, 120, 120};
    QProgressBar* gauge_ = nullptr;
};

}  // namespace tesselux
