#pragma once

#include <functional>
#include <string>

namespace tesselux {

class BackgroundWork;
class Console;

// Start-up and shutdown of the console: creation, the one-time set-up when
// the window is first shown, and the two ways out (File > "Exit" and the
// window's close box), both after a confirmation.
class Lifecycle {
public:
    // Folder listings report the entries they skip through `reports`, which
    // posts each line to the interface thread: listings run on workers too.
    Lifecycle(Console& console, BackgroundWork& reports) : console_(console), reports_(reports) {}
    // Folder listings stop reporting into this console's event log.
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // Runs the creation steps. On an error it shows the start-up failure
    // message, asks the application to end with status 1 and answers false.
    bool FormCreate();
    // The first call runs the set-up; later calls do nothing.
    void FormActivate();
    // File > "Exit".
    void ExitApplication();
    // The window's close request; answers whether the window may close.
    bool FormCloseQuery();

    // Replaces writing the settings file (tests count the writes). Answers
    // false when the file could not be written.
    std::function<bool()> writeSettings;
    static constexpr int kQuitWithoutSavingKey = 334;

    static constexpr const char* kStartFailure =
        "Sorry, something is wrong, and the application cannot start.";
    static constexpr const char* kCloseQuestion = "Do you want to close the application?";

private:
    void CreateSteps();
    void ApplyFrameRate();
    // Removes the temporary files a kill left and puts held booth photos back.
    void RemoveLeftovers();
    void CloseFloatingPanel();
    bool SaveSettingsOrAgreeToLoseThem();

    Console& console_;
    BackgroundWork& reports_;
};

}  // namespace tesselux
