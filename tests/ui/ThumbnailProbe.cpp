// Measures how responsive the console stays while a thumbnail view fills:
//   tesselux_thumbnail_probe [folder] [count]
// Makes `count` camera-sized JPEG pictures in `folder` (once), fills the
// source view with them and, until every thumbnail is in place, records the
// gaps between ticks of a 1 ms timer on the interface thread. The longest
// gap is the longest the console could not react to the operator.
#include <algorithm>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>

#include "ui/console/QtConsoleView.h"
#include "ui/console/TForm1.h"
#include "ui/style/SkyStyle.h"
#include "ui/views/ThumbnailLoader.h"

namespace {

// Makes each missing picture and reuses any already on disk, so reruns on the same folder skip the
// slow encoding; paths come back in index order whether made or found, e.g. n = 7 gives
// photo_007.jpg (padded to three digits).
QStringList MakePictures(const QDir& folder, int count) {
    QStringList paths;
    for (int n = 0; n < count; ++n) {
        const QString path =
            folder.filePath(QStringLiteral("photo_%1.jpg").arg(n, 3, 10, QChar('0')));
        if (!QFileInfo::exists(path)) {
            QImage picture(3000, 2000, QImage::Format_RGB32);
            QPainter painter(&picture);
            QLinearGradient gradient(0, 0, 3000, 2000);
            // The hue steps 37 degrees per picture so neighbours differ, and the end colour is 120
            // degrees further on: n = 10 gives hues 10 and 130.
            gradient.setColorAt(0, QColor::fromHsv((n * 37) % 360, 160, 230));
            gradient.setColorAt(1, QColor::fromHsv((n * 37 + 120) % 360, 200, 90));
            painter.fillRect(picture.rect(), gradient);
            painter.setPen(QPen(Qt::white, 40));
            // The circle's centre moves 100 pixels right per picture and repeats every seven: n =
            // 9 gives x = 1200.
            painter.drawEllipse(QPoint(1000 + n % 7 * 100, 1000), 600, 600);
            painter.end();
            picture.save(path, "JPG", 90);
        }
        paths << path;
    }
    return paths;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    tesselux::ApplySkyStyle(app);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1])
                               : QDir::temp().filePath(QStringLiteral("tesselux-probe")));
    // Without a second argument 300 pictures are made; text that is not a number gives 0.
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300;
    folder.mkpath(QStringLiteral("."));
    const QStringList paths = MakePictures(folder, count);

    tesselux::TForm1 form;
    // The source page is made current before showing, so the list being filled is on screen.
    form.Pages().setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("TabSource")));
    form.show();
    // Lets the form lay out and paint once before timing starts, so its first showing is not
    // counted.
    app.processEvents();
    tesselux::QtConsoleView view{&form};
    auto* list = form.findChild<QListWidget*>(QStringLiteral("MultiSource"));

    std::vector<qint64> gaps;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    // Each tick stores the time since the previous one; with a 1 ms interval, a gap far above 1 ms
    // is how long the event loop was held up.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(now - lastTick);
        lastTick = now;
    });
    qint64 fillNs = 0;
    qint64 totalNs = 0;
    // The loader's finished signal ends the run: it takes the total time, stops the ticks and
    // leaves exec.
    QObject::connect(&tesselux::ThumbnailLoader::Of(*list), &tesselux::ThumbnailLoader::finished,
                     [&] {
                         totalNs = clock.nsecsElapsed();
                         ticker.stop();
                         app.quit();
                     });

    std::vector<std::string> items;
    for (const QString& path : paths) {
        items.push_back(path.toStdString());
    }
    clock.start();
    view.SetItems("MultiSource", items, 0);
    view.SetTicks("MultiSource", std::vector<bool>(items.size(), true));
    // Time the interface thread spent in SetItems and SetTicks, reported on its own.
    fillNs = clock.nsecsElapsed();
    // The first gap counts from the end of filling, not from clock start, so the fill is not
    // counted twice.
    lastTick = fillNs;
    ticker.start();
    app.exec();

    // Sorted so the median and percentile are read by index: with 1000 gaps, the median is
    // gaps[500] and the 99th percentile gaps[990].
    std::sort(gaps.begin(), gaps.end());
    const auto ms = [](qint64 ns) { return ns / 1e6; };
    QTextStream out(stdout);
    out << "pictures: " << count << " (3000 x 2000 JPEG)\n"
        << "filling the view (interface thread): " << ms(fillNs) << " ms\n"
        << "all thumbnails in place after: " << ms(totalNs) << " ms\n"
        << "event-loop ticks while loading: " << gaps.size() << "\n";
    if (!gaps.empty()) {
        out << "median gap: " << ms(gaps[gaps.size() / 2]) << " ms\n"
            << "99th percentile gap: " << ms(gaps[gaps.size() * 99 / 100]) << " ms\n"
            << "longest gap: " << ms(gaps.back()) << " ms\n";
    }
    return 0;
}
