/*
 * Classifies an uploaded file by its bytes alone, running the cheapest checks first. It tests
 * emptiness, then the byte limit, the header's format, the declared pixel count and the header's
 * own problems, and only then attempts a full decode. A photo's extension comes from the detected
 * format.
 */
#include "guests/UploadCheck.h"

#include "dynamics/live/BoothFiles.h"
#include "engine/render/SourcePicture.h"

namespace tesselux {

UploadVerdict CheckUpload(std::span<const std::uint8_t> bytes, const UploadLimits& limits) {
    using Kind = UploadVerdict::Kind;
    if (bytes.empty()) {
        return {Kind::Empty, {}, "empty file"};
    }
    if (bytes.size() > limits.maxBytes) {
        return {Kind::TooLarge, {}, std::to_string(bytes.size()) + " bytes"};
    }
    const DeclaredSize declared = ReadDeclaredSize(bytes);
    if (declared.format != "JPEG" && declared.format != "PNG") {
        return {
            Kind::NotPhoto,
            {},
            declared.format.empty() ? "not a JPEG or PNG picture" : declared.format + " picture"};
    }
    // A bomb is called by its name even when its body is damaged too.
    if (declared.width * declared.height > limits.maxPixels) {
        return {Kind::TooManyPixels,
                {},
                "declares " + std::to_string(declared.width) + " x " +
                    std::to_string(declared.height) + " pixels"};
    }
    // Reached only with a declared size within the limit, so a damaged header or a zero or
    // negative dimension is reported as not a photo.
    if (!declared.problem.empty() || declared.width <= 0 || declared.height <= 0) {
        return {
            Kind::NotPhoto, {}, declared.problem.empty() ? "no picture size" : declared.problem};
    }
    // Decoding is the costliest step and runs only on files that passed every header check.
    if (!DecodesAsPicture(bytes)) {
        return {Kind::NotPhoto, {}, "does not decode"};
    }
    return {Kind::Photo, declared.format == "JPEG" ? ".jpg" : ".png", {}};
}

}  // namespace tesselux
