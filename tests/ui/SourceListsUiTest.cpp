// The source lists, the "Locations" tab and the information pop-ups in the
// running program: real windows, real dialogs answered once they are up.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "UiHelpers.h"
#include "UiTests.h"
#include "config/settings/ControlValues.h"
#include "dynamics/console/Console.h"
#include "media/video/FfmpegVideoPlayer.h"
#include "ui/console/ConsoleApplication.h"
#include "ui/console/TForm1.h"
#include "ui/platform/QtPreviewPlayer.h"
#include "ui/style/Icons.h"
#include "ui/widgets/FolderTree.h"
#include "ui/widgets/InformationPopup.h"

namespace tesselux::test {

namespace {

namespace fs = std::filesystem;

// Answers the next message box with OK and keeps its text.
void AcceptMessage(QString& text) {
    // Queued before the action that raises the box. The box's text is copied before OK closes it,
    // so the caller's QString must outlive the box.
    WhenShown<QMessageBox>([&text](QMessageBox& box) {
        text = box.text();
        box.button(QMessageBox::Ok)->click();
    });
}

void WritePicture(const QString& path, const QColor& colour) {
    // Fills a 64 x 48 picture with one colour so tests can recognise it by its centre pixel.
    // Without an explicit format, save picks the file format from the path's suffix.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    // A failed save returns from this helper only, but it still marks the test as failed.
    QVERIFY(picture.save(path));
}

// A clip of ten grey frames, 64 x 48 at 10 frames a second.
void WriteClip(const fs::path& path) {
    // The parent folder is created first so that ffmpeg has a folder to write into.
    fs::create_directories(path.parent_path());
    // The lavfi colour source gives 64 x 48 frames at rate 10 for a duration of 1 second, which is
    // ten frames. -nostdin keeps ffmpeg from reading the terminal and -y overwrites. The path is
    // single-quoted for the shell, so it must not contain a single quote.
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i color=c=gray:s=64x48:r=10:d=1 -c:v mpeg4 '" +
        path.string() + "'";
    // ffmpeg must be on the search path; a non-zero exit status fails the test.
    QCOMPARE(std::system(command.c_str()), 0);
}

int LitPart(const QLabel& button) {
    // Returns the button's litPart property, or -1 while it is unset. In these tests 0, 1 and 2
    // are the parts of the button from left to right.
    return button.property("litPart").isValid() ? button.property("litPart").toInt() : -1;
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream is flushed and closed at the end of the statement.
    std::ofstream(path) << text;
}

// Records the folders the desktop is asked to open.
class UrlCatcher final : public QObject {
    Q_OBJECT

public:
    // One entry per URL the desktop handler receives, in the order of the calls.
    QList<QUrl> opened;

public slots:
    // This must stay a slot, because QDesktopServices calls the handler method by name.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

// Most tests start the full program on a fresh temporary workspace and drive its real widgets. The
// QTRY checks wait for work that is done on other threads.
class SourceListsUiTest final : public QObject {
    Q_OBJECT

private:
    // A workspace whose settings name a source folder of four pictures and a
    // commercials folder with videos and a file that is no picture.
    KnownFolders Workspace(const QTemporaryDir& dir) const {
        // The program folder needs a Languages folder, so English.lan is copied into it from the
        // source tree.
        const fs::path root = dir.path().toStdString();
        fs::create_directories(root / "bin/Languages");
        fs::copy_file(std::string(TESSELUX_SOURCE_DIR) + "/languages/English.lan",
                      root / "bin/Languages/English.lan");
        fs::create_directories(root / "sources");
        // Pictures a to d get red, green, blue and yellow in that order. Later tests map a source
        // index to its colour with the same list.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int n = 0; n < 4; ++n) {
            WritePicture(dir.filePath(QStringLiteral("sources/%1.jpg").arg(QChar('a' + n))),
                         colours[n]);
        }
        // spot.avi and broken.jpg hold plain text, so by name they look like a video and a
        // picture, but neither can be read.
        for (const char* name : {"spot.avi", "broken.jpg"}) {
            WriteText(root / "ads" / name, "not a picture");
        }
        // Loud.AVI is the only real clip and has an upper-case suffix. In the tests, the
        // commercial lists show Loud.AVI, broken.jpg, spot.avi and still.jpg in that order.
        WriteClip(root / "ads/Loud.AVI");
        fs::create_directories(root / "ads");
        WritePicture(dir.filePath("ads/still.jpg"), Qt::cyan);
        // The settings file points the source path and the video path at the folders just made.
        WriteText(root / "ws/Settings/Tesselux.ini",
                  "[Settings]\nSource path=" + (root / "sources").string() +
                      "\nVideo path=" + (root / "ads").string() + "\n");
        KnownFolders known;
        known.program = (root / "bin").string();
        known.workspaceOverride = (root / "ws").string();
        return known;
    }

