/*
 * Builds the audience window: always on top, with only a title and a close button, sized to the
 * fixed client size, and with a black background behind an empty layout that has no margins.
 */
#include "ui/TForm2.h"

#include <QBoxLayout>

namespace tesselux {

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint) {
    setObjectName("TForm2");
    setWindowTitle("Tesselux Viewer");
    resize(kClientWidth, kClientHeight);
    // A view moved in here fills the whole client area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Auto-fill paints the palette's black wherever no moved-in view covers the window.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

}  // namespace tesselux
