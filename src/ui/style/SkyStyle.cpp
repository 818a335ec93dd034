/*
 * Sets up the whole application's look in a fixed order: the Fusion base style, a palette of
 * active and disabled colours, a font, and last the style sheet read from the compiled-in Qt
 * resources. The style sheet is applied after the palette and font so its rules refine what they
 * set. SkyStyleSheet can also be called on its own to get the sheet text.
 */
#include "ui/style/SkyStyle.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace tesselux {

QString SkyStyleSheet() {
    QFile file(QStringLiteral(":/style/SkyStyle.qss"));
    // If the resource cannot be opened this returns an empty string, and ApplySkyStyle then sets
    // an empty sheet, leaving the Fusion style and the palette alone.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

void ApplySkyStyle(QApplication& app) {
    // Fusion draws the same everywhere, so the style sheet only refines it.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Roles that are not set here keep the default palette's colours; the Disabled entries grey
    // out text only in disabled widgets.
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xee, 0xf5, 0xfc));
    palette.setColor(QPalette::WindowText, QColor(0x1c, 0x2b, 0x39));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(0xf4, 0xf9, 0xfe));
    palette.setColor(QPalette::Text, QColor(0x1c, 0x2b, 0x39));
    palette.setColor(QPalette::Button, QColor(0xf3, 0xf8, 0xfd));
    palette.setColor(QPalette::ButtonText, QColor(0x1c, 0x3b, 0x57));
    palette.setColor(QPalette::Highlight, QColor(0x3b, 0x8e, 0xd6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Mid, QColor(0xb9, 0xc8, 0xd6));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9f, 0xb0, 0xc0));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9f, 0xb0, 0xc0));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9f, 0xb0, 0xc0));
    palette.setColor(QPalette::Disabled, QPalette::Mid, QColor(0xd8, 0xe2, 0xeb));
    app.setPalette(palette);

    QFont font;
    // The families are tried in order. The pixel size keeps text the same number of pixels
    // whatever the screen's point scaling.
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(13);
    app.setFont(font);

    app.setStyleSheet(SkyStyleSheet());
}

}  // namespace tesselux
