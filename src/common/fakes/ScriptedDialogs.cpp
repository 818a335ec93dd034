/*
 * Test double for dialogs: each call appends its kind and text to shown_, and file, input, folder,
 * confirm and colour dialogs take their answer from the front of a queue filled by the Answer
 * methods. An empty queue gives the cancel answer. Texts filters the record by kind, in call
 * order.
 */
#include "common/fakes/ScriptedDialogs.h"

namespace tesselux {

std::vector<std::string> ScriptedDialogs::Texts(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const auto& dialog : shown_) {
        if (dialog.kind == kind) {
            texts.push_back(dialog.text);
        }
    }
    return texts;
}

void ScriptedDialogs::Information(const std::string& text) { shown_.push_back({"information", text}); }

void ScriptedDialogs::Warning(const std::string& text) { shown_.push_back({"warning", text}); }

bool ScriptedDialogs::Confirm(const std::string& text) {
    shown_.push_back({"confirm", text});
    // An unscripted confirmation answers No.
    return Pop(confirms_, false);
}

void ScriptedDialogs::ErrorBox(const std::string& text) { shown_.push_back({"error", text}); }

std::optional<std::string> ScriptedDialogs::InputText(const std::string& caption,
                                                      const std::string& prompt,
                                                      const std::string&) {
    // Caption and prompt are recorded joined by "|"; the initial text is not recorded.
    shown_.push_back({"input", caption + "|" + prompt});
    return Pop(inputs_, std::optional<std::string>{});
}

std::optional<FileChoice> ScriptedDialogs::ChooseOpenFile(const FileDialogRequest& request) {
    shown_.push_back({"open-file", request.title});
    // Open and save dialogs draw from one queue, so answers are used in call order whichever kind
    // asks.
    lastFileRequest_ = request;
    return Pop(files_, std::optional<FileChoice>{});
}

std::optional<FileChoice> ScriptedDialogs::ChooseSaveFile(const FileDialogRequest& request) {
    shown_.push_back({"save-file", request.title});
    lastFileRequest_ = request;
    return Pop(files_, std::optional<FileChoice>{});
}

std::optional<std::string> ScriptedDialogs::ChooseFolder(const std::string& title,
                                                         const std::string&) {
    shown_.push_back({"folder", title});
    return Pop(folders_, std::optional<std::string>{});
}

std::optional<std::uint32_t> ScriptedDialogs::ChooseColour(std::uint32_t) {
    // Recorded with empty text; the initial colour is not recorded.
    shown_.push_back({"colour", {}});
    return Pop(colours_, std::optional<std::uint32_t>{});
}

}  // namespace tesselux
