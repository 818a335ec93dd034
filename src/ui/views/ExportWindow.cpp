/*
 * Dialog that collects export settings (kind, tile width, DPI and output path), builds an
 * ExportRequest and hands it to ExportRunner along with a progress callback and a completion
 * callback. While an export runs, the settings are disabled and the close button turns into
 * cancel; reject then cancels the export instead of closing. The callbacks hold the window through
 * a QPointer, so they do nothing once the window is gone. Every visible text comes from
 * InterfaceTexts by key.
 */
#include "ui/views/ExportWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "config/texts/InterfaceTexts.h"
#include "export/ExportRunner.h"

namespace tesselux {

namespace {

// Interface texts of the window.
constexpr int kTitleKey = 526;
constexpr int kTiffKey = 527;
constexpr int kJpegKey = 528;
constexpr int kZoomKey = 529;
constexpr int kTileWidthKey = 530;
constexpr int kDpiKey = 531;
constexpr int kOutputKey = 532;
constexpr int kBrowseKey = 533;
constexpr int kExportKey = 534;
constexpr int kCancelKey = 535;
constexpr int kCloseKey = 536;
constexpr int kWritingKey = 537;
constexpr int kWrittenKey = 538;
constexpr int kFailedKey = 539;
constexpr int kWarningsKey = 540;

// These values must match the order of the combo items added in the constructor.
enum Kind { kTiff, kJpeg, kZoom };

QString Text(const InterfaceTexts& texts, int key) {
    return QString::fromStdString(texts.Text(key));
}

}  // namespace

// The controls are created in the initialiser list, parented to the dialog, and configured in the
// body; the cancel button starts out labelled Close.
ExportWindow::ExportWindow(QWidget* parent, ExportRunner& runner, const InterfaceTexts& texts,
                           std::string workspace, std::string programFolder,
                           std::string suggestedFolder)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      runner_(runner),
      texts_(texts),
      workspace_(std::move(workspace)),
      programFolder_(std::move(programFolder)),
      suggestedFolder_(std::move(suggestedFolder)),
      kind_(new QComboBox(this)),
      tileWidth_(new QSpinBox(this)),
      dpi_(new QSpinBox(this)),
      output_(new QLineEdit(this)),
      browse_(new QPushButton(Text(texts, kBrowseKey), this)),
      progress_(new QProgressBar(this)),
      status_(new QLabel(this)),
      start_(new QPushButton(Text(texts, kExportKey), this)),
      cancel_(new QPushButton(Text(texts, kCloseKey), this)) {
    setObjectName("ExportForm");
    setWindowTitle(Text(texts, kTitleKey));
    kind_->setObjectName("ExportKindBox");
    kind_->addItems({Text(texts, kTiffKey), Text(texts, kJpegKey), Text(texts, kZoomKey)});
    tileWidth_->setObjectName("ExportTileSpin");
    // The tile width is limited to the range the export accepts.
    tileWidth_->setRange(kSmallestExportTile, kLargestExportTile);
    tileWidth_->setValue(300);
    dpi_->setObjectName("ExportDpiSpin");
    dpi_->setRange(1, 10000);
    dpi_->setValue(300);
    output_->setObjectName("ExportOutputEdit");
    output_->setMinimumWidth(360);
    browse_->setObjectName("ExportBrowseBtn");
    progress_->setObjectName("ExportProgress");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    status_->setObjectName("ExportStatus");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    start_->setObjectName("ExportStartBtn");
    // Enter in the dialog starts the export.
    start_->setDefault(true);
    cancel_->setObjectName("ExportCancelBtn");

    auto* where = new QHBoxLayout;
    where->addWidget(output_, 1);
    where->addWidget(browse_);
    auto* form = new QFormLayout;
    // The kind box takes a whole row with no label.
    form->addRow(kind_);
    form->addRow(Text(texts, kTileWidthKey), tileWidth_);
    form->addRow(Text(texts, kDpiKey), dpi_);
    form->addRow(Text(texts, kOutputKey), where);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    connect(kind_, &QComboBox::currentIndexChanged, this, [this] { KindChanged(); });
    connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
    connect(start_, &QPushButton::clicked, this, [this] { StartExport(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    // Called once by hand to set the DPI box's state and the first output path.
    KindChanged();
}

void ExportWindow::KindChanged() {
    const int kind = kind_->currentIndex();
    // DPI applies only to the file kinds; deep zoom output has none.
    dpi_->setEnabled(kind != kZoom);
    const QString folder = QString::fromStdString(suggestedFolder_) + "/";
    // Changing the kind replaces any path typed in with the suggested folder plus the default name
    // for that kind.
    output_->setText(kind == kTiff   ? folder + "Mosaic_poster.tif"
                     : kind == kJpeg ? folder + "Mosaic_poster.jpg"
                                     : folder + "Mosaic_zoom");
}

void ExportWindow::Browse() {
    // Deep zoom output is a folder, so it asks for a directory; the other kinds ask for a file
    // name. A cancelled dialog returns empty and the text is left as it was.
    const QString chosen =
        kind_->currentIndex() == kZoom
            ? QFileDialog::getExistingDirectory(this, Text(texts_, kOutputKey), output_->text())
            : QFileDialog::getSaveFileName(this, Text(texts_, kOutputKey), output_->text());
    if (!chosen.isEmpty()) {
        output_->setText(chosen);
    }
}

void ExportWindow::StartExport() {
    ExportRequest request;
    request.Workspace = workspace_;
    request.ProgramFolder = programFolder_;
    request.TileWidth = tileWidth_->value();
    request.Dpi = dpi_->value();
    (kind_->currentIndex() == kZoom ? request.DeepZoom : request.Output) =
        output_->text().toStdString();
    // QPointer becomes null if the window is destroyed before the callbacks run.
    QPointer<ExportWindow> window(this);
    const bool started = runner_.Start(
        request,
        [window](int done, int all) {
            if (window) {
                // Example: 3 of 8 done gives 37 percent; a total of 0 shows 100.
                window->progress_->setValue(all > 0 ? done * 100 / all : 100);
            }
        },
        [window, target = output_->text()](const ExportOutcome& outcome) {
            if (!window) {
                return;
            }
            const InterfaceTexts& texts = window->texts_;
            QString text = outcome.Problem.empty() ? Text(texts, kWrittenKey) + " " + target
                                                   : Text(texts, kFailedKey) + " " +
                                                         QString::fromStdString(outcome.Problem);
            // Only the count and the first warning are shown.
            if (!outcome.Warnings.empty()) {
                text += "\n" + Text(texts, kWarningsKey) + " " +
                        QString::number(outcome.Warnings.size()) + "\n" +
                        QString::fromStdString(outcome.Warnings.front());
            }
            window->status_->setText(text);
            window->progress_->setValue(outcome.Problem.empty() ? 100 : 0);
            // DPI is left out here and re-enabled only for the file kinds on the next line.
            for (QWidget* control :
                 std::initializer_list<QWidget*>{window->kind_, window->tileWidth_, window->output_,
                                                 window->browse_, window->start_}) {
                control->setEnabled(true);
            }
            window->dpi_->setEnabled(window->kind_->currentIndex() != kZoom);
            window->cancel_->setText(Text(texts, kCloseKey));
        });
    // If the runner refuses to start, the window stays as it was.
    if (!started) {
        return;
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{kind_, tileWidth_, dpi_, output_, browse_, start_}) {
        control->setEnabled(false);
    }
    progress_->setValue(0);
    status_->setText(Text(texts_, kWritingKey));
    cancel_->setText(Text(texts_, kCancelKey));
}

// Runs for the cancel button, Escape and the close box alike.
void ExportWindow::reject() {
    if (runner_.Running()) {
        // The export stops at its next strip; the window stays to say so.
        runner_.Cancel();
        return;
    }
    QDialog::reject();
}

}  // namespace tesselux
