#pragma once

#include <functional>
#include <string>

namespace tesselux {

class ControlValues;
class Dialogs;
class InterfaceTexts;
class SettingsFile;

// In-memory scenario switches; they are not stored with the settings.
struct ScenarioSwitches {
    bool ReadSnapshots = true;
    int ForceInterludeAfterPass = 0;
};

// Projects are named copies of the settings file in the projects folder;
// scenarios set a few related settings and save the result as a project.
class Projects {
public:
    Projects(SettingsFile& settings, ControlValues& values, ScenarioSwitches& switches,
             const InterfaceTexts& texts, Dialogs& dialogs)
        : settings_(settings),
          values_(values),
          switches_(switches),
          texts_(texts),
          dialogs_(dialogs) {}

    void SetProjectsFolder(std::string folder) { projectsFolder_ = std::move(folder); }

    // Projects > "Save project". Answers the project file written; empty
    // when none was.
    std::string SaveProjectFile();
    // Projects > "Open project".
    void OpenProject();
    // "Create Scenario".
    void CreateScene();

    const std::string& CurrentProjectName() const { return currentProjectName_; }

    // The project file name for an entered name: its extension replaced by
    // ".mpr", or ".mpr" appended.
    static std::string ProjectFileName(const std::string& name);

private:
    // Asks before replacing, writes the settings and copies them. Answers
    // whether the project file was written.
    bool SaveAs(const std::string& name);

    SettingsFile& settings_;
    ControlValues& values_;
    ScenarioSwitches& switches_;
    const InterfaceTexts& texts_;
    Dialogs& dialogs_;
    std::string projectsFolder_;
    std::string currentProjectName_;
};

}  // namespace tesselux
