/*
 * A test HTTPS server on the loopback address that answers each request from a table of responses
 * keyed by path and records every path asked for. It listens as soon as it is constructed, on a
 * port the system picks. Tests set routes with Serve, pass Url to the code under test, and check
 * Requests afterwards. Bytes from each socket are buffered until the blank line that ends the
 * headers; then the request line's path picks the response, with 404 for unknown paths.
 */
#pragma once

#include <map>

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>

namespace tesselux::test {

// The test-only certificates in tests/update/certificates: "trusted" is the
// one the tests trust, "stranger" one they do not.
inline QString CertificateFile(const char* name, const char* suffix) {
    // For example, ("trusted", "pem") gives TESSELUX_TEST_CERTIFICATES followed by "/trusted.pem".
    return QStringLiteral(TESSELUX_TEST_CERTIFICATES "/%1.%2")
        .arg(QLatin1String(name), QLatin1String(suffix));
}

inline QList<QSslCertificate> TrustedCertificates() {
    return QSslCertificate::fromPath(CertificateFile("trusted", "pem"));
}

// A tiny HTTPS server on the loopback address: answers each GET with the
// response set for its path, one request per connection.
class LoopbackHttpsServer {
public:
    // The defaults give 200 OK with an empty body and a Content-Length header. Clearing
    // declareLength leaves the client to read until the connection closes.
    struct Response {
        QByteArray status = "200 OK";
        QByteArray body;
        QByteArray extraHeaders;  // "Name: value\r\n" lines
        bool declareLength = true;
        bool silent = false;  // reads the request and never answers

        static Response Body(QByteArray body) {
            Response response;
            response.body = std::move(body);
            return response;
        }
        static Response Silent() {
            Response response;
            response.silent = true;
            return response;
        }
        static Response Status(QByteArray status, QByteArray extraHeaders = {}) {
            Response response;
            response.status = std::move(status);
            response.extraHeaders = std::move(extraHeaders);
            return response;
        }
    };

    explicit LoopbackHttpsServer(const char* certificate = "trusted") {
        QFile keyFile(CertificateFile(certificate, "key"));
        keyFile.open(QIODevice::ReadOnly);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(
            QSslCertificate::fromPath(CertificateFile(certificate, "pem")).value(0));
        // The key is read as an elliptic-curve key, so the key file must hold one.
        configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients bring no certificate
        server_.setSslConfiguration(configuration);
        // One signal can stand for several connections, so all of them are taken. Read runs at
        // once in case bytes were already buffered before readyRead was connected.
        QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, &server_, [this] {
            while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) {
                QObject::connect(socket, &QSslSocket::readyRead, socket,
                                 [this, socket] { Read(*socket); });
                QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
                Read(*socket);
            }
        });
        server_.listen(QHostAddress::LocalHost);
    }

    // A later call for the same path replaces the earlier response.
    void Serve(const QByteArray& path, Response response) { routes_[path] = std::move(response); }
    QString Url(const QByteArray& path) const {
        return QStringLiteral("https://127.0.0.1:%1%2")
            .arg(server_.serverPort())
            .arg(QString::fromLatin1(path));
    }
    // The paths asked for so far, in order.
    const QList<QByteArray>& Requests() const { return requests_; }

private:
    void Read(QSslSocket& socket) {
        QByteArray& pending = received_[&socket];
        pending += socket.readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        // The path is the second field of the request line, so "GET /v.json HTTP/1.1" gives
        // "/v.json", query included. A line without it gives an empty path.
        const QByteArray path = pending.left(pending.indexOf("\r\n")).split(' ').value(1);
        // Any bytes after the headers are dropped with the buffer.
        received_.erase(&socket);
        requests_ << path;
        const auto route = routes_.find(path);
        const Response response =
            route != routes_.end() ? route->second : Response::Status("404 Not Found");
        // The connection stays open, so the client has to time out on its own.
        if (response.silent) {
            return;
        }
        QByteArray answer =
            "HTTP/1.1 " + response.status + "\r\nConnection: close\r\n" + response.extraHeaders;
        if (response.declareLength) {
            answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        }
        socket.write(answer + "\r\n" + response.body);
        socket.disconnectFromHost();  // after everything is written
    }

    QSslServer server_;
    std::map<QByteArray, Response> routes_;
    // This holds partial requests, keyed by socket, across readyRead calls.
    std::map<const QSslSocket*, QByteArray> received_;
    // A path is recorded even when it gets a 404 or a silent response.
    QList<QByteArray> requests_;
};

}  // namespace tesselux::test
