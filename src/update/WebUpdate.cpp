/*
 * Runs the web update in stages. Start fetches the update document over https. DocumentArrived
 * parses it and queues Decide, which asks the operator and picks a file. StartDownload streams the
 * release into a QSaveFile, and DownloadEnded checks the file and commits it. Every request goes
 * through Get, which keeps the single live reply in reply_, resets the per-request state and
 * restarts one shared timeout timer on any sign of life. Abort records a reason and aborts the
 * reply, and Cancel marks an operator cancel. Each path ends in Finish, which returns to Idle,
 * shows any message and calls finished.
 */
#include "update/WebUpdate.h"

#include <algorithm>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include "common/Dialogs.h"
#include "common/Timers.h"
#include "config/texts/InterfaceTexts.h"

namespace tesselux {

namespace {

// Web-update window texts.
constexpr int kProductName = 11;
constexpr int kDownloadFilename = 12;
constexpr int kYourVersion = 13;
constexpr int kVersionOnWeb = 14;
constexpr int kRecommend = 15;
constexpr int kDownload = 16;
constexpr int kChecking = 19;
constexpr int kUpToDate = 20;
constexpr int kNoNeed = 21;
constexpr int kNewVersion = 22;
constexpr int kCompleted = 23;
constexpr int kDownloading = 24;
// The caption of the progress window.
constexpr int kCaptionKey = 165;

constexpr int kMaxRedirects = 5;

// Example: 15000 ms gives "15", and 2500 gives "2.5".
std::string SecondsText(int ms) { return QString::number(ms / 1000.0).toStdString(); }

// QUrl::port() is -1 when the url names no port, so the port is shown only when one is given, as
// in "host:8443".
std::string HostText(const QUrl& url) {
    return url.port() < 0 ? url.host().toStdString()
                          : (url.host() + u':' + QString::number(url.port())).toStdString();
}

}  // namespace

WebUpdate::WebUpdate(Dialogs& dialogs, Timers& timers, const InterfaceTexts& texts)
    : dialogs_(dialogs), timers_(timers), texts_(texts) {
    // The timer fires only after timeoutMs passes without metadata or progress, because Get
    // restarts it on both. The abort then reaches the reply's finished handler with the reason
    // already set.
    timers_.Define(kTimer, settings_.timeoutMs, [this] {
        timers_.Stop(kTimer);
        if (reply_) {
            Abort("the update server did not answer within " + SecondsText(settings_.timeoutMs) +
                  " seconds");
        }
    });
}

WebUpdate::~WebUpdate() {
    timers_.Stop(kTimer);
    // The callback is cleared and the reply's connections are dropped before the abort, so the
    // finished signal the abort raises cannot call back into the object being destroyed.
    finished = nullptr;
    if (reply_) {
        reply_->disconnect();
        reply_->abort();
    }
}

const std::string& WebUpdate::Text(int number) const { return texts_.WebUpdate(number); }

bool WebUpdate::Start(WebUpdateSettings settings) {
    // A Start while Running() is true is refused without any dialog.
    if (Running()) {
        return false;
    }
    if (settings.address.empty()) {
        dialogs_.Information(
            "No update address is set, so the program cannot look for a new version.\n\n"
            "To set one, close the program and write the https address of the update "
            "document as \"Update address\" in the section [Settings] of the settings file:\n" +
            settings.settingsFile);
        return false;
    }
    // The address must parse strictly as https with a host, the same test the document parser
    // applies to the download url.
    const QUrl address(QString::fromStdString(settings.address), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") ||
        address.host().isEmpty()) {
        dialogs_.Warning("The update address \"" + settings.address +
                         "\" is not an https address. The program looks for updates over "
                         "https only.");
        return false;
    }
    settings_ = std::move(settings);
    // Starts from the default configuration each time, so CA certificates from an earlier Start do
    // not carry over when the new settings give none.
    ssl_ = QSslConfiguration::defaultConfiguration();
    ssl_.setProtocol(QSsl::SecureProtocols);
    ssl_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!settings_.caCertificates.isEmpty()) {
        ssl_.setCaCertificates(settings_.caCertificates);
    }
    // The constructor defined the timer with the value settings_ held then, so the interval is set
    // again from the new settings.
    timers_.SetInterval(kTimer, settings_.timeoutMs);
    stage_ = Stage::Checking;
    document_.clear();
    if (statusChanged) {
        statusChanged(Text(kChecking));
    }
    QNetworkReply* reply = Get(address);
    // Refuses early when the declared Content-Length is over the limit; the readyRead check below
    // still guards replies that send no length.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &network_, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > settings_.documentLimit) {
            Abort("the update document is larger than " + std::to_string(settings_.documentLimit) +
                  " bytes");
        }
    });
    QObject::connect(reply, &QIODevice::readyRead, &network_, [this, reply] {
        // The limit counts what is held plus what is waiting, so nothing past documentLimit is
        // ever appended. Example: with a 65536-byte limit, 60000 bytes held and 6000 available,
        // the reply is aborted.
        if (document_.size() + reply->bytesAvailable() > settings_.documentLimit) {
            Abort("the update document is larger than " + std::to_string(settings_.documentLimit) +
                  " bytes");
            return;
        }
        document_ += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, &network_, [this] { DocumentArrived(); });
    return true;
}

