#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

#include "update/UpdateDocument.h"

class QNetworkReply;
class QSaveFile;
class QUrl;

namespace tesselux {

class Dialogs;
class InterfaceTexts;
class Timers;

struct WebUpdateSettings {
    std::string address;         // the update document; https only
    std::string currentVersion;  // a.b.c.d of the running program
    std::string saveFolder;      // where the save dialog opens
    std::string settingsFile;    // named in the message when no address is set
    // Silence after which a transfer is given up; any data restarts it.
    int timeoutMs = 30'000;
    std::int64_t documentLimit = 64 * 1024;
    std::int64_t downloadLimit = std::int64_t{4} << 30;
    // Trusted in place of the system's certificate authorities; empty: the
    // system's. Certificate errors are never ignored.
    QList<QSslCertificate> caCertificates;
};

// Tools > "Web update": reads the update document over https, compares its
// version with the program's and, when it is newer and the operator agrees,
// downloads the file to the place the operator chooses. The file is written
// under a temporary name beside the target, checked (size and SHA-256 when
// the document gives them) and only then renamed; it is never run or
// unpacked. Every outcome is told through the dialogs; the progress window
// only follows `statusChanged` and `progressed`.
class WebUpdate {
public:
    enum class Outcome { UpToDate, Declined, Downloaded, Cancelled, Failed };
    // The named timer that gives up a silent transfer.
    static constexpr const char* kTimer = "UpdateTimer";

    WebUpdate(Dialogs& dialogs, Timers& timers, const InterfaceTexts& texts);
    ~WebUpdate();

    WebUpdate(const WebUpdate&) = delete;
    WebUpdate& operator=(const WebUpdate&) = delete;

    // Starts a check. False when none was started: no address is set, the
    // address is not https (the operator has been told), or one is running.
    bool Start(WebUpdateSettings settings);
    // Stops the transfer under way; nothing is kept.
    void Cancel();
    bool Running() const { return stage_ != Stage::Idle; }
    // Where the last download was saved.
    const std::string& SavedPath() const { return savedPath_; }

    std::function<void(const std::string& status)> statusChanged;
    // Bytes of the download so far and in all (0: not known).
    std::function<void(std::int64_t received, std::int64_t total)> progressed;
    std::function<void(Outcome)> finished;

private:
    enum class Stage { Idle, Checking, Deciding, Downloading };

    QNetworkReply* Get(const QUrl& url);
    void DocumentArrived();
    void Decide(const UpdateDocument& offer);
    void StartDownload(const UpdateDocument& offer, const std::string& target);
    void DownloadData();
    void DownloadEnded();
    // Refuses the transfer under way with a reason; the reply ends soon after.
    void Abort(std::string reason);
    std::string FailureReason(QNetworkReply& reply) const;
    void Finish(Outcome outcome, const std::string& message = {});
    const std::string& Text(int number) const;

    Dialogs& dialogs_;
    Timers& timers_;
    const InterfaceTexts& texts_;
    QNetworkAccessManager network_;
    WebUpdateSettings settings_;
    QSslConfiguration ssl_;
    Stage stage_ = Stage::Idle;
    QPointer<QNetworkReply> reply_;
    QList<QSslError> sslErrors_;
    std::string abortReason_;  // our own reason to stop the reply
    bool cancelled_ = false;
    QByteArray document_;
    UpdateDocument offer_;
    std::unique_ptr<QSaveFile> file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    std::int64_t received_ = 0;
    std::string savedPath_;
};

}  // namespace tesselux
