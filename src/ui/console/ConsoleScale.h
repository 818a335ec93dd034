#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;

namespace tesselux {

struct KnownFolders;

// Sets QT_SCALE_FACTOR from the settings file's "Console scale" when the
// environment does not set it already. Runs before the application object
// exists.
void ApplyStoredScale(const KnownFolders& known);

// Redraws the console's pictures (the player buttons, the large buttons'
// pictures, the small information pictures) with as many pixels as the
// screen's scale factor gives them. Qt scales every measure of the layout by
// that factor itself; pictures drawn at 100 % would only be stretched.
void StyledFormChangeScale(QWidget& form, qreal ratio);

// Gives a large button another picture, drawn for the scale factor of the
// screen it is on and kept when the scale changes later.
void SetLargeButtonGlyph(QAbstractButton& button, int glyph);

// Runs StyledFormChangeScale when the window is first shown and whenever it
// reaches a screen of another scale factor.
class ScaleWatcher final : public QObject {
public:
    explicit ScaleWatcher(QWidget& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& form_;
    qreal applied_ = 0;
};

}  // namespace tesselux
