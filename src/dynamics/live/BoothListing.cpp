/*
 * Lists picture files under a booth folder. ListBoothFolder trims the folder path, then builds one
 * Walk holding the lowered extension list and those skipped folders that exist. The Walk goes
 * depth-first: in each folder, matching files are added before any subfolder is entered. Each kept
 * file carries its size and last write time.
 */
#include "dynamics/live/BoothListing.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "common/FileSearch.h"

namespace fs = std::filesystem;

namespace tesselux {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class Walk {
public:
    // Only skipped folders that exist now as directories are kept, so an empty or missing entry
    // never matches in Skipped.
    Walk(const std::string& extensions, const std::vector<std::string>& skipped)
        : extensions_(Lower(extensions)) {
        for (const std::string& folder : skipped) {
            std::error_code error;
            if (!folder.empty() && fs::is_directory(folder, error)) {
                skipped_.push_back(folder);
            }
        }
    }

    void Folder(const std::string& folder, std::vector<BoothFile>& found) const {
        std::vector<std::string> subfolders;
        // For the root "/", the prefix stays "/", so paths never start with "//".
        const std::string prefix = folder == "/" ? folder : folder + "/";
        for (const FolderEntry& entry : ListFolder(folder)) {
            // Linked folders are not followed: a link back up would never end.
            if (entry.isDirectory && !entry.isSymlink) {
                // Folders whose names begin with a dot, and folders that are skipped, are not
                // entered.
                if (entry.name.front() != '.' && !Skipped(entry.path)) {
                    subfolders.push_back(prefix + entry.name);
                }
                continue;
            }
            const std::string extension = Lower(FileExtension(entry.name));
            // An extension counts when it appears anywhere in the lowered extension string, for
            // example "png" within "jpg png".
            if (!entry.isRegularFile || extension.empty() ||
                extensions_.find(extension) == std::string::npos) {
                continue;
            }
            BoothFile file{prefix + entry.name};
            std::error_code error;
            // The time is read only when the size could be read; either error drops the file.
            file.size = fs::file_size(file.path, error);
            if (!error) {
                file.changed = fs::last_write_time(file.path, error);
            }
            if (!error) {
                found.push_back(std::move(file));
            }
        }
        for (const std::string& subfolder : subfolders) {
            Folder(subfolder, found);
        }
    }

private:
    // The same folder however it is written (a trailing separator, a link,
    // "..") is found by what it is on the disk.
    bool Skipped(const std::string& folder) const {
        return std::any_of(skipped_.begin(), skipped_.end(), [&](const std::string& skip) {
            std::error_code error;
            // When the comparison fails, the folder is treated as not skipped.
            return fs::equivalent(folder, skip, error);
        });
    }

    std::string extensions_;
    std::vector<std::string> skipped_;
};

}  // namespace

std::vector<BoothFile> ListBoothFolder(const std::string& boothFolder,
                                       const std::string& extensions,
                                       const std::vector<std::string>& skipped) {
    std::vector<BoothFile> found;
    std::string folder = boothFolder;
    // Trailing separators are removed but "/" is kept: "/booth//" becomes "/booth".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (!folder.empty()) {
        Walk(extensions, skipped).Folder(folder, found);
    }
    return found;
}

}  // namespace tesselux
