// Tools > "Web update" against a loopback HTTPS server: the document, the
// version comparison, the download and every way it can fail.
#include <filesystem>
#include <optional>

#include <QAction>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include "LoopbackHttpsServer.h"
#include "common/fakes/ScriptedDialogs.h"
#include "common/fakes/VirtualTimers.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/Console.h"
#include "support/TempFolder.h"
#include "ui/UiHelpers.h"
#include "ui/views/WebUpdateWindow.h"
#include "update/UpdateDocument.h"
#include "update/WebUpdate.h"

namespace tesselux::test {

namespace {

constexpr char kProgramVersion[] = "5.0.10.8";
constexpr int kTimeoutMs = 30000;
constexpr qsizetype kFileSize = 300000;

// A file big enough to arrive in several pieces.
QByteArray UpdateFile() {
    // Appends the numbers 0, 1, 2 and so on, each followed by a space, until the text reaches
    // kFileSize bytes. The numbers never repeat, so a piece that goes missing or is repeated
    // changes the checksum.
    QByteArray bytes;
    for (int i = 0; bytes.size() < kFileSize; ++i) {
        bytes += QByteArray::number(i) + ' ';
    }
    // The last number can run past kFileSize, so the text is cut back to exactly 300000 bytes. The
    // "file shorter than stated" row's figures depend on this exact size.
    bytes.resize(kFileSize);
    return bytes;
}

// Gives the lowercase hex form, 64 characters long. This is the form the documents put in their
// "sha256" field.
QByteArray Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Compact JSON, one line with no spaces between fields, for the document bodies the loopback
// server returns.
QByteArray Document(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

using Response = LoopbackHttpsServer::Response;

// Sends the body without declaring its length, so the client cannot refuse it from the headers. It
// has to count bytes as they arrive, which is what the "oversized, undeclared" row tests.
Response NoLength(QByteArray body) {
    Response response = Response::Body(std::move(body));
    response.declareLength = false;
    return response;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The names are sorted so that a QStringList comparison does not depend on the order the directory
// lists them in. Hidden names are included, so any leftover partial or temporary file makes a
// comparison fail.
QStringList FolderEntries(const std::string& folder) {
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names << Q(entry.path().filename().string());
    }
    names.sort();
    return names;
}

// True when any text contains `part` as a substring. The dialog texts are matched by piece, not
// whole.
bool Contains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.find(part) != std::string::npos;
    });
}

// One check with fake dialogs and timers on a virtual clock; the network is
// real, on the loopback address.
struct Check {
    // The virtual clock starts at a nonzero time. Its timers only fire when a test calls
    // timers.Advance, so timeouts never depend on real time.
    VirtualClock clock{1000000};
    VirtualTimers timers{clock};
    ScriptedDialogs dialogs;
    // The built-in English texts need FinishFill before use. The lambda runs it once while the
    // member is being initialised.
    InterfaceTexts texts = [] {
        InterfaceTexts english = InterfaceTexts::BuiltInEnglish();
        english.FinishFill();
        return english;
    }();
    // Declared after dialogs, timers and texts because members are initialised in declaration
    // order. Moving this line above them would hand WebUpdate references to objects not yet built.
    WebUpdate update{dialogs, timers, texts};
    testing::TempFolder folder;
    // Stays empty until the `finished` callback set in the constructor fires. Run polls it to know
    // the update has ended.
    std::optional<WebUpdate::Outcome> outcome;

    Check() {
        update.finished = [this](WebUpdate::Outcome ended) { outcome = ended; };
    }

    WebUpdateSettings Settings(const QString& address) const {
        WebUpdateSettings settings;
        settings.address = address.toStdString();
        settings.currentVersion = kProgramVersion;
        settings.saveFolder = folder.path();
        // No file is read from this path. The "No update address is set" message must only repeat
        // it, as the address test checks.
        settings.settingsFile = "/ws/Settings/Tesselux.ini";
        settings.timeoutMs = kTimeoutMs;
        // Trusts the loopback server's default certificate. A server started with the "stranger"
        // certificate then fails the check.
        settings.caCertificates = TrustedCertificates();
        return settings;
    }

