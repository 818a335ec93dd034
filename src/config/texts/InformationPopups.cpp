/*
 * Holds the layout rules of the group information pop-ups. A fixed table ties group names to
 * information entries. The pop-up's size and place are computed from the text length, the font
 * height, the group's corner and the screen. Pixel sizes are 100 % values passed through Scaled.
 */
#include "config/texts/InformationPopups.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "common/Rounding.h"
#include "config/texts/InterfaceTexts.h"

namespace tesselux::information {

namespace {

constexpr std::pair<std::string_view, int> kEntries[] = {
    {"TransGroup", 1},  {"CinemaGroup", 2},   {"MSourceGroup", 3},  {"VSourceGroup", 4},
    {"SourceGroup", 5}, {"VideoGroup", 6},    {"SizeGroup", 7},     {"QualityGroup", 8},
    {"CamGroup", 9},    {"ColourGroup", 10},  {"SpecialGroup", 11}, {"ScenarioGroup", 12},
    {"FrameGroup", 13}, {"PreviewGroup", 14}, {"ImageGroup", 15},   {"FolderGroup", 16},
    {"RecordBox", 0},   {"AutoBox", 0}};

int Scaled(int size, double scale) { return Round(size * scale); }

}  // namespace

bool OffersInformation(std::string_view group) {
    return std::any_of(std::begin(kEntries), std::end(kEntries),
                       [&](const auto& entry) { return entry.first == group; });
}

int EntryOf(std::string_view group) {
    for (const auto& [name, entry] : kEntries) {
        if (name == group) {
            return entry;
        }
    }
    return 0;
}

const std::string& TextOf(const InterfaceTexts& texts, std::string_view group) {
    // Static, so the reference returned for a group without a text stays valid after the call.
    static const std::string none;
    const int entry = EntryOf(group);
    return entry > 0 ? texts.Information(entry) : none;
}

bool OverIcon(int x, int y, double scale) {
    return x >= Scaled(10, scale) && x <= Scaled(30, scale) && y >= 0 && y <= Scaled(20, scale);
}

bool InCaptionStrip(int y, double scale) { return y < Scaled(20, scale); }

std::string Caption(const InterfaceTexts& texts, std::string_view group,
                    const std::string& groupCaption) {
    // The group's own caption, without the blanks that space it in its frame.
    const std::string& caption = group == "PreviewGroup" ? texts.Text(87) : groupCaption;
    // A caption that is empty or only blanks gives an empty caption; otherwise blanks are cut at
    // both ends.
    const auto first = caption.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return caption.substr(first, caption.find_last_not_of(' ') - first + 1);
}

std::size_t CharacterCount(const std::string& text) {
    // Every byte that does not continue a multi-byte sequence starts a
    // character.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        // Continuation bytes have the form 10xxxxxx, so "é" (0xC3 0xA9) counts as one.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

int Width(std::size_t characters, double scale) {
    // Exactly 350 characters still gives 350; 351 gives 500, which is 750 at scale 1.5.
    if (characters <= 350) {
        return Scaled(350, scale);
    }
    return Scaled(characters <= 650 ? 500 : 650, scale);
}

bool HasList(const std::string& text) { return text.find("<ul>") != std::string::npos; }

int Height(int lines, bool hasList, int fontHeight, double scale) {
    const int counted = lines + (hasList ? 2 : 1);
    // Ten lines with a list in a font of height -16 count 12 lines: 12 × 16 × 2.1 = 403.2,
    // rounded. The absolute value accepts a negative font height.
    return std::max(Round(counted * std::abs(fontHeight) * 2.1), Scaled(100, scale));
}

std::string Page(const std::string& text) {
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title></title>\n"
           "</head><body bgColor=#FAFAFA>\n"
           // No size or face of its own: the pop-up reads in the console's
           // font and text size, which its height is measured in.
           "<p><font color=#000000>\n" +
           text + "\n</font></p></body></html>\n";
}

Rect Place(int groupLeft, int groupTop, int width, int height, int consoleRight, const Rect& screen,
           double scale) {
    Rect placed{groupLeft + Scaled(24, scale), groupTop + Scaled(24, scale), width, height};
    // At scale 1, group left 900, width 350 and console right 1000 give left 924 and right 1274,
    // so the pop-up moves to 574.
    if (placed.right() > consoleRight) {
        placed.left -= width;
    }
    placed.left =
        std::clamp(placed.left, screen.left, std::max(screen.left, screen.right() - width));
    placed.top = std::clamp(placed.top, screen.top, std::max(screen.top, screen.bottom() - height));
    return placed;
}

}  // namespace tesselux::information
