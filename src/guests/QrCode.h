#pragma once

#include <string>
#include <vector>

namespace tesselux {

// The modules of a QR code, row by row, dark = true; empty when the text
// does not fit one.
struct QrCode {
    int size = 0;  // modules along each side, without the quiet zone
    std::vector<bool> dark;
    bool Dark(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

// Medium error correction: a card on a table gets creased and stained.
QrCode MakeQrCode(const std::string& text);

}  // namespace tesselux
