// The guests' upload service against a real HTTP client on the loopback
// address: what lands in the booth folder, and what never does.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <opencv2/imgcodecs.hpp>

#include "common/Clock.h"
#include "guests/GuestTexts.h"
#include "guests/UploadService.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Random pixels are encoded in the format the extension picks, such as ".jpg" or ".bmp", and the
// bytes are returned as a string ready for a form field; the noise makes each call's bytes
// different.
std::string Encoded(const char* extension, int width = 64, int height = 48) {
    cv::Mat picture(height, width, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
    std::vector<std::uint8_t> bytes;
    cv::imencode(extension, picture, bytes);
    return {bytes.begin(), bytes.end()};
}

// A whole, small JPEG whose frame header claims 60000 x 60000 pixels.
std::string Bomb() {
    std::string jpeg = Encoded(".jpg");
    // In a JPEG start-of-frame segment, the marker is followed by a two-byte length and a one-byte
    // precision, so the big-endian height begins 5 bytes after the marker and the width 7 bytes
    // after it.
    const std::size_t frame = jpeg.find("\xFF\xC0");
    for (const std::size_t at : {frame + 5, frame + 7}) {  // height, width
        // Only the declared size changes and the rest of the stream stays as encoded, so the
        // expected refusal concerns pixel count rather than broken data.
        jpeg[at] = static_cast<char>(0xEA);
        jpeg[at + 1] = static_cast<char>(0x60);
    }
    return jpeg;
}

// Every file in the folder, hidden temporaries included.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    // The walk is recursive and includes directories, so a subfolder counts as an entry; for the
    // temp root, the Booth folder itself is one name.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Any name gets `answer`, and the last name queried is kept in `asked`; it is mutable because
// StatusOf is const.
struct FakeStatus final : PhotoStatusSource {
    std::optional<PhotoStatus> StatusOf(const std::string& name) const override {
        asked = name;
        return answer;
    }
    PhotoStatus answer;
    mutable std::string asked;
};

class UploadServiceTest : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, and the virtual clock and fake status are wired
    // in before `adjust` may override any option; the service is built only after that.
    void Start(std::function<void(UploadServiceOptions&)> adjust = {}) {
        fs::create_directory(booth_);
        UploadServiceOptions options;
        options.port = 0;
        options.boothFolder = booth_;
        options.clock = &clock_;
        options.statusSource = &status_;
        if (adjust) {
            adjust(options);
        }
        service_ = std::make_unique<UploadService>(options);
        ASSERT_EQ(service_->Start(), "");
    }

    httplib::Client Client() const {
        // The port is read from the running service because it is chosen at bind time; the
        // 10-second read timeout bounds any hung wait.
        httplib::Client client("127.0.0.1", service_->Port());
        client.set_read_timeout(10, 0);
        return client;
    }

    httplib::Result Send(const std::string& content, const std::string& fileName = "photo.jpg",
                         const std::string& language = "en", const std::string& code = {}) {
        // The code field is added only when one is given, so an empty `code` means the form has no
        // code field at all.
        httplib::MultipartFormDataItems items{{"photo", content, fileName, "image/jpeg"}};
        if (!code.empty()) {
            items.push_back({"code", code, "", ""});
        }
        // Asking for application/json gets bodies like {"error":"..."}; a post without this header
        // gets the HTML page instead, as the PNG case below shows.
        return Client().Post(
            "/upload", {{"Accept", "application/json"}, {"Accept-Language", language}}, items);
    }

    TempFolder root_;
    // This depends on root_, which is declared and therefore initialised first.
    const std::string booth_ = root_ / "Booth";
    // Tests advance this clock instead of sleeping through rate-limit windows.
    VirtualClock clock_{1'800'000'000'000};
    FakeStatus status_;
    std::unique_ptr<UploadService> service_;
};

