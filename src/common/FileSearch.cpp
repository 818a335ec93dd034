#include "common/FileSearch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tesselux {

std::string FileExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};  // ".profile" is a hidden name, not an extension
    }
    return name.substr(dot);
}

namespace {

bool IsHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

std::string WithoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

void Search(const std::string& folder, const std::string& extensions, bool anyCase,
            std::vector<std::string>& found) {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        // Linked folders are not followed: a link back up would never end.
        if (it->is_directory(statusError) && !it->is_symlink(statusError)) {
            if (!IsHidden(name)) {
                folders.push_back(name);
            }
        } else if (it->is_regular_file(statusError)) {
            const std::string extension =
                anyCase ? Lower(FileExtension(name)) : FileExtension(name);
            if (!extension.empty() && extensions.find(extension) != std::string::npos) {
                files.push_back(name);
            }
        }
    }
    // The directory order of Linux file systems is arbitrary; name order keeps
    // listings repeatable.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    const std::string prefix = folder == "/" ? folder : folder + "/";
    for (const auto& name : files) {
        found.push_back(prefix + name);
    }
    for (const auto& name : folders) {
        Search(prefix + name, extensions, anyCase, found);
    }
}

}  // namespace

void SearchFiles(const std::string& folder, const std::string& extensions,
                 std::vector<std::string>& found) {
    if (folder.empty()) {
        return;
    }
    Search(WithoutTrailingSeparator(folder), extensions, false, found);
}

void SearchFilesAnyCase(const std::string& folder, const std::string& extensions,
                        std::vector<std::string>& found) {
    if (folder.empty()) {
        return;
    }
    Search(WithoutTrailingSeparator(folder), Lower(extensions), true, found);
}

}  // namespace tesselux
