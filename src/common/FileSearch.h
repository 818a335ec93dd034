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

// Takes one line about an entry a listing left out. It is called on the
// thread that lists, which may be a worker.
using SkippedEntryReport = std::function<void(const std::string& line)>;

// The entries of a folder in name order; nothing when the folder cannot be
// read. An entry that cannot be examined (a link loop, a dangling link, no
// permission) is left out with one line to `report` (when set) or else to
// the skipped-entry sink, so one bad entry never stops a listing.
std::vector<FolderEntry> ListFolder(const std::string& folder,
                                    const SkippedEntryReport& report = {});

// Where listings without a report of their own tell the entries they leave
// out. Listings run on workers too, so the program's sink hands each line to
// the interface thread rather than writing into its event log; without a
// sink the lines go to standard error.
void SetSkippedEntrySink(SkippedEntryReport sink);

// The extension of a file name, with its dot; empty when there is none.
std::string FileExtension(const std::string& name);

}  // namespace tesselux
