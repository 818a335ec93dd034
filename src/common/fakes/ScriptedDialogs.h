#pragma once

#include <deque>
#include <string>
#include <vector>

#include "common/Dialogs.h"

namespace tesselux {

// Answers dialogs from a script and records every dialog shown. A dialog
// without a scripted answer is answered as the cancel button would (No,
// nothing chosen).
class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        std::string kind;  // "information", "warning", "confirm", "error", "input", ...
        std::string text;
    };

    void AnswerConfirm(bool yes) { confirms_.push_back(yes); }
    void AnswerInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }
    void AnswerFile(std::optional<FileChoice> choice) { files_.push_back(std::move(choice)); }
    void AnswerFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
    void AnswerColour(std::optional<std::uint32_t> colour) { colours_.push_back(colour); }

    const std::vector<Shown>& ShownDialogs() const { return shown_; }
    // Texts of the dialogs of one kind, in order.
    std::vector<std::string> Texts(const std::string& kind) const;
    void Clear() { shown_.clear(); }
    // The last file dialog asked for (proposed name, filters).
    const FileDialogRequest& LastFileRequest() const { return lastFileRequest_; }

    void Information(const std::string& text) override;
    void Warning(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    void ErrorBox(const std::string& text) override;
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                         const std::string& initial) override;
    std::optional<FileChoice> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<FileChoice> ChooseSaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& startFolder) override;
    std::optional<std::uint32_t> ChooseColour(std::uint32_t initial) override;

private:
    template <typename T>
    static T Pop(std::deque<T>& queue, T fallback) {
        if (queue.empty()) {
            return fallback;
        }
        T front = std::move(queue.front());
        queue.pop_front();
        return front;
    }

    std::vector<Shown> shown_;
    FileDialogRequest lastFileRequest_;
    std::deque<bool> confirms_;
    std::deque<std::optional<std::string>> inputs_;
    std::deque<std::optional<FileChoice>> files_;
    std::deque<std::optional<std::string>> folders_;
    std::deque<std::optional<std::uint32_t>> colours_;
};

}  // namespace tesselux
