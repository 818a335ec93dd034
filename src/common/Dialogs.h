#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesselux {

struct FileDialogRequest {
    std::string title;
    std::string startFolder;
    std::string proposedName;
    // Filters as shown, e.g. "JPEG picture (*.jpg)"; the answer names the
    // chosen one by position.
    std::vector<std::string> filters;
};

struct FileChoice {
    std::string path;
    int filterIndex = 0;
};

// The modal messages and input dialogs of the console. Production shows real
// dialogs; tests answer them from a script.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void Information(const std::string& text) = 0;
    virtual void Warning(const std::string& text) = 0;
    // A question with the buttons Yes and No; true only for Yes.
    virtual bool Confirm(const std::string& text) = 0;
    // The application's general error box.
    virtual void ErrorBox(const std::string& text) = 0;
    virtual std::optional<std::string> InputText(const std::string& caption,
                                                 const std::string& prompt,
                                                 const std::string& initial) = 0;
    virtual std::optional<FileChoice> ChooseOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<FileChoice> ChooseSaveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title,
                                                    const std::string& startFolder) = 0;
    // Colours as 0x00BBGGRR.
    virtual std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) = 0;
};

}  // namespace tesselux
