#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QLocale>

namespace tesselux {

// The text forms of values in settings and project files.

// Decimal, or hexadecimal after "0x" or "$"; nothing when unreadable or
// outside the 32-bit range.
std::optional<std::int64_t> ParseInteger(const std::string& text);
// A real with the regional decimal separator (a point is accepted too).
std::optional<double> ParseReal(const std::string& text, const QLocale& locale = QLocale());
// The shortest decimal form, with the regional separator; "24" for 24.
std::string RealText(double value, const QLocale& locale = QLocale());

// Colours (0x00BBGGRR) as a name of the standard colour set ("clBlack") or
// "$" and eight hexadecimal digits.
std::string ColourText(std::uint32_t colour);
std::optional<std::uint32_t> ParseColour(const std::string& text);

}  // namespace tesselux