TEST_F(UploadServiceTest, AGoodJpegLandsByteIdenticalAndItsStatusLinkAnswers) {
    Start();
    const std::string jpeg = Encoded(".jpg");
    const auto sent = Send(jpeg, "IMG_0001.jpg");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 201);
    const std::vector<std::string> files = FilesIn(booth_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::path(files[0]).extension(), ".jpg");
    EXPECT_EQ(files[0].find("IMG_0001"), std::string::npos) << "the client's name is never used";
    EXPECT_EQ(testing::ReadFile(booth_ + "/" + files[0]), jpeg);

    const std::size_t link = sent->body.find("/status/");
    ASSERT_NE(link, std::string::npos) << sent->body;
    // "/status/" is 8 characters, followed by a 32-character id, so the link is 40 characters
    // long; the Location header must carry the same path.
    const std::string statusLink = sent->body.substr(link, 8 + 32);
    EXPECT_EQ(sent->get_header_value("Location"), statusLink);

    // With the fake now reporting the photo as placed in C-12, the German page must name the tile,
    // and the service must have asked about the stored file name, not the client's.
    status_.answer = {PhotoStatus::State::Placed, "C-12", {0xFF, 0xD8, 0xFF, 0xD9}};
    const auto page = Client().Get(statusLink, {{"Accept-Language", "de"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(status_.asked, files[0]);
    EXPECT_NE(page->body.find("Kachel C-12"), std::string::npos) << page->body;
    const auto crop = Client().Get(statusLink + "/crop.jpg");
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->get_header_value("Content-Type"), "image/jpeg");
    // The crop bytes from the status source are served unchanged.
    EXPECT_EQ(crop->body, "\xFF\xD8\xFF\xD9");

    // A PNG is a photo too; a send without the page's script gets the page.
    const auto plain = Client().Post(
        "/upload", httplib::MultipartFormDataItems{{"photo", Encoded(".png"), "a.png", ""}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 201);
    EXPECT_NE(plain->body.find("<!doctype html>"), std::string::npos);
    EXPECT_NE(plain->body.find("/status/"), std::string::npos);
    EXPECT_EQ(FilesIn(booth_).size(), 2u);
}

TEST_F(UploadServiceTest, HostileUploadsAreRefusedAndLeaveNothingBehind) {
    // The 2 MB cap makes the 3 MB "huge" case too large, and "2" is what fills the MB placeholder
    // in every expected message.
    Start([](UploadServiceOptions& options) { options.limits.maxBytes = 2 * 1024 * 1024; });
    const std::string jpeg = Encoded(".jpg");
    struct Case {
        const char* what;
        std::string content;
        std::string fileName;
        int status;
        // A pointer to a member picks which GuestTexts sentence each case expects, so the French
        // text is looked up rather than copied.
        const char* GuestTexts::*sentence;
    } const cases[] = {
        {"huge", std::string(3 * 1024 * 1024, 'x'), "big.jpg", 413, &GuestTexts::tooLarge},
        {"empty", "", "empty.jpg", 400, &GuestTexts::noPhoto},
        {"truncated", jpeg.substr(0, jpeg.size() / 2), "half.jpg", 415, &GuestTexts::notPhoto},
        {"wrong type", "#!/bin/sh\nrm -rf /\n", "photo.jpg", 415, &GuestTexts::notPhoto},
        {"bitmap", Encoded(".bmp"), "photo.bmp", 415, &GuestTexts::notPhoto},
        {"bomb", Bomb(), "bomb.jpg", 413, &GuestTexts::tooManyPixels},
        {"path trick, not a photo", "<?php ?>", "../../../Settings/evil.php", 415,
         &GuestTexts::notPhoto},
    };
    // Every case is sent with a French Accept-Language list, so every refusal must come back in
    // French.
    const GuestTexts& french = GuestTextsFor("fr");
    for (const Case& c : cases) {
        const auto sent = Send(c.content, c.fileName, "fr-FR,fr;q=0.9");
        ASSERT_TRUE(sent) << c.what;
        EXPECT_EQ(sent->status, c.status) << c.what;
        EXPECT_EQ(sent->body, "{\"error\":\"" + Fill(french.*c.sentence, "MB", "2") + "\"}")
            << c.what;
        // Without a minute between sends, the rate limit could answer 429 in place of the case's
        // own status.
        clock_.Advance(60'000);  // out of the rate limit's way
    }
    EXPECT_TRUE(FilesIn(booth_).empty());
    // The root holds only the Booth folder, so neither a temporary file nor anything from the path
    // trick is left outside it.
    EXPECT_EQ(FilesIn(root_.path()).size(), 1u) << "only the booth folder itself";
}

TEST_F(UploadServiceTest, PathTricksNeverReachAFile) {
    Start();
    root_.Write("secret.txt", "secret");
    // A good photo under a trick name lands under the server's own name.
    const auto sent = Send(Encoded(".jpg"), "../secret.txt");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 201);
    // The trick name did not overwrite the file one level above the booth folder.
    EXPECT_EQ(testing::ReadFile(root_ / "secret.txt"), "secret");
    EXPECT_EQ(FilesIn(booth_).size(), 1u);
    // Each path tries to climb out, to list the booth folder, or to use a well-formed id that was
    // never issued; every one must get an error status and must not echo the file's contents.
    for (const char* path :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/Booth/", "/status/../secret.txt",
          "/status/0123456789abcdef0123456789abcdef/../../secret.txt",
          "/status/0123456789abcdef0123456789abcdef"}) {
        const auto got = Client().Get(path);
        ASSERT_TRUE(got) << path;
        EXPECT_GE(got->status, 400) << path;
        EXPECT_EQ(got->body.find("secret"), std::string::npos) << path;
    }
}

TEST_F(UploadServiceTest, AGuestMaySendFivePhotosAMinuteBeforeTheLimitAnswers) {
    // Five uploads pass, the sixth gets 429, and after 60000 ms on the virtual clock one more
    // passes, so six files are stored in all.
    Start([](UploadServiceOptions& options) { options.photosPerMinute = 5; });
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Send(Encoded(".jpg"))->status, 201) << i;
    }
    const auto refused = Send(Encoded(".jpg"));
    EXPECT_EQ(refused->status, 429);
    EXPECT_NE(refused->body.find("wait a minute"), std::string::npos);
    clock_.Advance(60'000);
    EXPECT_EQ(Send(Encoded(".jpg"))->status, 201);
    EXPECT_EQ(FilesIn(booth_).size(), 6u);
}