QNetworkReply* WebUpdate::Get(const QUrl& url) {
    QNetworkRequest request(url);
    request.setSslConfiguration(ssl_);
    // With user-verified redirects each hop waits for redirectAllowed, which the redirected
    // handler below emits only for https targets. At most kMaxRedirects hops are followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Always going to the network keeps a cached copy from hiding a newer document or file.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QString::fromStdString("Tesselux/" + settings_.currentVersion));
    QNetworkReply* reply = network_.get(request);
    // reply_ is the single live request that Abort, Cancel and the data handlers act on; the
    // finished handlers clear it.
    reply_ = reply;
    // The SSL errors, abort reason and cancel flag belong to one request, so a download starts
    // without the check's leftovers.
    sslErrors_.clear();
    abortReason_.clear();
    cancelled_ = false;
    // Never a step down from https, wherever the server sends us.
    QObject::connect(reply, &QNetworkReply::redirected, &network_, [this, reply](const QUrl& to) {
        if (to.scheme() == QLatin1String("https")) {
            emit reply->redirectAllowed();
        } else {
            Abort("the server sent the request on to " + to.toString().toStdString() +
                  ", which is not an https address");
        }
    });
    // The SSL errors are only collected here, for the failure message. None is ignored, so the
    // connection fails with a handshake error.
    QObject::connect(reply, &QNetworkReply::sslErrors, &network_,
                     [this](const QList<QSslError>& errors) { sslErrors_ += errors; });
    // Any sign of life restarts the countdown.
    const auto alive = [this] { timers_.Start(kTimer); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &network_, alive);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &network_, alive);
    timers_.Start(kTimer);
    return reply;
}

void WebUpdate::Abort(std::string reason) {
    // The first reason wins; for example, a timeout that follows a size abort still reports the
    // size.
    if (abortReason_.empty()) {
        abortReason_ = std::move(reason);
    }
    if (reply_) {
        reply_->abort();
    }
}

void WebUpdate::Cancel() {
    if (reply_) {
        // The flag makes the finished handler report Cancelled instead of a failure; with no reply
        // there is nothing to cancel.
        cancelled_ = true;
        reply_->abort();
    }
}

std::string WebUpdate::FailureReason(QNetworkReply& reply) const {
    // A reason set by Abort is preferred to the generic error that the abort itself produces.
    if (!abortReason_.empty()) {
        return abortReason_;
    }
    const QUrl url = reply.request().url();
    switch (reply.error()) {
        // A few network errors get their own wording; the others fall through to the HTTP status
        // and then to Qt's error text.
        case QNetworkReply::ConnectionRefusedError:
            return "the update server " + HostText(url) + " refused the connection";
        case QNetworkReply::HostNotFoundError:
            return "the update server " + url.host().toStdString() + " cannot be found";
        case QNetworkReply::TimeoutError:
            return "the update server did not answer in time";
        case QNetworkReply::RemoteHostClosedError:
            return "the update server closed the connection before the answer was complete";
        case QNetworkReply::SslHandshakeFailedError: {
            QStringList errors;
            for (const QSslError& error : sslErrors_) {
                errors << error.errorString();
            }
            return "the certificate of " + HostText(url) + " cannot be trusted (" +
                   (errors.isEmpty() ? reply.errorString() : errors.join(QStringLiteral("; ")))
                       .toStdString() +
                   ")";
        }
        default:
            break;
    }
    // An HTTP answer such as 404 carries a status, which is reported with its reason phrase and
    // the requested url.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        return "the server answered " + std::to_string(status.toInt()) + " " +
               reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute)
                   .toString()
                   .toStdString() +
               " for " + url.toString().toStdString();
    }
    return reply.errorString().toStdString();
}

