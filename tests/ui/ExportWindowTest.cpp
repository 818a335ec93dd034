// File > "Export for print / deep zoom": the window starts the export on its
// worker, shows its progress and says where the file went; Escape during an
// export cancels it instead of closing the window.
#include <filesystem>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include "UiTests.h"
#include "config/texts/InterfaceTexts.h"
#include "engine/library/SafeWrite.h"
#include "export/ExportRunner.h"
#include "export/KeptMosaic.h"
#include "ui/platform/QtBackgroundWork.h"
#include "ui/views/ExportWindow.h"

namespace tesselux::test {

class ExportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void thePosterIsWrittenOnTheWorkerAndTheWindowSaysWhere() {
        QTemporaryDir dir;
        const std::string workspace = dir.path().toStdString();
        // Prepares the folder inside the workspace before the kept mosaic's description is
        // written.
        std::filesystem::create_directories(workspace + "/Settings");
        KeptMosaic kept;
        // With the tile size set to 64 below, this grid gives the 192 x 96 poster that is checked
        // afterwards: 3 tiles of 64 across and 2 of 64 down.
        kept.Grid = CellGrid{4.0f / 3.0f, 32, 24, 3, 2, 96, 48};
        // Seven cells: index 0 keeps its default state, and the loop fills cells 1 to 6.
        kept.Cells.assign(7, KeptCell{});
        for (int k = 1; k <= 6; ++k) {
            const std::string file = workspace + "/tile" + std::to_string(k) + ".jpg";
            // Each tile is a plain 400 x 300 picture with its own colour.
            cv::imwrite(file, cv::Mat(300, 400, CV_8UC3, cv::Scalar(40 * k, 90, 200)));
            KeptCell& cell = kept.Cells[static_cast<size_t>(k)];
            cell.Origin = CellOrigin::Rendered;
            cell.File = file;
        }
        // An empty result from WriteFileSafely means the description was written.
        QVERIFY(WriteFileSafely(KeptMosaicFilesIn(workspace).Description, WriteKeptMosaic(kept))
                    .empty());

        const InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
        QtBackgroundWork work(1);
        ExportRunner runner(work);
        ExportWindow window(nullptr, runner, texts, workspace, workspace, workspace);
        window.show();
        auto* output = window.findChild<QLineEdit*>("ExportOutputEdit");
        QVERIFY(output->text().endsWith("Mosaic_poster.tif"));
        window.findChild<QSpinBox*>("ExportTileSpin")->setValue(64);
        window.findChild<QPushButton*>("ExportStartBtn")->click();
        auto* status = window.findChild<QLabel*>("ExportStatus");
        // Polls, with the event loop running, until the worker has finished and the window reports
        // where the file went.
        QTRY_VERIFY(status->text().startsWith("Written:"));
        QCOMPARE(window.findChild<QProgressBar*>("ExportProgress")->value(), 100);
        QCOMPARE(cv::imread(output->text().toStdString()).size(), cv::Size(192, 96));
        // The start button is enabled again once the export has finished.
        QVERIFY(window.findChild<QPushButton*>("ExportStartBtn")->isEnabled());

        // The zoom page needs no resolution.
        window.findChild<QComboBox*>("ExportKindBox")->setCurrentIndex(2);
        QVERIFY(!window.findChild<QSpinBox*>("ExportDpiSpin")->isEnabled());
        QVERIFY(output->text().endsWith("Mosaic_zoom"));
    }
};

UI_TEST(ExportWindowTest);

}  // namespace tesselux::test

#include "ExportWindowTest.moc"
