/*
 * Draws the guests' table card with QPainter and saves it. PaintTableCard lays out the title,
 * intro, QR code, invitation, address and optional event code in horizontal bands given as
 * fractions of the area's height, so the same layout serves a preview, a PDF page or a picture.
 * WriteTableCard renders into an in-memory buffer and hands the finished bytes to WriteFileSafely.
 * QrPicture and PaintQrCode both add a white quiet zone of four modules on each side.
 */
#include "guests/TableCard.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "engine/library/SafeWrite.h"
#include "guests/GuestTexts.h"
#include "guests/QrCode.h"

namespace tesselux {

namespace {

constexpr int kQuietModules = 4;

// A line of text centred in `area`, as large as `height` allows and
// shrunk until it fits the width.
void CentredText(QPainter& painter, const QRectF& area, const QString& text, bool bold) {
    QFont font = painter.font();
    font.setBold(bold);
    font.setPixelSize(std::max(1, static_cast<int>(area.height() * 0.8)));
    painter.setFont(font);
    QRectF bounds = painter.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, text);
    // Starts at 80% of the band height and shrinks by a tenth per step, rounded down, until the
    // wrapped text fits or the size reaches 4 px. A 50 px band starts at 40 px, then goes to 36,
    // 32 and 28.
    while ((bounds.width() > area.width() || bounds.height() > area.height()) &&
           font.pixelSize() > 4) {
        font.setPixelSize(font.pixelSize() * 9 / 10);
        painter.setFont(font);
        bounds = painter.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

}  // namespace

QImage QrPicture(const QrCode& code) {
    if (code.size == 0) {
        return {};
    }
    // A 25-module code becomes a 33 x 33 image, with four white pixels of margin on each side.
    const int side = code.size + 2 * kQuietModules;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size; ++x) {
            if (code.Dark(x, y)) {
                picture.setPixel(x + kQuietModules, y + kQuietModules, qRgb(0, 0, 0));
            }
        }
    }
    return picture;
}

void PaintQrCode(QPainter& painter, const QRectF& area, const QrCode& code) {
    // The square is centred in area and painted white even for an empty code, so a text that did
    // not fit a code leaves a blank square.
    const double side = std::min(area.width(), area.height());
    const QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    painter.fillRect(square, Qt::white);
    if (code.size == 0) {
        return;
    }
    // With 25 modules and a 330-unit square, each module is 330 / 33 = 10 units.
    const double module = side / (code.size + 2 * kQuietModules);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < code.size; ++y) {
        for (int x = 0; x < code.size; ++x) {
            if (code.Dark(x, y)) {
                // A hair larger than a module, so no seam shows between
                // neighbours at any scale.
                painter.drawRect(QRectF(square.x() + (x + kQuietModules) * module,
                                        square.y() + (y + kQuietModules) * module, module * 1.02,
                                        module * 1.02));
            }
        }
    }
    painter.restore();
}

void PaintTableCard(QPainter& painter, const QRectF& area, const TableCardContent& content) {
    // A card without texts falls back to English.
    const GuestTexts& texts = content.texts != nullptr ? *content.texts : GuestTextsFor("en");
    painter.fillRect(area, Qt::white);
    painter.setPen(Qt::black);
    const double w = area.width();
    const double h = area.height();
    // Each band spans the width less an 8% margin on both sides; band(0.25, 0.50), used for the QR
    // code, is the middle half of the height.
    const double margin = w * 0.08;
    const auto band = [&](double top, double height) {
        return QRectF(area.x() + margin, area.y() + top * h, w - 2 * margin, height * h);
    };
    CentredText(painter, band(0.05, 0.09), QString::fromUtf8(texts.title), true);
    CentredText(painter, band(0.15, 0.08), QString::fromUtf8(texts.intro), false);
    PaintQrCode(painter, band(0.25, 0.50), MakeQrCode(content.url));
    CentredText(painter, band(0.77, 0.045), QString::fromUtf8(texts.scan), false);
    CentredText(painter, band(0.83, 0.045), QString::fromStdString(content.url), true);
    // Without an event code the bottom band stays empty.
    if (!content.eventCode.empty()) {
        CentredText(
            painter, band(0.90, 0.06),
            QString::fromUtf8(texts.eventCode) + ": " + QString::fromStdString(content.eventCode),
            true);
    }
}

std::string WriteTableCard(const std::string& path, const TableCardContent& content) {
    // Everything is rendered into memory first, so nothing reaches path until the complete bytes
    // exist.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The extension is matched case-insensitively, so "CARD.PDF" writes a PDF.
    const QString lower = QString::fromStdString(path).toLower();
    if (lower.endsWith(".pdf")) {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A5));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(300);
        pdf.setTitle(QString::fromUtf8(content.texts != nullptr ? content.texts->title : ""));
        // The painter and the writer end with this block, which finishes the PDF into the buffer
        // before the bytes are written out.
        QPainter painter(&pdf);
        PaintTableCard(painter, QRectF(0, 0, pdf.width(), pdf.height()), content);
    } else if (lower.endsWith(".png")) {
        // A5 at 300 dpi: 148 x 210 mm gives 1748 x 2480 pixels.
        QImage card(1748, 2480, QImage::Format_RGB32);
        {
            QPainter painter(&card);
            // Shape antialiasing is off so the QR modules stay crisp; text keeps antialiasing.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            PaintTableCard(painter, QRectF(card.rect()), content);
        }
        if (!card.save(&buffer, "PNG")) {
            return "the card could not be encoded";
        }
    } else {
        return "a table card is written as .pdf or .png";
    }
    return WriteFileSafely(path, std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace tesselux