    // Agrees to the download and saves it as "update.zip" in the folder.
    std::string AgreeToSave() {
        // Scripted answers are queued before the run: a yes to the download question, then the
        // save-file choice. A test that never reaches those dialogs leaves the answers unused.
        dialogs.AnswerConfirm(true);
        const std::string target = folder / "update.zip";
        dialogs.AnswerFile(FileChoice{target, 0});
        return target;
    }

    // Returns false at once when Start refuses the settings. Otherwise it waits up to 10 real
    // seconds for an outcome. A silent server would only time out on the virtual clock, so that
    // test calls Start itself.
    bool Run(const QString& address) {
        if (!update.Start(Settings(address))) {
            return false;
        }
        // qWaitFor keeps processing events while it waits, which is how the network replies reach
        // WebUpdate on this thread.
        return QTest::qWaitFor([this] { return outcome.has_value(); }, 10000);
    }
    std::vector<std::string> Warnings() const { return dialogs.Texts("warning"); }
};

}  // namespace

class WebUpdateTest : public QObject {
    Q_OBJECT

private slots:
    // Every test below uses HTTPS. Without a TLS backend they would all fail for a reason
    // unrelated to the update code.
    void initTestCase() { QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend"); }

    void versionsAreFourNumbers() {
        QVERIFY(ParseVersion("5.0.10.8") == std::optional<Version>(Version{5, 0, 10, 8}));
        QVERIFY(ParseVersion("5.0.10.8") < ParseVersion("5.0.11.0"));
        QVERIFY(ParseVersion("5.0.10.8") < ParseVersion("5.0.10.10"));  // not as text
        // Each rejected form breaks one rule: empty, three or five parts, an empty part, trailing
        // space, a letter prefix, a negative part and a part too large.
        for (const char* bad : {"", "5.0.10", "5.0.10.8.1", "5.0..8", "5.0.10.8 ", "v5.0.10.8",
                                "5.0.-1.8", "5.0.10.1234567890"}) {
            QVERIFY2(!ParseVersion(bad), bad);
        }
    }

    void documentFormIsChecked_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("problem");  // empty: accepted
        QTest::addColumn<QString>("file");
        const QString url = "https://example.org/get/Tesselux-5.1.zip";
        // Fills in a valid version and url unless the row sets its own. Each row then differs from
        // an accepted document by one field only.
        const auto offer = [&url](QJsonObject fields) {
            if (!fields.contains("version")) {
                fields["version"] = "5.1.0.0";
            }
            if (!fields.contains("url")) {
                fields["url"] = url;
            }
            return Document(fields);
        };
        // Without a "file" field the name is taken from the last segment of the url's path: here
        // "Tesselux-5.1.zip".
        QTest::newRow("name from the address") << offer({}) << ""
                                               << "Tesselux-5.1.zip";
        QTest::newRow("name given") << offer({{"file", "New.zip"}}) << ""
                                    << "New.zip";
        QTest::newRow("not json") << QByteArray("<html>") << "not JSON"
                                  << "";
        QTest::newRow("an array") << QByteArray("[1]") << "not a JSON object"
                                  << "";
        // Built directly rather than through `offer`, which would add the missing version back.
        QTest::newRow("no version") << Document({{"url", url}}) << "\"version\""
                                    << "";
        QTest::newRow("version a number") << offer({{"version", 5}}) << "not a text"
                                          << "";
        QTest::newRow("bad version") << offer({{"version", "5.1"}}) << "\"version\""
                                     << "";
        QTest::newRow("http download") << offer({{"url", "http://example.org/a.zip"}}) << "\"url\""
                                       << "";
        // A name holding a folder part, or one starting with a dot, is refused. Only a plain
        // visible filename can be proposed in the save dialog.
        QTest::newRow("folder in the name") << offer({{"file", "../../.bashrc"}}) << "\"file\""
                                            << "";
        QTest::newRow("hidden name") << offer({{"file", ".profile"}}) << "\"file\""
                                     << "";
        // "size" has to be a whole, non-negative JSON number. A negative value, a fraction and a
        // numeric string are each refused.
        QTest::newRow("negative size") << offer({{"size", -1}}) << "\"size\""
                                       << "";
        QTest::newRow("fractional size") << offer({{"size", 1.5}}) << "\"size\""
                                         << "";
        QTest::newRow("size a text") << offer({{"size", "12"}}) << "\"size\""
                                     << "";
        QTest::newRow("short checksum") << offer({{"sha256", "abc"}}) << "\"sha256\""
                                        << "";
    }
    // An empty `problem` means the document must parse and yield the expected file name. Otherwise
    // parsing must fail with a message containing `problem`, and that message is printed if the
    // check fails.
    void documentFormIsChecked() {
        QFETCH(QByteArray, json);
        QFETCH(QString, problem);
        QFETCH(QString, file);
        const ParsedUpdateDocument parsed = ParseUpdateDocument(json);
        if (problem.isEmpty()) {
            QVERIFY2(parsed.document, parsed.problem.c_str());
            QCOMPARE(QString::fromStdString(parsed.document->file), file);
        } else {
            QVERIFY(!parsed.document);
            QVERIFY2(QString::fromStdString(parsed.problem).contains(problem),
                     parsed.problem.c_str());
        }
    }

