#pragma once

#include <optional>
#include <string>

namespace tesselux {

class Console;

// The console's own scale (Admin > "Scale"): "Automatic" leaves it to the
// desktop, or 100, 125 or 150 %. Stored as "Console scale" in the settings
// file (0 for automatic) and taken at the next start, before the window
// system is set up, since the whole interface is laid out for one scale.
class ScaleSetting {
public:
    explicit ScaleSetting(Console& console) : console_(console) {}

    static constexpr const char* kValue = "ConsoleScale";
    static constexpr const char* kMenu = "ScaleMenu";
    // Menu entries and their stored values.
    static constexpr int kChoices[] = {0, 100, 125, 150};

    // The menu's entries with the stored one ticked; after every language
    // load and every change.
    void ShowMenu();
    // The operator picked entry `entry` of the menu.
    void Choose(int entry);

    // The scale factor a settings file asks for; none for automatic, for an
    // unknown value or a missing file.
    static std::optional<double> StoredFactor(const std::string& settingsFile);

    static constexpr int kAutomaticKey = 282;
    static constexpr int kNextStartKey = 283;

private:
    Console& console_;
};

}  // namespace tesselux
