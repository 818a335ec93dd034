/*
 * Converts between zero-based cell positions and the letter-and-number labels guests read, and
 * parses typed labels leniently.
 */
#include "dynamics/moderation/TileLabels.h"

#include <cctype>

namespace tesselux {

std::string TileLabel(int column, int row) {
    // Bijective base 26: A..Z, AA..AZ, BA.. (no zero digit).
    std::string letters;
    // n counts from 1. For column 27, n=28 gives the digit 27%26=1, 'B', and then n=1 gives 'A',
    // so the label is "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    return letters + "-" + std::to_string(row + 1);
}

std::optional<CellPosition> ParseTileLabel(const std::string& text) {
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
    };
    skipSpace();
    long column = 0;
    int letters = 0;
    // At most four letters and six digits are read, which keeps column and row well inside int. A
    // longer run leaves characters unread, so the end check rejects it.
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) && letters < 4) {
        // Reads the same bijective base 26: "AB" is 1*26+2=28, which is column 27.
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[at])) - 'A' + 1);
        ++at;
        ++letters;
    }
    if (letters == 0) {
        return std::nullopt;
    }
    skipSpace();
    // The dash is optional, so "c12" and "C - 12" both parse.
    if (at < text.size() && text[at] == '-') {
        ++at;
        skipSpace();
    }
    long row = 0;
    int digits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 6) {
        row = row * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    skipSpace();
    // A row of 0 and any leftover text are both refused.
    if (digits == 0 || row < 1 || at != text.size()) {
        return std::nullopt;
    }
    return CellPosition{static_cast<int>(column - 1), static_cast<int>(row - 1)};
}

}  // namespace tesselux