TEST_F(UploadServiceTest, TheEventCodeKeepsOutsidersOut) {
    Start([](UploadServiceOptions& options) { options.eventCode = "GALA26"; });
    const auto page = Client().Get("/");
    EXPECT_NE(page->body.find("name=\"code\""), std::string::npos);
    const auto wrong = Send(Encoded(".jpg"), "a.jpg", "es", "GALA25");
    EXPECT_EQ(wrong->status, 403);
    EXPECT_NE(wrong->body.find("c\xC3\xB3"
                               "digo del evento"),
              std::string::npos)
        << wrong->body;
    EXPECT_EQ(Send(Encoded(".jpg"), "a.jpg", "es")->status, 403) << "no code at all";
    EXPECT_TRUE(FilesIn(booth_).empty());
    // The lowercase code is accepted, so the comparison ignores letter case, while GALA25 and a
    // missing code both get 403.
    EXPECT_EQ(Send(Encoded(".jpg"), "a.jpg", "es", "gala26")->status, 201);
}

TEST_F(UploadServiceTest, AFullDiskAnswers507AndKeepsNothingHalfWritten) {
    Start([](UploadServiceOptions& options) {
        // The replacement writer leaves half the bytes at the target path and reports a failure at
        // the Write stage; since the booth must end up empty, the service has to remove that
        // partial file.
        options.write = [](const std::string& path, std::span<const std::uint8_t> bytes) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size() / 2));
            return WriteOutcome{WriteOutcome::Stage::Write, "No space left on device"};
        };
    });
    const auto sent = Send(Encoded(".jpg"));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->status, 507);
    EXPECT_NE(sent->body.find("could not be saved"), std::string::npos);
    EXPECT_TRUE(FilesIn(booth_).empty());
}