    // One Check serves four runs. The empty address only informs, while each of the three
    // non-HTTPS addresses warns once.
    void addressMustBeSetAndHttps() {
        Check check;
        QVERIFY(!check.Run(""));
        QVERIFY(Contains(check.dialogs.Texts("information"), "No update address is set"));
        QVERIFY(Contains(check.dialogs.Texts("information"), "/ws/Settings/Tesselux.ini"));
        for (const char* address : {"http://127.0.0.1/update.json", "ftp://example.org/u.json",
                                    "example.org/update.json"}) {
            QVERIFY2(!check.Run(address), address);
        }
        // Three warnings for four refused runs shows that the empty address raised an information
        // dialog, not a warning.
        QCOMPARE(check.Warnings().size(), std::size_t{3});
        QVERIFY(Contains(check.Warnings(), "https only"));
        // None of the refused starts leaves an update marked as running.
        QVERIFY(!check.update.Running());
    }

    // The happy path: a newer version with a declared size and a matching checksum, served in
    // several pieces.
    void newerVersionIsDownloadedAndChecked() {
        LoopbackHttpsServer server;
        const QByteArray file = UpdateFile();
        server.Serve("/files/release.zip", Response::Body(file));
        server.Serve("/update.json",
                     Response::Body(Document({{"product", "Tesselux"},
                                              {"version", "5.0.11.0"},
                                              {"url", server.Url("/files/release.zip")},
                                              {"file", "Tesselux-5.0.11.0.zip"},
                                              {"size", file.size()},
                                              {"sha256", QString::fromLatin1(Sha256(file))}})));
        Check check;
        std::int64_t lastReceived = 0;
        std::int64_t lastTotal = 0;
        // `received` must never go down. The last values seen must both equal the file size, so
        // the final report covers the whole file.
        check.update.progressed = [&](std::int64_t received, std::int64_t total) {
            QVERIFY(received >= lastReceived);
            lastReceived = received;
            lastTotal = total;
        };
        // Answers are queued before Run because the dialogs are asked during the run, not
        // afterwards.
        const std::string target = check.AgreeToSave();
        QVERIFY(check.Run(server.Url("/update.json")));

        QVERIFY(check.outcome == WebUpdate::Outcome::Downloaded);
        QVERIFY(check.Warnings().empty());
        const std::string question = check.dialogs.Texts("confirm").at(0);
        for (const char* part :
             {"There is a new version available.", "Your version: 5.0.10.8",
              "Version on the web: 5.0.11.0", "Download filename: Tesselux-5.0.11.0.zip"}) {
            QVERIFY2(question.find(part) != std::string::npos, part);
        }
        // The save dialog proposes the document's "file" name, offers only the zip filter and
        // opens in the configured save folder.
        const FileDialogRequest& save = check.dialogs.LastFileRequest();
        QCOMPARE(Q(save.proposedName), "Tesselux-5.0.11.0.zip");
        QVERIFY(save.filters == std::vector<std::string>{"Zipped files (*.zip)"});
        QCOMPARE(Q(save.startFolder), Q(check.folder.path()));
        QVERIFY(Contains(check.dialogs.Texts("information"), "Download completed.\n" + target));
        QCOMPARE(QByteArray::fromStdString(testing::ReadFile(target)), file);
        // Only the chosen target is left in the folder, so any temporary file used while
        // downloading has been renamed or removed.
        QCOMPARE(FolderEntries(check.folder.path()), QStringList{"update.zip"});
        QCOMPARE(Q(check.update.SavedPath()), Q(target));
        QCOMPARE(lastReceived, std::int64_t{file.size()});
        QCOMPARE(lastTotal, std::int64_t{file.size()});
    }

