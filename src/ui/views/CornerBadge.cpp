/*
 * Lays out and paints the corner badge. Layout works out the card, picture and caption rectangles
 * from the badge and the view size, and both CornerBadgeRect and PaintCornerBadge call it, so the
 * reported area and the drawing always agree. The picture is enlarged only by a whole factor, and
 * painting switches off smoothing and restores the caller's painter state afterwards.
 */
#include "ui/views/CornerBadge.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace tesselux {

namespace {

// Left at its defaults (empty rectangles, no font) when the badge is hidden or the view is empty.
struct BadgeLayout {
    QRect card;     // white, the picture and the caption
    QRect picture;  // a whole number of view pixels a module
    QRect caption;
    int fontPixels = 0;
};

QFont CaptionFont(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

BadgeLayout Layout(const CornerBadge& badge, QSize view) {
    BadgeLayout layout;
    if (!badge.Shown() || view.isEmpty()) {
        return layout;
    }
    const int modules = std::max(1, badge.picture.width());
    const double wanted = std::clamp(badge.heightShare, 0.0, 1.0) * view.height();
    // Example: height 720 with share 0.2 wants 144 pixels; 33 modules give factor 4 and side 132.
    // When wanted is less than one pixel per module, the factor stays 1 and the picture comes out
    // larger than its share.
    const int factor = std::max(1, static_cast<int>(std::floor(wanted / modules)));
    const int side = modules * factor;
    // With a caption the font is side / 10 but never below 12 pixels: a 132 side gives 13.
    layout.fontPixels = badge.caption.isEmpty() ? 0 : std::max(12, side / 10);
    // The quiet zone already rings the picture with white; the caption
    // needs only its own line and a little room below, and the card widens
    // when the line is wider than the code.
    const int captionHeight = layout.fontPixels == 0 ? 0 : layout.fontPixels * 3 / 2;
    int width = side;
    if (layout.fontPixels > 0) {
        const int text =
            QFontMetrics(CaptionFont(layout.fontPixels)).horizontalAdvance(badge.caption);
        // The card is the text plus one font size of room, at least the picture's side and at most
        // half the view's width, unless the side itself is wider.
        width = std::clamp(text + layout.fontPixels, side, std::max(side, view.width() / 2));
    }
    const QSize size(width, side + captionHeight);
    // Example: a 720-pixel-high view gives a 14-pixel margin from both edges of the corner.
    const int margin = static_cast<int>(std::lround(view.height() * 0.02));
    const bool left = badge.corner == CornerBadge::Corner::TopLeft ||
                      badge.corner == CornerBadge::Corner::BottomLeft;
    const bool top = badge.corner == CornerBadge::Corner::TopLeft ||
                     badge.corner == CornerBadge::Corner::TopRight;
    const int x = left ? margin : view.width() - margin - size.width();
    const int y = top ? margin : view.height() - margin - size.height();
    layout.card = QRect(QPoint(x, y), size);
    // On a card wider than the code, the picture is centred across it.
    layout.picture = QRect(x + (width - side) / 2, y, side, side);
    layout.caption = QRect(x, y + side, width, captionHeight);
    return layout;
}

}  // namespace

QRect CornerBadgeRect(const CornerBadge& badge, QSize view) { return Layout(badge, view).card; }

void PaintCornerBadge(QPainter& painter, const CornerBadge& badge, QSize view) {
    const BadgeLayout layout = Layout(badge, view);
    if (layout.card.isEmpty()) {
        return;
    }
    painter.save();
    // Full opacity and no smoothing are forced whatever state the caller left, so every module is
    // drawn as a solid, crisp square.
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.fillRect(layout.card, Qt::white);
    painter.drawImage(layout.picture, badge.picture);
    if (layout.fontPixels > 0) {
        const QFont font = CaptionFont(layout.fontPixels);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // A caption wider than its rectangle, less 4 pixels, is cut with an ellipsis at the right.
        const QString shown = QFontMetrics(font).elidedText(badge.caption, Qt::ElideRight,
                                                            layout.caption.width() - 4);
        painter.drawText(layout.caption, Qt::AlignHCenter | Qt::AlignTop, shown);
    }
    painter.restore();
}

}  // namespace tesselux
