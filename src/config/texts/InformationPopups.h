#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tesselux {

class InterfaceTexts;

// The rules of the information pop-ups that the settings groups offer: a
// click on the "i" in a group's caption opens a small window with the
// group's information text. Sizes are at 100 % and multiplied by `scale`.
namespace information {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// Whether a group offers the pop-up (the 16 groups with a text, and
// "RecordBox" and "AutoBox" with an empty one).
bool OffersInformation(std::string_view group);
// The group's information entry; 0 for a group without a text.
int EntryOf(std::string_view group);
// The group's information text; empty for a group without one.
const std::string& TextOf(const InterfaceTexts& texts, std::string_view group);

// The hand cursor shows over the icon's place in the caption.
bool OverIcon(int x, int y, double scale);
// Only a click in the caption strip opens the pop-up.
bool InCaptionStrip(int y, double scale);

// Caption of the pop-up: the group's caption; the source preview group has
// no caption, text 87 stands in for it.
std::string Caption(const InterfaceTexts& texts, std::string_view group,
                    const std::string& groupCaption);

// Length of a UTF-8 text in characters.
std::size_t CharacterCount(const std::string& text);
// Client width by text length: up to 350 characters 350, up to 650
// characters 500, beyond that 650.
int Width(std::size_t characters, double scale);
// Client height for a text laid out in `lines` lines of a font
// `fontHeight` pixels high; a text with a bullet list gets an extra line.
int Height(int lines, bool hasList, int fontHeight, double scale);
bool HasList(const std::string& text);

// The page the pop-up's browser shows.
std::string Page(const std::string& text);

// Where the pop-up goes: 24 right of and below the group's top-left corner,
// moved left by its own width when it would pass the console's right edge,
// and then kept inside the screen.
Rect Place(int groupLeft, int groupTop, int width, int height, int consoleRight, const Rect& screen,
           double scale);

}  // namespace information

}  // namespace tesselux