    void sameOrOlderVersionIsUpToDate_data() {
        QTest::addColumn<QString>("version");
        QTest::newRow("same") << kProgramVersion;
        QTest::newRow("older") << "5.0.9.99";
        QTest::newRow("older major") << "4.99.99.99";
    }
    void sameOrOlderVersionIsUpToDate() {
        QFETCH(QString, version);
        LoopbackHttpsServer server;
        server.Serve(
            "/update.json",
            Response::Body(Document({{"version", version}, {"url", server.Url("/never.zip")}})));
        Check check;
        check.AgreeToSave();
        QVERIFY(check.Run(server.Url("/update.json")));
        QVERIFY(check.outcome == WebUpdate::Outcome::UpToDate);
        QVERIFY(Contains(check.dialogs.Texts("information"),
                         "Your version is up to date.\nNo need to download."));
        QVERIFY(check.dialogs.Texts("confirm").empty());
        // Only the document was fetched. An up-to-date result never requests the url it names.
        QCOMPARE(server.Requests(), QList<QByteArray>{"/update.json"});
    }

    void declinedOfferDownloadsNothing() {
        LoopbackHttpsServer server;
        server.Serve(
            "/update.json",
            Response::Body(Document({{"version", "6.0.0.0"}, {"url", server.Url("/u.zip")}})));
        Check check;
        // Only the refusal is queued. A save-file question after it would find no scripted answer.
        check.dialogs.AnswerConfirm(false);
        QVERIFY(check.Run(server.Url("/update.json")));
        QVERIFY(check.outcome == WebUpdate::Outcome::Declined);
        QVERIFY(check.dialogs.Texts("save-file").empty());
        QCOMPARE(server.Requests(), QList<QByteArray>{"/update.json"});
    }

