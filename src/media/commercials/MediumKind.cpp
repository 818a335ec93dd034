#include "media/commercials/MediumKind.h"

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

namespace tesselux {

MediumKind KindOfMedium(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return MediumKind::Missing;
    }
    // The decoders are asked by the file's first bytes.
    bool picture = false;
    try {
        picture = cv::haveImageReader(path);
    } catch (const cv::Exception&) {
        picture = false;
    }
    return picture ? MediumKind::Still : MediumKind::Clip;
}

}  // namespace tesselux
