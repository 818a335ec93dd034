/*
 * Keeps the three 1-based text tables in fixed arrays with slot 0 unused, fills them from a
 * language file's sections, and pads chosen captions once per fill. FillIn substitutes numbered
 * placeholders into a text.
 */
#include "config/texts/InterfaceTexts.h"

#include "config/settings/IniFile.h"

namespace tesselux {

// "%2 of %1" with {"a", "b"} gives "b of a"; "%0", a "%" at the end, and "%3" with only two values
// stay as written.
std::string FillIn(const std::string& pattern, const std::vector<std::string>& values) {
    std::string filled;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        const auto index = static_cast<std::size_t>(next - '1');
        if (pattern[at] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            filled += values[index];
            ++at;
        } else {
            filled += pattern[at];
        }
    }
    return filled;
}

namespace {

// Returned by reference for keys outside a table, so callers always get a lasting empty string.
const std::string kEmpty;

// Captions that get one blank in front.
constexpr int kOneLeadingBlank[] = {3,   5,   7,   16,  17,  19,  20,  27,  30,  31,  32,
                                    75,  76,  77,  78,  79,  81,  90,  105, 108, 111, 113,
                                    118, 119, 122, 123, 125, 133, 134, 139, 192, 196, 223};
// Captions that get two blanks on each side.
constexpr int kTwoBlanksEachSide[] = {4,  10,  91,  92,  94,  95,  96,  97, 98,
                                      99, 242, 319, 323, 328, 329, 330, 331};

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

// Keys outside 1..600 are ignored without notice.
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
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    // The lines are joined with newlines into one text for IniFile::Parse.
    FillFromLanguageFile(IniFile::Parse(text));
}

void InterfaceTexts::FillFromLanguageFile(const IniFile& file) {
    // Clear comes first, so a key the new file lacks is empty rather than keeping the previous
    // language's text. The web-update texts are emptied too, until FinishFill copies them again.
    Clear();
    for (int key = 1; key <= InterfaceCount; ++key) {
        if (const std::string* text = file.Find("Interface", std::to_string(key))) {
            interface_[key] = *text;
        }
    }
    for (int number = 1; number <= InformationCount; ++number) {
        if (const std::string* text = file.Find("Information", std::to_string(number))) {
            information_[number] = *text;
        }
    }
}

void InterfaceTexts::FinishFill() {
    for (int number = 1; number <= WebUpdateCount; ++number) {
        // Web-update text 1 is interface text 250, and 25 is 274.
        webUpdate_[number] = interface_[249 + number];
    }
    for (const int key : kOneLeadingBlank) {
        // A second run without a new fill would pad these captions again.
        interface_[key] = " " + interface_[key];
    }
    for (const int key : kTwoBlanksEachSide) {
        interface_[key] = "  " + interface_[key] + "  ";
    }
}

InterfaceTexts InterfaceTexts::BuiltInEnglish() {
    InterfaceTexts texts;
    texts.FillFromLanguageLines(BuiltInEnglishLines());
    return texts;
}

}  // namespace tesselux