    // Each failure says what went wrong; a download that fails keeps the
    // file that was there and leaves no other file behind.
    void failuresAreToldAndLeaveNothingBehind_data() {
        QTest::addColumn<QByteArray>("documentPath");  // "/refused": nobody listens
        QTest::addColumn<QByteArray>("certificate");
        // Selects the warning's opening words and whether the save dialog should have been shown
        // before the failure.
        QTest::addColumn<bool>("download");  // the failure is in the download
        QTest::addColumn<QString>("message");
        QTest::newRow("refused") << QByteArray("/refused") << QByteArray("trusted") << false
                                 << "refused the connection";
        QTest::newRow("untrusted certificate")
            << QByteArray("/update.json") << QByteArray("stranger") << false << "cannot be trusted";
        QTest::newRow("malformed") << QByteArray("/malformed.json") << QByteArray("trusted")
                                   << false << "the update document cannot be read: it is not JSON";
        // The 70000-byte body declares its length, which is above the 65536-byte limit for the
        // document.
        QTest::newRow("oversized, declared") << QByteArray("/huge.json") << QByteArray("trusted")
                                             << false << "larger than 65536 bytes";
        QTest::newRow("oversized, undeclared")
            << QByteArray("/endless.json") << QByteArray("trusted") << false
            << "larger than 65536 bytes";
        QTest::newRow("missing document")
            << QByteArray("/absent.json") << QByteArray("trusted") << false << "answered 404";
        QTest::newRow("redirect to http") << QByteArray("/moved.json") << QByteArray("trusted")
                                          << false << "which is not an https address";
        QTest::newRow("checksum mismatch") << QByteArray("/badsum.json") << QByteArray("trusted")
                                           << true << "SHA-256 checksum differs";
        QTest::newRow("file shorter than stated")
            << QByteArray("/short.json") << QByteArray("trusted") << true
            << "has 300000 bytes, not the 300010 the update document gives";
        // The /long.json document states 1000 bytes while the served file has 300000, so the
        // download runs past the stated size.
        QTest::newRow("file longer than stated")
            << QByteArray("/long.json") << QByteArray("trusted") << true
            << "more than the 1000 bytes";
        QTest::newRow("missing file")
            << QByteArray("/nofile.json") << QByteArray("trusted") << true << "answered 404";
    }
    void failuresAreToldAndLeaveNothingBehind() {
        QFETCH(QByteArray, documentPath);
        QFETCH(QByteArray, certificate);
        QFETCH(bool, download);
        QFETCH(QString, message);
        // The server presents the certificate named in the row. Only "stranger" is outside the
        // certificates Settings trusts.
        LoopbackHttpsServer server(certificate.constData());
        const QByteArray file = UpdateFile();
        const auto offer = [&](const QString& url, qint64 size, const QByteArray& sha256) {
            return Response::Body(Document({{"version", "5.1.0.0"},
                                            {"url", url},
                                            {"size", size},
                                            {"sha256", QString::fromLatin1(sha256)}}));
        };
        server.Serve("/u.zip", Response::Body(file));
        server.Serve("/update.json", offer(server.Url("/u.zip"), file.size(), Sha256(file)));
        // Cut off after the first field, so the body is not complete JSON.
        server.Serve("/malformed.json", Response::Body("{\"version\": \"5.1.0.0\", "));
        server.Serve("/huge.json", Response::Body(QByteArray(70000, ' ')));
        server.Serve("/endless.json", NoLength(QByteArray(70000, ' ')));
        // Redirects the document request to a plain-HTTP address, which the check must refuse to
        // follow.
        server.Serve("/moved.json",
                     Response::Status("302 Found", "Location: http://127.0.0.1:1/update.json\r\n"));
        // The size matches, but the checksum is of the text "other", so only the checksum
        // comparison can catch it.
        server.Serve("/badsum.json", offer(server.Url("/u.zip"), file.size(), Sha256("other")));
        server.Serve("/short.json", offer(server.Url("/u.zip"), file.size() + 10, Sha256(file)));
        server.Serve("/long.json", offer(server.Url("/u.zip"), 1000, Sha256(file)));
        // Points at a path the server has no response for, which the row expects to be reported as
        // a 404.
        server.Serve("/nofile.json", offer(server.Url("/gone.zip"), file.size(), Sha256(file)));
        QString address = server.Url(documentPath);
        // Listening briefly obtains a free loopback port. The address then names that port with
        // nothing listening, so the connection is refused.
        if (documentPath == "/refused") {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QStringLiteral("https://127.0.0.1:%1/update.json").arg(closed.serverPort());
            closed.close();  // the port is free again: nobody answers there
        }

        Check check;
        const std::string target = check.AgreeToSave();
        // A previous release already sits at the save target. A failed download must leave these
        // bytes in place.
        check.folder.Write("update.zip", "the old release");
        QVERIFY(check.Run(address));

        QVERIFY(check.outcome == WebUpdate::Outcome::Failed);
        QCOMPARE(check.Warnings().size(), std::size_t{1});
        const QString warning = QString::fromStdString(check.Warnings().front());
        QVERIFY2(warning.contains(message), qPrintable(warning));
        QVERIFY2(
            warning.startsWith(download ? "The download failed: " : "The update check failed: "),
            qPrintable(warning));
        // The save dialog is shown only when the document was accepted and the failure came later,
        // in the download.
        QCOMPARE(check.dialogs.Texts("save-file").size(),
                 download ? std::size_t{1} : std::size_t{0});
        QCOMPARE(Q(testing::ReadFile(target)), "the old release");
        QCOMPARE(FolderEntries(check.folder.path()), QStringList{"update.zip"});
    }

