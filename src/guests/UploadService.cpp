/*
 * Serves the guests' upload page over HTTP with cpp-httplib, on a thread of its own. Impl holds
 * the options, the per-client rate limit, the event code behind a mutex, and a map from each
 * upload's random token to the stored booth file name, which the status routes read. GuardedServer
 * caps concurrent connections and reads each one through a deadline stream. A POST to /upload runs
 * the rate, code and form checks, validates the bytes with CheckUpload, stores them under a
 * server-made name and answers with a /status/TOKEN link. Start binds and launches the listening
 * thread; Stop, also run by the destructor, stops and joins it.
 */
#include "guests/UploadService.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <httplib.h>

#include "guests/ClientRateLimit.h"
#include "guests/DeadlineStream.h"
#include "guests/GuestPage.h"
#include "guests/GuestTexts.h"

namespace tesselux {

namespace {

using Steady = std::chrono::steady_clock;

// Room for the multipart framing around the photo itself.
constexpr std::size_t kFormOverhead = 64 * 1024;
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json; charset=utf-8";

// Equal in time whatever the first difference, so the code cannot be
// guessed letter by letter from the answer's delay. Letter case does not
// matter: guests type it on a phone.
bool SameCode(const std::string& given, const std::string& expected) {
    // A length mismatch alone makes the result false, yet the loop still runs over every letter of
    // expected, and missing letters of given compare as '\0'. "abc" against "ABC" gives 0 after
    // toupper, so it matches.
    unsigned difference = given.size() != expected.size() ? 1u : 0u;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const char typed = i < given.size() ? given[i] : '\0';
        difference |= static_cast<unsigned>(std::toupper(static_cast<unsigned char>(typed)) ^
                                            std::toupper(static_cast<unsigned char>(expected[i])));
    }
    return difference == 0;
}

// A client's file name as a line of the log may show it: printable, short.
std::string LoggableName(const std::string& name) {
    std::string shown;
    for (const char c : name.substr(0, 120)) {
        // Control characters and DEL become '?', and the name is cut to 120 bytes, so a file name
        // cannot break or flood a log line.
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    return "\"" + shown + "\"";
}

std::string NewToken() {
    static thread_local std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    // Four 32-bit draws of eight hex digits each, lowest nibble first: 32 digits, exactly the
    // shape the status routes match.
    for (int part = 0; part < 4; ++part) {
        std::uint32_t bits = device();
        for (int i = 0; i < 8; ++i, bits >>= 4) {
            token += kHex[bits & 0xF];
        }
    }
    return token;
}

// "guest-20261214-104512-1a2b3c4d.jpg": made by the server alone, from the
// clock and the token; nothing of the client's name or path goes into it.
std::string BoothName(TimeStampMs now, const std::string& token, const std::string& extension) {
    // The stamp is in UTC, taken from the clock's milliseconds. Only the token's first eight
    // digits appear, so the full token is not in the file name.
    const std::time_t seconds = static_cast<std::time_t>(now / 1000);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return "guest-" + std::string(stamp) + "-" + token.substr(0, 8) + extension;
}

bool WantsJson(const httplib::Request& request) {
    // Any Accept header containing application/json gets JSON replies; anything else gets HTML.
    return request.get_header_value("Accept").find("application/json") != std::string::npos;
}

}  // namespace

class UploadService::Impl {
public:
    // Members are initialised in declaration order: options_ comes first, so clock_, rates_ and
    // server_ can read it, and clock_ comes before rates_, which is given it. The rate limit is
    // never below 5 photos a minute.
    explicit Impl(UploadServiceOptions options)
        : options_(std::move(options)),
          clock_(options_.clock != nullptr ? *options_.clock : systemClock_),
          rates_(clock_, std::max(5, options_.photosPerMinute)),
          eventCode_(options_.eventCode),
          server_(*this) {
        Route();
    }

    void SetEventCode(std::string code) {
        const std::lock_guard lock(codeMutex_);
        eventCode_ = std::move(code);
    }

    std::string EventCode() const {
        const std::lock_guard lock(codeMutex_);
        return eventCode_;
    }

