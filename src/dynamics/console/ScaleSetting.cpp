/*
 * Shows the console scale as a radio menu and reads it back at start. ShowMenu ticks the stored
 * value among kChoices, Choose stores a picked entry and redraws the menu, and StoredFactor reads
 * the settings file straight from disk, since it runs before the console exists.
 */
#include "dynamics/console/ScaleSetting.h"

#include <iterator>
#include <vector>

#include "config/settings/IniFile.h"
#include "config/texts/ValueText.h"
#include "dynamics/console/Console.h"

namespace tesselux {

void ScaleSetting::ShowMenu() {
    const int stored = console_.values().Integer(kValue);
    std::vector<std::string> captions;
    // Stays 0, the automatic entry, when the stored value is no choice, such as 110.
    int checked = 0;
    for (std::size_t n = 0; n < std::size(kChoices); ++n) {
        const int choice = kChoices[n];
        captions.push_back(choice == 0 ? console_.texts().Text(kAutomaticKey)
                                       : std::to_string(choice) + " %");
        if (choice == stored) {
            checked = static_cast<int>(n);
        }
    }
    console_.ports().view.SetRadioMenu(kMenu, captions, checked);
}

void ScaleSetting::Choose(int entry) {
    if (entry < 0 || entry >= static_cast<int>(std::size(kChoices))) {
        return;
    }
    const int chosen = kChoices[entry];
    // Picking the ticked entry again stores nothing and shows no message.
    if (chosen == console_.values().Integer(kValue)) {
        return;
    }
    console_.values().SetNumber(kValue, chosen);
    ShowMenu();
    console_.ports().dialogs.Information(console_.texts().Text(kNextStartKey));
}

std::optional<double> ScaleSetting::StoredFactor(const std::string& settingsFile) {
    const IniFile file = IniFile::Load(settingsFile);
    const std::string* text = file.Find("Settings", "Console scale");
    if (text == nullptr) {
        return std::nullopt;
    }
    const auto value = ParseInteger(*text);
    if (!value) {
        return std::nullopt;
    }
    // Skipping 0 makes automatic give none; a stored 125 gives 1.25.
    for (const int choice : kChoices) {
        if (choice != 0 && choice == *value) {
            return choice / 100.0;
        }
    }
    return std::nullopt;
}

}  // namespace tesselux
