/*
 * Lists folders as name-sorted entries and walks folder trees to collect files by extension.
 * ListFolder looks at each entry's own status and at its link target; an entry that cannot be
 * examined is told to the caller's report, or else to one process-wide sink guarded by a mutex,
 * because listings also run on workers. Search builds on ListFolder: it appends the matching files
 * of one folder, then recurses into its subfolders that are neither hidden nor links. The two
 * public searches trim trailing separators first and differ only in lowercasing both the extension
 * list and each file's extension.
 */
#include "common/FileSearch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace tesselux {

// rfind takes the last dot, so "a.tar.gz" gives ".gz"; a name without a dot gives an empty
// extension.
std::string FileExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};  // ".profile" is a hidden name, not an extension
    }
    return name.substr(dot);
}

namespace {

// The same lock is held while the sink is replaced and while it is called, so a worker never calls
// a sink that is being replaced.
std::mutex sinkMutex;
// Function-local static, so the sink exists on first use whatever order static objects are built
// in.
SkippedEntryReport& Sink() {
    static SkippedEntryReport sink;
    return sink;
}

void ReportSkipped(const std::string& path, const std::error_code& error,
                   const SkippedEntryReport& report) {
    const std::string line = "Warning: " + path + " skipped (" + error.message() + ")";
    // A caller's own report wins and is called without the lock.
    if (report) {
        report(line);
        return;
    }
    const std::lock_guard lock(sinkMutex);
    if (Sink()) {
        Sink()(line);
    } else {
        std::cerr << line << '\n';
    }
}

}  // namespace

void SetSkippedEntrySink(SkippedEntryReport sink) {
    const std::lock_guard lock(sinkMutex);
    Sink() = std::move(sink);
}

std::vector<FolderEntry> ListFolder(const std::string& folder, const SkippedEntryReport& report) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    // With the error_code overloads, an unreadable folder sets the error at construction and the
    // loop never runs, which gives an empty list; an error while advancing ends the loop but keeps
    // the entries already read.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        FolderEntry entry;
        entry.path = it->path().string();
        entry.name = it->path().filename().string();
        std::error_code statusError;
        const fs::file_status own = it->symlink_status(statusError);
        // The target is asked for only when the entry's own status was read; a failure of either
        // call skips the entry.
        const fs::file_status target = statusError ? own : it->status(statusError);
        if (statusError) {
            ReportSkipped(entry.path, statusError, report);
            continue;
        }
        entry.isSymlink = fs::is_symlink(own);
        entry.isDirectory = fs::is_directory(target);
        entry.isRegularFile = fs::is_regular_file(target);
        entries.push_back(std::move(entry));
    }
    // The directory order of Linux file systems is arbitrary; name order keeps
    // listings repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

namespace {

bool IsHidden(const std::string& name) { return !name.empty() && name.front() == '.'; }

std::string WithoutTrailingSeparator(std::string folder) {
    // The size check keeps the root: "/photos//" becomes "/photos", "///" becomes "/".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // Cast to unsigned char because tolower on a negative char value is undefined.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Files are appended before any subfolder is searched, so a folder's files come first; an
// extension matches when it is found in the list text.
void Search(const std::string& folder, const std::string& extensions, bool anyCase,
            std::vector<std::string>& found) {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    for (const FolderEntry& entry : ListFolder(folder)) {
        // Linked folders are not followed: a link back up would never end.
        if (entry.isDirectory && !entry.isSymlink) {
            if (!IsHidden(entry.name)) {
                folders.push_back(entry.name);
            }
        } else if (entry.isRegularFile) {
            const std::string extension =
                anyCase ? Lower(FileExtension(entry.name)) : FileExtension(entry.name);
            if (!extension.empty() && extensions.find(extension) != std::string::npos) {
                files.push_back(entry.name);
            }
        }
    }
    // The root already ends in a separator, so "/" plus "a" gives "/a", not "//a".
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
    // An empty folder yields nothing rather than searching the current directory.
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
