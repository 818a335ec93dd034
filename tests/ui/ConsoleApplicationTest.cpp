/*
 * Runs the whole program on the offscreen platform and checks what the operator would see: the
 * start-up log, the close question, the language menu, building a mosaic from a prepared
 * workspace, recording while closing, the test camera's live picture, and the two-way binding
 * between widgets and stored values. Each test builds its folders in a QTemporaryDir through Known
 * and, where needed, PrepareWorkspace. Each test closes the console only after
 * AnswerNextMessageBox has queued an answer, because the close asks a question in a modal box that
 * would otherwise block. ReadVideo and ClockTextSide inspect the results from outside the program.
 */
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <QDir>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QComboBox>
#include <QMouseEvent>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "UiTests.h"
#include "config/settings/ControlValues.h"
#include "dynamics/console/Console.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/views/MosaicView.h"
#include "ui/widgets/PendingControls.h"

namespace tesselux::test {

// The whole program on the offscreen platform: real windows, real dialogs.
class ConsoleApplicationTest final : public QObject {
    Q_OBJECT

private:
    // Answers the next message box with the given button, once it is shown.
    static void AnswerNextMessageBox(QMessageBox::StandardButton answer, QString* seenText) {
        // The zero timer fires once the event loop runs again, which includes the loop of the
        // modal box that close() opens. If no modal box is up yet, it schedules itself again, with
        // no limit on retries.
        QTimer::singleShot(0, [answer, seenText] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) {
                AnswerNextMessageBox(answer, seenText);  // not up yet
                return;
            }
            if (seenText != nullptr) {
                *seenText = box->text();
            }
            // Assumes the box offers the requested button.
            box->button(answer)->click();
        });
    }

    // A program folder with the shipped languages, so no warning stops the start.
    KnownFolders Known(const QTemporaryDir& dir) const {
        // Known runs twice on the same folder in some tests, so overwrite_existing keeps copy_file
        // from failing on the second call.
        const std::filesystem::path program = dir.filePath("bin").toStdString();
        std::filesystem::create_directories(program / "Languages");
        for (const char* language : {"English.lan", "German.lan"}) {
            std::filesystem::copy_file(std::string(TESSELUX_SOURCE_DIR) + "/languages/" + language,
                                       program / "Languages" / language,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        KnownFolders known;
        known.program = program.string();
        known.workspaceOverride = dir.filePath("ws").toStdString();
        return known;
    }

    // Frames read, frames the finished header declares, and the picture size
    // of a video file, read back with libavformat.
    struct VideoFacts {
        // The -1 defaults remain when the file cannot be opened or has no video stream.
        int frames = -1;
        std::int64_t declared = -1;
        cv::Size size;
    };
    static VideoFacts ReadVideo(const std::string& path) {
        AVFormatContext* format = nullptr;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
            return {};
        }
        // Fills in the codec parameters read below; its result is not checked.
        avformat_find_stream_info(format, nullptr);
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        VideoFacts facts;
        if (index >= 0) {
            const AVStream* stream = format->streams[index];
            facts.frames = 0;
            // nb_frames is the count the container header declares, and it is 0 when the container
            // gives none.
            facts.declared = stream->nb_frames;
            facts.size = {stream->codecpar->width, stream->codecpar->height};
            AVPacket* packet = av_packet_alloc();
            while (av_read_frame(format, packet) >= 0) {
                // Counts only non-empty packets of the chosen video stream; the packets of other
                // streams are skipped.
                facts.frames += packet->stream_index == index && packet->size > 0 ? 1 : 0;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
        }
        avformat_close_input(&format);
        return facts;
    }

private slots:
    void startsWithTheLogAndClosesOnlyAfterYes() {
        QTemporaryDir dir;
        ConsoleApplication program(Known(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);

        const QString log = program.console().findChild<QPlainTextEdit*>("LogBook")->toPlainText();
        QVERIFY(log.contains(" - Date: "));
        QVERIFY(log.contains(" - Application started"));
        QVERIFY(program.console().isVisible());

        QString question;
        // The answer is queued before close because close blocks in the modal question until it is
        // answered.
        AnswerNextMessageBox(QMessageBox::No, &question);
        program.console().close();
        QCOMPARE(question, QString("Do you want to close the application?"));
        // Answering No keeps the console open and writes no settings file.
        QVERIFY(program.console().isVisible());
        const std::string settings = dir.filePath("ws/Settings/Tesselux.ini").toStdString();
        QVERIFY(!std::filesystem::exists(settings));

        // A value is changed before answering Yes, and the settings file must exist after the
        // window closes.
        program.core().values().SetNumber("Qbar", 55);
        AnswerNextMessageBox(QMessageBox::Yes, nullptr);
        program.console().close();
        QVERIFY(!program.console().isVisible());
        QVERIFY(std::filesystem::exists(settings));
    }

    void languageMenuSwitchesTheWholeConsole() {
        QTemporaryDir dir;
        ConsoleApplication program(Known(dir));
        QVERIFY(program.Start());
        auto* menu = program.console().findChild<QMenu*>("Languages1");
        QVERIFY(menu != nullptr);
        const auto entries = menu->actions();
        QCOMPARE(entries.size(), 2);
        // Menu entries are numbered, with two blanks after the number.
        QCOMPARE(entries[0]->text(), QString("1.  English"));
        QVERIFY(entries[0]->isChecked());
        auto* start = program.console().findChild<QAbstractButton*>("StartBtn");

        program.console().findChild<QMenu*>("Languages1")->actions()[1]->trigger();
        QCOMPARE(start->text(), QString("Dynamik starten"));
        QCOMPARE(program.core().values().Text("Language"), std::string("German"));
        QVERIFY(program.console().findChild<QMenu*>("Languages1")->actions()[1]->isChecked());

        program.console().findChild<QMenu*>("Languages1")->actions()[0]->trigger();
        QCOMPARE(start->text(), QString("Start Dynamics"));
        AnswerNextMessageBox(QMessageBox::Yes, nullptr);
        program.console().close();
    }

    // A workspace whose settings point at a library and a source folder.
    static void PrepareWorkspace(const QTemporaryDir& dir, int libraryPictures) {
        // Each call rewrites the ini and creates the folders if missing, so a second call on the
        // same folder adds pictures and keeps the settings.
        const std::filesystem::path ws = dir.filePath("ws").toStdString();
        for (const char* folder : {"Settings", "Library", "Sources"}) {
            std::filesystem::create_directories(ws / folder);
        }
        for (int i = 0; i < libraryPictures; ++i) {
            // cv::Mat takes rows then columns, and the Scalar is in BGR order; i * 20 stays within
            // 255 for up to 13 pictures.
            const cv::Mat picture(40, 40, CV_8UC3, cv::Scalar(i * 20, 250 - i * 20, 100));
            cv::imwrite((ws / "Library" / ("p" + std::to_string(i) + ".jpg")).string(), picture);
        }
        // 120 rows by 160 columns, a 4:3 source with a filled circle in its middle.
        cv::Mat source(120, 160, CV_8UC3, cv::Scalar(30, 90, 200));
        cv::circle(source, cv::Point(80, 60), 40, cv::Scalar(220, 220, 40), cv::FILLED);
        cv::imwrite((ws / "Sources" / "party.jpg").string(), source);
        std::ofstream((ws / "Settings" / "Tesselux.ini").string())
            << "[Settings]\nPicture path=" << (ws / "Library").string()
            << "\nSource path=" << (ws / "Sources").string() << "\n[Mosaic]\nAmount=16\nSize=24\n";
    }

    void initiateMosaicShowsItOrWarnsAboutAnEmptyLibrary() {
        QTemporaryDir dir;
        PrepareWorkspace(dir, 0);
        {
            ConsoleApplication program(Known(dir));
            QVERIFY(program.Start());
            QTRY_VERIFY(program.core().lifecycle().SetupDone);
            QString warning;
            AnswerNextMessageBox(QMessageBox::Ok, &warning);
            program.console().findChild<QAbstractButton*>("InitBtn")->click();
            // With no library pictures, Init warns and builds nothing, so the mosaic rectangle
            // stays empty.
            QVERIFY(warning.startsWith("No picture library detected."));
            QVERIFY(program.mosaicView().MosaicRect().isEmpty());
            // Enabled again after the build, unless it waits for its feature.
            const auto* start = program.console().findChild<QAbstractButton*>("StartBtn");
            QCOMPARE(start->isEnabled(), !IsPending(*start));
            AnswerNextMessageBox(QMessageBox::Yes, nullptr);
            program.console().close();
        }
        PrepareWorkspace(dir, 12);
        ConsoleApplication program(Known(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        auto* start = program.console().findChild<QAbstractButton*>("StartBtn");
        // Start stays disabled until a mosaic has been built.
        QVERIFY(!start->isEnabled());
        program.console().findChild<QAbstractButton*>("InitBtn")->click();
        QVERIFY(!program.mosaicView().MosaicRect().isEmpty());
        QCOMPARE(start->isEnabled(), !IsPending(*start));
        // 384 × 288 is 16 × 24 by 12 × 24 pixels, the 4:3 shape of the 160 × 120 source.
        QCOMPARE(program.console().findChild<QLabel*>("Label28")->text(),
                 QString("Mosaic size (pixels): 384 x 288"));
        // The view is what the audience sees: look at it.
        const QString shot =
            QDir(QCoreApplication::applicationDirPath()).filePath("mosaic-view.png");
        // Saved next to the test binary for a person to look at; nothing compares it.
        program.mosaicView().grab().save(shot);
        AnswerNextMessageBox(QMessageBox::Yes, nullptr);
        program.console().close();
    }

    void closingDuringARecordingFinishesTheFile() {
        QTemporaryDir dir;
        PrepareWorkspace(dir, 12);
        const std::string folder = dir.filePath("recordings").toStdString();
        std::string path;
        cv::Size viewSize;
        {
            ConsoleApplication program(Known(dir));
            QVERIFY(program.Start());
            QTRY_VERIFY(program.core().lifecycle().SetupDone);
            // The recording folder is set before recording starts, so the file lands where the
            // test looks for it.
            program.core().values().SetText("RecordingFolder", folder);
            program.console().findChild<QAbstractButton*>("InitBtn")->click();
            program.console().findChild<QAbstractButton*>("StartBtn")->click();
            auto* record = program.console().findChild<QAbstractButton*>("RecordBtn");
            // Recording becomes available only some time after Start, so the test waits for it.
            QTRY_VERIFY(record->isEnabled());
            // Starting a recording asks a question, so a Yes is queued before the click.
            AnswerNextMessageBox(QMessageBox::Yes, nullptr);
            record->click();
            QCOMPARE(record->text(), QString("Stop Recording"));
            // The frames have the view's size (made even), not the mosaic's.
            const QSize shown = program.mosaicView().size();
            // Halving and doubling rounds each side down to even: a view of 801 × 601 records 800
            // × 600.
            viewSize = cv::Size(shown.width() / 2 * 2, shown.height() / 2 * 2);
            const auto& log = program.core().log().Lines();
            const std::string frameLine = "Frame size: " + std::to_string(viewSize.width) + " x " +
                                          std::to_string(viewSize.height) + " @";
            QVERIFY(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
                return line.find(frameLine) != std::string::npos;
            }));
            // Waits 1.5 s while the event loop runs, so frames build up before the close.
            QTest::qWait(1500);
            AnswerNextMessageBox(QMessageBox::Yes, nullptr);
            program.console().close();
            QVERIFY(!program.console().isVisible());
            // The folder is expected to hold one file; path keeps the last entry listed.
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                path = entry.path().string();
            }
        }
        // Read only after the scope ends and the program is gone.
        QVERIFY(!path.empty());
        const VideoFacts video = ReadVideo(path);
        QVERIFY2(video.frames > 5, path.c_str());
        // Only a finished file has its frame count in the header.
        QCOMPARE(video.declared, std::int64_t{video.frames});
        // Wider than the 384-pixel mosaic, which shows the frames take the view's size.
        QVERIFY(viewSize.width > 384);
        QCOMPARE(video.size, viewSize);
    }

    // Where the test camera's clock stands on its dark band near the top:
    // -1 on the left (as filmed), 1 on the right (mirrored), 0 neither.
    static int ClockTextSide(const QImage& picture) {
        // Counts pixels with lightness above 100 in rows from 12 % to 19 % of the height. On a
        // 1080-high picture that is rows 129 to 204.
        const auto lettersIn = [&picture](int fromX, int toX) {
            int bright = 0;
            for (int y = picture.height() * 12 / 100; y < picture.height() * 19 / 100; ++y) {
                for (int x = fromX; x < toX; ++x) {
                    bright += picture.pixelColor(x, y).lightness() > 100 ? 1 : 0;
                }
            }
            return bright;
        };
        // Only the outer eighth on each side is searched: 240 columns of a 1920-wide picture.
        const int edge = picture.width() / 8;
        const int left = lettersIn(0, edge);
        const int right = lettersIn(picture.width() - edge, picture.width());
        // One side needs more than five bright pixels while the other has none; anything else
        // gives 0.
        if (left > 5 && right == 0) {
            return -1;
        }
        return right > 5 && left == 0 ? 1 : 0;
    }

    void theTestCameraRunsLiveOnTheCameraTab() {
        // The variable is set only while the program is constructed, and unset before Start.
        qputenv("TESSELUX_TEST_CAMERA", "1");
        QTemporaryDir dir;
        ConsoleApplication program(Known(dir));
        qunsetenv("TESSELUX_TEST_CAMERA");
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        auto* cameras = program.console().findChild<QComboBox*>("CamBox");
        QTRY_COMPARE(cameras->currentText(), QString("Test camera"));
        QCOMPARE(program.console().findChild<QComboBox*>("FormatBox")->currentText(),
                 QString("RGB24 1920x1080"));
        auto* view = program.console().findChild<QLabel*>("CamView");
        QVERIFY(view->isEnabled());
        // Adding 960, half of 1920, rounds to the nearest pixel: a width of 640 gives (691200 +
        // 960) / 1920 = 360.
        QCOMPARE(view->height(), (view->width() * 1080 + 960) / 1920);
        const QImage idle = view->pixmap().toImage();
        // The idle view is plain grey 72, 72, 72; a double click starts the live picture.
        QCOMPARE(idle.pixelColor(2, 2), QColor(72, 72, 72));
        QTest::mouseDClick(view, Qt::LeftButton);
        // The colour bars arrive from the capture thread.
        QTRY_VERIFY(view->pixmap().toImage().pixelColor(2, 2) != QColor(72, 72, 72));
        // "Flip signal" ticked while live: the next frames arrive mirrored,
        // the clock's text on the right; unticked, on the left again.
        auto* flip = program.console().findChild<QAbstractButton*>("CBMirror");
        QVERIFY(flip->isEnabled() && !flip->isChecked());
        QTRY_COMPARE(ClockTextSide(view->pixmap().toImage()), -1);
        flip->click();
        QTRY_COMPARE(ClockTextSide(view->pixmap().toImage()), 1);
        flip->click();
        QTRY_COMPARE(ClockTextSide(view->pixmap().toImage()), -1);
        // A second double click stops the picture, and the view returns to idle grey.
        QTest::mouseDClick(view, Qt::LeftButton);
        QTRY_COMPARE(view->pixmap().toImage().pixelColor(2, 2), QColor(72, 72, 72));
        AnswerNextMessageBox(QMessageBox::Yes, nullptr);
        program.console().close();
    }

    void widgetsAndValuesNeverDisagree() {
        QTemporaryDir dir;
        ConsoleApplication program(Known(dir));
        QVERIFY(program.Start());
        auto* quality = program.console().findChild<QAbstractSlider*>("Qbar");
        QVERIFY(quality != nullptr);
        // Moving the slider writes the stored value.
        quality->setValue(33);
        QCOMPARE(program.core().values().Integer("Qbar"), 33);
        program.core().values().SetNumber("Qbar", 200);
        // Storing 200 leaves the slider at 100 and the label at "Quality: 100".
        QCOMPARE(quality->value(), 100);
        QCOMPARE(program.console().findChild<QLabel*>("Label3")->text(), QString("Quality: 100"));

        // Ticking "Clear" on screen unticks "Revert flying path".
        program.core().values().SetFlag("CBInvert", true);
        auto* clear = program.console().findChild<QAbstractButton*>("CBClear");
        auto* invert = program.console().findChild<QAbstractButton*>("CBInvert");
        QVERIFY(invert->isChecked());
        // The click unticks "Revert flying path" both on screen and in the stored values.
        clear->click();
        QVERIFY(!invert->isChecked());
        QVERIFY(!program.core().values().Flag("CBInvert"));
        AnswerNextMessageBox(QMessageBox::Yes, nullptr);
        program.console().close();
    }
};

UI_TEST(ConsoleApplicationTest);

}  // namespace tesselux::test

#include "ConsoleApplicationTest.moc"