void WebUpdate::DocumentArrived() {
    timers_.Stop(kTimer);
    // reply_ is cleared first, so a late timeout or Abort finds no reply to act on, and a repeated
    // call returns at once.
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (reply == nullptr) {
        return;
    }
    // Deleted later, not at once, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    if (cancelled_) {
        Finish(Outcome::Cancelled);
        return;
    }
    if (!abortReason_.empty() || reply->error() != QNetworkReply::NoError) {
        Finish(Outcome::Failed, "The update check failed: " + FailureReason(*reply) + ".");
        return;
    }
    ParsedUpdateDocument parsed = ParseUpdateDocument(document_);
    if (!parsed.document) {
        Finish(Outcome::Failed, "The update check failed: the update document cannot be read: " +
                                    parsed.problem + ".");
        return;
    }
    // A declared size over downloadLimit ends the check here, before the operator is asked
    // anything.
    if (parsed.document->size && *parsed.document->size > settings_.downloadLimit) {
        Finish(Outcome::Failed, "The update check failed: the update is larger than " +
                                    std::to_string(settings_.downloadLimit) + " bytes.");
        return;
    }
    // The dialogs wait for the operator; they are not shown from inside the
    // reply's own signal.
    stage_ = Stage::Deciding;
    // The offer is copied into the queued call because parsed goes away when this function
    // returns.
    QMetaObject::invokeMethod(
        &network_, [this, offer = *parsed.document] { Decide(offer); }, Qt::QueuedConnection);
}

void WebUpdate::Decide(const UpdateDocument& offer) {
    const std::string versions = Text(kYourVersion) + ": " + settings_.currentVersion + "\n" +
                                 Text(kVersionOnWeb) + ": " + offer.version;
    const auto current = ParseVersion(settings_.currentVersion);
    const auto latest = ParseVersion(offer.version);
    if (current && latest && *latest <= *current) {
        dialogs_.Information(Text(kUpToDate) + "\n" + Text(kNoNeed) + "\n\n" + versions);
        Finish(Outcome::UpToDate);
        return;
    }
    std::string question = Text(kNewVersion) + "\n\n";
    if (!offer.product.empty()) {
        question += Text(kProductName) + ": " + offer.product + "\n";
    }
    question += versions + "\n" + Text(kDownloadFilename) + ": " + offer.file + "\n\n" +
                Text(kRecommend) + "\n\n" + Text(kDownload) + "?";
    if (!dialogs_.Confirm(question)) {
        Finish(Outcome::Declined);
        return;
    }
    FileDialogRequest request;
    request.title = texts_.Text(kCaptionKey);
    request.startFolder = settings_.saveFolder;
    request.proposedName = offer.file;
    request.filters = {"Zipped files (*.zip)"};
    const auto choice = dialogs_.ChooseSaveFile(request);
    // A dialog closed without a choice, or one that gives an empty path, counts as declining.
    if (!choice || choice->path.empty()) {
        Finish(Outcome::Declined);
        return;
    }
    StartDownload(offer, choice->path);
}

