#pragma once

#include <QString>

class QTreeView;

// The folder tree of the "Locations" tab: a tree of the file system's
// folders, and the desktop's file manager for the folder chosen in it.
namespace tesselux::folders {

// Collapses the tree, then shows and selects `path` and names it in the
// tree's hint. A path the tree cannot show leaves it collapsed.
void ShowFolder(QTreeView& tree, const QString& path);
// The folder selected in the tree; empty when none is.
QString SelectedFolder(const QTreeView& tree);

}  // namespace tesselux::folders
