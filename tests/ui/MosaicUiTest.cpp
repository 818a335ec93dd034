// The mosaic on the console: initiating, choosing a source, the size
// labels, saving, and what the mosaic view paints.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <thread>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "UiHelpers.h"
#include "UiTests.h"
#include "config/settings/ControlValues.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/MosaicDisplay.h"
#include "dynamics/console/ViewFit.h"
#include "media/recording/FrameCompositor.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/views/MosaicView.h"
#include "ui/widgets/PendingControls.h"

namespace tesselux::test {

namespace fs = std::filesystem;

// Most tests start a ConsoleApplication on a small workspace in a temporary folder and wait for
// SetupDone before clicking anything; the last three drive a bare MosaicView.
class MosaicUiTest final : public QObject {
    Q_OBJECT

private:
    static void Initiate(ConsoleApplication& program) {
        FindControl<QAbstractButton>(program, "InitBtn").click();
        QVERIFY(!program.mosaicView().MosaicRect().isEmpty());
    }

private slots:
    void initiateIsIgnoredWhileTheDynamicsRun() {
        QTemporaryDir dir;
        ConsoleApplication program(SmallWorkspace(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        program.core().dynamics().DynamicsRunning = true;
        // The line count is kept to prove that the ignored click does not even write to the log.
        const auto logLines = program.core().log().Lines().size();

        FindControl<QAbstractButton>(program, "InitBtn").click();
        QVERIFY(program.mosaicView().MosaicRect().isEmpty());
        QCOMPARE(program.core().log().Lines().size(), logLines);
        QVERIFY(!FindControl<QAbstractButton>(program, "StartBtn").isEnabled());
    }

    void doubleClickingAnotherSourceAsksForANewInitiation() {
        QTemporaryDir dir;
        ConsoleApplication program(SmallWorkspace(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        Initiate(program);
        auto& start = FindControl<QAbstractButton>(program, "StartBtn");
        // Enabled once a mosaic exists, unless it still waits for its feature.
        QCOMPARE(start.isEnabled(), !IsPending(start));

        auto& sources = FindControl<QListWidget>(program, "MultiSource");
        // The small workspace lists two sources.
        QCOMPARE(sources.count(), 2);
        sources.setCurrentRow(1);
        // The signal is emitted directly rather than sent as a mouse event; the row is made
        // current first, as a real double-click would do.
        emit sources.itemDoubleClicked(sources.item(1));
        // A new source leaves no valid mosaic, so Start stays off until the next initiation.
        QVERIFY(!start.isEnabled());
        QCOMPARE(program.core().selection().currentSource, 1);
        // cv::Size is width by height, so the second source is 60 wide and 90 high.
        QCOMPARE(program.core().bitmaps().SourceBitmap.size(), cv::Size(60, 90));
    }

    // Each row pins the label for one slider value: 134 gets the name 4:3, while its neighbour 133
    // only gets the ratio with two decimals.
    void shapeBarNamesTheShape_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("label");
        QTest::newRow("4:3") << 134 << "Landscape 4:3";
        QTest::newRow("no ratio name") << 133 << "Landscape 1.33";
        QTest::newRow("square") << 100 << "Square 1:1";
        QTest::newRow("9:16") << 56 << "Portrait 9:16";
    }

    void shapeBarNamesTheShape() {
        QFETCH(int, shape);
        QFETCH(QString, label);
        QTemporaryDir dir;
        ConsoleApplication program(SmallWorkspace(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        FindControl<QAbstractSlider>(program, "ShapeBar").setValue(shape);
        QCOMPARE(FindControl<QLabel>(program, "Label17").text(), label);
        // Only the prefix is checked, because the pixel size depends on the workspace.
        QVERIFY(
            FindControl<QLabel>(program, "Label28").text().startsWith("Mosaic size (pixels): "));
    }

    // The type comes from the chosen filter, not from the typed name. The signatures are the
    // standard leading bytes: "BM" for a bitmap and FF D8 FF for a JPEG.
    void savingTheMosaicWritesTheChosenType_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("bitmap") << "(*.bmp)"
                                << "gala.jpg"
                                << "gala.bmp" << QByteArray("BM");
        QTest::newRow("jpeg") << "(*.jpg)"
                              << "gala.bmp"
                              << "gala.jpg" << QByteArray::fromHex("ffd8ff");
    }

    void savingTheMosaicWritesTheChosenType() {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, signature);
        QTemporaryDir dir;
        ConsoleApplication program(SmallWorkspace(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        Initiate(program);

        const QString target = dir.filePath(typed);
        // Both dialog handlers are set up before the action fires, because the dialogs open and
        // must be closed inside trigger().
        ChooseInFileDialog(filter, target);
        // The message that says where the file went.
        WhenShown<QMessageBox>([](QMessageBox& box) { box.accept(); });
        program.console().findChild<QAction*>("Savemosaic1")->trigger();

        QFile file(dir.filePath(written));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        QVERIFY(file.read(signature.size()) == signature);
        // The typed extension is replaced, not kept next to the new one.
        QVERIFY(!QFile::exists(target));
        const cv::Mat shown = program.mosaicView().Snapshot();
        // The saved image has the same pixel size as the view's snapshot of the mosaic.
        QCOMPARE(QImage(dir.filePath(written)).size(), QSize(shown.cols, shown.rows));
    }

    void aFailedSaveIsReported() {
        QTemporaryDir dir;
        ConsoleApplication program(SmallWorkspace(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        Initiate(program);
        // The folder does not exist, so writing the file must fail.
        const QString target = dir.filePath("missing-folder/gala.jpg");
        WhenShown<QFileDialog>([target](QFileDialog& dialog) {
            dialog.selectFile(target);
            // QFileDialog declares accept() protected; calling it through QDialog& reaches the
            // same override virtually.
            static_cast<QDialog&>(dialog).accept();
        });
        QString error;
        WhenShown<QMessageBox>([&error](QMessageBox& box) {
            error = box.text();
            box.button(QMessageBox::Ok)->click();
        });
        program.console().findChild<QAction*>("Savemosaic1")->trigger();
        // The error message must name the file it could not write.
        QVERIFY2(error.contains("gala.jpg"), qPrintable(error));
    }

    // The view keeps the mosaic's shape at 0.98 of the fitting size on the
    // background colour, and the photo layer blends over it.
    void viewFitsTheMosaicAndBlendsThePhotoLayer() {
        MosaicView view;
        view.resize(400, 400);
        view.SetBackground(0x00FF0000);  // blue, stored as $00BBGGRR
        // Mat(rows, cols) makes the mosaic 200 wide and 100 high; Scalar(0,0,255) is red in
        // OpenCV's BGR order.
        view.ShowMosaic(cv::Mat(100, 200, CV_8UC3, cv::Scalar(0, 0, 255)));
        // The 2:1 mosaic fits the width: 400 × 0.98 = 392 wide and 196 high, centred at x =
        // (400−392)/2 = 4 and y = (400−196)/2 = 102.
        QCOMPARE(view.MosaicRect(), QRectF(4, 102, 392, 196));

        const auto pixel = [&view](int x, int y) { return view.grab().toImage().pixelColor(x, y); };
        QVERIFY(IsNear(pixel(200, 200), Qt::red));
        // y = 50 lies above the mosaic's top at 102, and x = 1 lies left of its edge at 4.
        QVERIFY(IsNear(pixel(200, 50), Qt::blue));
        QVERIFY(IsNear(pixel(1, 200), Qt::blue));

        PhotoLayer layer;
        layer.bitmap = cv::Mat(10, 10, CV_8UC4, cv::Scalar(0, 255, 0, 255));
        // The scale is 392/200 = 1.96, so the layer covers view x 102 to 298 and y 151 to 249.
        // (200,200) is inside it; (60,200) is on the mosaic left of it.
        layer.rect = cv::Rect2d(50, 25, 100, 50);  // mosaic pixels
        layer.alpha = 1.0;
        layer.visible = true;
        view.SetPhotoLayer(layer);
        QVERIFY(IsNear(pixel(200, 200), Qt::green));
        QVERIFY(IsNear(pixel(60, 200), Qt::red));

        // Drawing into the same bitmap shows once the revision says so.
        layer.bitmap.setTo(cv::Scalar(255, 255, 255, 255));
        ++layer.revision;
        view.SetPhotoLayer(layer);
        QVERIFY(IsNear(pixel(200, 200), Qt::white));
        // The layer is set back to green with a new revision, so the next SetPhotoLayer draws
        // green again.
        layer.bitmap.setTo(cv::Scalar(0, 255, 0, 255));
        ++layer.revision;

        layer.alpha = 0.5;
        view.SetPhotoLayer(layer);
        // Green over red at half alpha gives about 127 red and 128 green, within 4.
        QVERIFY(IsNear(pixel(200, 200), QColor(127, 128, 0), 4));

        layer.visible = false;
        view.SetPhotoLayer(layer);
        QVERIFY(IsNear(pixel(200, 200), Qt::red));
    }

    // A recording made at the view's size shows what the view paints: the
    // mosaic fitted in the same place on the background, the photo over it.
    void aRecordedFrameIsWhatTheViewShows() {
        // The offline compositor (RecordingFrameSize, LayoutFrame, FrameBackdrop, DrawPhotoLayer)
        // must give the same picture as a grab of the widget.
        MosaicView view;
        view.resize(600, 400);
        view.SetBackground(0x00402010);
        cv::Mat mosaic(200, 300, CV_8UC3);
        cv::randu(mosaic, 0, 256);
        cv::GaussianBlur(mosaic, mosaic, cv::Size(0, 0), 6);  // scaling hides no detail
        view.ShowMosaic(mosaic);
        PhotoLayer layer;
        layer.bitmap = cv::Mat(60, 80, CV_8UC3, cv::Scalar(30, 220, 250));
        // The top-left quarter gets a second colour, so a shifted or flipped photo would show up
        // at the sample points below.
        layer.bitmap(cv::Rect(0, 0, 40, 30)).setTo(cv::Scalar(200, 20, 90));
        // Fractional coordinates test that both sides place the photo at the same sub-pixel
        // position.
        layer.rect = cv::Rect2d(150.5, 40.25, 100, 75);
        layer.alpha = 0.8;
        layer.visible = true;
        view.SetPhotoLayer(layer);

        const cv::Size size = RecordingFrameSize(mosaic.size(), {view.width(), view.height()});
        QCOMPARE(size, cv::Size(600, 400));
        // kViewFill must give the same area as the view: 600 × 0.98 = 588 by 392 for the 3:2
        // mosaic, at x = 6 and y = 4.
        const FrameLayout layout = LayoutFrame(size, mosaic.size(), kViewFill);
        QCOMPARE(QRectF(layout.mosaicArea.x, layout.mosaicArea.y, layout.mosaicArea.width,
                        layout.mosaicArea.height),
                 view.MosaicRect());
        cv::Mat frame = FrameBackdrop(mosaic, layout, 0x00402010);
        DrawPhotoLayer(frame, layer, layout);

        const QImage painted = view.grab().toImage().convertToFormat(QImage::Format_BGR888);
        // The Mat wraps the image's pixels without copying them; the row stride comes from
        // bytesPerLine because rows may be padded.
        const cv::Mat shown(painted.height(), painted.width(), CV_8UC3,
                            const_cast<uchar*>(painted.constBits()),
                            static_cast<std::size_t>(painted.bytesPerLine()));
        QCOMPARE(shown.size(), frame.size());
        cv::Mat difference;
        cv::absdiff(shown, frame, difference);
        // reshape(1) folds the channels together, so this is the mean over every channel of every
        // pixel.
        const double mean = cv::mean(difference.reshape(1))[0];
        QVERIFY2(mean < 2.0, qPrintable(QString::number(mean)));
        // Outside the photo the frame is the view's picture to the pixel.
        const QRect photo = view.ToView(layer.rect).toAlignedRect().adjusted(-2, -2, 2, 2);
        cv::Mat outside(frame.size(), CV_8U, cv::Scalar(255));
        outside(cv::Rect(photo.x(), photo.y(), photo.width(), photo.height())).setTo(0);
        std::vector<cv::Mat> channels;
        cv::split(difference, channels);
        // Per pixel, the largest difference of any one channel.
        cv::Mat widest = cv::max(cv::max(channels[0], channels[1]), channels[2]);
        double worst = 0;
        // The mask limits the maximum to pixels outside the photo.
        cv::minMaxLoc(widest, nullptr, &worst, nullptr, nullptr, outside);
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        // Inside, the photo's two colours blended at 0.8 as on screen.
        const QPointF corner = view.ToView(layer.rect).topLeft();
        // The scale is 1.96, so the top-left colour covers about 98 × 73.5 view pixels. (10,10)
        // falls in it, and (120,90) falls in the other colour.
        for (const QPointF& at : {corner + QPointF(10, 10), corner + QPointF(120, 90)}) {
            const cv::Vec3b mine =
                frame.at<cv::Vec3b>(static_cast<int>(at.y()), static_cast<int>(at.x()));
            // The frame is BGR, so its channels are reversed to build the QColor.
            QVERIFY(IsNear(painted.pixelColor(at.toPoint()), QColor(mine[2], mine[1], mine[0]), 3));
        }
    }

    // A display copy made ahead on another thread is shown as it is; one made
    // for a size the view no longer has is made afresh.
    void aMosaicPreparedAheadIsSwappedInOrRedoneAfterAResize() {
        MosaicView view;
        view.resize(400, 400);
        const cv::Mat mosaic(100, 200, CV_8UC3, cv::Scalar(0, 0, 255));
        // The returned callable is tied to the view's size at this moment, 400 × 400.
        const auto prepare = view.PrepareAhead();
        QVERIFY(prepare);
        cv::Mat prepared;
        // The thread is joined before `prepared` is read.
        std::thread([&] { prepared = prepare(mosaic); }).join();
        QCOMPARE(prepared.size(), cv::Size(392, 196));
        view.ShowPreparedMosaic(mosaic, prepared);
        QCOMPARE(view.MosaicRect(), QRectF(4, 102, 392, 196));
        QVERIFY(IsNear(view.grab().toImage().pixelColor(200, 200), Qt::red));

        const cv::Mat green(100, 200, CV_8UC3, cv::Scalar(0, 255, 0));
        // The copy is made for 392 × 196, before the resize below.
        const cv::Mat stale = prepare(green);
        view.resize(200, 400);
        view.ShowPreparedMosaic(green, stale);
        // At 200 × 400 the fit is 196 × 98, at x = (200−196)/2 = 2 and y = (400−98)/2 = 151, so
        // the stale copy cannot be used and the view builds a new one.
        QCOMPARE(view.MosaicRect(), QRectF(2, 151, 196, 98));
        // Green in the middle shows that the new mosaic is drawn, not the old red one.
        QVERIFY(IsNear(view.grab().toImage().pixelColor(100, 200), Qt::green));
    }
};

UI_TEST(MosaicUiTest);

}  // namespace tesselux::test

#include "MosaicUiTest.moc"
