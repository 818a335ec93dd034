#include "ui/widgets/FolderTree.h"

#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>

namespace tesselux::folders {

namespace {

constexpr char kShownFolder[] = "shownFolder";

// A tree that was hidden when its folder was shown has centred it in a
// viewport of no real size; it centres it again when it comes into view.
class CentreWhenShown final : public QObject {
public:
    explicit CentreWhenShown(QTreeView& tree) : QObject(&tree), tree_(tree) {
        tree.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && tree_.currentIndex().isValid()) {
            tree_.scrollTo(tree_.currentIndex(), QAbstractItemView::PositionAtCenter);
        }
        return false;
    }

private:
    QTreeView& tree_;
};

// The model reads folders in the background; as the folders above the shown
// one fill in, its row moves down, so the tree follows it until the last of
// them has been read.
void FollowShownFolder(QTreeView& tree, QFileSystemModel& model) {
    if (tree.property("followsShownFolder").toBool()) {
        return;
    }
    tree.setProperty("followsShownFolder", true);
    new CentreWhenShown(tree);  // owned by the tree
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, &tree,
                     [&tree, &model](const QString& loaded) {
                         const QString shown = tree.property(kShownFolder).toString();
                         if (shown.isEmpty() || !shown.startsWith(loaded)) {
                             return;
                         }
                         tree.scrollTo(model.index(shown), QAbstractItemView::PositionAtCenter);
                         if (QFileInfo(shown).absolutePath() == loaded) {
                             tree.setProperty(kShownFolder, QString());
                         }
                     });
}

}  // namespace

void ShowFolder(QTreeView& tree, const QString& path) {
    tree.collapseAll();
    tree.setToolTip(path);
    tree.setProperty(kShownFolder, QString());
    // Nothing stays selected from the folder shown before: it is not this
    // choice's folder.
    tree.setCurrentIndex(QModelIndex());
    auto* model = qobject_cast<QFileSystemModel*>(tree.model());
    if (model == nullptr || path.isEmpty()) {
        return;
    }
    const QModelIndex index = model->index(path);
    if (!index.isValid()) {
        return;  // a folder that is gone: the tree just stays collapsed
    }
    FollowShownFolder(tree, *model);
    tree.setProperty(kShownFolder, model->filePath(index));
    tree.setCurrentIndex(index);
    tree.scrollTo(index, QAbstractItemView::PositionAtCenter);
}

QString SelectedFolder(const QTreeView& tree) {
    const auto* model = qobject_cast<const QFileSystemModel*>(tree.model());
    const QModelIndex index = tree.currentIndex();
    return model != nullptr && index.isValid() ? model->filePath(index) : QString();
}

}  // namespace tesselux::folders
