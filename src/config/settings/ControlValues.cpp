#include "config/settings/ControlValues.h"

#include <algorithm>
#include <stdexcept>

#include "common/Rounding.h"

namespace tesselux {

namespace {

using K = ControlKind;
// List positions may hold any stored number; the range only keeps a hostile
// file from overflowing anything.
constexpr double kAnyPosition = 1e6;

}  // namespace

const std::vector<ControlDefinition>& ConsoleControlTable() {
    static const std::vector<ControlDefinition> table = {
        // Switches and check boxes.
        {"SWCopyBooth", K::Flag, 0, 1, 0},
        {"SWMute", K::Flag, 0, 1, 1},
        {"SWMute2", K::Flag, 0, 1, 1},
        {"SWVideo", K::Flag, 0, 1, 0},
        {"SWInterlace", K::Flag, 0, 1, 0},
        {"CBInvert", K::Flag, 0, 1, 0},
        {"CBForceGray", K::Flag, 0, 1, 0},
        {"CorrectBox", K::Flag, 0, 1, 0},
        {"CorrectBox2", K::Flag, 0, 1, 0},
        {"CBClear", K::Flag, 0, 1, 0},
        // Clear mode with blocks: a waiting booth photo flies in before the
        // next block.
        {"CBClearBooth", K::Flag, 0, 1, 1},
        {"CBSlow", K::Flag, 0, 1, 1},
        {"CBTrueRatio", K::Flag, 0, 1, 0},
        {"CBSnap", K::Flag, 0, 1, 0},
        {"CBMirror", K::Flag, 0, 1, 0},
        {"CBAutoConv", K::Flag, 0, 1, 0},
        {"CBMessage", K::Flag, 0, 1, 0},
        // Render mode radio buttons, one of them ticked.
        {"RBDrawMosaic", K::Flag, 0, 1, 1},
        {"RBScrambleOriginal", K::Flag, 0, 1, 0},
        {"RBDrawOriginal", K::Flag, 0, 1, 0},
        // Booth colour corrections.
        {"BrightBar", K::Integer, -50, 50, 0},
        {"ContrastBar", K::Integer, -50, 50, 0},
        {"SaturationBar", K::Integer, -100, 100, 0},
        {"RedBar", K::Integer, -100, 100, 0},
        {"GreenBar", K::Integer, -100, 100, 0},
        {"BlueBar", K::Integer, -100, 100, 0},
        // Timing bars, in half-seconds.
        {"BlendBar", K::Integer, 0, 50, 8},
        {"ShowBar", K::Integer, 0, 120, 10},
        {"FlyBar", K::Integer, 1, 60, 10},
        {"SleepBar", K::Integer, 0, 120, 10},
        {"WaitBar", K::Integer, 0, 360, 20},
        {"BoothBar", K::Integer, 0, 120, 10},
        {"ComBar", K::Integer, 60, 14410, 1200},
        {"PictBar", K::Integer, 0, 360, 10},
        {"SnapEdit", K::Integer, 10, 300, 60},
        // Mosaic.
        {"CellSpin", K::Integer, 24, 96, 48},
        {"AmountSpin", K::Integer, 16, 96, 40},
        {"Qbar", K::Integer, 0, 100, 90},
        {"DistBar", K::Integer, 0, 15, 6},
        {"ShapeBar", K::Integer, 56, 178, 75},
        {"BlendBar2", K::Integer, 0, 80, 15},
        {"ColBar2", K::Integer, 0, 80, 15},
        {"StartSizeBar", K::Integer, 20, 100, 100},
        {"RelaxBar", K::Integer, 0, 100, 80},
        {"RefreshSpin", K::Integer, 25, 100, 50},
        // Cinema and recording.
        {"FreqBox", K::Integer, 1, 60, 6},
        {"FrameBox", K::Integer, 10, 50, 15},
        {"DuraEdit", K::Real, 6, 15, 8},
        {"RateBox", K::Real, 10, 50, 24},
        {"VidFadeIn", K::Real, 0, 1000, 45},
        {"VidFadeOut", K::Real, 0, 1000, 45},
        {"PictFadeIn", K::Real, 0, 1000, 45},
        {"PictFadeOut", K::Real, 0, 1000, 45},
        // Drop-down list positions.
        {"CodecBox", K::ListPosition, -1, kAnyPosition, 99},
        {"CamBox", K::ListPosition, -1, kAnyPosition, 0},
        {"FormatBox", K::ListPosition, -1, kAnyPosition, -1},
        {"PictTransInBox", K::ListPosition, -1, kAnyPosition, 139},
        {"PictTransOutBox", K::ListPosition, -1, kAnyPosition, 140},
        {"VideoTransInBox", K::ListPosition, -1, kAnyPosition, 187},
        {"VideoTransOutBox", K::ListPosition, -1, kAnyPosition, 189},
        {"DynamicBox", K::ListPosition, -1, kAnyPosition, 0},
        {"EngineBox", K::ListPosition, -1, kAnyPosition, 0},
        {"MaskBox", K::ListPosition, -1, kAnyPosition, 0},
        {"RebuildBox", K::ListPosition, -1, kAnyPosition, 0},
        {"TransparentBox", K::ListPosition, -1, kAnyPosition, 0},
        {"FlyBox", K::ListPosition, -1, kAnyPosition, 3},
        {"SceneBox1", K::ListPosition, -1, kAnyPosition, 0},
        {"SceneBox2", K::ListPosition, -1, kAnyPosition, 0},
        {"SceneBox3", K::ListPosition, -1, kAnyPosition, 0},
        {"SceneBox4", K::ListPosition, -1, kAnyPosition, 0},
        {"SceneBox5", K::ListPosition, -1, kAnyPosition, 0},
        {"SceneBox6", K::ListPosition, -1, kAnyPosition, 0},
        // Texts and the colour (0x00BBGGRR, black).
        {"RecordName", K::Text, 0, 0, 0},
        {"BackCol", K::Colour, 0, 0xFFFFFFFF, 0},
        // Values the settings file holds that are no control of their own.
        {"SourceFolder", K::Text, 0, 0, 0},
        {"LibraryFolder", K::Text, 0, 0, 0},
        {"BoothFolder", K::Text, 0, 0, 0},
        {"VideoFolder", K::Text, 0, 0, 0},
        {"CopyFolder", K::Text, 0, 0, 0},
        {"RecordingFolder", K::Text, 0, 0, 0},
        {"Language", K::Text, 0, 0, 0},
        {"Sources", K::Text, 0, 0, 0},
        {"Commercials", K::Text, 0, 0, 0},
        {"Skin", K::Integer, -2147483648.0, 2147483647.0, 4},
        {"Sourceview", K::Flag, 0, 1, 1},
        // Where Tools > "Web update" reads the update document; empty: nowhere.
        {"UpdateAddress", K::Text, 0, 0, 0},
        // " Show the whole photo, crop it in flight": a photo is shown whole
        // and cropped to its cell only while it flies in.
        {"CBWholePhoto", K::Flag, 0, 1, 1},
        // The console's scale in percent, taken at the next start; 0: the
        // desktop's own.
        {"ConsoleScale", K::Integer, 0, 200, 0},
        // The recording's maximum length in seconds; 0: until stopped.
        {"Duration", K::Integer, 0, 600, 0},
        // Who to call about this installation, shown by Tools > "Contact
        // information"; empty until the operator enters it.
        {"ContactInfo", K::Text, 0, 0, 0},
        // New booth and guest photos wait for the operator's approval.
        {"SWModerate", K::Flag, 0, 1, 0},
        // Admin > "Guests": the phones' upload service. The switch is off at
        // every start (it is not stored); the address is one of this
        // machine's, empty for the first a phone can reach.
        {"SWGuests", K::Flag, 0, 1, 0},
        {"GuestsAddress", K::Text, 0, 0, 0},
        {"GuestsPort", K::Integer, 1024, 65535, 8080},
        {"GuestsCode", K::Text, 0, 0, 0},
        {"GuestsMaxMB", K::Integer, 1, 200, 25},
        // The page's QR code over the viewer while the service runs: its
        // corner (top left, top right, bottom left, bottom right), its side
        // in percent of the viewer's height, and the event code under it.
        {"SWGuestsQr", K::Flag, 0, 1, 0},
        {"GuestsQrCorner", K::ListPosition, -1, kAnyPosition, 3},
        {"GuestsQrSize", K::Integer, 10, 40, 20},
        {"GuestsQrWithCode", K::Flag, 0, 1, 1},
    };
    return table;
}

const ControlDefinition* FindControlDefinition(std::string_view name) {
    const auto& table = ConsoleControlTable();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const ControlDefinition& definition) { return definition.name == name; });
    return it == table.end() ? nullptr : &*it;
}

