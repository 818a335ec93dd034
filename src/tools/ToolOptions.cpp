/*
 * Turns the tesselux-mosaic command line into ToolOptions. One table of integer options gives each
 * option's command-line name, its section and key in a settings file, its inclusive range and the
 * setter that stores it in MosaicSettings. ReadMosaicSettings clamps file values into these
 * ranges, while ParseToolOptions rejects command-line values outside them. ParseToolOptions first
 * collects name and value pairs, then applies every --settings file, then the other options in the
 * order given. So the command line wins over any file, and a repeated option keeps its last value.
 */
#include "tools/ToolOptions.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <map>

#include "config/settings/IniFile.h"
#include "config/texts/ValueText.h"

namespace tesselux {

namespace {

// One row of the shared table. The same bounds serve clamping in settings files and rejection on
// the command line.
struct IntegerOption {
    const char* name;     // the command-line option, after "--"
    const char* section;  // where the settings file keeps it
    const char* key;
    // minimum and maximum are both inclusive.
    int minimum;
    int maximum;
    // Stores the checked value, including the conversions to bool and to ColourEngine.
    std::function<void(MosaicSettings&, int)> apply;
};

const std::vector<IntegerOption>& IntegerOptions() {
    // Built once on the first call, so pointers from FindIntegerOption stay valid for the rest of
    // the program.
    static const std::vector<IntegerOption> options = {
        {"size", "Mosaic", "Size", 24, 96, [](MosaicSettings& s, int v) { s.Grid.CellSpin = v; }},
        {"amount", "Mosaic", "Amount", 16, 96,
         [](MosaicSettings& s, int v) { s.Grid.AmountSpin = v; }},
        {"shape", "Mosaic", "Shape", 56, 178,
         [](MosaicSettings& s, int v) { s.Grid.ShapeBar = v; }},
        {"engine", "Mosaic", "Engine", 0, 6,
         [](MosaicSettings& s, int v) { s.Placement.Engine = static_cast<ColourEngine>(v); }},
        {"quality", "Mosaic", "Quality", 0, 100,
         [](MosaicSettings& s, int v) { s.Placement.Quality = v; }},
        {"distance", "Mosaic", "Distance", 0, 15,
         [](MosaicSettings& s, int v) { s.Placement.Distance = v; }},
        {"grayscale", "Mosaic", "Grayscale", 0, 1,
         [](MosaicSettings& s, int v) { s.Finish.ForceGray = v != 0; }},
        {"blend", "Mosaic", "Blend", 0, 80,
         [](MosaicSettings& s, int v) { s.Finish.Tint.Original = v; }},
        {"colorize", "Mosaic", "Colorize", 0, 80,
         [](MosaicSettings& s, int v) { s.Finish.Tint.Colorize = v; }},
        {"mask", "Mosaic", "Mask", 0, 8, [](MosaicSettings& s, int v) { s.MaskIndex = v; }},
        {"transparency", "Mosaic", "Transparency", 0, 2,
         [](MosaicSettings& s, int v) { s.Finish.Tint.Transparency = v; }},
        {"clear", "Mosaic", "Clear mosaic", 0, 1,
         [](MosaicSettings& s, int v) { s.Clear = v != 0; }},
        {"manyfold", "Mosaic", "Manyfold", 0, 5,
         [](MosaicSettings& s, int v) { s.RebuildIndex = v; }},
        {"startsize", "Mosaic", "Startsize", 20, 100,
         [](MosaicSettings& s, int v) { s.Finish.StartSizeBar = v; }},
        {"correct", "Mosaic", "Correct library colour", 0, 1,
         [](MosaicSettings& s, int v) { s.Finish.AutoCorrect = v != 0; }},
    };
    return options;
}

// A linear search over the table that answers null for names that are not integer options.
const IntegerOption* FindIntegerOption(const std::string& name) {
    for (const auto& option : IntegerOptions()) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

bool IsKnownOption(const std::string& name) {
    // Options whose value is not read as a whole number. "help" is absent because ParseToolOptions
    // handles it before this check.
    static const char* const kOthers[] = {"settings", "backcolour", "render", "frame",
                                          "library",  "source",     "output", "placements",
                                          "cache",    "seed",       "threads"};
    return FindIntegerOption(name) != nullptr ||
           std::find_if(std::begin(kOthers), std::end(kOthers),
                        [&name](const char* other) { return name == other; }) != std::end(kOthers);
}

// 0..4294967295 in decimal: the whole range of the random generator's seed.
std::optional<std::uint32_t> Seed(const std::string& text) {
    std::uint32_t value = 0;
    // from_chars into uint32 rejects a sign or leading spaces, and the end check below rejects
    // anything after the digits. "4294967296" fails as out of range rather than wrapping.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// These three take no separate value: "--grayscale" alone means 1 and "--grayscale=0" gives 0.
// "--grayscale 0" leaves "0" as a stray argument, which is refused.
bool IsFlag(const std::string& name) {
    return name == "grayscale" || name == "clear" || name == "correct";
}

std::optional<int> WholeNumber(const std::string& text) {
    const auto value = ParseInteger(text);
    // Only values within -2147483647..2147483647 are kept, so the cast to int below cannot
    // overflow.
    if (!value || *value < -2147483647LL || *value > 2147483647LL) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

bool HasPictureExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The extension is lowered first, so "mosaic.PNG" is accepted.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png" ||
           extension == ".bmp";
}

}  // namespace

MosaicSettings DefaultMosaicSettings() {
    MosaicSettings settings;
    // These match the defaults --help lists for --size, --amount and --shape. Fields not set here
    // keep the values MosaicSettings starts with.
    settings.Grid = {48, 40, 75};
    settings.Placement.Engine = ColourEngine::RandomPlacement;
    settings.Placement.Quality = 90;
    settings.Placement.Distance = 6;
    settings.Finish.Tint.Colorize = 15;
    settings.Finish.Tint.Original = 15;
    settings.Finish.Tint.BackColour = 0x000000;
    return settings;
}

bool ReadMosaicSettings(const std::string& path, MosaicSettings& settings) {
    IniFile::Loaded loaded = IniFile::LoadChecked(path);
    // Any outcome other than Read, such as a missing file, makes the whole read fail.
    if (loaded.outcome != IniFile::Loaded::Outcome::Read) {
        return false;
    }
    const IniFile& file = loaded.file;
    for (const auto& option : IntegerOptions()) {
        const std::string* text = file.Find(option.section, option.key);
        // A missing key keeps the value already in settings.
        if (!text) {
            continue;
        }
        // A value that is not a whole number is skipped, and one out of range is clamped. Size=120
        // becomes 96 and Size=10 becomes 24.
        if (const auto value = WholeNumber(*text)) {
            option.apply(settings, std::clamp(*value, option.minimum, option.maximum));
        }
    }
    if (const std::string* text = file.Find("Others", "Backcolour")) {
        if (const auto colour = ParseColour(*text)) {
            // Only the low 24 bits of the parsed colour are kept.
            settings.Finish.Tint.BackColour = *colour & 0xFFFFFF;
        }
    }
    // True even when the file holds none of the keys.
    return true;
}

std::optional<std::string> ParseToolOptions(const std::vector<std::string>& arguments,
                                            ToolOptions& options) {
    // Starts from the defaults on each call, so nothing from an earlier parse carries over.
    options.settings = DefaultMosaicSettings();
    // name -> value, in order; the settings file is read first so the other
    // options override it.
    std::vector<std::pair<std::string, std::string>> given;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // --help stops parsing at once. A bad argument before it still gives an error, while
        // anything after it is ignored.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return std::nullopt;
        }
        // Refuses anything not starting with "--", and the bare "--".
        if (argument.rfind("--", 0) != 0 || argument.size() == 2) {
            return "unexpected argument \"" + argument + "\" (see --help)";
        }
        std::string name = argument.substr(2);
        std::string value;
        // Only the first '=' splits, so "--frame=a=b.png" gives the value "a=b.png".
        const auto equals = name.find('=');
        if (equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // Names are checked before a value is taken, so an unknown option never swallows the next
        // argument.
        if (!IsKnownOption(name)) {
            return "unknown option --" + name + " (see --help)";
        }
        if (equals == std::string::npos) {
            if (IsFlag(name)) {
                value = "1";
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken even if it begins with "--": "--output --seed" sets
                // the output to "--seed".
                value = arguments[++i];
            } else {
                return "option --" + name + " needs a value";
            }
        }
        given.emplace_back(name, value);
    }
    // First pass: every --settings file in order, so a later file overrides an earlier one, and
    // all of them come before any command-line value.
    for (const auto& [name, value] : given) {
        if (name == "settings" && !ReadMosaicSettings(value, options.settings)) {
            return "cannot read the settings file " + value;
        }
    }
    // Second pass in the order given, so a repeated option keeps its last value.
    for (const auto& [name, value] : given) {
        if (name == "settings") {
            continue;
        }
        if (const IntegerOption* option = FindIntegerOption(name)) {
            const auto number = WholeNumber(value);
            // Unlike in the settings file, an out-of-range value here is an error, not clamped.
            if (!number || *number < option->minimum || *number > option->maximum) {
                return "--" + name + " takes a whole number from " +
                       std::to_string(option->minimum) + " to " + std::to_string(option->maximum) +
                       ", not \"" + value + "\"";
            }
            option->apply(options.settings, *number);
        } else if (name == "backcolour") {
            const auto colour = ParseColour(value);
            if (!colour) {
                return "--backcolour takes a colour name such as clBlack or $00BBGGRR, not \"" +
                       value + "\"";
            }
            // Masked to 24 bits, as in ReadMosaicSettings.
            options.settings.Finish.Tint.BackColour = *colour & 0xFFFFFF;
        } else if (name == "render") {
            static const std::map<std::string, RenderMode> modes = {
                {"mosaic", RenderMode::Mosaic},
                {"scramble", RenderMode::Scramble},
                {"none", RenderMode::NoMosaic}};
            const auto it = modes.find(value);
            if (it == modes.end()) {
                return "--render takes mosaic, scramble or none, not \"" + value + "\"";
            }
            options.settings.Render = it->second;
        } else if (name == "frame") {
            options.settings.CustomFrame = value;
        } else if (name == "library") {
            options.libraryFolder = value;
        } else if (name == "source") {
            options.sourceFile = value;
        } else if (name == "output") {
            options.outputFile = value;
        } else if (name == "placements") {
            options.placementsFile = value;
        } else if (name == "cache") {
            options.cacheFile = value;
        } else if (name == "seed") {
            // Any value of the seed's range is accepted, 0 included.
            options.seed = Seed(value);
            if (!options.seed) {
                return "--seed takes a whole number from 0 to 4294967295, not \"" + value + "\"";
            }
        } else if (name == "threads") {
            const auto number = WholeNumber(value);
            // 0 is also the value ToolOptions::threads starts with.
            if (!number || *number < 0 || *number > 256) {
                return "--threads takes a whole number from 0 to 256, not \"" + value + "\"";
            }
            options.threads = *number;
        } else {
            return "unknown option --" + name + " (see --help)";
        }
    }
    // Checked only after both passes. An empty value such as "--output=" fails the same way as a
    // missing option.
    if (options.libraryFolder.empty()) {
        return "--library DIR is required";
    }
    if (options.sourceFile.empty()) {
        return "--source FILE is required";
    }
    if (options.outputFile.empty()) {
        return "--output FILE is required";
    }
    if (!HasPictureExtension(options.outputFile)) {
        return "--output must end in .jpg, .jpeg, .png or .bmp";
    }
    // Checked after both passes because the mask can also come from a settings file, while in this
    // file CustomFrame is set only by --frame. This 8 must agree with kCustomFrameMask in
    // MosaicTool.cpp.
    if (options.settings.MaskIndex == 8 && options.settings.CustomFrame.empty()) {
        return "--mask 8 (custom frame) needs --frame FILE";
    }
    return std::nullopt;
}

std::string ToolUsage() {
    // The ranges and defaults in this text are written by hand and must stay in step with
    // IntegerOptions and DefaultMosaicSettings.
    return R"(Usage: tesselux-mosaic --library DIR --source FILE --output FILE [options]

Builds a photo mosaic of the source picture from the JPEG pictures (*.jpg) of
the library folder and writes it as JPEG, PNG or BMP (by the extension).

Inputs and outputs:
  --library DIR        the library folder (its *.jpg files, at most 5000)
  --source FILE        the source picture (JPEG, PNG or BMP; PNG transparency
                       makes cells transparent)
  --output FILE        the mosaic picture to write
  --settings FILE      take the engine settings from a settings or project file;
                       options given on the command line win
  --cache FILE         read the library analysis cache (library.dat) there, or
                       write it after measuring the library; best fit keeps
                       the tiles' looks beside it in FILE.looks
  --placements FILE    write the placed tiles as CSV:
                       position,cell,column,row,tile,alpha
  --seed N             make every random choice reproducible
  --threads N          measuring and rendering threads (default: one per core)

Engine settings (named after their keys in the settings file):
  --size N             tile width in pixels, 24..96 (48)
  --amount N           tiles across, 16..96 (40)
  --shape N            tile width / height in hundredths, 56..178 (75)
  --engine N           0 random placement, 1 optimized distribution, 2 force
                       all tiles, 3 fully randomized, 4 scramble source image
                       (places by a gray map of the library's levels),
                       5 keep original, 6 best fit: likeness and variety
                       weighed over the whole grid, no picture twice within
                       --distance cells (0)
  --quality N          brightness window, 0..100; 99 searches everything;
                       best fit: likeness before variety, 100 likeness only (90)
  --distance N         candidates per cell and spread of repeats, 0..15;
                       best fit: fewest cells between two uses of a picture (6)
  --grayscale[=0|1]    make the source gray (0)
  --blend N            let the source show through, 0..80 (15)
  --colorize N         pull the tiles' colour toward the source, 0..80 (15)
  --transparency N     0 ignore, 1 or 2 apply the source's transparency (0)
  --backcolour COLOUR  background, as clBlack, clWhite or $00BBGGRR (clBlack)
  --mask N             photo frame kind 0..8 for the live show (0); 8 needs
  --frame FILE         the custom frame picture
  --clear[=0|1]        prepare the empty start's fill orders (0); the picture
                       written is still the finished mosaic
  --manyfold N         block size of the empty start, 0..5 for 1x1..6x6 (0)
  --correct[=0|1]      automatic colour correction of the mosaic (0)
  --render MODE        mosaic, scramble (random source cells) or none (the
                       source itself) (mosaic)

Prints the grid, the gray quality (engine 4) and a timing summary; bad
arguments or inputs end with one error line and exit status 2.
)";
}

}  // namespace tesselux
