#pragma once

#include <string>

class QImage;
class QPainter;
class QRectF;

namespace tesselux {

struct GuestTexts;
struct QrCode;

// What a table card shows: the page's address as a QR code and in writing,
// and the event code when one is set.
struct TableCardContent {
    std::string url;
    std::string eventCode;
    const GuestTexts* texts = nullptr;  // the card's language
};

// Draws the card into `area` (any paint device: the console's preview, a
// PDF page, a picture).
void PaintTableCard(QPainter& painter, const QRectF& area, const TableCardContent& content);

// Draws the QR code, quiet zone included, as large as fits into `area`.
void PaintQrCode(QPainter& painter, const QRectF& area, const QrCode& code);

// The code at one pixel a module with its quiet zone around it, black on
// white; null when the code is empty.
QImage QrPicture(const QrCode& code);

// Writes the card as a one-page A5 PDF (".pdf") or a 1748 x 2480 picture
// (".png": A5 at 300 dpi), safely: nothing half-written stays behind. Needs
// a QGuiApplication. Empty when written, else why not.
std::string WriteTableCard(const std::string& path, const TableCardContent& content);

}  // namespace tesselux
