/*
 * Reads the user's and the desktop's folders into a KnownFolders, derives every path of the run
 * from them, and creates the workspace folders on disk. The intended order is DetectKnownFolders,
 * then WorkspaceFolders::Compute on its result, then CreateMissing on the computed folders.
 * Compute only builds strings and never touches the disk. The only disk writes are in
 * CreateMissing, which throws std::runtime_error on the first folder it cannot make.
 */
#include "config/folders/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace tesselux {

namespace {

constexpr const char* kProduct = "Tesselux";

std::string Location(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location).toStdString();
}

// An empty path is skipped without error, so a folder the desktop could not resolve is simply not
// created.
void MakeFolder(const std::string& folder) {
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories reports no error when the path already exists, even as a plain file, so
    // the is_directory check catches a file of that name blocking the folder.
    if (error || !std::filesystem::is_directory(folder)) {
        throw std::runtime_error("Cannot create the folder \"" + folder +
                                 "\": " + (error ? error.message() : "a file is in the way"));
    }
}

}  // namespace

KnownFolders DetectKnownFolders() {
    KnownFolders known;
    // applicationDirPath needs a live QCoreApplication; without one, for example in a test, the
    // current working directory stands in.
    known.program = QCoreApplication::instance() != nullptr
                        ? QCoreApplication::applicationDirPath().toStdString()
                        : std::filesystem::current_path().string();
    known.temp = QDir::tempPath().toStdString();
    known.pictures = Location(QStandardPaths::PicturesLocation);
    known.documents = Location(QStandardPaths::DocumentsLocation);
    // The desktop's shared folder ("Public") is the nearest thing to a
    // documents folder that every user of the machine shares.
    known.commonDocuments = Location(QStandardPaths::PublicShareLocation);
#ifdef TESSELUX_DATA_DIR
    known.dataFolder = TESSELUX_DATA_DIR;
#endif
    // Any non-empty value of TESSELUX_WORKSPACE takes effect in Compute; an empty value behaves as
    // if it were unset.
    if (const char* override = std::getenv("TESSELUX_WORKSPACE"); override != nullptr) {
        known.workspaceOverride = override;
    }
    return known;
}

WorkspaceFolders WorkspaceFolders::Compute(const KnownFolders& known) {
    WorkspaceFolders folders;
    // Adds the separator only once: "/opt/app" becomes "/opt/app/", "/opt/app/" stays as it is,
    // and an empty path stays empty.
    folders.ProgramFolder = known.program.empty() || known.program.back() == '/'
                                ? known.program
                                : known.program + "/";
    if (!known.workspaceOverride.empty()) {
        folders.WorkspaceFolder = known.workspaceOverride;
        // Example: an override of "/tmp/ws" gives "/tmp/ws/Pictures", "/tmp/ws/Documents" and
        // "/tmp/ws/Temp".
        folders.PicturesFolder = folders.WorkspaceFolder + "/Pictures";
        folders.DocumentsFolder = folders.WorkspaceFolder + "/Documents";
        folders.TempFolder = folders.WorkspaceFolder + "/Temp";
    } else {
        // Example: a shared folder "/home/u/Public" gives "/home/u/Public/Orvelle/Tesselux". When
        // it is empty, the workspace stays empty and CreateMissing later throws.
        folders.WorkspaceFolder = known.commonDocuments.empty()
                                      ? std::string{}
                                      : known.commonDocuments + "/Orvelle/" + kProduct;
        folders.PicturesFolder = known.pictures;
        folders.DocumentsFolder = known.documents;
        folders.TempFolder = known.temp.empty() ? std::string{} : known.temp + "/" + kProduct;
    }
    const std::string& root = folders.WorkspaceFolder;
    folders.SettingsFile = root + "/Settings/" + kProduct + ".ini";
    folders.ProjectsFolder = root + "/Projects";
    folders.FramesFolder = root + "/Frames";
    folders.MasksFolder = root + "/Masks";
    folders.RecordingFolder = root + "/Recordings";
    folders.LibraryCacheFile = root + "/Settings/library.dat";
    // Only the logs path is kept empty when the workspace is empty; the other paths are still
    // joined onto the empty root.
    folders.LogsFolder = root.empty() ? std::string{} : root + "/Logs";
    return folders;
}

void WorkspaceFolders::CreateMissing() const {
    // The temporary folder is made before the workspace check, so it exists even when the call
    // then throws for a missing workspace.
    MakeFolder(TempFolder);
    if (WorkspaceFolder.empty()) {
        throw std::runtime_error("No folder for the workspace could be found.");
    }
    for (const char* sub : {"/Settings", "/Projects", "/Frames", "/Masks", "/Recordings"}) {
        MakeFolder(WorkspaceFolder + sub);
    }
    // rfind with position 0 is a starts-with test. Pictures and Documents are created only when
    // they lie inside the workspace, as with an override, so the user's own folders are never made
    // here.
    if (PicturesFolder.rfind(WorkspaceFolder, 0) == 0) {
        MakeFolder(PicturesFolder);
    }
    if (DocumentsFolder.rfind(WorkspaceFolder, 0) == 0) {
        MakeFolder(DocumentsFolder);
    }
}

}  // namespace tesselux