ControlValues::ControlValues() {
    for (const auto& definition : ConsoleControlTable()) {
        if (definition.kind == K::Text) {
            texts_.emplace(std::string(definition.name), std::string{});
        } else {
            numbers_.emplace(std::string(definition.name), definition.initial);
        }
    }
    texts_["RecordName"] = "Recording.avi";
    texts_["Language"] = "English";
    texts_["Sources"] = "1";
    texts_["Commercials"] = "1";
}

double ControlValues::Number(std::string_view name) const {
    const auto it = numbers_.find(name);
    if (it == numbers_.end()) {
        throw std::out_of_range("unknown control " + std::string(name));
    }
    return it->second;
}

int ControlValues::Integer(std::string_view name) const { return Round(Number(name)); }

const std::string& ControlValues::Text(std::string_view name) const {
    const auto it = texts_.find(name);
    if (it == texts_.end()) {
        throw std::out_of_range("unknown control " + std::string(name));
    }
    return it->second;
}

bool ControlValues::SetNumber(std::string_view name, double value) {
    const ControlDefinition* definition = FindControlDefinition(name);
    const auto it = numbers_.find(name);
    if (definition == nullptr || it == numbers_.end()) {
        throw std::out_of_range("unknown control " + std::string(name));
    }
    double bounded = definition->kind == K::Flag ? (value != 0 ? 1 : 0)
                                           : std::clamp(value, definition->minimum, definition->maximum);
    if (definition->kind != K::Real) {
        bounded = Round(bounded);
    }
    if (it->second == bounded) {
        return false;
    }
    it->second = bounded;
    Notify(it->first);
    return true;
}

bool ControlValues::SetText(std::string_view name, const std::string& text) {
    const auto it = texts_.find(name);
    if (it == texts_.end()) {
        throw std::out_of_range("unknown control " + std::string(name));
    }
    if (it->second == text) {
        return false;
    }
    it->second = text;
    Notify(it->first);
    return true;
}

void ControlValues::Notify(const std::string& name) const {
    for (const auto& listener : listeners_) {
        listener(name);
    }
}

}  // namespace tesselux
