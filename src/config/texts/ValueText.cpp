/*
 * Converts settings and project values between text and numbers: integers in decimal or
 * hexadecimal, reals through a QLocale with a C-locale fallback, and colours through a fixed name
 * table or a "$" hexadecimal form. Each parser trims spaces and tabs first and returns an empty
 * optional for text it cannot read.
 */
#include "config/texts/ValueText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tesselux {

namespace {

struct NamedColour {
    const char* name;
    std::uint32_t value;
};

// Looked up by value when writing and by case-insensitive name when reading; a colour not listed
// here is written as hexadecimal.
constexpr NamedColour kColours[] = {
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},  {"clGreen", 0x008000},
    {"clOlive", 0x008080},     {"clNavy", 0x800000},    {"clPurple", 0x800080},
    {"clTeal", 0x808000},      {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},       {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},     {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},     {"clMedGray", 0xA4A0A0},
};

// Only spaces and tabs are stripped, at both ends; text made only of them gives an empty string.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool EqualNoCase(const std::string& a, const char* b) {
    const std::string other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

std::optional<std::int64_t> ParseInteger(const std::string& raw) {
    std::string text = Trimmed(raw);
    bool negative = false;
    // The sign comes off before the base prefix, so "-$10" reads as -16, while "$-10" fails
    // because from_chars into an unsigned value takes no sign.
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.erase(0, 1);
    }
    int base = 10;
    if (text.rfind('$', 0) == 0) {
        base = 16;
        text.erase(0, 1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.erase(0, 2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // Hexadecimal is read as the 32-bit pattern it spells ("$FFFFFFFF" = -1).
    if (base == 16 && value <= 0xFFFFFFFFULL && !negative) {
        return static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    }
    // Decimal, negative hexadecimal and hexadecimal beyond 32 bits are bounded here: 2147483647
    // passes, 2147483648 fails, and -2147483648 passes only because the minus sign allows one
    // more.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int64_t>(value);
    return negative ? -magnitude : magnitude;
}

std::optional<double> ParseReal(const std::string& raw, const QLocale& locale) {
    const QString text = QString::fromStdString(Trimmed(raw));
    bool ok = false;
    double value = locale.toDouble(text, &ok);
    if (!ok) {
        value = QLocale::c().toDouble(text, &ok);
    }
    // Infinity and NaN are refused even when a locale reads them.
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string RealText(double value, const QLocale& locale) {
    QLocale plain = locale;
    // Group separators are left out so that 1234.5 is written as one unbroken number that
    // ParseReal reads back.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', QLocale::FloatingPointShortest).toStdString();
}

std::string ColourText(std::uint32_t colour) {
    for (const auto& named : kColours) {
        if (named.value == colour) {
            return named.name;
        }
    }
    char text[16];
    // A colour that is not in the table, such as 0x123456, is written as "$00123456".
    std::snprintf(text, sizeof text, "$%.8X", colour);
    return text;
}

std::optional<std::uint32_t> ParseColour(const std::string& raw) {
    const std::string text = Trimmed(raw);
    for (const auto& named : kColours) {
        if (EqualNoCase(text, named.name)) {
            return named.value;
        }
    }
    // An unnamed colour goes through ParseInteger, so "$FFFFFFFF" and "-1" both become 0xFFFFFFFF
    // after the cast.
    if (const auto number = ParseInteger(text)) {
        return static_cast<std::uint32_t>(*number);
    }
    return std::nullopt;
}

}  // namespace tesselux
