/*
 * Saves and opens projects, which are copies of the main settings file with an ".mpr" name in the
 * projects folder. SaveProjectFile asks for a name and hands it to SaveAs, which confirms any
 * replacement, writes the settings through SettingsFile and then copies the main file. OpenProject
 * reads a chosen file into the settings. CreateScene turns the scenario lists into settings and
 * switches, then saves.
 */
#include "config/settings/Projects.h"

#include <filesystem>

#include "common/Dialogs.h"
#include "config/settings/ControlValues.h"
#include "config/settings/SettingsFile.h"
#include "config/texts/InterfaceTexts.h"

namespace fs = std::filesystem;

namespace tesselux {

namespace {

constexpr int kProjectFilesKey = 387;
constexpr int kOpenProjectKey = 388;

}  // namespace

std::string Projects::ProjectFileName(const std::string& name) {
    // Only a dot after the last slash counts: "a.b/c" gives "a.b/c.mpr", and "show.v2" gives
    // "show.mpr".
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + ".mpr";
}

std::string Projects::SaveProjectFile() {
    const auto name = dialogs_.InputText(texts_.Text(174), texts_.Text(171), texts_.Text(170));
    if (!name || !SaveAs(*name)) {
        return {};
    }
    return projectsFolder_ + "/" + ProjectFileName(*name);
}

bool Projects::SaveAs(const std::string& name) {
    const std::string fileName = ProjectFileName(name);
    const std::string path = projectsFolder_ + "/" + fileName;
    std::error_code error;
    if (fs::exists(path, error) &&
        !dialogs_.Confirm(texts_.Text(172) + "\r\n" + texts_.Text(173))) {
        return false;
    }
    // Written before copying so the project holds the current values; a refused or failed write
    // leaves no project.
    if (!settings_.Write()) {
        return false;
    }
    currentProjectName_ = fileName;
    // Its error is not checked here; copy_file below reuses the error code and clears it on
    // success, so a missing folder shows up as a failed copy.
    fs::create_directories(projectsFolder_, error);
    // A name the file system refuses makes no project; nothing more is said.
    // A separator in the name would place the file outside the projects
    // folder, so such a name is refused the same way.
    if (fileName.find('/') != std::string::npos) {
        return false;
    }
    fs::copy_file(settings_.MainFile(), path, fs::copy_options::overwrite_existing, error);
    return !error;
}

void Projects::OpenProject() {
    FileDialogRequest request;
    request.title = texts_.Text(kOpenProjectKey);
    request.startFolder = projectsFolder_;
    request.filters = {texts_.Text(kProjectFilesKey) + " (*.mpr)"};
    const auto choice = dialogs_.ChooseOpenFile(request);
    if (!choice) {
        return;
    }
    // The full chosen path is kept here, whereas SaveAs keeps only the file name.
    currentProjectName_ = choice->path;
    settings_.Read(choice->path);
}

void Projects::CreateScene() {
    const auto name = dialogs_.InputText("Save your scenario", "Scenario name", "MyScenario");
    if (!name) {
        return;
    }
    values_.SetFlag("CBClear", values_.Integer("SceneBox1") == 1);
    values_.SetFlag("CBInvert", values_.Integer("SceneBox2") == 1);
    values_.SetNumber("EngineBox", values_.Integer("SceneBox3"));
    switches_.ReadSnapshots = values_.Integer("SceneBox4") == 0;
    switches_.ForceInterludeAfterPass = values_.Integer("SceneBox5");
    values_.SetNumber("TransparentBox", values_.Integer("SceneBox6"));
    SaveAs(*name);
}

}  // namespace tesselux
