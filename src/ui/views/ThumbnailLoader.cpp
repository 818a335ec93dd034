/*
 * Decodes pictures on a worker pool and puts the results into a thumbnail list or a picture label
 * on the interface thread. Each loader is a child of the widget it serves, found again through Of,
 * and watches one future at a time. A new request cancels the watched work and sets a new future,
 * so only the latest request's results are placed. ThumbnailLoader places results row by row as
 * resultsReadyAt reports them, while PreviewLoader waits for finished and sets its single result.
 * Both then reset the watcher to an empty future, which releases the decoded images.
 */
#include "ui/views/ThumbnailLoader.h"

#include <algorithm>

#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QtConcurrent>

#include "ui/style/Icons.h"

namespace tesselux {

namespace {

// Decoding runs on a pool of its own that leaves one core to the interface
// thread, so scrolling and the timers stay smooth while a folder loads.
class DecodeThreads final : public QThreadPool {
public:
    // On a single core 1 - 1 gives 0, so the max keeps one thread; with 8 cores the pool gets 7.
    DecodeThreads() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1)); }
};

QThreadPool& DecodePool() {
    // Built on the first call and shared by every loader of both kinds.
    static DecodeThreads pool;
    return pool;
}

// A picture shows its own image; a video or an unreadable file gets a placeholder drawn at `size`.
QPixmap PixmapOf(const DecodedPicture& decoded, QSize size) {
    switch (decoded.kind) {
        case DecodedPicture::Kind::Picture:
            return QPixmap::fromImage(decoded.image);
        case DecodedPicture::Kind::Video:
            return icons::PlaceholderPicture(icons::Placeholder::kVideo, size);
        case DecodedPicture::Kind::Unreadable:
            break;
    }
    // Unreadable results, and any kind the switch does not name, end here.
    return icons::PlaceholderPicture(icons::Placeholder::kUnreadable, size);
}

// Every thumbnail fills the same box, the picture centred in it, so the
// entries of a view line up whatever the shape of their pictures.
QPixmap Boxed(const DecodedPicture& decoded, QSize box) {
    // Placeholders are already asked for at the box size, and a picture exactly the box size needs
    // no padding, so both skip the painter.
    if (decoded.kind != DecodedPicture::Kind::Picture || decoded.image.size() == box) {
        return PixmapOf(decoded, box);
    }
    QPixmap boxed(box);
    boxed.fill(Qt::transparent);
    QPainter painter(&boxed);
    const QSize size = decoded.image.size();
    // Integer halving centres the image, e.g. a 120×80 image in a 128×96 box is drawn at (4, 8).
    painter.drawImage(QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2),
                      decoded.image);
    return boxed;
}

}  // namespace

// Only direct children are searched, so a loader of a nested widget is never returned; the first
// call makes one parented to the list, which deletes it.
ThumbnailLoader& ThumbnailLoader::Of(QListWidget& list) {
    if (auto* loader = list.findChild<ThumbnailLoader*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *loader;
    }
    return *new ThumbnailLoader(list);
}

ThumbnailLoader::ThumbnailLoader(QListWidget& list) : QObject(&list), list_(list) {
    // resultsReadyAt reports a half-open range [begin, end) of result indexes as workers finish
    // them.
    connect(&watcher_, &QFutureWatcher<DecodedPicture>::resultsReadyAt, this,
            &ThumbnailLoader::Place);
    connect(&watcher_, &QFutureWatcher<DecodedPicture>::finished, this, [this] {
        // A cancelled load emits no finished and keeps its future.
        if (!watcher_.isCanceled()) {
            // The list holds the pixmaps now; the decoded copies can go.
            watcher_.setFuture(QFuture<DecodedPicture>());
            emit finished();
        }
    });
}

ThumbnailLoader::~ThumbnailLoader() {
    // Cancel stops paths not yet started; the wait covers decodes already running, so none
    // outlives the loader.
    watcher_.cancel();
    watcher_.waitForFinished();
}

void ThumbnailLoader::Load(const QStringList& paths) {
    // setFuture below replaces the watched future, so late results of the abandoned load are not
    // placed.
    watcher_.cancel();
    const QSize box = list_.iconSize();
    const QIcon pending(icons::PlaceholderPicture(icons::Placeholder::kPending, box));
    {
        // Icons are no operator's change; nobody is told about them.
        const QSignalBlocker blocker(&list_);
        // Every row goes back to the pending placeholder, even rows an earlier load filled;
        // blocking the list's signals keeps item-change handlers from firing.
        for (int row = 0; row < list_.count(); ++row) {
            list_.item(row)->setIcon(pending);
        }
    }
    // The box is captured by value, so the decodes keep the size read here; result index i belongs
    // to paths[i].
    watcher_.setFuture(QtConcurrent::mapped(
        &DecodePool(), paths, [box](const QString& path) { return DecodeFitted(path, box); }));
}

// Result index is taken as row, so paths must be in row order; an index past the list's last row
// is skipped because item returns null.
void ThumbnailLoader::Place(int begin, int end) {
    const QSize box = list_.iconSize();
    const QSignalBlocker blocker(&list_);
    for (int index = begin; index < end; ++index) {
        if (QListWidgetItem* item = list_.item(index)) {
            item->setIcon(QIcon(Boxed(watcher_.resultAt(index), box)));
        }
    }
}

PreviewLoader& PreviewLoader::Of(QLabel& label) {
    if (auto* loader = label.findChild<PreviewLoader*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *loader;
    }
    return *new PreviewLoader(label);
}

PreviewLoader::PreviewLoader(QLabel& label) : QObject(&label), label_(label) {
    // A preview has one result, so it is placed only when the whole future ends.
    connect(&watcher_, &QFutureWatcher<DecodedPicture>::finished, this, &PreviewLoader::Place);
}

PreviewLoader::~PreviewLoader() {
    watcher_.cancel();
    watcher_.waitForFinished();
}

void PreviewLoader::Show(const QString& path, bool gray) {
    // A decode already running is not stopped, but its result is never shown once the watcher
    // holds another future.
    watcher_.cancel();
    if (path.isEmpty()) {
        // An empty future makes Busy false and leaves Place nothing to show.
        watcher_.setFuture(QFuture<DecodedPicture>());
        label_.clear();
        return;
    }
    // The contents rect excludes the label's frame and margins, so the picture fits inside them.
    const QSize box = label_.contentsRect().size();
    watcher_.setFuture(QtConcurrent::run(&DecodePool(), [path, box, gray] {
        DecodedPicture decoded = DecodeFitted(path, box);
        // Graying also runs on the worker, and a null image is left as it is.
        if (gray && !decoded.image.isNull()) {
            decoded.image = GrayOf(decoded.image);
        }
        return decoded;
    }));
}

void PreviewLoader::Place() {
    // A cancelled run, or one that ended with no result, leaves the label as it was.
    if (watcher_.isCanceled() || watcher_.future().resultCount() == 0) {
        return;
    }
    label_.setPixmap(PixmapOf(watcher_.result(), label_.contentsRect().size()));
    // The label holds the pixmap now, so the decoded copy is released.
    watcher_.setFuture(QFuture<DecodedPicture>());
    emit shown();
}

}  // namespace tesselux
