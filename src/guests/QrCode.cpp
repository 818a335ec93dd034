/*
 * Encodes text with libqrencode in 8-bit mode at medium correction, with version 0 letting the
 * library choose the smallest size. It keeps bit 0 of each module byte as that module's dark flag,
 * and a failed encode returns an empty code.
 */
#include "guests/QrCode.h"

#include <memory>

#include <qrencode.h>

namespace tesselux {

QrCode MakeQrCode(const std::string& text) {
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    QrCode code;
    if (!encoded) {
        return code;
    }
    code.size = encoded->width;
    code.dark.resize(static_cast<std::size_t>(code.size) * static_cast<std::size_t>(code.size));
    for (std::size_t i = 0; i < code.dark.size(); ++i) {
        code.dark[i] = (encoded->data[i] & 1) != 0;
    }
    return code;
}

}  // namespace tesselux
