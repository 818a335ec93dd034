#pragma once

#include <string>

namespace tesselux {

// The places the desktop gives this user; any of them may be empty when the
// desktop cannot resolve it.
struct KnownFolders {
    std::string program;          // folder of the executable
    std::string temp;             // the temporary folder
    std::string pictures;         // the user's pictures folder
    std::string documents;        // the user's documents folder
    std::string commonDocuments;  // the shared documents folder
    std::string workspaceOverride;  // TESSELUX_WORKSPACE, when set
    std::string dataFolder;       // installed read-only data (languages)
};

// Reads the known folders from the desktop (XDG user folders) and the
// environment.
KnownFolders DetectKnownFolders();

// The folders and files of the run, computed once at start-up.
struct WorkspaceFolders {
    std::string ProgramFolder;  // with a trailing separator
    std::string TempFolder;
    std::string PicturesFolder;
    std::string DocumentsFolder;
    std::string WorkspaceFolder;
    std::string SettingsFile;
    std::string ProjectsFolder;
    std::string FramesFolder;
    std::string MasksFolder;
    std::string RecordingFolder;
    std::string LibraryCacheFile;
    std::string LogsFolder;  // the event log's files, one per start

    // The workspace is the shared documents folder + "/Orvelle/Tesselux", or
    // the override when one is set; with an override, pictures, documents and
    // temporary files live in subfolders of it too, so a demo or a test never
    // touches the operator's own folders.
    static WorkspaceFolders Compute(const KnownFolders& known);

    // Creates the temporary folder and the workspace skeleton (Settings,
    // Projects, Frames, Masks, Recordings; with an override also Pictures and
    // Documents) where missing. Throws std::runtime_error naming the folder
    // and the reason when one cannot be made.
    void CreateMissing() const;
};

}  // namespace tesselux
