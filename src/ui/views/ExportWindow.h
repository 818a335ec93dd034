#pragma once

#include <string>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace tesselux {

class ExportRunner;
class InterfaceTexts;

// File > "Export for print / deep zoom": the kind of export, pixels per
// cell, resolution and where it goes, then the export's progress with a
// button that cancels it. The export itself runs on a worker.
class ExportWindow final : public QDialog {
public:
    ExportWindow(QWidget* parent, ExportRunner& runner, const InterfaceTexts& texts,
                 std::string workspace, std::string programFolder, std::string suggestedFolder);

protected:
    // The close box and Escape cancel a running export first.
    void reject() override;

private:
    void Browse();
    void StartExport();
    void KindChanged();

    ExportRunner& runner_;
    const InterfaceTexts& texts_;
    std::string workspace_;
    std::string programFolder_;
    std::string suggestedFolder_;
    QComboBox* kind_;
    QSpinBox* tileWidth_;
    QSpinBox* dpi_;
    QLineEdit* output_;
    QPushButton* browse_;
    QProgressBar* progress_;
    QLabel* status_;
    QPushButton* start_;
    QPushButton* cancel_;
};

}  // namespace tesselux