    // A server that goes silent is given up after the configured time on
    // the virtual clock, while checking and while downloading.
    void silentServerTimesOut_data() {
        QTest::addColumn<bool>("download");
        QTest::newRow("document") << false;
        QTest::newRow("file") << true;
    }
    // Uses Start instead of Run. Run would wait on real time for an outcome that only the virtual
    // clock can produce.
    void silentServerTimesOut() {
        QFETCH(bool, download);
        LoopbackHttpsServer server;
        // In the "file" row the document answers normally and only the download goes silent. In
        // the "document" row the first request already gets no answer.
        server.Serve(
            "/update.json",
            download
                ? Response::Body(Document({{"version", "5.1.0.0"}, {"url", server.Url("/u.zip")}}))
                : Response::Silent());
        server.Serve("/u.zip", Response::Silent());
        Check check;
        check.AgreeToSave();
        QVERIFY(check.update.Start(check.Settings(server.Url("/update.json"))));
        const QByteArray silentPath = download ? "/u.zip" : "/update.json";
        // Waits in real time until the silent request has reached the server, so it is under way
        // before the virtual clock moves.
        QTRY_VERIFY(server.Requests().contains(silentPath));

        // 29999 virtual milliseconds is not yet enough. The single further millisecond reaches the
        // 30000 ms set in Settings, and the update fails exactly then.
        check.timers.Advance(kTimeoutMs - 1);
        QVERIFY(!check.outcome);
        check.timers.Advance(1);
        QVERIFY(check.outcome == WebUpdate::Outcome::Failed);
        QVERIFY(Contains(check.Warnings(), "did not answer within 30 seconds"));
        // Nothing was written beforehand and the download produced no file, so the folder stays
        // empty.
        QVERIFY(FolderEntries(check.folder.path()).isEmpty());
    }

