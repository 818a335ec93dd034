/*
 * Command-line front end for the transition effects. Parse turns the arguments into a
 * flag-to-value map. RunTransitionTool checks that exactly one of four modes is chosen: list,
 * sheet, bench, or one frame via --output. Each mode first calls Only to reject flags that belong
 * to other modes. It then validates its values and renders. Bad arguments and unreadable pictures
 * throw BadArguments, which is caught only in RunTransitionTool and reported with the usage text
 * as exit status 2. A failed write returns 1 without the usage text.
 */
#include "tools/TransitionTool.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include <opencv2/imgcodecs.hpp>

#include "engine/library/SafeWrite.h"
#include "media/transitions/Transition.h"

namespace tesselux {

namespace {

namespace tx = transitions;

// Printed for --help and after every argument error.
constexpr const char* kUsage =
    "usage: tesselux-transition --list\n"
    "       tesselux-transition --from A --to B --effect N --progress P --output F [--seed S]\n"
    "       tesselux-transition --sheet F [--from A --to B] [--effects FIRST-LAST]\n"
    "       tesselux-transition --bench WxH [--from A --to B] [--effects FIRST-LAST] "
    "[--frames N]\n"
    "                                  [--threads N] [--clock wall|cpu]\n";

// Thrown from every parser and check below, caught only in RunTransitionTool; `why` is the message
// shown to the user.
struct BadArguments {
    std::string why;
};

// `list` records --list; `values` keys are flag names without the leading "--".
struct Options {
    bool list = false;
    std::map<std::string, std::string> values;

    // Empty optional when the flag was not given.
    std::optional<std::string> Get(const std::string& name) const {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    // Same lookup as Get, but an absent flag becomes a BadArguments.
    std::string Need(const std::string& name) const {
        auto value = Get(name);
        if (!value) throw BadArguments{"--" + name + " is missing"};
        return *value;
    }
};

// Apart from --list, every argument must be a known flag followed by one value. The value is taken
// verbatim even if it starts with "--", so "--output --list" stores "--list" as the output name.
Options Parse(const std::vector<std::string>& arguments) {
    static const char* const kValued[] = {"from",   "to",     "effect",  "progress",
                                          "output", "seed",   "sheet",   "effects",
                                          "bench",  "frames", "threads", "clock"};
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--list") {
            options.list = true;
            continue;
        }
        // A prefix test. Anything not starting with "--" gets an empty name, which is not in
        // kValued and is reported as unknown.
        const std::string name = argument.rfind("--", 0) == 0 ? argument.substr(2) : std::string();
        if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued)) {
            throw BadArguments{"unknown argument \"" + argument + "\""};
        }
        if (i + 1 >= arguments.size()) throw BadArguments{argument + " needs a value"};
        // A repeated flag is an error rather than the last value winning.
        if (options.values.count(name) != 0) throw BadArguments{argument + " is given twice"};
        options.values[name] = arguments[++i];
    }
    return options;
}

// stol's invalid_argument and out_of_range both end in the same message. used != size rejects
// trailing text such as "12px", while stol still skips leading spaces. Both bounds are inclusive.
long ParseInteger(const std::string& text, const std::string& what, long low, long high) {
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < low || value > high) {
        throw BadArguments{what + " must be a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high) + ", not \"" + text + "\""};
    }
    return value;
}

// The negated test also rejects NaN, which stod accepts from "nan", because every comparison with
// NaN is false; "inf" fails the upper bound.
double ParseProgress(const std::string& text) {
    size_t used = 0;
    double value = -1;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || !(value >= 0.0 && value <= 1.0)) {
        throw BadArguments{"--progress must be a number from 0 to 1, not \"" + text + "\""};
    }
    return value;
}

// Without text the range is every effect. A single number such as "7" gives 7 to 7, and "5-9"
// gives 5 to 9. The high bound starts at `first`, so "9-5" is rejected. A leading dash leaves an
// empty low part, which ParseInteger rejects.
std::pair<int, int> ParseRange(const std::optional<std::string>& text) {
    if (!text) return {1, tx::kEffectCount};
    const size_t dash = text->find('-');
    const std::string low = dash == std::string::npos ? *text : text->substr(0, dash);
    const std::string high = dash == std::string::npos ? *text : text->substr(dash + 1);
    const int first = static_cast<int>(ParseInteger(low, "--effects", 1, tx::kEffectCount));
    const int last = static_cast<int>(ParseInteger(high, "--effects", first, tx::kEffectCount));
    return {first, last};
}

