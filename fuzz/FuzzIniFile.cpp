// The settings reader on arbitrary bytes: decoding, parsing, lookups and
// writing the text back must never crash, hang or take more than linear time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/settings/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tesselux::IniFile file = tesselux::IniFile::Parse(tesselux::TextAsUtf8(bytes));
    file.Find("Mosaic", "Quality");
    file.Set("Mosaic", "Quality", "90");
    file.Set("New section", "Key", "value");
    const auto lines = file.Lines();
    // What is written reads back with the values set.
    std::string text;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    const tesselux::IniFile again = tesselux::IniFile::Parse(text);
    const std::string* quality = again.Find("Mosaic", "Quality");
    if (quality == nullptr || *quality != "90") {
        __builtin_trap();
    }
    return 0;
}