    // One entry per row, true when the item is checked.
    static QList<bool> Ticks(const QListWidget& list) {
        QList<bool> ticks;
        for (int row = 0; row < list.count(); ++row) {
            ticks << (list.item(row)->checkState() == Qt::Checked);
        }
        return ticks;
    }

    static void ShowPage(ConsoleApplication& program, const char* page) {
        // Selects the page directly on the console's page control, without a click.
        program.console().Pages().setCurrentWidget(&FindControl<QWidget>(program, page));
    }

private slots:
    void ticksTravelBetweenTheViews() {
        QTemporaryDir dir;
        ConsoleApplication program(Workspace(dir));
        QVERIFY(program.Start());
        auto& thumbnails = FindControl<QListWidget>(program, "MultiSource");
        auto& names = FindControl<QListWidget>(program, "SourceBox");
        QCOMPARE(names.item(2)->text(), QString("c.jpg"));
        // Both source views start with all four pictures ticked.
        QCOMPARE(Ticks(names), QList<bool>(4, true));

        // setCheckState stands in for the click. The tick must then appear on the same row of the
        // other view.
        thumbnails.item(1)->setCheckState(Qt::Unchecked);  // as the operator's click does
        QCOMPARE(Ticks(names), (QList<bool>{true, false, true, true}));

        program.core().values().SetFlag("SWMute2", false);
        auto& videoNames = FindControl<QListWidget>(program, "VideoBox");
        videoNames.item(0)->setCheckState(Qt::Unchecked);
        // Ticks also travel from the names view to the thumbnails, here for the commercials.
        QCOMPARE(Ticks(FindControl<QListWidget>(program, "MultiVideo")),
                 (QList<bool>{false, true, true, true}));
        QVERIFY(!program.core().values().Flag("SWMute"));

        // Deselect all still leaves the first picture ticked.
        FindControl<QPushButton>(program, "DeselAllBtn1").click();
        QCOMPARE(Ticks(thumbnails), (QList<bool>{true, false, false, false}));
        QCOMPARE(Ticks(names), (QList<bool>{true, false, false, false}));
    }