// A raw connection that sends `text` and then nothing more.
int Connect(int port, const std::string& text) {
    // A raw socket bypasses httplib so a request can be left unfinished; failures are only
    // reported through EXPECT, and the socket is returned either way.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::send(socket, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    return socket;
}

// Waits (at most `limit`) for the server to close the connection.
bool ClosedWithin(int socket, std::chrono::seconds limit) {
    // SO_RCVTIMEO makes recv fail once `limit` passes with no data; data that does arrive is
    // discarded and reading continues, while a return of 0 or a reset counts as closed.
    timeval timeout{static_cast<time_t>(limit.count()), 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno == ECONNRESET)) {
            return true;
        }
        if (got < 0) {
            return false;  // the wait ran out
        }
    }
}

TEST_F(UploadServiceTest, ATricklingSenderIsCutOffWithoutHoldingOthers) {
    Start([](UploadServiceOptions& options) {
        options.requestDeadline = std::chrono::milliseconds(400);
    });
    // Headers promise a body that never comes; a byte now and then would
    // pass any per-read timeout, but not the whole-request deadline.
    const int slow =
        Connect(service_->Port(),
                "POST /upload HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
                "boundary=b\r\nContent-Length: 100000\r\n\r\n--b\r\n");
    // One byte goes out every 100 ms for at most 30 sends, about 3 s; the thread stops at the
    // first failed send, and MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    std::thread trickle([slow] {
        for (int i = 0; i < 30; ++i) {
            if (::send(slow, "x", 1, MSG_NOSIGNAL) < 0) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    EXPECT_EQ(Send(Encoded(".jpg"))->status, 201) << "others are served meanwhile";
    // The 5-second window is far above the 400 ms deadline, so only a server that cuts the
    // connection off passes.
    EXPECT_TRUE(ClosedWithin(slow, std::chrono::seconds(5)));
    trickle.join();
    ::close(slow);
    // Only the normal upload made while the trickle ran was stored.
    EXPECT_EQ(FilesIn(booth_).size(), 1u);
}

TEST_F(UploadServiceTest, ConnectionsBeyondTheCapAreAnsweredBusy) {
    // Two raw connections send only a request line and hold both slots, so a third client must be
    // refused with 503.
    Start([](UploadServiceOptions& options) { options.maxConnections = 2; });
    const int first = Connect(service_->Port(), "GET / HTTP/1.1\r\n");
    const int second = Connect(service_->Port(), "GET / HTTP/1.1\r\n");
    // The pause gives the server time to accept both raw connections before the third one arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both taken up by the server
    const auto third = Client().Get("/");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 503);
    ::close(first);
    ::close(second);
}

TEST_F(UploadServiceTest, ThePageSpeaksThePhonesLanguageAndServesNothingElse) {
    // With "ja,en;q=0.4,fr;q=0.7", French wins because its weight is higher, not because of list
    // order; "ja" alone or an empty header falls back to Dutch, and titles are matched only by
    // their leading part.
    Start([](UploadServiceOptions& options) { options.fallbackLanguage = "nl"; });
    struct Case {
        const char* acceptLanguage;
        const char* title;
    } const cases[] = {
        {"de-DE,de;q=0.9,en;q=0.8", "Ihr Foto im Mosaik"},
        {"ja,en;q=0.4,fr;q=0.7", "Votre photo dans la mosa"},
        {"ja", "Jouw foto in het moza"},
        {"", "Jouw foto in het moza"},
    };
    for (const Case& c : cases) {
        const auto page = Client().Get("/", {{"Accept-Language", c.acceptLanguage}});
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_NE(page->body.find(c.title), std::string::npos) << c.acceptLanguage;
        EXPECT_EQ(page->body.find("name=\"code\""), std::string::npos) << "no code set";
        // No "http" anywhere in the page means it links no outside resource.
        EXPECT_EQ(page->body.find("http"), std::string::npos) << "nothing fetched from outside";
    }
    EXPECT_EQ(Client().Get("/favicon.ico")->status, 404);
    // GET on /upload is 404, so the path exists only for POST.
    EXPECT_EQ(Client().Get("/upload")->status, 404);
}

}  // namespace
}  // namespace tesselux
