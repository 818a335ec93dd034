#pragma once

#include <QAbstractButton>
#include <QString>

namespace tesselux {

// An on/off switch drawn as a sliding knob in a rounded track. It is a
// checkable button, so clicks, keyboard and `isChecked()` behave as usual.
// Optional state captions (for example "On" and "Off") appear beside it.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    void SetStateTexts(const QString& onText, const QString& offText);
    const QString& OnText() const { return onText_; }
    const QString& OffText() const { return offText_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString StateText() const;

    QString onText_;
    QString offText_;
};

}  // namespace tesselux