    void releasingOverTheViewsChecksWhatIsTicked() {
        QTemporaryDir dir;
        ConsoleApplication program(Workspace(dir));
        QVERIFY(program.Start());
        ShowPage(program, "TabSource");
        auto& thumbnails = FindControl<QListWidget>(program, "MultiSource");
        for (int row = 0; row < thumbnails.count(); ++row) {
            thumbnails.item(row)->setCheckState(Qt::Unchecked);
        }
        QString warning;
        AcceptMessage(warning);
        // The release over the viewport is what checks the ticks. Unticking alone raises no
        // message, or the earlier calls would have blocked, so AcceptMessage is queued just before
        // the release.
        QTest::mouseRelease(thumbnails.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(warning, QString("At least be one picture must be available.\n"
                                  "The first picture will now be selected."));
        QCOMPARE(Ticks(thumbnails), (QList<bool>{true, false, false, false}));
        QCOMPARE(Ticks(FindControl<QListWidget>(program, "SourceBox")),
                 (QList<bool>{true, false, false, false}));
        // The first picture also becomes the current one, both in the thumbnail list and in the
        // core's selection.
        QCOMPARE(thumbnails.currentRow(), 0);
        QCOMPARE(program.core().selection().currentSource, 0);

        // Only the last commercial ticked: the current one stays as it was.
        auto& commercials = FindControl<QListWidget>(program, "MultiVideo");
        for (int row = 0; row + 1 < commercials.count(); ++row) {
            commercials.item(row)->setCheckState(Qt::Unchecked);
        }
        program.core().selection().commercialIndex = 1;
        QTest::mouseRelease(commercials.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(program.core().selection().commercialIndex, 1);
    }

    void clipsThePlayerReadsGetThePlayerButtonAndPlayInThePreviewer() {
        QTemporaryDir dir;
        ConsoleApplication program(Workspace(dir));
        QVERIFY(program.Start());
        // SwitchBtn changes to the list tab, TabSource2, where the videos appear as lines of
        // VideoBox.
        FindControl<QPushButton>(program, "SwitchBtn").click();
        QCOMPARE(program.console().Pages().currentWidget()->objectName(), QString("TabSource2"));
        auto& lines = FindControl<QListWidget>(program, "VideoBox");
        auto& button = FindControl<QLabel>(program, "PlayerBtn");
        // Clicks the centre of the given line.
        const auto click = [&lines](int row) {
            QTest::mouseClick(lines.viewport(), Qt::LeftButton, {},
                              lines.visualItemRect(lines.item(row)).center());
        };
        QCOMPARE(lines.item(2)->text(), QString("spot.avi"));
        click(2);  // an ".avi" that no player reads
        QVERIFY(button.isHidden());
        QCOMPARE(lines.item(3)->text(), QString("still.jpg"));
        // still.jpg is a picture, not a clip, so the player button stays hidden.
        click(3);
        QVERIFY(button.isHidden());
        QCOMPARE(lines.item(0)->text(), QString("Loud.AVI"));
        // Loud.AVI is a real clip, and its upper-case suffix still counts.
        click(0);
        QVERIFY(!button.isHidden());
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
        // The previewer shows the file's picture, here the video placeholder.
        auto& previewer = FindControl<QLabel>(program, "Previewer");
        // The picture arrives later, so QTRY waits for it.
        QTRY_VERIFY(!previewer.pixmap().isNull());

        // A double click plays the clip in the previewer at its own size.
        QTest::mouseDClick(lines.viewport(), Qt::LeftButton, {},
                           lines.visualItemRect(lines.item(0)).center());
        QtPreviewPlayer& preview = *program.previewPlayer();
        QVERIFY(preview.player().IsPlaying());
        QCOMPARE(LitPart(button), 1);
        // 64 x 48 is the clip's own frame size.
        QTRY_COMPARE(previewer.pixmap().deviceIndependentSize().toSize(), QSize(64, 48));

        // Clicks the centre of one third of the button. For third t the x position is width × (2t
        // + 1) / 6, so 0, 1 and 2 hit the left, middle and right parts.
        const auto press = [&button](int third) {
            QTest::mouseClick(&button, Qt::LeftButton, {},
                              QPoint(button.width() * (2 * third + 1) / 6, button.height() / 2));
        };
        // The right part pauses, the middle part plays, and the left part stops and returns to
        // position 0.
        press(2);
        QCOMPARE(LitPart(button), 2);
        QVERIFY(!preview.player().IsPlaying());
        press(1);
        QCOMPARE(LitPart(button), 1);
        QVERIFY(preview.player().IsPlaying());
        press(0);
        QCOMPARE(LitPart(button), 0);
        QVERIFY(!preview.player().IsPlaying());
        QCOMPARE(preview.player().PositionMs(), 0);

        // Another line lets go of the clip.
        click(3);
        QVERIFY(!preview.IsOpen());
    }

    void aPreviewAtItsEndPausesOnTheStoppedPicture() {
        QTemporaryDir dir;
        const fs::path clip = fs::path(dir.path().toStdString()) / "spot.mkv";
        WriteClip(clip);
        QLabel previewer;
        previewer.setFixedSize(288, 216);
        QLabel button;
        button.setPixmap(icons::PlayerButton());
        // The player is built on this clock, and the test moves time on with Advance.
        VirtualClock clock(5000);
        QtPreviewPlayer preview(MakeFfmpegVideoPlayer(clock, {}), previewer, button, {});
        QVERIFY(preview.CanPlay(clip.string()));
        // With true, the clip is playing as soon as it opens, which the lit middle part shows.
        preview.Open(clip.string(), true);
        QTRY_VERIFY(!previewer.pixmap().isNull());
        QCOMPARE(LitPart(button), 1);
        // Advancing 1500 ms goes past the clip's length of one second.
        clock.Advance(1500);
        QTRY_COMPARE(LitPart(button), 0);
        QVERIFY(preview.IsOpen());
        QVERIFY(!preview.player().IsPlaying());
        // Ten frames at 10 a second start every 100 ms, with the last at 900 ms, so the stopped
        // picture is at or past that point.
        QVERIFY(preview.player().PositionMs() >= 900);
        // Play again starts from the beginning.
        preview.Play();
        QVERIFY(preview.player().IsPlaying());
        QCOMPARE(preview.player().PositionMs(), 0);
    }

    void aFileThatCannotBePlayedIsLoggedAndLeavesTheThumbnail() {
        QTemporaryDir dir;
        // The file is never written, so opening it must fail.
        const std::string path = dir.filePath("gone.avi").toStdString();
        QLabel previewer;
        QLabel button;
        VirtualClock clock;
        std::vector<std::string> warnings;
        // Only the warning sink is set, and the test counts its lines.
        QtPreviewPlayer::Log log;
        log.warning = [&warnings](const std::string& line) { warnings.push_back(line); };
        QtPreviewPlayer preview(MakeFfmpegVideoPlayer(clock, {}), previewer, button, log);
        preview.Open(path, false);
        QVERIFY(!preview.IsOpen());
        QCOMPARE(warnings.size(), std::size_t{1});
        QVERIFY(warnings[0].find("gone.avi") != std::string::npos);
        // The previewer shows nothing after the failure.
        QVERIFY(previewer.pixmap().isNull());
    }

    void informationPopupsOpenFromTheCaptionStripOnly() {
        QTemporaryDir dir;
        ConsoleApplication program(Workspace(dir));
        QVERIFY(program.Start());
        ShowPage(program, "TabSource");
        // Mouse events need the window to be on screen, so the test waits until it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&program.console()));
        auto& group = FindControl<QGroupBox>(program, "MSourceGroup");
        // The pop-up belongs to the first GroupInformation found under the console.
        auto* information = program.console().findChild<GroupInformation*>();
        QVERIFY(information != nullptr);
        InformationWindow& window = information->Window();
        QVERIFY(window.isHidden());

        // In the caption strip the hand cursor shows at x 20 but not at x 60, so only part of the
        // strip is active.
        QTest::mouseMove(&group, QPoint(20, 10));
        QCOMPARE(group.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(&group, QPoint(60, 10));
        QCOMPARE(group.cursor().shape(), Qt::ArrowCursor);

        // Below the caption strip, where no control covers the group.
        QVERIFY(group.childAt(QPoint(5, 30)) == nullptr);
        QTest::mouseClick(&group, Qt::LeftButton, {}, QPoint(5, 30));
        QVERIFY(window.isHidden());

        // Each pair holds an information length and the expected window width: 350 characters give
        // a 350-pixel window, while 351 give 500.
        const std::pair<int, int> cases[] = {{350, 350}, {351, 500}};
        for (const auto& [length, width] : cases) {
            // Information 3 is the text this group's pop-up shows.
            program.core().texts().SetInformation(
                3, std::string(static_cast<std::size_t>(length), 'x'));
            // Each click in the strip shows the pop-up again with the text as it stands now.
            QTest::mouseClick(&group, Qt::LeftButton, {}, QPoint(20, 10));
            QVERIFY(window.isVisible());
            QCOMPARE(window.width(), width);
            QVERIFY(window.height() >= 100);
        }
        // Each pop-up is titled by its own group.
        QCOMPARE(window.windowTitle(), QString("Photo mosaic source pictures"));
        // The browser holds the last text, the one of 351 characters.
        QVERIFY(window.Browser().toPlainText().startsWith(QString(351, 'x').left(20)));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void choosingTheLibraryFolderDeletesTheCache() {
        QTemporaryDir dir;
        ConsoleApplication program(Workspace(dir));
        QVERIFY(program.Start());
        // Waits until the core has finished setting up before the folder controls are used.
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        auto& tree = FindControl<QTreeView>(program, "ShellTreeView");
        auto& edit = FindControl<QLineEdit>(program, "FolderEdit");
        const QString sources = dir.filePath("sources");

        // RBSource fills the folder edit, the tree's tooltip and the tree selection with the
        // source folder.
        FindControl<QRadioButton>(program, "RBSource").click();
        QCOMPARE(edit.text(), sources);
        QCOMPARE(tree.toolTip(), sources);
        QCOMPARE(folders::SelectedFolder(tree), sources);

        // A library.dat file in the workspace's Settings folder, which choosing a library folder
        // must delete.
        const fs::path cache = dir.filePath("ws/Settings/library.dat").toStdString();
        WriteText(cache, "measured");
        // With RBInitial chosen, SetFolderBtn takes the folder that is selected in the tree.
        FindControl<QRadioButton>(program, "RBInitial").click();
        folders::ShowFolder(tree, dir.filePath("ads"));  // the operator picks a folder
        QString message;
        // Queued before the click that raises the confirmation message.
        AcceptMessage(message);
        FindControl<QPushButton>(program, "SetFolderBtn").click();
        QCOMPARE(message, "Selected folder: " + dir.filePath("ads"));
        QCOMPARE(QString::fromStdString(program.core().values().Text("LibraryFolder")),
                 dir.filePath("ads"));
        QVERIFY(!fs::exists(cache));

        UrlCatcher catcher;
        // Routes file URLs to the catcher for this one click. The handler is unset right after, so
        // no other code sends folders to it.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        FindControl<QPushButton>(program, "ExplorerBtn").click();
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("ads"))});
        QCOMPARE(FindControl<QPushButton>(program, "ExplorerBtn").text(),
                 QString("Open in file manager"));
    }

    void aProjectMarkingTheThirdPictureMakesItCurrent() {
        QTemporaryDir dir;
        ConsoleApplication program(Workspace(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        const QString project = dir.filePath("ws/Projects/Party.mpr");
        // The project names the same source folder and sets the scenario's source and commercial
        // marks.
        WriteText(project.toStdString(),
                  "[Settings]\nSource path=" + dir.filePath("sources").toStdString() +
                      "\n[Scenario]\nSources=1121\nCommercials=0001\n");
        auto& start = FindControl<QPushButton>(program, "StartBtn");
        // The start button is enabled and the preview cleared first, so the test can see loading
        // the project disable the one and fill the other.
        start.setEnabled(true);
        auto& preview = FindControl<QLabel>(program, "SourceImg");
        preview.clear();

        // Answers the open dialog with the project file.
        WhenShown<QFileDialog>([project](QFileDialog& dialog) {
            dialog.selectFile(project);
            static_cast<QDialog&>(dialog).accept();
        });
        // Triggering the menu action opens the dialog, which blocks until the queued answer
        // accepts it.
        program.console().findChild<QAction*>("Openproject1")->trigger();
        QCOMPARE(program.core().selection().currentSource, 2);
        QCOMPARE(FindControl<QListWidget>(program, "MultiSource").currentRow(), 2);
        QVERIFY(!start.isEnabled());
        QCOMPARE(Ticks(FindControl<QListWidget>(program, "SourceBox")), QList<bool>(4, true));
        QCOMPARE(Ticks(FindControl<QListWidget>(program, "VideoBox")),
                 (QList<bool>{false, false, false, true}));
        const QString log = FindControl<QPlainTextEdit>(program, "LogBook").toPlainText();
        QVERIFY(log.contains("New source mosaic from"));
        // The log names the file that became current, c.jpg.
        QVERIFY(log.contains(dir.filePath("sources/c.jpg")));
        // The picture is decoded off the interface thread and arrives later.
        QTRY_VERIFY(IsNear(preview.pixmap().toImage().pixelColor(preview.pixmap().rect().center()),
                           Qt::blue));
    }

    void forcingGrayReloadsTheSourceInGray() {
        QTemporaryDir dir;
        ConsoleApplication program(Workspace(dir));
        QVERIFY(program.Start());
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        auto& preview = FindControl<QLabel>(program, "SourceImg");
        // Waits for the first source picture to arrive.
        QTRY_VERIFY(!preview.pixmap().isNull());
        const auto centre = [&preview] {
            return preview.pixmap().toImage().pixelColor(preview.pixmap().rect().center());
        };
        // The console starts on a source picked at random.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        // currentSource indexes the pictures in the same order as their colours.
        const QColor colour = colours[program.core().selection().currentSource];
        QTRY_VERIFY(IsNear(centre(), colour));
        auto& start = FindControl<QPushButton>(program, "StartBtn");
        start.setEnabled(true);

        FindControl<QCheckBox>(program, "CBForceGray").click();
        // The intensity 0.299 R + 0.587 G + 0.114 B in all three channels.
        const int level =
            qRound(0.299 * colour.red() + 0.587 * colour.green() + 0.114 * colour.blue());
        QTRY_VERIFY(IsNear(centre(), QColor(level, level, level)));
        // Changing the gray setting disables the start button, as opening a project does.
        QVERIFY(!start.isEnabled());
        // The core's copy of the source is gray too: all three channels of its first pixel are
        // equal.
        const cv::Vec3b pixel = program.core().bitmaps().SourceBitmap.at<cv::Vec3b>(0, 0);
        QVERIFY(pixel[0] == pixel[1] && pixel[1] == pixel[2]);

        // Clicking again turns gray off, and the colour returns.
        FindControl<QCheckBox>(program, "CBForceGray").click();
        QTRY_VERIFY(IsNear(centre(), colour));
    }

    void thumbnailsArriveAndUnreadableFilesShowAPlaceholder() {
        QTemporaryDir dir;
        ConsoleApplication program(Workspace(dir));
        QVERIFY(program.Start());
        auto& commercials = FindControl<QListWidget>(program, "MultiVideo");
        const auto icon = [&commercials](int row) {
            // Renders the item's icon at the list's icon size so it can be compared.
            return commercials.item(row)->icon().pixmap(commercials.iconSize()).toImage();
        };
        // The placeholders are rendered at 160 x 120, the size the still's icon is checked to
        // have.
        const QImage unreadable =
            icons::PlaceholderPicture(icons::Placeholder::kUnreadable, QSize(160, 120)).toImage();
        const QImage video =
            icons::PlaceholderPicture(icons::Placeholder::kVideo, QSize(160, 120)).toImage();
        QCOMPARE(commercials.item(1)->text(), QString("broken.jpg"));
        // The thumbnails arrive from worker threads.
        QTRY_COMPARE(icon(1), unreadable);
        // spot.avi, though it holds only text, shows the video placeholder just like the real clip
        // Loud.AVI.
        QTRY_COMPARE(icon(0), video);
        QTRY_COMPARE(icon(2), video);
        QCOMPARE(commercials.item(3)->text(), QString("still.jpg"));
        // The point 80, 60 is the centre of a 160 x 120 icon.
        QTRY_VERIFY(IsNear(icon(3).pixelColor(80, 60), Qt::cyan));
        QCOMPARE(icon(3).size(), QSize(160, 120));
        // The tooltip holds the file's full path.
        QCOMPARE(commercials.item(3)->toolTip(), dir.filePath("ads/still.jpg"));
    }
};

UI_TEST(SourceListsUiTest);

}  // namespace tesselux::test

#include "SourceListsUiTest.moc"
