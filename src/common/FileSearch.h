#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tesselux {

// Appends the full path of every file under `folder` (subfolders included)
// whose extension, with its dot, occurs in `extensions` (for example
// ".jpg;.jpeg;.png;.bmp"). The match is case-sensitive: ".JPG" is not found
// in that list. Files of a folder come before those of its subfolders, depth
// first; hidden folders are skipped, hidden files are taken. Names within a
// folder are taken in name order. Unreadable folders are skipped silently;
// entries that cannot be examined are reported as ListFolder does.
void SearchFiles(const std::string& folder, const std::string& extensions,
                 std::vector<std::string>& found);

// The same search with extensions compared whatever their letter case, so
// ".JPG" and ".Jpeg" are found in ".jpg;.jpeg": cameras write capitals.
void SearchFilesAnyCase(const std::string& folder, const std::string& extensions,
                        std::vector<std::string>& found);

// One entry of a folder, as its link leads (a link to a folder is a folder).
struct FolderEntry {
    std::string name;
    std::string path;
    bool isDirectory = false;
    bool isRegularFile = false;  // not a pipe, socket or device
    bool isSymlink = false;
};

// The entries of a folder in name order; nothing when the folder cannot be
// read. An entry that cannot be examined (a link loop, a dangling link, no
// permission) is left out with one line to the skipped-entry sink, so one
// bad entry never stops a listing.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Where listings report the entries they leave out. The program sends the
// lines to its event log; without a sink they go to standard error.
void SetSkippedEntrySink(std::function<void(const std::string& line)> sink);

// The extension of a file name, with its dot; empty when there is none.
std::string FileExtension(const std::string& name);

}  // namespace tesselux
