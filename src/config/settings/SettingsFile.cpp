/*
 * Moves settings between an INI file and ControlValues through one table of entries, each naming a
 * section, a key, a value, and how its text is read and written. Read loads the file, sets aside a
 * main file that cannot be read, and parses every entry with defaults and range limits. It then
 * turns the "Sources" and "Commercials" texts into the source selection. Write rebuilds those two
 * texts from the selection, reloads the main file so unknown content survives, sets every key in
 * WriteOrder and saves. Both end with an optional callback.
 */
#include "config/settings/SettingsFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "common/Dialogs.h"
#include "common/Rounding.h"
#include "config/folders/SourceSelection.h"
#include "config/settings/ControlValues.h"
#include "config/settings/IniFile.h"
#include "config/settings/TextFile.h"
#include "config/texts/ValueText.h"

namespace tesselux {

namespace {

// How a value's text is parsed or produced. An entry may read one form and write another: "Video
// fade in" is read as a real number but written as a rounded integer.
enum class Form { Flag, Integer, Real, RoundedInteger, Text, Colour };

struct Entry {
    const char* section;
    const char* key;
    const char* value;  // name in ControlValues
    Form readAs;
    Form writtenAs;
    // Texts whose default is what the value holds now (the folders).
    bool defaultIsCurrent = false;
};

// Every key in the order it is read.
const std::vector<Entry>& ReadTable() {
    using F = Form;
    // Built once, on first call. Each value name appears once; EntryFor takes the first match, and
    // Write looks up every name of WriteOrder here.
    static const std::vector<Entry> table = {
        {"Settings", "Source path", "SourceFolder", F::Text, F::Text, true},
        {"Settings", "Picture path", "LibraryFolder", F::Text, F::Text, true},
        {"Settings", "Booth picture path", "BoothFolder", F::Text, F::Text, true},
        {"Settings", "Video path", "VideoFolder", F::Text, F::Text, true},
        {"Settings", "Copy path", "CopyFolder", F::Text, F::Text, true},
        {"Settings", "Recording path", "RecordingFolder", F::Text, F::Text, true},
        {"Settings", "CopyBoothPicture", "SWCopyBooth", F::Flag, F::Flag},
        {"Settings", "Mute", "SWMute", F::Flag, F::Flag},
        {"Settings", "Language", "Language", F::Text, F::Text},
        {"Settings", "Codec", "CodecBox", F::Integer, F::Integer},
        {"Settings", "Recording", "RecordName", F::Text, F::Text},
        {"Settings", "Framerate", "RateBox", F::Real, F::Real},
        {"Settings", "Recording duration", "Duration", F::Integer, F::Integer},
        {"Settings", "Skin", "Skin", F::Integer, F::Integer},
        {"Settings", "Sourceview", "Sourceview", F::Flag, F::Flag},
        {"Settings", "Update address", "UpdateAddress", F::Text, F::Text},
        {"Settings", "Console scale", "ConsoleScale", F::Integer, F::Integer},
        {"Settings", "Contact", "ContactInfo", F::Text, F::Text},
        {"Settings", "Moderation", "SWModerate", F::Flag, F::Flag},
        {"Settings", "Guest address", "GuestsAddress", F::Text, F::Text},
        {"Settings", "Guest port", "GuestsPort", F::Integer, F::Integer},
        {"Settings", "Guest event code", "GuestsCode", F::Text, F::Text},
        {"Settings", "Guest photo limit MB", "GuestsMaxMB", F::Integer, F::Integer},
        {"Settings", "Guest QR on viewer", "SWGuestsQr", F::Flag, F::Flag},
        {"Settings", "Guest QR corner", "GuestsQrCorner", F::Integer, F::Integer},
        {"Settings", "Guest QR size", "GuestsQrSize", F::Integer, F::Integer},
        {"Settings", "Guest QR with code", "GuestsQrWithCode", F::Flag, F::Flag},
        {"Colours", "Brightness", "BrightBar", F::Integer, F::Integer},
        {"Colours", "Contrast", "ContrastBar", F::Integer, F::Integer},
        {"Colours", "Saturation", "SaturationBar", F::Integer, F::Integer},
        {"Colours", "Red", "RedBar", F::Integer, F::Integer},
        {"Colours", "Green", "GreenBar", F::Integer, F::Integer},
        {"Colours", "Blue", "BlueBar", F::Integer, F::Integer},
        {"Transition", "Picture in", "PictTransInBox", F::Integer, F::Integer},
        {"Transition", "Picture out", "PictTransOutBox", F::Integer, F::Integer},
        {"Transition", "Video in", "VideoTransInBox", F::Integer, F::Integer},
        {"Transition", "Video out", "VideoTransOutBox", F::Integer, F::Integer},
        {"Transition", "Video fade in", "VidFadeIn", F::Real, F::RoundedInteger},
        {"Transition", "Video fade out", "VidFadeOut", F::Real, F::RoundedInteger},
        {"Transition", "Picture fade in", "PictFadeIn", F::Real, F::RoundedInteger},
        {"Transition", "Picture fade out", "PictFadeOut", F::Real, F::RoundedInteger},
        {"Cinema", "Movie length", "DuraEdit", F::Real, F::Real},
        {"Cinema", "Frequency", "FreqBox", F::Integer, F::Real},
        {"Cinema", "Framerate", "FrameBox", F::Integer, F::Real},
        {"Cinema", "Movement", "DynamicBox", F::Integer, F::Integer},
        {"Cinema", "Activate cinema", "SWVideo", F::Flag, F::Flag},
        {"Others", "Backcolour", "BackCol", F::Colour, F::Colour},
        {"Others", "Invert", "CBInvert", F::Flag, F::Flag},
        {"Timers", "Blend", "BlendBar", F::Integer, F::Integer},
        {"Timers", "Show", "ShowBar", F::Integer, F::Integer},
        {"Timers", "Fly", "FlyBar", F::Integer, F::Integer},
        {"Timers", "Sleep", "SleepBar", F::Integer, F::Integer},
        {"Timers", "Wait booth", "WaitBar", F::Integer, F::Integer},
        {"Timers", "Show booth", "BoothBar", F::Integer, F::Integer},
        {"Timers", "Video", "ComBar", F::Integer, F::Integer},
        {"Timers", "Picture", "PictBar", F::Integer, F::Integer},
        {"Timers", "Webcam", "SnapEdit", F::Integer, F::Real},
        {"Mosaic", "Engine", "EngineBox", F::Integer, F::Integer},
        {"Mosaic", "Size", "CellSpin", F::Integer, F::Real},
        {"Mosaic", "Amount", "AmountSpin", F::Integer, F::Real},
        {"Mosaic", "Quality", "Qbar", F::Integer, F::Integer},
        {"Mosaic", "Distance", "DistBar", F::Integer, F::Integer},
        {"Mosaic", "Grayscale", "CBForceGray", F::Flag, F::Flag},
        {"Mosaic", "Mask", "MaskBox", F::Integer, F::Integer},
        {"Mosaic", "Shape", "ShapeBar", F::Integer, F::Integer},
        {"Mosaic", "Blend", "BlendBar2", F::Integer, F::Integer},
        {"Mosaic", "Colorize", "ColBar2", F::Integer, F::Integer},
        {"Mosaic", "Correct booth colour", "CorrectBox", F::Flag, F::Flag},
        {"Mosaic", "Correct library colour", "CorrectBox2", F::Flag, F::Flag},
        {"Mosaic", "Startsize", "StartSizeBar", F::Integer, F::Integer},
        {"Mosaic", "Manyfold", "RebuildBox", F::Integer, F::Integer},
        {"Mosaic", "Transparency", "TransparentBox", F::Integer, F::Integer},
        {"Mosaic", "Clear mosaic", "CBClear", F::Flag, F::Flag},
        {"Mosaic", "Booth photos between blocks", "CBClearBooth", F::Flag, F::Flag},
        {"Mosaic", "Whole photo", "CBWholePhoto", F::Flag, F::Flag},
        {"Scenario", "Box1", "SceneBox1", F::Integer, F::Integer},
        {"Scenario", "Box2", "SceneBox2", F::Integer, F::Integer},
        {"Scenario", "Box3", "SceneBox3", F::Integer, F::Integer},
        {"Scenario", "Box4", "SceneBox4", F::Integer, F::Integer},
        {"Scenario", "Box5", "SceneBox5", F::Integer, F::Integer},
        {"Scenario", "Box6", "SceneBox6", F::Integer, F::Integer},
        {"Scenario", "Sources", "Sources", F::Text, F::Text},
        {"Scenario", "Commercials", "Commercials", F::Text, F::Text},
    };
    return table;
}

// The keys in the order they are written, where it differs from reading.
const std::vector<const char*>& WriteOrder() {
    // Only names listed here are written, and in this order. Each must have an entry in ReadTable,
    // or EntryFor throws while Write is running.
    static const std::vector<const char*> order = {
        "SWCopyBooth", "BoothFolder", "LibraryFolder", "VideoFolder", "SourceFolder", "CopyFolder",
        "RecordingFolder", "SWMute", "Language", "CodecBox", "RecordName", "RateBox", "Duration", "Skin",
        "Sourceview", "UpdateAddress", "ConsoleScale", "ContactInfo",
        "SWModerate",
        "GuestsAddress", "GuestsPort", "GuestsCode", "GuestsMaxMB",
        "SWGuestsQr", "GuestsQrCorner", "GuestsQrSize", "GuestsQrWithCode",
        // Colours, Transition as read.
        "BrightBar", "ContrastBar", "SaturationBar", "RedBar", "GreenBar", "BlueBar",
        "PictTransInBox", "PictTransOutBox", "VideoTransInBox", "VideoTransOutBox", "VidFadeIn",
        "VidFadeOut", "PictFadeIn", "PictFadeOut",
        // Cinema in its own order.
        "DuraEdit", "DynamicBox", "FreqBox", "FrameBox", "SWVideo",
        // Others, Timers, Mosaic and Scenario as read.
        "BackCol", "CBInvert", "BlendBar", "ShowBar", "FlyBar", "SleepBar", "WaitBar", "BoothBar",
        "ComBar", "PictBar", "SnapEdit", "EngineBox", "CellSpin", "AmountSpin", "Qbar", "DistBar",
        "CBForceGray", "MaskBox", "ShapeBar", "BlendBar2", "ColBar2", "CorrectBox", "CorrectBox2",
        "StartSizeBar", "RebuildBox", "TransparentBox", "CBClear", "CBClearBooth", "CBWholePhoto",
        "SceneBox1", "SceneBox2", "SceneBox3", "SceneBox4", "SceneBox5", "SceneBox6", "Sources",
        "Commercials"};
    return order;
}

// Linear scan of the read table; Write calls it once per written key.
const Entry& EntryFor(const char* value) {
    for (const auto& entry : ReadTable()) {
        if (std::string_view(entry.value) == value) {
            return entry;
        }
    }
    throw std::logic_error(std::string("no settings key for ") + value);
}

// The default of a value: what it starts with, or what it holds now.
double DefaultNumber(const Entry& entry) {
    // Numbers fall back to the control definition's initial value, or 0 when the name has no
    // definition.
    const ControlDefinition* definition = FindControlDefinition(entry.value);
    return definition != nullptr ? definition->initial : 0;
}

const char* DefaultText(const Entry& entry) {
    const std::string_view value = entry.value;
    // Only these four texts have defaults of their own. Any other text whose key is missing
    // becomes empty, unless its entry has defaultIsCurrent.
    if (value == "Language") return "English";
    if (value == "RecordName") return "Recording.avi";
    if (value == "Sources" || value == "Commercials") return "1";
    return "";
}

// The last position of the lists whose entries are fixed. Positions read
// from a file are brought into these lists as the bars' values are: a
// damaged file must not hand the engine a block of no cells or a frame kind
// that does not exist.
std::optional<int> LastListPosition(std::string_view value) {
    // The scenario's engine list offers every engine, as the engine box does.
    constexpr int kLastEngine = 6;
    // Upper bounds; 0 is always the lower one. A file saying "Engine=9" reads as 6, and
    // "Manyfold=-2" reads as 0. Names not listed here are not clamped.
    static const std::map<std::string_view, int> lasts = {
        {"EngineBox", kLastEngine}, {"MaskBox", 8},   {"RebuildBox", 5}, {"TransparentBox", 2},
        {"DynamicBox", 63},         {"SceneBox1", 1}, {"SceneBox2", 1},  {"SceneBox3", kLastEngine},
        {"SceneBox4", 1},           {"SceneBox5", 1}, {"SceneBox6", 2},
    };
    const auto it = lasts.find(value);
    return it == lasts.end() ? std::nullopt : std::optional<int>(it->second);
}

void ReadEntry(const IniFile& file, const Entry& entry, ControlValues& values) {
    // Null when the section or the key is absent; every branch then falls back to a default.
    const std::string* raw = file.Find(entry.section, entry.key);
    switch (entry.readAs) {
        case Form::Text:
            // A present text is taken as it stands, even when empty. A missing one takes
            // DefaultText, except the folders, which keep the value they held before Read.
            if (raw != nullptr) {
                values.SetText(entry.value, *raw);
            } else if (!entry.defaultIsCurrent) {
                values.SetText(entry.value, DefaultText(entry));
            }
            return;
        case Form::Colour: {
            const auto colour = raw != nullptr ? ParseColour(*raw) : std::nullopt;
            values.SetNumber(entry.value, colour ? *colour : DefaultNumber(entry));
            return;
        }
        case Form::Real: {
            const auto number = raw != nullptr ? ParseReal(*raw) : std::nullopt;
            values.SetNumber(entry.value, number ? *number : DefaultNumber(entry));
            return;
        }
        case Form::Flag:
        case Form::Integer:
        case Form::RoundedInteger: {
            // Flags and both integer forms share one parse; RoundedInteger differs only when
            // written. Clamping comes before the flag test, and a flag stores 1 for any non-zero
            // number, so "Mute=5" reads as 1. A missing or unparsable number takes the default and
            // is clamped too.
            const auto number = raw != nullptr ? ParseInteger(*raw) : std::nullopt;
            double value = number ? static_cast<double>(*number) : DefaultNumber(entry);
            if (const auto last = LastListPosition(entry.value)) {
                value = std::clamp(value, 0.0, static_cast<double>(*last));
            }
            values.SetNumber(entry.value,
                             entry.readAs == Form::Flag ? (value != 0 ? 1 : 0) : value);
            return;
        }
    }
}

std::string WrittenText(const Entry& entry, const ControlValues& values) {
    // The written form may differ from the read one. "Frequency" is read as an integer yet written
    // through RealText, and the fade times pass through Round64 before being written as integers.
    switch (entry.writtenAs) {
        case Form::Text:
            return values.Text(entry.value);
        case Form::Colour:
            return ColourText(values.Colour(entry.value));
        case Form::Real:
            return RealText(values.Number(entry.value));
        case Form::Flag:
            return values.Flag(entry.value) ? "1" : "0";
        case Form::Integer:
        case Form::RoundedInteger:
            return std::to_string(Round64(values.Number(entry.value)));
    }
    return {};
}

}  // namespace

void SettingsFile::Read(const std::string& path) {
    // LoadChecked reports failure in its outcome rather than throwing. Every entry below is read
    // from loaded.file whatever that outcome was.
    IniFile::Loaded loaded = IniFile::LoadChecked(path);
    // Reading the main file again clears the request to confirm before replacing it; reading a
    // project leaves that request as it was. SetAsideUnreadable may set it again below.
    if (path == mainFile_) {
        keepUnreadableMain_ = false;
    }
    if (loaded.outcome == IniFile::Loaded::Outcome::Unreadable) {
        SetAsideUnreadable(path, loaded.problem);
    }
    for (const auto& entry : ReadTable()) {
        ReadEntry(loaded.file, entry, values_);
    }
    // Run after all entries, so the two texts are final; Write rebuilds them from the selection
    // before saving.
    ApplySourcesString(values_.Text("Sources"), selection_);
    ApplyCommercialsString(values_.Text("Commercials"), selection_);
    if (checkStatesApplied) {
        checkStatesApplied();
    }
}

void SettingsFile::SetAsideUnreadable(const std::string& path, const std::string& problem) {
    std::string text = "The settings file \"" + path + "\" cannot be read (" + problem +
                       "); the default settings are used.";
    // Only the main file is renamed, e.g. "settings.ini" to "settings.ini.unreadable". If the
    // rename fails, keepUnreadableMain_ makes Write ask before replacing the file. An unreadable
    // project file is only reported.
    if (path == mainFile_) {
        // The settings at exit must not replace the operator's file unseen.
        const std::string aside = path + ".unreadable";
        std::error_code error;
        std::filesystem::rename(path, aside, error);
        if (error) {
            keepUnreadableMain_ = true;
        } else {
            text += " The file is kept as \"" + aside + "\".";
        }
    }
    dialogs_.Warning(text);
}

bool SettingsFile::Write() {
    // The selection is turned back into text first, so the written "Sources" and "Commercials"
    // keys match the current selection.
    values_.SetText("Sources", SourcesString(selection_));
    values_.SetText("Commercials", CommercialsString(selection_));
    // Asked only while an unreadable main file could not be moved aside. Declining returns false
    // before any file is touched, and the question comes again on the next Write.
    if (keepUnreadableMain_ &&
        !dialogs_.Confirm("The settings file \"" + mainFile_ +
                          "\" could not be read when the program started. Replace it with "
                          "the current settings?")) {
        return false;
    }
    // Keys, sections and comments this program does not know stay as they
    // are: a project is a copy of the settings file and may carry them.
    IniFile::Loaded existing = IniFile::LoadChecked(mainFile_);
    IniFile file =
        existing.outcome == IniFile::Loaded::Outcome::Read ? std::move(existing.file) : IniFile{};
    // Set replaces a key in place or adds it after its section's last key, adding the section at
    // the end. On an empty file the sections therefore follow the order of their first key in
    // WriteOrder.
    for (const char* value : WriteOrder()) {
        const Entry& entry = EntryFor(value);
        file.Set(entry.section, entry.key, WrittenText(entry, values_));
    }
    try {
        file.Save(mainFile_);
    } catch (const FileWriteError& error) {
        dialogs_.ErrorBox(error.what());
        return false;
    }
    // The main file now holds readable settings, so later writes need no confirmation; written
    // runs only after such a successful save.
    keepUnreadableMain_ = false;
    if (written) {
        written();
    }
    return true;
}

}  // namespace tesselux
