#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace tesselux {

class InterfaceTexts;
class PhotoModeration;

// The console's "Moderation" tab: the switch, the photos waiting with their
// thumbnails (decoded on workers), approve and decline with one key each
// (A, D) and "Approve all"; and "Where is my photo": a search box that finds
// a placed photo by name or tile label and outlines its cell for a while.
// A thin view: the queue and the search are the core's.
class ModerationPage final : public QObject {
    Q_OBJECT

public:
    // Fills `page` with the tab's controls.
    static void Build(QWidget& page);

    ModerationPage(QWidget& page, PhotoModeration& moderation, const InterfaceTexts& texts);

    // The queue changed: the list follows.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApproveCurrent();
    void DeclineCurrent();
    void Search();
    QString CurrentPath() const;

    PhotoModeration& moderation_;
    const InterfaceTexts& texts_;
    QPointer<QListWidget> list_;
    QPointer<QLabel> count_;
    QPointer<QLineEdit> search_;
    QPointer<QLabel> found_;
};

}  // namespace tesselux
