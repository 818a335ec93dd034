#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ui/views/PictureDecoding.h"

class QLabel;
class QListWidget;

namespace tesselux {

// Makes the thumbnails of a thumbnail view on worker threads and puts each in
// place as soon as it is ready, so a folder of hundreds of pictures never
// holds up the console. Until then an entry shows a plain placeholder; a file
// that cannot be read keeps a struck-through one, a video a film strip.
class ThumbnailLoader final : public QObject {
    Q_OBJECT

public:
    // The loader of a list, made on first use and owned by the list.
    static ThumbnailLoader& Of(QListWidget& list);
    ~ThumbnailLoader() override;

    // Makes thumbnails for the list's entries, one picture path per entry in
    // entry order. A load still running is abandoned.
    void Load(const QStringList& paths);
    bool Busy() const { return watcher_.isRunning(); }

signals:
    // Every thumbnail of the last load is in place.
    void finished();

private:
    explicit ThumbnailLoader(QListWidget& list);
    void Place(int begin, int end);

    QListWidget& list_;
    QFutureWatcher<DecodedPicture> watcher_;
};

// Shows a picture file in a picture label, fitted to it, decoded on a worker
// thread; the latest request wins.
class PreviewLoader final : public QObject {
    Q_OBJECT

public:
    static PreviewLoader& Of(QLabel& label);
    ~PreviewLoader() override;

    // An empty path clears the label.
    void Show(const QString& path, bool gray = false);
    bool Busy() const { return watcher_.isRunning(); }

signals:
    void shown();

private:
    explicit PreviewLoader(QLabel& label);
    void Place();

    QLabel& label_;
    QFutureWatcher<DecodedPicture> watcher_;
};

}  // namespace tesselux