// Splits at the first x or X, as in "640x360"; each side must be 1 to 16384.
cv::Size ParseSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos)
        throw BadArguments{"--bench wants WIDTHxHEIGHT, not \"" + text + "\""};
    return {static_cast<int>(ParseInteger(text.substr(0, x), "the width", 1, 16384)),
            static_cast<int>(ParseInteger(text.substr(x + 1), "the height", 1, 16384))};
}

// With no dot, find_last_of gives npos, min clamps it to the size, and the extension is empty and
// rejected. The comparison ignores case, so ".PNG" passes. Only the text after the last dot
// counts.
void CheckPictureName(const std::string& path) {
    std::string extension = path.substr(std::min(path.size(), path.find_last_of('.')));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") {
        throw BadArguments{"the output \"" + path + "\" must end in .png, .jpg or .jpeg"};
    }
}

// IMREAD_COLOR yields three-channel BGR. An empty result covers both absent and undecodable files,
// and both exit with status 2 like other argument errors.
cv::Mat Read(const std::string& path) {
    cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
    if (picture.empty()) throw BadArguments{"cannot read the picture \"" + path + "\""};
    return picture;
}

// The given pictures fitted to `size`, or the built-in ones.
std::pair<cv::Mat, cv::Mat> Pictures(const Options& options, cv::Size size) {
    // Both pictures are fitted to the same size, so every effect gets equal-size inputs.
    const auto from = options.Get("from");
    const auto to = options.Get("to");
    // Giving only one of the two is an error rather than mixing a given picture with a built-in
    // one.
    if (from.has_value() != to.has_value()) throw BadArguments{"--from and --to go together"};
    if (!from) return {BuiltInPicture(0, size), BuiltInPicture(1, size)};
    return {tx::FitToFrame(Read(*from), size, {0, 0, 0}),
            tx::FitToFrame(Read(*to), size, {0, 0, 0})};
}

// WritePictureSafely answers an empty string on success and a message otherwise. Returning 1 here,
// instead of throwing, keeps the usage text out of write failures.
int Write(const std::string& path, const cv::Mat& picture, std::ostream& err) {
    const std::string failure = WritePictureSafely(path, picture);
    if (failure.empty()) return 0;
    err << "tesselux-transition: cannot write \"" << path << "\": " << failure << "\n";
    return 1;
}

// Compares each given flag name, without "--", against the list; --list is not in `values`, so it
// is never checked here.
void Only(const Options& options, std::initializer_list<const char*> allowed) {
    for (const auto& [name, value] : options.values) {
        if (std::find_if(allowed.begin(), allowed.end(),
                         [&](const char* a) { return name == a; }) == allowed.end()) {
            throw BadArguments{"--" + name + " does not go with this command"};
        }
    }
}

// Every value, including the output extension and the seed, is validated before any picture is
// read. The output frame takes the size of the --from picture, and --to is fitted to it. The seed
// defaults to 0 here, while the sheet and bench always pass 1. The --from and --to flags are
// required in this mode only.
int OneFrame(const Options& options, std::ostream& err) {
    Only(options, {"from", "to", "effect", "progress", "output", "seed"});
    const int effect =
        static_cast<int>(ParseInteger(options.Need("effect"), "--effect", 1, tx::kEffectCount));
    const double progress = ParseProgress(options.Need("progress"));
    const std::string output = options.Need("output");
    CheckPictureName(output);
    const auto seed = options.Get("seed");
    const auto seedValue =
        static_cast<std::uint32_t>(seed ? ParseInteger(*seed, "--seed", 0, 4294967295L) : 0);
    const cv::Mat from = Read(options.Need("from"));
    const cv::Mat to = tx::FitToFrame(Read(options.Need("to")), from.size(), {0, 0, 0});
    // Both inputs go through FitToFrame at the same size.
    const cv::Mat fromColour = tx::FitToFrame(from, from.size(), {0, 0, 0});
    cv::Mat frame;
    tx::RenderFrame(effect, {fromColour, to, progress, seedValue, {0, 0, 0}}, frame);
    return Write(output, frame, err);
}

// Sources are built or fitted at 640x360, and ContactSheet then shrinks them to thumbnails.
int Sheet(const Options& options, std::ostream& err) {
    Only(options, {"sheet", "from", "to", "effects"});
    const std::string output = options.Need("sheet");
    CheckPictureName(output);
    const auto [first, last] = ParseRange(options.Get("effects"));
    const auto [from, to] = Pictures(options, {640, 360});
    return Write(output, ContactSheet(from, to, first, last), err);
}

