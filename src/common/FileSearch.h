#pragma once

#include <string>
#include <vector>

namespace tesselux {

// Appends the full path of every file under `folder` (subfolders included)
// whose extension, with its dot, occurs in `extensions` (for example
// ".jpg;.jpeg;.png;.bmp"). The match is case-sensitive: ".JPG" is not found
// in that list. Files of a folder come before those of its subfolders, depth
// first; hidden folders are skipped, hidden files are taken. Names within a
// folder are taken in name order. Unreadable folders are skipped silently.
void SearchFiles(const std::string& folder, const std::string& extensions,
                 std::vector<std::string>& found);

// The same search with extensions compared whatever their letter case, so
// ".JPG" and ".Jpeg" are found in ".jpg;.jpeg": cameras write capitals.
void SearchFilesAnyCase(const std::string& folder, const std::string& extensions,
                        std::vector<std::string>& found);

// The extension of a file name, with its dot; empty when there is none.
std::string FileExtension(const std::string& name);

}  // namespace tesselux