    std::string Start() {
        // Calling Start while the thread runs returns success without binding again.
        if (thread_.joinable()) {
            return {};
        }
        // Port 0 asks the library for any free port and returns its number; otherwise a failed
        // bind_to_port gives -1.
        port_ = options_.port == 0
                    ? server_.bind_to_any_port(options_.address)
                    : (server_.bind_to_port(options_.address, options_.port) ? options_.port : -1);
        if (port_ < 0) {
            return "cannot listen on " + options_.address + ":" + std::to_string(options_.port) +
                   " (the address is not this machine's, or the port is taken)";
        }
        server_.WidenBacklog();
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The library's stop() does nothing before its loop runs, so a Stop
        // right after Start would wait for ever: Start returns only once
        // the loop is running (connections wait in the backlog meanwhile).
        for (int waited = 0; waited < 2000 && !server_.is_running(); ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Success is reported even if the loop has still not started after about two seconds.
        return {};
    }

    void Stop() {
        // Only a started service is stopped; a second Stop, or a Stop before Start, does nothing.
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    bool Running() const { return thread_.joinable(); }
    int Port() const { return port_; }
    const UploadServiceOptions& Options() const { return options_; }

private:
    // The library's server, with every connection read through a
    // DeadlineStream and the number of connections capped.
    class GuardedServer final : public httplib::Server {
    public:
        explicit GuardedServer(Impl& owner) : owner_(owner) {
            // The pool has at least four threads, four beyond the connection cap, leaving threads
            // to run the connections over the cap, which are answered busy.
            const int threads = std::max(4, owner_.options_.maxConnections + 4);
            // The server owns the queue it asks for and deletes it when it stops.
            new_task_queue = [threads] {
                return new httplib::ThreadPool(static_cast<std::size_t>(threads));
            };
        }

        // The library listens with a backlog of five: a crowd of phones
        // connecting at once would find connections refused. Listening again
        // on the bound socket only widens the queue.
        void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

    private:
        // Replaces the library's per-connection handler, so this override owns the socket and must
        // close it. The count rises before the check: with a cap of 20, the 21st concurrent
        // connection is answered 503 and closed without its request being read.
        bool process_and_close_socket(socket_t socket) override {
            const int active = ++owner_.activeConnections_;
            bool served = false;
            if (active > owner_.options_.maxConnections) {
                owner_.AnswerBusy(socket);
            } else {
                // The whole request must arrive within requestDeadline from now, and each read or
                // write waits at most readTimeout. A stream cut off by the deadline is logged with
                // the client's address.
                DeadlineStream stream(socket, Steady::now() + owner_.options_.requestDeadline,
                                      owner_.options_.readTimeout, owner_.options_.readTimeout);
                bool closed = false;
                // process_request is told to close the connection after this one request.
                served = process_request(stream, true, closed, [](httplib::Request&) {});
                if (stream.CutOff()) {
                    std::string ip;
                    int port = 0;
                    stream.get_remote_ip_and_port(ip, port);
                    owner_.Log("Guest upload from " + ip + " cut off: not arrived in time");
                }
            }
            // Decremented on every path, busy or served, before the socket closes.
            --owner_.activeConnections_;
            ::shutdown(socket, SHUT_RDWR);
            ::close(socket);
            return served;
        }

        Impl& owner_;
    };

    const GuestTexts& TextsFor(const httplib::Request& request) const {
        return GuestTextsFor(
            PickLanguage(request.get_header_value("Accept-Language"), options_.fallbackLanguage));
    }

    void Log(const std::string& line) const {
        if (options_.log) {
            options_.log(line);
        }
    }

    void AnswerBusy(int socket) const {
        // No request has been read, so the sentence is in the console's fallback language rather
        // than the phone's.
        const std::string body = GuestTextsFor(options_.fallbackLanguage).busy;
        const std::string answer =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "Retry-After: 5\r\nConnection: close\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
        // MSG_DONTWAIT keeps a client that reads nothing from holding this thread, and
        // MSG_NOSIGNAL avoids SIGPIPE on a closed socket. A short or failed send is ignored
        // because the socket is closed next.
        [[maybe_unused]] const ssize_t sent =
            ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }

    // The sentence of a refusal, or of the success with its status link.
    void Answer(const httplib::Request& request, httplib::Response& response, int status,
                const std::string& sentence, const std::string& statusLink = {}) const {
        // A JSON client gets {"error": …} for a refusal and {"message": …, "status": link} for a
        // success; any other client gets the upload page with the sentence. A success also carries
        // the link as Location.
        response.status = status;
        if (WantsJson(request)) {
            std::string json = statusLink.empty()
                                   ? "{\"error\":\"" + EscapeJson(sentence) + "\"}"
                                   : "{\"message\":\"" + EscapeJson(sentence) + "\",\"status\":\"" +
                                         EscapeJson(statusLink) + "\"}";
            response.set_content(json, kJson);
        } else {
            response.set_content(
                UploadPage(TextsFor(request), !EventCode().empty(), sentence, statusLink), kHtml);
        }
        if (!statusLink.empty()) {
            response.set_header("Location", statusLink);
        }
    }

    std::string SentenceFor(const GuestTexts& texts, int status) const {
        switch (status) {
            case 400:
                return texts.noPhoto;
            case 403:
                return texts.wrongCode;
            case 408:
                return texts.tooSlow;
            case 413:
                // Fills in the limit in whole megabytes: a maxBytes of 25 MiB shows "25".
                return Fill(texts.tooLarge, "MB",
                            std::to_string(options_.limits.maxBytes / (1024 * 1024)));
            case 415:
                return texts.notPhoto;
            case 429:
                return texts.tooMany;
            case 503:
                return texts.busy;
            default:
                // Any other 5xx, such as 507 or 500 from a failed store, shows notSaved; other
                // statuses, such as 404, give an empty sentence.
                return status >= 500 ? texts.notSaved : "";
        }
    }

    void Route() {
        // The library's body limit adds kFormOverhead for the multipart framing, so a photo up to
        // maxBytes passes it. A photo between maxBytes and that larger limit is caught by
        // CheckUpload as too large.
        server_.set_payload_max_length(options_.limits.maxBytes + kFormOverhead);
        server_.set_read_timeout(
            std::chrono::duration_cast<std::chrono::seconds>(options_.readTimeout).count());
        // Each connection serves a single request.
        server_.set_keep_alive_max_count(1);
        server_.set_default_headers({
            {"Cache-Control", "no-store"},
            {"X-Content-Type-Options", "nosniff"},
            {"Referrer-Policy", "no-referrer"},
            {"X-Frame-Options", "DENY"},
            {"Content-Security-Policy",
             "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
             "script-src 'unsafe-inline'; connect-src 'self'; form-action 'self'; "
             "base-uri 'none'; frame-ancestors 'none'"},
        });
        server_.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
            response.set_content(UploadPage(TextsFor(request), !EventCode().empty()), kHtml);
        });
        server_.Post("/upload", [this](const httplib::Request& request,
                                       httplib::Response& response) { Upload(request, response); });
        // The 32 hex digits are a token from NewToken, read back as matches[1].
        server_.Get(R"(/status/([0-9a-f]{32}))",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        Status(request, response, false);
                    });
        server_.Get(R"(/status/([0-9a-f]{32})/crop\.jpg)",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        Status(request, response, true);
                    });
        // A refusal the library makes itself (a body over the limit, an
        // unknown path) gets its sentence in the guest's language too.
        const httplib::Server::HandlerWithResponse refusal = [this](const httplib::Request& request,
                                                                    httplib::Response& response) {
            // A handler that already set its own body, such as the status page sent with 404, is
            // left as it is.
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            if (response.status == 413) {
                Log("Guest upload from " + request.remote_addr + " refused: too large");
            }
            const std::string sentence = SentenceFor(TextsFor(request), response.status);
            // Statuses without a sentence, such as 404 for an unknown path, get a plain "Not
            // found".
            if (sentence.empty()) {
                response.set_content("Not found", "text/plain; charset=utf-8");
            } else {
                Answer(request, response, response.status, sentence);
            }
            return httplib::Server::HandlerResponse::Handled;
        };
        server_.set_error_handler(refusal);
    }

    void Refuse(const httplib::Request& request, httplib::Response& response, int status,
                const std::string& why) const {
        Log("Guest upload from " + request.remote_addr + " refused (" + std::to_string(status) +
            "): " + why);
        Answer(request, response, status, SentenceFor(TextsFor(request), status));
    }

    void Upload(const httplib::Request& request, httplib::Response& response) {
        // The rate limit comes before the event code, so attempts with a wrong code are subject to
        // it as well.
        if (!rates_.Allow(request.remote_addr)) {
            return Refuse(request, response, 429, "too many uploads within a minute");
        }
        const std::string code = EventCode();
        if (!code.empty() && !SameCode(request.get_file_value("code").content, code)) {
            return Refuse(request, response, 403, "wrong event code");
        }
        if (!request.has_file("photo")) {
            return Refuse(request, response, 400, "no photo in the form");
        }
        const httplib::MultipartFormData& photo = request.get_file_value("photo");
        const std::string clientName = LoggableName(photo.filename);
        const auto* first = reinterpret_cast<const std::uint8_t*>(photo.content.data());
        const UploadVerdict verdict = CheckUpload({first, photo.content.size()}, options_.limits);
        switch (verdict.kind) {
            case UploadVerdict::Kind::Photo:
                break;
            case UploadVerdict::Kind::Empty:
                return Refuse(request, response, 400, clientName + ": " + verdict.reason);
            case UploadVerdict::Kind::TooLarge:
                return Refuse(request, response, 413, clientName + ": " + verdict.reason);
            // Answered with its own sentence, because SentenceFor(413) would report the byte limit
            // instead.
            case UploadVerdict::Kind::TooManyPixels: {
                Log("Guest upload from " + request.remote_addr + " refused (413): " + clientName +
                    ": " + verdict.reason);
                return Answer(request, response, 413, TextsFor(request).tooManyPixels);
            }
            case UploadVerdict::Kind::NotPhoto:
                return Refuse(request, response, 415, clientName + ": " + verdict.reason);
        }
        const std::string token = NewToken();
        // The stored name comes from the clock and the token only; the client's file name appears
        // only in the log.
        const CopyResult copy = CopyBytesVerified(
            {first, photo.content.size()}, BoothName(clock_.NowMs(), token, verdict.extension),
            options_.boothFolder, options_.write, true);
        if (copy.kind != CopyResult::Kind::Copied) {
            // A failed write is reported as 507 and any other failure as 500; both show notSaved.
            const int status = copy.kind == CopyResult::Kind::WriteFailed ? 507 : 500;
            return Refuse(
                request, response, status,
                clientName + " not stored in " + options_.boothFolder + ": " + copy.reason);
        }
        // The token maps to the file name actually stored, taken from finalPath; status lookups
        // pass this name to the status source.
        const std::string stored = std::filesystem::path(copy.finalPath).filename().string();
        {
            const std::lock_guard lock(tokensMutex_);
            tokens_[token] = stored;
        }
        Log("Guest photo " + clientName + " from " + request.remote_addr + " stored as " + stored);
        // 201 Created, with /status/TOKEN as both the link and the Location.
        Answer(request, response, 201, TextsFor(request).thanks, "/status/" + token);
    }

    void Status(const httplib::Request& request, httplib::Response& response, bool crop) {
        std::string stored;
        {
            const std::lock_guard lock(tokensMutex_);
            // An unknown token leaves status empty. This includes one issued before a restart,
            // because the map lives only in this Impl.
            const auto found = tokens_.find(request.matches[1].str());
            if (found != tokens_.end()) {
                stored = found->second;
            }
        }
        std::optional<PhotoStatus> status;
        if (!stored.empty()) {
            // Without a status source, a stored photo gets a default-constructed PhotoStatus.
            status = options_.statusSource != nullptr ? options_.statusSource->StatusOf(stored)
                                                      : PhotoStatus{};
        }
        if (crop) {
            // The crop is served only for a placed photo with a non-empty JPEG; otherwise the
            // reply is a 404 with no body.
            if (!status || status->state != PhotoStatus::State::Placed ||
                status->cropJpeg.empty()) {
                response.status = 404;
                return;
            }
            response.set_content(std::string(status->cropJpeg.begin(), status->cropJpeg.end()),
                                 "image/jpeg");
            return;
        }
        const GuestTexts& texts = TextsFor(request);
        if (WantsJson(request)) {
            // Indexed by the state's underlying value, in the order waiting, declined, placed.
            static constexpr const char* kStates[] = {"waiting", "declined", "placed"};
            const std::string state = status ? kStates[static_cast<int>(status->state)] : "unknown";
            response.set_content("{\"state\":\"" + state + "\",\"label\":\"" +
                                     EscapeJson(status ? status->label : "") + "\",\"message\":\"" +
                                     EscapeJson(StatusSentence(texts, status)) + "\"}",
                                 kJson);
        } else {
            response.set_content(StatusPage(texts, status, request.path + "/crop.jpg"), kHtml);
        }
        // An unknown token still gets its page or JSON, with status 404.
        if (!status) {
            response.status = 404;
        }
    }

    UploadServiceOptions options_;
    SystemClock systemClock_;
    // Refers either to the caller's clock from the options or to systemClock_, which is declared
    // just before it.
    const Clock& clock_;
    ClientRateLimit rates_;
    std::atomic<int> activeConnections_{0};
    mutable std::mutex codeMutex_;
    std::string eventCode_;
    std::mutex tokensMutex_;
    std::map<std::string, std::string> tokens_;
    // Declared after every member its handlers use, and before thread_. The destructor's Stop must
    // have joined thread_ before thread_ is destroyed.
    GuardedServer server_;
    std::thread thread_;
    int port_ = -1;
};

UploadService::UploadService(UploadServiceOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

// Stops and joins the listening thread before Impl's members are destroyed.
UploadService::~UploadService() { impl_->Stop(); }

std::string UploadService::Start() { return impl_->Start(); }

void UploadService::Stop() { impl_->Stop(); }

void UploadService::SetEventCode(std::string code) { impl_->SetEventCode(std::move(code)); }

bool UploadService::Running() const { return impl_->Running(); }

int UploadService::Port() const { return impl_->Port(); }

std::string UploadService::Url() const {
    const std::string& address = impl_->Options().address;
    const bool v6 = address.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + address + "]" : address) + ":" + std::to_string(Port()) + "/";
}

}  // namespace tesselux
