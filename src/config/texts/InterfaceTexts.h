#pragma once

#include <array>
#include <string>
#include <vector>

namespace tesselux {

class IniFile;

// A text with its placeholders %1, %2 ... %9 replaced by `values` in order
// (a language may put them in another order).
std::string FillIn(const std::string& pattern, const std::vector<std::string>& values);

// The numbered texts every caption, message and log line is made of: 600
// interface texts (the first 350 as every language file has them, the rest
// for what this program adds), 25 information texts and 25 web-update window
// texts, all 1-based. A text the language does not define is empty.
class InterfaceTexts {
public:
    static constexpr int InterfaceCount = 600;
    static constexpr int InformationCount = 25;
    static constexpr int WebUpdateCount = 25;

    // Empty for keys outside the table.
    const std::string& Text(int key) const;
    const std::string& Information(int number) const;
    const std::string& WebUpdate(int number) const;

    void SetText(int key, std::string text);
    void SetInformation(int number, std::string text);
    void Clear();

    // Replaces the table by the entries of the sections "Interface" and
    // "Information" of a language file; absent keys give empty texts.
    void FillFromLanguageFile(const IniFile& file);
    void FillFromLanguageLines(const std::vector<std::string>& lines);

    // Copies interface texts 250..274 into the web-update texts, then gives
    // the captions of check boxes, radio buttons, tabs and group boxes their
    // extra blanks. Runs once after every fill.
    void FinishFill();

    // The English table as the lines of a language file ("[Interface]", then
    // "1=About Tesselux" ...).
    static const std::vector<std::string>& BuiltInEnglishLines();
    // The English table, filled; ApplyInterfaceTexts finishes it.
    static InterfaceTexts BuiltInEnglish();

private:
    std::array<std::string, InterfaceCount + 1> interface_{};
    std::array<std::string, InformationCount + 1> information_{};
    std::array<std::string, WebUpdateCount + 1> webUpdate_{};
};

}  // namespace tesselux
