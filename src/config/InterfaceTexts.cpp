/*
 * Holds three numbered text tables: interface captions, information texts and web-update texts.
 * Each is read and written by a 1-based number; numbers out of range read as an empty string and
 * are ignored on writing. A fill clears every table, then takes numeric keys from the [Interface]
 * and [Information] sections of language lines. FinishFill runs once after a fill to copy the
 * web-update texts out of the interface table and pad listed captions; a second run would pad them
 * again.
 */
#include "config/InterfaceTexts.h"

#include <algorithm>
#include <cctype>

namespace tesselux {

namespace {

// Returned by reference for numbers out of range, so callers never hold a reference to a
// temporary.
const std::string kEmpty;

// Captions that get one blank in front.
constexpr int kOneLeadingBlank[] = {3,   5,   7,   16,  17,  19,  20,  27,  30,  31,  32,
                                    75,  76,  77,  78,  79,  81,  90,  105, 108, 111, 113,
                                    118, 119, 122, 123, 125, 133, 134, 139, 192, 196, 223};
// Captions that get two blanks on each side.
constexpr int kTwoBlanksEachSide[] = {4,  10,  91,  92,  94,  95,  96,  97,  98,
                                      99, 242, 319, 323, 328, 329, 330, 331};

std::string Trimmed(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isspace(c); });
    const auto last = std::find_if_not(text.rbegin(), text.rend(),
                                       [](unsigned char c) { return std::isspace(c); })
                          .base();
    // An all-blank text leaves first past last, hence the empty result.
    return first < last ? std::string(first, last) : std::string{};
}

bool ParseKey(const std::string& text, int& key) {
    // Only plain digits, at most six of them, so std::stoi never throws or overflows an int.
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return false;
    }
    key = std::stoi(text);
    return true;
}

}  // namespace

const std::string& InterfaceTexts::Text(int key) const {
    return key >= 1 && key <= InterfaceCount ? interface_[key] : kEmpty;
}

const std::string& InterfaceTexts::Information(int number) const {
    return number >= 1 && number <= InformationCount ? information_[number] : kEmpty;
}

const std::string& InterfaceTexts::WebUpdate(int number) const {
    return number >= 1 && number <= WebUpdateCount ? webUpdate_[number] : kEmpty;
}

void InterfaceTexts::SetText(int key, std::string text) {
    if (key >= 1 && key <= InterfaceCount) {
        interface_[key] = std::move(text);
    }
}

void InterfaceTexts::SetInformation(int number, std::string text) {
    if (number >= 1 && number <= InformationCount) {
        information_[number] = std::move(text);
    }
}

void InterfaceTexts::Clear() {
    interface_.fill({});
    information_.fill({});
    webUpdate_.fill({});
}

void InterfaceTexts::FillFromLanguageLines(const std::vector<std::string>& lines) {
    // Clearing first makes keys the lines lack read as empty rather than keep an earlier
    // language's text.
    Clear();
    enum class Section { Other, Interface, Information } section = Section::Other;
    for (std::string line : lines) {
        // The CR must go here because the text after '=' is taken from the untrimmed line.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::string trimmed = Trimmed(line);
        if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
            std::string name = Trimmed(trimmed.substr(1, trimmed.size() - 2));
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            // Section names match in any letter case, and any other section makes the following
            // keys be skipped.
            section = name == "interface"     ? Section::Interface
                      : name == "information" ? Section::Information
                                              : Section::Other;
            continue;
        }
        const auto equals = line.find('=');
        int key = 0;
        if (section == Section::Other || equals == std::string::npos ||
            !ParseKey(Trimmed(line.substr(0, equals)), key)) {
            continue;
        }
        // The text stands as written after the equals sign: some captions
        // carry their own trailing blanks.
        std::string text = line.substr(equals + 1);
        if (section == Section::Interface) {
            // A repeated key overwrites, so the last occurrence in the lines wins.
            SetText(key, std::move(text));
        } else {
            SetInformation(key, std::move(text));
        }
    }
}

void InterfaceTexts::FinishFill() {
    for (int number = 1; number <= WebUpdateCount; ++number) {
        // Web-update text n is interface text 249 + n, e.g. number 1 takes key 250, copied before
        // the padding below so it never carries that padding.
        webUpdate_[number] = interface_[249 + number];
    }
    for (const int key : kOneLeadingBlank) {
        interface_[key] = " " + interface_[key];
    }
    for (const int key : kTwoBlanksEachSide) {
        // For example, key 4 holding "Start" becomes "  Start  ".
        interface_[key] = "  " + interface_[key] + "  ";
    }
}

InterfaceTexts InterfaceTexts::BuiltInEnglish() {
    InterfaceTexts texts;
    texts.FillFromLanguageLines(BuiltInEnglishLines());
    return texts;
}

}  // namespace tesselux
