// The language-file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/settings/IniFile.h"
#include "config/texts/InterfaceTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tesselux::InterfaceTexts texts;
    // The bytes are decoded and parsed the same way as a real language file's text.
    texts.FillFromLanguageFile(tesselux::IniFile::Parse(tesselux::TextAsUtf8(bytes)));
    texts.FinishFill();
    // Every key from 0 to 399 is looked up, whether or not the file set it.
    for (int key = 0; key < 400; ++key) {
        texts.Text(key);
    }
    return 0;
}
