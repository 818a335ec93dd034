#include "dynamics/SaveMosaic.h"

#include <filesystem>

#include "common/Dialogs.h"
#include "dynamics/MosaicDisplay.h"
#include "engine/SafeWrite.h"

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
    // Checked and renamed into place: a full disk keeps the earlier file and
    // says so, never a fragment reported as saved.
    const std::string reason =
        picture.empty() ? "there is no mosaic to save" : WritePictureSafely(path.string(), picture);
    if (!reason.empty()) {
        dialogs.ErrorBox("Cannot write \"" + path.string() + "\": " + reason);
        return {};
    }
    return path.string();
}

}  // namespace tesselux
