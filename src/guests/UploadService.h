#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "common/Clock.h"
#include "common/PhotoStatus.h"
#include "dynamics/live/BoothFiles.h"
#include "guests/UploadCheck.h"

namespace tesselux {

struct UploadServiceOptions {
    // The address the operator chose; "0.0.0.0" (every interface) only when
    // chosen. Port 0 takes a free one (see UploadService::Port).
    std::string address = "127.0.0.1";
    int port = 8080;
    std::string boothFolder;
    // Empty: no code is asked for.
    std::string eventCode;
    // The page's language when the phone asks for none of ours.
    std::string fallbackLanguage = "en";
    UploadLimits limits;
    int photosPerMinute = 10;  // per client; at least 5
    int maxConnections = 32;
    // Whole-request deadline: a request not arrived by then is cut off,
    // however slowly it trickles in.
    std::chrono::milliseconds requestDeadline = std::chrono::seconds(60);
    std::chrono::milliseconds readTimeout = std::chrono::seconds(15);

    WriteFileFunction write = WriteWholeFile;
    const Clock* clock = nullptr;                     // the system clock when null
    const PhotoStatusSource* statusSource = nullptr;  // "waiting" for all when null
    // One line per upload and refusal, for the event log.
    std::function<void(const std::string&)> log;
};

// The guests' upload service: the page, the upload and each guest's own
// status, and nothing else. Runs its own threads; Start and Stop come from
// one thread.
class UploadService {
public:
    explicit UploadService(UploadServiceOptions options);
    ~UploadService();
    UploadService(const UploadService&) = delete;
    UploadService& operator=(const UploadService&) = delete;

    // Binds and starts serving; empty when listening, else why not.
    std::string Start();
    void Stop();
    bool Running() const;
    // Takes effect with the next request; a send under way keeps its answer.
    void SetEventCode(std::string code);
    // The port listened on (the free one chosen for port 0).
    int Port() const;
    // "http://ADDR:PORT/"
    std::string Url() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tesselux
