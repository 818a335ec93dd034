#include "dynamics/SaveMosaic.h"

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "common/Dialogs.h"
#include "dynamics/MosaicDisplay.h"

namespace tesselux {

std::string SaveInitialMosaicFile(Dialogs& dialogs, const MosaicDisplay& display,
                                  const std::string& picturesFolder) {
    FileDialogRequest request;
    request.title = "Save file";
    request.startFolder = picturesFolder;
    request.filters = {"JPEG picture (*.jpg)", "Bitmap picture (*.bmp)"};
    const auto choice = dialogs.ChooseSaveFile(request);
    if (!choice) {
        return {};
    }
    const bool bitmap = choice->filterIndex == 1;
    std::filesystem::path path(choice->path);
    path.replace_extension(bitmap ? ".bmp" : ".jpg");
    const cv::Mat picture = display.Snapshot();
    bool written = false;
    std::string reason = "there is no mosaic to save";
    if (!picture.empty()) {
        try {
            written = cv::imwrite(path.string(), picture);
            reason = "the file could not be written";
        } catch (const cv::Exception& error) {
            reason = error.what();
        }
    }
    if (!written) {
        dialogs.ErrorBox("Cannot write \"" + path.string() + "\": " + reason);
        return {};
    }
    return path.string();
}

}  // namespace tesselux
