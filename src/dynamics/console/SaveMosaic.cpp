#include "dynamics/console/SaveMosaic.h"

#include <filesystem>

#include "common/Dialogs.h"
#include "config/texts/DateFormat.h"
#include "config/texts/InterfaceTexts.h"
#include "dynamics/console/MosaicDisplay.h"
#include "engine/library/SafeWrite.h"

namespace tesselux {

namespace {

// Interface texts of the save.
constexpr int kTitleKey = 85;  // "Save mosaic"
constexpr int kNothingToSaveKey = 384;
constexpr int kCannotWriteKey = 385;

}  // namespace

std::string ProposedMosaicFile(const std::string& picturesFolder, TimeStampMs now) {
    // Digits only, whatever the regional settings: the name sorts by time.
    const std::string stamp = FormatLocalTime(now, "yyyy-MM-dd_HH-mm-ss", QLocale::c());
    return (std::filesystem::path(picturesFolder) / ("Mosaic_" + stamp + ".jpg")).string();
}

std::string SaveInitialMosaicFile(Dialogs& dialogs, const MosaicDisplay& display,
                                  const std::string& picturesFolder, const InterfaceTexts& texts,
                                  TimeStampMs now) {
    FileDialogRequest request;
    request.title = texts.Text(kTitleKey);
    request.startFolder = picturesFolder;
    request.proposedName = ProposedMosaicFile(picturesFolder, now);
    request.filters = {"JPEG (*.jpg)", "BMP (*.bmp)"};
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
    const std::string reason = picture.empty() ? texts.Text(kNothingToSaveKey)
                                               : WritePictureSafely(path.string(), picture);
    if (!reason.empty()) {
        dialogs.ErrorBox(texts.Text(kCannotWriteKey) + " \"" + path.string() + "\": " + reason);
        return {};
    }
    return path.string();
}

}  // namespace tesselux
