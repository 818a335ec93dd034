/*
 * Emits released only after the list's own release handling has run.
 */
#include "ui/widgets/TickListWidget.h"

namespace tesselux {

void TickListWidget::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    emit released();
}

}  // namespace tesselux
