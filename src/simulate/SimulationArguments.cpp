/*
 * Turns the command line of the simulator into SimulationOptions through one table in which each
 * option pairs its spelling, whether it takes a value, whether it is required, its help text and a
 * setter. ReadSimulationArguments walks the arguments, looks each one up in the table, hands it
 * the next argument as its value when it takes one, and stops at the first refusal.
 * SimulationUsage builds both the synopsis and the help column from the same table, so a row added
 * to Options() is accepted and documented at once. Lines of the usage text are filled to at most
 * 79 characters.
 */
#include "simulate/SimulationArguments.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <utility>

namespace tesselux {

namespace {

// A setter takes the option's value (empty for a switch) and says why it
// refuses it, or nothing.
using Refusal = std::optional<std::string>;
using Setter = std::function<Refusal(SimulationOptions&, const std::string& value)>;

constexpr std::size_t kUsageWidth = 79;

// One row of the option table; Options() holds the rows in the order the synopsis and help show
// them.
struct Option {
    const char* name;
    const char* argument;  // null for a switch
    // Only decides whether the synopsis shows the option bare or in brackets;
    // ReadSimulationArguments checks the required options itself, by their fields.
    bool required;
    const char* help;
    // Called with an empty value for a switch.
    Setter set;
};

// The setters the table is made of.
Setter Switch(bool SimulationOptions::*field) {
    // Captures the pointer to member, so one Switch serves any bool field; the value is ignored.
    return [field](SimulationOptions& o, const std::string&) -> Refusal {
        o.*field = true;
        return {};
    };
}

// The value is stored as given; an empty --workspace or --photos then fails the required check in
// ReadSimulationArguments.
Setter Text(std::string SimulationOptions::*field) {
    return [field](SimulationOptions& o, const std::string& value) -> Refusal {
        o.*field = value;
        return {};
    };
}

// A whole number from `low` to `high`.
Setter Whole(int SimulationOptions::*field, long low, long high, const char* refusal) {
    // Captures the bounds and the refusal text by value; the refusal is a string literal, so it
    // outlives the lambda.
    return [=](SimulationOptions& o, const std::string& value) -> Refusal {
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        // Anything after the digits refuses the value ("7x"), as does a number outside the bounds,
        // e.g. --engine 7; a number too big for long comes back clamped to its largest value and
        // fails the upper bound.
        if (end == nullptr || *end != '\0' || number < low || number > high) {
            return refusal;
        }
        // The bounds in the table all lie within int, so the narrowing keeps the number.
        o.*field = static_cast<int>(number);
        return {};
    };
}

Refusal SetHours(SimulationOptions& o, const std::string& value) {
    char* end = nullptr;
    o.hours = std::strtod(value.c_str(), &end);
    // strtod also reads forms such as "1e1" (10 hours); writing !(hours > 0) rather than hours <=
    // 0 also refuses NaN, since every comparison with NaN is false. 24 * 14 is 336 hours.
    if (end == nullptr || *end != '\0' || !(o.hours > 0) || o.hours > 24 * 14) {
        return "--hours takes a number of hours above 0 (at most two weeks)";
    }
    return {};
}

Refusal SetSeed(SimulationOptions& o, const std::string& value) {
    char* end = nullptr;
    const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
    // strtoull negates a leading minus instead of refusing it, so "-0" would pass as 0; rfind('-',
    // 0) == 0 tests whether the value starts with '-'.
    if (end == nullptr || *end != '\0' || seed > 0xFFFFFFFFull || value.rfind('-', 0) == 0) {
        return "--seed takes a whole number from 0 to 4294967295";
    }
    o.seed = static_cast<std::uint32_t>(seed);
    return {};
}

Refusal SetCopyBooth(SimulationOptions& o, const std::string& value) {
    if (value != "on" && value != "off") {
        return "--copy-booth takes on or off";
    }
    // Without this option copyBooth stays -1 and the workspace's setting decides.
    o.copyBooth = value == "on" ? 1 : 0;
    return {};
}

Refusal SetModerate(SimulationOptions& o, const std::string& value) {
    if (value != "all" && value != "alternate") {
        return "--moderate takes all or alternate";
    }
    // Left empty unless given, which means the workspace decides and no operator acts.
    o.moderate = value;
    return {};
}

const std::vector<Option>& Options() {
    using O = SimulationOptions;
    // A function-local static, built on first use, so the Option pointers that
    // ReadSimulationArguments keeps into it stay valid.
    static const std::vector<Option> table = {
        {"--workspace", "DIR", true,
         "the workspace to run the show on; it is changed as a real show would change it: run "
         "it on a copy",
         Text(&O::workspace)},
        {"--photos", "DIR", true,
         "every file of this folder is dropped once into the workspace's booth folder at a "
         "random moment",
         Text(&O::photos)},
        {"--hours", "H", true,
         "how long the show runs on the virtual clock (above 0, at most two weeks); the booth "
         "closes two minutes before the end (a tenth of a short run)",
         SetHours},
        {"--seed", "N", false, "the seed of the simulation's random choices (0 to 4294967295)",
         SetSeed},
        {"--faults", nullptr, false,
         "adds hard cases on top: files written in two halves, empty files, bursts, names that "
         "collide, a photo saved under a name while the one before it is copied or just "
         "detected, a photo that only claims a huge size, slow transfers that pause 5 s between "
         "parts",
         Switch(&O::faults)},
        {"--copy-booth", "on|off", false,
         "sets \"Save a copy of booth image\" whatever the workspace says", SetCopyBooth},
        {"--rejected-blocked", nullptr, false,
         "puts a file named \"Rejected\" where the rejected folder would go, and a file that is "
         "no picture into the booth folder",
         Switch(&O::rejectedBlocked)},
        {"--copy-in-booth", nullptr, false,
         "places the copy folder inside the booth folder and switches copying on",
         Switch(&O::copyInBooth)},
        {"--record", "FILE", false,
         "records the show into the AVI FILE at the workspace's frame rate and codec (a taken "
         "name gets a number); with no view, the frames show the mosaic fitted into "
         "1920 x 1080",
         Text(&O::record)},
        {"--convert", nullptr, false,
         "with --record: converts the recording to an MP4 beside it with ffmpeg, as the "
         "console's auto-convert does",
         Switch(&O::convert)},
        {"--cinema", "N", false,
         "switches the cinema on at N runs an hour (0 switches it off); without it the "
         "workspace's settings decide",
         Whole(&O::cinemaPerHour, 0, 60, "--cinema takes a number of runs an hour from 0 to 60")},
        {"--camera", nullptr, false,
         "adds the test camera as a photo source: a snapshot into the booth folder every "
         "\"Snapshot (sec)\" + 1 seconds of the workspace",
         Switch(&O::camera)},
        {"--engine", "N", false,
         "builds the first mosaic with colour engine N (6: Best fit) and reports how many "
         "distinct pictures it shows",
         Whole(&O::engine, 0, 6, "--engine takes a colour engine from 0 to 6")},
        {"--moderate", "all|alternate", false,
         "switches the moderation queue on; a simulated operator approves every waiting photo "
         "(all) or every other one, declining the rest (alternate); a line \"moderation: "
         "approved A declined D waiting W\" follows the others",
         SetModerate},
        {"--moderate-delay", "S", false,
         "with --moderate: the operator decides every S seconds (30 unless given, 1 to 3600)",
         Whole(&O::moderateDelaySeconds, 1, 3600,
               "--moderate-delay takes a number of seconds from 1 to 3600")},
    };
    return table;
}

// "--hours H" for an option with a value, the bare name for a switch; the synopsis and the help
// lines share it.
std::string Spelled(const Option& option) {
    return option.argument == nullptr ? option.name
                                      : std::string(option.name) + " " + option.argument;
}

// Splitting on whitespace drops the help text's own spacing so Fill can wrap it afresh.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Words filled into lines of at most `width` characters from `column` on,
// each line after the first indented by `indent`.
void Fill(std::ostringstream& out, const std::vector<std::string>& words, std::size_t column,
          std::size_t indent, std::size_t width) {
    // The first word goes on the current line even when it overflows, so an overlong word never
    // leaves an empty line behind it.
    bool first = true;
    for (const std::string& word : words) {
        // The 1 is the space before the word: at column 70 of 79, an 8-letter word ends at 79 and
        // stays, a 9-letter one starts a new line at the indent.
        if (!first && column + 1 + word.size() > width) {
            out << "\n" << std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out << ' ';
            ++column;
        }
        out << word;
        column += word.size();
        first = false;
    }
    out << "\n";
}

// "  --name ARG", then its help in a column of its own.
void OptionLine(std::ostringstream& out, const std::string& spelled, const std::string& help) {
    constexpr std::size_t kHelpColumn = 24;
    const std::string start = "  " + spelled;
    out << start;
    // The help starts at column 24, at least two spaces after the option: "  --hours H" (11
    // characters) gets 13 spaces, while "  --moderate all|alternate" (26) puts its help on the
    // next line, indented 24.
    if (start.size() + 2 > kHelpColumn) {
        out << "\n" << std::string(kHelpColumn, ' ');
    } else {
        out << std::string(kHelpColumn - start.size(), ' ');
    }
    Fill(out, Words(help), kHelpColumn, kHelpColumn, kUsageWidth);
}

}  // namespace

SimulationArguments ReadSimulationArguments(const std::vector<std::string>& arguments) {
    SimulationArguments read;
    // Returns a copy of read at the moment of refusal, so each early return below hands back the
    // reason along with the options read so far.
    const auto refuse = [&read](std::string why) {
        read.outcome = SimulationArguments::Outcome::Refused;
        read.refusal = std::move(why);
        return read;
    };
    bool hoursGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& given = arguments[i];
        // Help wins only where it is reached: "--hours x --help" is refused at --hours first, and
        // "--record --help" takes "--help" as the FILE.
        if (given == "--help" || given == "-h") {
            read.outcome = SimulationArguments::Outcome::Help;
            return read;
        }
        const Option* option = nullptr;
        // Names in the table are distinct, so at most one row matches.
        for (const Option& candidate : Options()) {
            if (given == candidate.name) {
                option = &candidate;
            }
        }
        if (option == nullptr) {
            return refuse("unknown option " + given);
        }
        std::string value;
        if (option->argument != nullptr) {
            if (i + 1 == arguments.size()) {
                return refuse(given + " needs a value");
            }
            // The next argument is taken as the value whatever it looks like, even when it starts
            // with "--".
            value = arguments[++i];
        }
        if (const Refusal refusal = option->set(read.options, value)) {
            return refuse(*refusal);
        }
        // --hours has a default of 1.0, so whether it was given is tracked apart; a repeated
        // option simply overwrites the earlier value.
        hoursGiven = hoursGiven || given == "--hours";
    }
    // Checked only after every argument, so a bad option anywhere is reported before a missing
    // required one.
    if (read.options.workspace.empty() || read.options.photos.empty() || !hoursGiven) {
        return refuse("--workspace, --photos and --hours are required");
    }
    return read;
}

std::string SimulationUsage() {
    std::ostringstream out;
    std::vector<std::string> synopsis;
    for (const Option& option : Options()) {
        // Optional options are shown in brackets, required ones bare.
        synopsis.push_back(option.required ? Spelled(option) : "[" + Spelled(option) + "]");
    }
    const std::string start = "usage: tesselux-simulate ";
    out << start;
    // Wrapped synopsis lines continue under the first option, at the width of "usage:
    // tesselux-simulate ".
    Fill(out, synopsis, start.size(), start.size(), kUsageWidth);
    out << "\n"
           "Runs the whole show on a virtual clock, without a screen: initiates a mosaic\n"
           "from the workspace's settings, starts the dynamics, and drops every file of\n"
           "--photos once into the workspace's booth folder at random moments over H\n"
           "hours.\n\n";
    for (const Option& option : Options()) {
        OptionLine(out, Spelled(option), option.help);
    }
    // Added by hand because --help and -h are not in the table; ReadSimulationArguments recognises
    // them before the table lookup.
    OptionLine(out, "--help, -h", "this text");
    out << "\nExit status: 0 when no photo was lost, 1 when one was, 2 on bad arguments.\n";
    return out.str();
}

}  // namespace tesselux