// Defaults: 50 frames per effect and the wall clock. --threads changes OpenCV's process-wide
// thread count, and only when it is given.
int Bench(const Options& options, std::ostream& out) {
    Only(options, {"bench", "from", "to", "effects", "frames", "threads", "clock"});
    const cv::Size size = ParseSize(options.Need("bench"));
    const auto [first, last] = ParseRange(options.Get("effects"));
    const auto framesText = options.Get("frames");
    const int frames =
        static_cast<int>(framesText ? ParseInteger(*framesText, "--frames", 1, 10000) : 50);
    const auto threadsText = options.Get("threads");
    const std::string clock = options.Get("clock").value_or("wall");
    if (clock != "wall" && clock != "cpu") throw BadArguments{"--clock is wall or cpu"};
    // Processor time of the whole process: on a shared machine it shows
    // what a frame costs when nothing else waits for the processor.
    const auto now = [cpu = clock == "cpu"] {
        if (!cpu) {
            return std::chrono::duration<double, std::milli>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }
        timespec spent{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
        return spent.tv_sec * 1e3 + spent.tv_nsec / 1e6;
    };
    if (threadsText)
        cv::setNumThreads(static_cast<int>(ParseInteger(*threadsText, "--threads", 1, 64)));
    const auto [from, to] = Pictures(options, size);
    cv::Mat frame;
    std::vector<double> times(static_cast<size_t>(frames));
    for (int effect = first; effect <= last; ++effect) {
        // One frame untimed: a show renders continuously, so starting the
        // worker threads and touching new memory are not part of a frame.
        tx::RenderFrame(effect, {from, to, 0.5, 1, {0, 0, 0}}, frame);
        for (int i = 0; i < frames; ++i) {
            // Progress stays strictly inside (0, 1); 3 frames give 0.25, 0.5 and 0.75.
            const double progress = (i + 1.0) / (frames + 1.0);
            const double start = now();
            tx::RenderFrame(effect, {from, to, progress, 1, {0, 0, 0}}, frame);
            // `times` is reused for each effect, and every slot is overwritten because its size
            // equals `frames`.
            times[i] = now() - start;
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        // 50 frames average sorted[24] and sorted[25], while 51 take sorted[25]. frames is at
        // least 1, so back() is the slowest frame.
        const double median = frames % 2 == 1 ? sorted[frames / 2]
                                              : (sorted[frames / 2 - 1] + sorted[frames / 2]) / 2;
        // snprintf cuts off a longer line at 95 characters rather than overflowing.
        char line[96];
        std::snprintf(line, sizeof line, "effect %d: median %.2f ms, worst %.2f ms\n", effect,
                      median, sorted.back());
        // Flushed so each effect's line appears as soon as it is measured.
        out << line << std::flush;
    }
    return 0;
}

}  // namespace

// --help and -h count only as the sole argument. Anywhere else Parse rejects them as unknown.
// Errors from Parse come before the mode count.
int RunTransitionTool(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err) {
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    try {
        const Options options = Parse(arguments);
        // The four mode flags are counted; no arguments gives 0 and the "nothing to do" message.
        const int modes = int(options.list) + int(options.Get("sheet").has_value()) +
                          int(options.Get("bench").has_value()) +
                          int(options.Get("output").has_value());
        if (modes != 1) {
            throw BadArguments{arguments.empty()
                                   ? "nothing to do"
                                   : "give exactly one of --list, --sheet, --bench and --output"};
        }
        if (options.list) {
            // Rejects, for example, "--list --seed 3", even though the mode count is 1.
            if (!options.values.empty()) throw BadArguments{"--list takes no other arguments"};
            for (int effect = 1; effect <= tx::kEffectCount; ++effect) {
                // One tab-separated line per effect: number, then name.
                out << effect << '\t' << tx::EffectName(effect) << '\n';
            }
            return 0;
        }
        // Only --output is left here, since the mode count is exactly 1.
        if (options.Get("sheet")) return Sheet(options, err);
        if (options.Get("bench")) return Bench(options, out);
        return OneFrame(options, err);
    } catch (const BadArguments& bad) {
        // Message first, then the usage, both on `err`, exit status 2.
        err << "tesselux-transition: " << bad.why << "\n" << kUsage;
        return 2;
    }
}

}  // namespace tesselux
