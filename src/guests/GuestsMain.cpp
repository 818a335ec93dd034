/*
 * Command-line entry point that runs the upload service on its own. main parses the options into
 * UploadServiceOptions and reads the booth folder and console language from the workspace's
 * Settings/Tesselux.ini. It then either writes a table card and ends, or starts the service and
 * blocks in sigwait until SIGTERM or SIGINT. The stop signals are blocked before the service is
 * created, so its threads inherit the mask and only sigwait receives them. The service's log lines
 * and main's ready line share one mutex.
 */
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>

#include <QGuiApplication>
#include "config/settings/IniFile.h"

#include "guests/GuestTexts.h"
#include "guests/TableCard.h"
#include "guests/UploadService.h"

namespace {

constexpr const char* kUsage =
    "usage: tesselux-guests --workspace DIR --listen ADDR:PORT [--code CODE] [--max-mb N]\n"
    "                       [--per-minute N] [--card FILE.pdf|FILE.png]\n"
    "\n"
    "Runs the guests' upload service without the console: phones open\n"
    "http://ADDR:PORT/ and send photos, which land in the workspace's booth\n"
    "folder. ADDR is one of this machine's addresses (0.0.0.0 for all of them).\n"
    "--code asks guests for an event code; --max-mb caps a photo's size (25 MB\n"
    "by default); --per-minute is how many photos one guest may send within a\n"
    "minute (10 by default, at least 5). Prints \"listening on http://ADDR:PORT/\"\n"
    "once ready and ends on SIGTERM or SIGINT. --card writes the table card (QR\n"
    "code, address, event code) for the address to FILE and ends without serving.\n"
    "\n"
    "Exit status: 0 after a signal, 1 when it cannot listen, 2 on bad arguments.\n";

// Every argument error ends here: the reason, then the usage text, then exit status 2.
int Refuse(const std::string& why) {
    std::cerr << "tesselux-guests: " << why << "\n\n" << kUsage;
    return 2;
}

// The QGuiApplication must exist before WriteTableCard, which needs it for fonts, and it takes
// argc and argv. The card's address is built from the parsed address and port, and its language is
// the workspace's console language.
int WriteCard(int argc, char** argv, const std::string& path,
              const tesselux::UploadServiceOptions& options) {
    // The card's text needs fonts, which come with a GUI application; no
    // screen is needed for it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    const std::string url = "http://" + options.address + ":" + std::to_string(options.port) + "/";
    const std::string problem = tesselux::WriteTableCard(
        path, {url, options.eventCode, &tesselux::GuestTextsFor(options.fallbackLanguage)});
    if (!problem.empty()) {
        std::cerr << "tesselux-guests: the card was not written: " << problem << "\n";
        return 1;
    }
    std::cout << "card written to " << path << std::endl;
    return 0;
}

// Accepts only a whole base-10 number within [low, high]. "12" passes, while "" and "12x" fail
// because end does not reach the terminator. An out-of-range value, including one strtol clamped
// on overflow, fails the bounds test.
bool ParseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string workspace;
    std::string listen;
    std::string card;
    tesselux::UploadServiceOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Options that take a value match only when another argument follows; otherwise they fall
        // through to the final branch.
        const bool hasValue = i + 1 < argc;
        long number = 0;
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (option == "--workspace" && hasValue) {
            workspace = argv[++i];
        } else if (option == "--listen" && hasValue) {
            listen = argv[++i];
        } else if (option == "--card" && hasValue) {
            card = argv[++i];
        } else if (option == "--code" && hasValue) {
            options.eventCode = argv[++i];
        } else if (option == "--max-mb" && hasValue) {
            if (!ParseNumber(argv[++i], 1, 200, number)) {
                return Refuse("--max-mb takes a number of megabytes from 1 to 200");
            }
            options.limits.maxBytes = static_cast<std::uintmax_t>(number) * 1024 * 1024;
        } else if (option == "--per-minute" && hasValue) {
            if (!ParseNumber(argv[++i], 5, 1000, number)) {
                return Refuse("--per-minute takes a number from 5 to 1000");
            }
            options.photosPerMinute = static_cast<int>(number);
        } else {
            // A trailing "--name" with nothing after it is told it needs a value; anything else
            // unrecognised, such as a bare word, is reported as an unknown option.
            return Refuse(hasValue || option.rfind("--", 0) != 0 ? "unknown option " + option
                                                                 : option + " needs a value");
        }
    }
    if (workspace.empty() || listen.empty()) {
        return Refuse("--workspace and --listen are required");
    }
    // Splitting at the last colon lets an IPv6 address keep its own colons: "[::1]:8080" gives
    // "[::1]" and 8080, and the brackets are removed below. A leading colon, as in ":8080", leaves
    // no address and is refused; port 0 passes.
    const std::size_t colon = listen.rfind(':');
    long port = 0;
    if (colon == std::string::npos || colon == 0 ||
        !ParseNumber(listen.c_str() + colon + 1, 0, 65535, port)) {
        return Refuse("--listen takes ADDR:PORT, for example 192.168.1.20:8080");
    }
    options.address = listen.substr(0, colon);
    if (options.address.size() > 2 && options.address.front() == '[' &&
        options.address.back() == ']') {
        options.address = options.address.substr(1, options.address.size() - 2);
    }
    options.port = static_cast<int>(port);

    const std::string settings = (fs::path(workspace) / "Settings" / "Tesselux.ini").string();
    std::error_code error;
    if (!fs::is_regular_file(settings, error)) {
        return Refuse("no workspace with a settings file at " + workspace);
    }
    const tesselux::IniFile ini = tesselux::IniFile::Load(settings);
    const std::string* booth = ini.Find("Settings", "Booth picture path");
    if (booth == nullptr || booth->empty() || !fs::is_directory(*booth, error)) {
        return Refuse("the workspace names no booth folder that exists");
    }
    options.boothFolder = *booth;
    const std::string* language = ini.Find("Settings", "Language");
    // A settings file without a Language key falls back to English.
    options.fallbackLanguage =
        tesselux::LanguageCodeOfConsole(language != nullptr ? *language : "English");
    // The card is written before any signal or service setup, so --card never listens.
    if (!card.empty()) {
        return WriteCard(argc, argv, card, options);
    }
    std::mutex logMutex;
    options.log = [&logMutex](const std::string& line) {
        const std::lock_guard lock(logMutex);
        std::cout << line << std::endl;
    };

    // The signals are taken by this thread alone, in sigwait below; the
    // service's threads inherit the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // This must happen before the service exists; a thread started earlier would keep the default
    // mask and could take the signal itself.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    tesselux::UploadService service(options);
    const std::string problem = service.Start();
    if (!problem.empty()) {
        std::cerr << "tesselux-guests: " << problem << "\n";
        return 1;
    }
    {
        const std::lock_guard lock(logMutex);
        std::cout << "listening on " << service.Url() << std::endl;
    }
    int received = 0;
    // Blocks until SIGTERM or SIGINT; Stop then joins the service's thread before exit status 0.
    sigwait(&stopSignals, &received);
    service.Stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
