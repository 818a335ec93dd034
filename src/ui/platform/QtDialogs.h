#pragma once

#include <cstdint>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "common/Dialogs.h"

namespace tesselux {

// The console's modal dialogs, shown over `parent`.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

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
    std::optional<FileChoice> ChooseFile(const FileDialogRequest& request, bool save);

    QPointer<QWidget> parent_;
};

// Window colours travel as 0x00BBGGRR.
QColor ColourFromBgr(std::uint32_t bgr);
std::uint32_t BgrFromColour(const QColor& colour);
// A filter given as "Name|*.a;*.b" becomes "Name (*.a *.b)"; one already in
// the shown form stays as it is.
QString ToNameFilter(const std::string& filter);

}  // namespace tesselux