    void progressWindowFollowsAndCancels() {
        LoopbackHttpsServer server;
        server.Serve("/update.json", Response::Body(Document({{"version", "5.1.0.0"},
                                                              {"url", server.Url("/u.zip")},
                                                              {"file", "New.zip"}})));
        server.Serve("/u.zip", Response::Silent());
        Check check;
        check.AgreeToSave();
        // The window is held in a QPointer so the test can later see it become null once it is
        // deleted.
        QPointer<WebUpdateWindow> window = WebUpdateWindow::ShowWebUpdate(
            nullptr, check.update, check.texts, 1.0, check.Settings(server.Url("/update.json")));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Tesselux web-update"));
        // Looked up by object name. A renamed label would make this a null pointer and crash the
        // test.
        auto* status = window->findChild<QLabel*>("UpdateStatus");
        QCOMPARE(status->text(), QStringLiteral("Checking the web for a new version"));
        // A second request while one runs opens nothing.
        QVERIFY(!WebUpdateWindow::ShowWebUpdate(nullptr, check.update, check.texts, 1.0,
                                                check.Settings(server.Url("/update.json"))));

        // Once the file request arrives, the status shows the "file" name from the document,
        // New.zip, not the url's segment.
        QTRY_VERIFY(server.Requests().contains("/u.zip"));
        QCOMPARE(status->text(), QStringLiteral("Downloading file New.zip"));
        auto* cancel = window->findChild<QPushButton*>("UpdateCancel");
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        // A cancel stops the update at once, shows no warning and closes the window. The window's
        // deletion is awaited, while the stop is checked right away.
        cancel->click();

        QVERIFY(!check.update.Running());
        QVERIFY(check.Warnings().empty());
        QTRY_VERIFY(window.isNull());  // closed and gone
        // The cancelled download leaves no partial file in the save folder.
        QVERIFY(FolderEntries(check.folder.path()).isEmpty());
    }

    // The console reads the address from the settings file and trusts only
    // the system's certificate authorities, which do not know the test's.
    void consoleTakesTheAddressFromTheSettings() {
        LoopbackHttpsServer server;
        server.Serve(
            "/update.json",
            Response::Body(Document({{"version", "9.0.0.0"}, {"url", server.Url("/u.zip")}})));
        QTemporaryDir dir;
        // SmallWorkspace prepares the workspace, whose settings file is then edited to carry the
        // update address.
        const KnownFolders known = SmallWorkspace(dir);
        const QString settingsPath = dir.path() + "/ws/Settings/Tesselux.ini";
        QFile settings(settingsPath);
        QVERIFY(settings.open(QIODevice::ReadWrite));
        QString text = QString::fromUtf8(settings.readAll());
        // Inserts the address line right after the "[Settings]" header. This relies on that header
        // line ending in a plain "\n".
        text.replace("[Settings]\n",
                     "[Settings]\nUpdate address=" + server.Url("/update.json") + "\n");
        // The file was read to its end, so it is emptied before the new text is written. Otherwise
        // the text would be appended after the old one.
        settings.resize(0);
        settings.write(text.toUtf8());
        settings.close();
        ConsoleApplication program(known);
        QVERIFY(program.Start());
        // The menu item is only looked up once the console's setup has finished.
        QTRY_VERIFY(program.core().lifecycle().SetupDone);
        auto* menuItem = program.console().findChild<QAction*>("Webupdate1");
        QVERIFY(menuItem->isEnabled());

        QStringList messages;
        // Records the message box's text and accepts it, so the test can go on. It is registered
        // again before each trigger.
        const auto answer = [&messages](QMessageBox& box) {
            messages << box.text();
            box.accept();
        };
        WhenShown<QMessageBox>(answer);
        menuItem->trigger();
        QTRY_COMPARE(messages.size(), 1);
        // The console trusts only the system's certificate authorities, so the loopback server's
        // certificate is refused.
        QVERIFY2(messages[0].contains("cannot be trusted"), qPrintable(messages[0]));
        QTRY_VERIFY(!program.console().findChild<WebUpdateWindow*>());
        // The TLS handshake fails before any HTTP request is sent, so the server logs nothing.
        QCOMPARE(server.Requests().size(), 0);  // refused before any request

        // Clearing the address at run time makes the next trigger report the missing address along
        // with the settings file's path.
        program.core().values().SetText("UpdateAddress", "");
        WhenShown<QMessageBox>(answer);
        menuItem->trigger();
        QTRY_COMPARE(messages.size(), 2);
        QVERIFY(messages[1].startsWith("No update address is set"));
        QVERIFY(messages[1].contains(settingsPath));
    }
};

}  // namespace tesselux::test

// QTEST_MAIN supplies the application object and main. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tesselux::test::WebUpdateTest)
#include "WebUpdateTest.moc"