void WebUpdate::StartDownload(const UpdateDocument& offer, const std::string& target) {
    offer_ = offer;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // download leaves any existing file in place.
    file_ = std::make_unique<QSaveFile>(QString::fromStdString(target));
    if (!file_->open(QIODevice::WriteOnly)) {
        const std::string problem = file_->errorString().toStdString();
        file_.reset();
        Finish(Outcome::Failed, "The download failed: " + target + " cannot be written (" +
                                    problem + "). Nothing was saved.");
        return;
    }
    savedPath_.clear();
    // The hash, the byte count and the saved path start fresh for each download.
    hash_.reset();
    received_ = 0;
    stage_ = Stage::Downloading;
    if (statusChanged) {
        statusChanged(Text(kDownloading) + " " + offer.file);
    }
    QNetworkReply* reply = Get(QUrl(QString::fromStdString(offer.url)));
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &network_, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The same early refusal as for the document, against downloadLimit.
        if (length.isValid() && length.toLongLong() > settings_.downloadLimit) {
            Abort("the file is larger than " + std::to_string(settings_.downloadLimit) + " bytes");
        }
    });
    QObject::connect(reply, &QIODevice::readyRead, &network_, [this] { DownloadData(); });
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, &network_, [this](qint64 received, qint64 total) {
            if (progressed) {
                // The document's size is preferred as the total; Qt reports -1 for an unknown
                // total, which becomes 0.
                progressed(received, offer_.size ? *offer_.size : std::max<qint64>(total, 0));
            }
        });
    QObject::connect(reply, &QNetworkReply::finished, &network_, [this] { DownloadEnded(); });
}

void WebUpdate::DownloadData() {
    // Reading stops once an abort is recorded, so nothing more reaches the file or the hash.
    if (!reply_ || !file_ || !abortReason_.empty()) {
        return;
    }
    const QByteArray chunk = reply_->readAll();
    received_ += chunk.size();
    // A declared size is a hard cap. Example: with size 1000, chunks of 600 and 500 bring the
    // count to 1100, which aborts on the second chunk before it is written.
    const std::int64_t limit = offer_.size ? *offer_.size : settings_.downloadLimit;
    if (received_ > limit) {
        Abort(offer_.size ? "the server sent more than the " + std::to_string(*offer_.size) +
                                " bytes the update document gives"
                          : "the file is larger than " + std::to_string(limit) + " bytes");
        return;
    }
    if (file_->write(chunk) != chunk.size()) {
        Abort("the file cannot be written (" + file_->errorString().toStdString() + ")");
        return;
    }
    // The hash sees exactly the bytes written to the file, in the same order.
    hash_.addData(chunk);
}

void WebUpdate::DownloadEnded() {
    timers_.Stop(kTimer);
    QNetworkReply* reply = reply_;
    if (reply == nullptr) {
        return;
    }
    if (abortReason_.empty() && !cancelled_ && reply->error() == QNetworkReply::NoError) {
        // Reads any bytes still waiting in the reply, so the count and the hash cover the whole
        // file before the checks.
        DownloadData();  // whatever came with the end
    }
    reply_ = nullptr;
    reply->deleteLater();
    // Without a commit the temporary file goes with the QSaveFile.
    std::unique_ptr<QSaveFile> file = std::move(file_);
    if (cancelled_) {
        file->cancelWriting();
        Finish(Outcome::Cancelled);
        return;
    }
    std::string problem;
    // The checks run in order: transfer failure, byte count, checksum, then commit. The first
    // problem wins, and only a file that passes all of them is committed.
    if (!abortReason_.empty() || reply->error() != QNetworkReply::NoError) {
        problem = FailureReason(*reply);
    } else if (offer_.size && received_ != *offer_.size) {
        problem = "the file has " + std::to_string(received_) + " bytes, not the " +
                  std::to_string(*offer_.size) + " the update document gives";
    } else if (!offer_.sha256.empty() && hash_.result().toHex().toStdString() != offer_.sha256) {
        problem = "the file's SHA-256 checksum differs from the update document's";
    } else if (!file->commit()) {
        problem = "the file cannot be saved (" + file->errorString().toStdString() + ")";
    }
    if (!problem.empty()) {
        file->cancelWriting();
        Finish(Outcome::Failed, "The download failed: " + problem + ". Nothing was saved.");
        return;
    }
    savedPath_ = file->fileName().toStdString();
    Finish(Outcome::Downloaded, Text(kCompleted) + "\n" + savedPath_);
}

void WebUpdate::Finish(Outcome outcome, const std::string& message) {
    // The stage returns to Idle before any dialog or callback runs.
    stage_ = Stage::Idle;
    if (!message.empty()) {
        // Failures are shown as warnings and any other outcome's message as information; an empty
        // message, as with Declined, shows no dialog.
        if (outcome == Outcome::Failed) {
            dialogs_.Warning(message);
        } else {
            dialogs_.Information(message);
        }
    }
    if (finished) {
        finished(outcome);
    }
}

}  // namespace tesselux
