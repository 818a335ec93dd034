/*
 * Fills the source, commercial, frame and mask file lists from their folders and keeps the two
 * views of sources and commercials in step with the tick vectors held in SourceSelection.
 * SourcesInit must run before the handlers, since every position they receive indexes the lists it
 * fills. Handlers are chosen by control-name strings from ConsoleView. A tick change in one view
 * is redrawn into the other view through MultiCheckboxClick or SyncMulti. The preview player and
 * the hooks are optional; each call checks them for null first.
 */
#include "config/folders/SourceLists.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <sstream>
#include <system_error>

#include <opencv2/imgproc.hpp>

#include "common/ConsoleView.h"
#include "common/Dialogs.h"
#include "common/FileSearch.h"
#include "common/Random.h"
#include "common/Rounding.h"
#include "config/folders/Folders.h"
#include "config/folders/SourceSelection.h"
#include "config/settings/ControlValues.h"
#include "config/texts/InterfaceTexts.h"
#include "engine/render/SourcePicture.h"
#include "engine/render/WorkingBitmaps.h"

namespace fs = std::filesystem;

namespace tesselux {

namespace {

constexpr const char* kMultiSource = "MultiSource";
constexpr const char* kMultiVideo = "MultiVideo";
constexpr const char* kSourceBox = "SourceBox";
constexpr const char* kVideoBox = "VideoBox";

// The cast through unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<std::string> FileNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    names.reserve(paths.size());
    for (const auto& path : paths) {
        names.push_back(fs::path(path).filename().string());
    }
    return names;
}

// Treats -1, the "none" position used throughout, and any index past the end as outside.
bool Inside(int position, std::size_t size) {
    return position >= 0 && position < static_cast<int>(size);
}

// Returns -1 both for an empty vector and for one with no tick.
int FirstTicked(const std::vector<bool>& ticks) {
    const auto it = std::find(ticks.begin(), ticks.end(), true);
    return it == ticks.end() ? -1 : static_cast<int>(it - ticks.begin());
}

}  // namespace

// Uses integer thirds: for width 90, x below 30 stops, 30 to 59 plays, and 60 or more pauses.
PlayerPart PlayerPartAt(int x, int width) {
    if (x < width / 3) {
        return PlayerPart::Stop;
    }
    return x < 2 * width / 3 ? PlayerPart::Play : PlayerPart::Pause;
}

std::vector<std::string> SourceLists::ListFolder(const std::string& folder,
                                                 const std::string& extensions) {
    std::vector<std::string> found;
    if (folder.empty()) {
        return found;
    }
    // Whole extensions only: ".pn" is no ".png". Letter case does not matter.
    std::vector<std::string> wanted;
    // Splits on ';' after lowering the case, so ".JPG;.png" gives ".jpg" and ".png".
    std::istringstream list(Lower(extensions));
    for (std::string extension; std::getline(list, extension, ';');) {
        wanted.push_back(extension);
    }
    std::error_code error;
    // The error_code overloads never throw; an unreadable folder or a failing step ends the
    // listing with whatever was found so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        // A file whose status cannot be read counts as not regular and is skipped.
        if (name.front() == '.' || !it->is_regular_file(statusError)) {
            continue;
        }
        const std::string extension = Lower(FileExtension(name));
        if (!extension.empty() &&
            std::find(wanted.begin(), wanted.end(), extension) != wanted.end()) {
            found.push_back(it->path().string());
        }
    }
    // Directory order is arbitrary on Linux; name order keeps positions, and
    // with them the saved ticks, stable from one start to the next.
    std::sort(found.begin(), found.end());
    return found;
}

std::string SourceLists::CurrentSourcePath() const {
    return Inside(selection_.currentSource, sourceFiles_.size())
               ? sourceFiles_[static_cast<std::size_t>(selection_.currentSource)]
               : std::string{};
}

// Short-circuit order: the colour sample is read only when the source folder gave files, and later
// lists are filled only when the sample loaded.
void SourceLists::SourcesInit() {
    if (!FillSources() || !LoadColourSample()) {
        return;
    }
    FillCommercials();
    FillFramesAndMasks();
    FillCheckLists();
}

bool SourceLists::FillSources() {
    sourceFiles_ = ListFolder(values_.Text("SourceFolder"), kSourceExtensions);
    // The items are set before the empty check, so an empty folder still clears the thumbnail
    // view.
    view_.SetItems(kMultiSource, sourceFiles_, -1);
    if (sourceFiles_.empty()) {
        return false;
    }
    // The tick vector is resized to the file count so that position p means the same file in the
    // selection, the files and both views.
    selection_.sourceTicks.assign(sourceFiles_.size(), true);
    view_.SetTicks(kMultiSource, selection_.sourceTicks);
    selection_.currentSource = Random(SourceCount());
    SelectSource(selection_.currentSource);
    return true;
}

bool SourceLists::LoadColourSample() {
    try {
        // Read as the source itself is, upright.
        cv::Mat picture;
        cv::Mat mask;
        bool hasAlpha = false;
        if (!LoadSourcePicture(CurrentSourcePath(), false, picture, mask, hasAlpha)) {
            return false;
        }
        // Keeps the aspect ratio at the sample width: a 1920×1080 picture gives 480·1080/1920 =
        // 270. std::max keeps a very wide picture from rounding to a zero height.
        const int height = Round(static_cast<double>(kSampleWidth) * picture.rows / picture.cols);
        cv::resize(picture, bitmaps_.FilterSample, cv::Size(kSampleWidth, std::max(1, height)), 0,
                   0, cv::INTER_CUBIC);
    } catch (const cv::Exception&) {
        return false;  // a failed step ends the fill quietly
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The hook runs only after FilterSample holds the new picture.
    if (hooks.applyFilters) {
        hooks.applyFilters();
    }
    return true;
}

void SourceLists::FillCommercials() {
    commercialFiles_ = ListFolder(values_.Text("VideoFolder"), CommercialExtensions());
    view_.SetItems(kMultiVideo, commercialFiles_, -1);
    selection_.commercialTicks.assign(commercialFiles_.size(), true);
    view_.SetTicks(kMultiVideo, selection_.commercialTicks);
    // Every file starts ticked, so the count equals the file count here.
    selection_.commercialCount = static_cast<int>(commercialFiles_.size());
    selection_.commercialIndex = commercialFiles_.empty() ? -1 : Random(selection_.commercialCount);
    if (selection_.commercialIndex > 0) {
        view_.SelectItem(kMultiVideo, selection_.commercialIndex);
    }
}

void SourceLists::FillFramesAndMasks() {
    frameFiles_ = ListFolder(folders_.FramesFolder, kFrameExtensions);
    currentFrame_ = frameFiles_.empty() ? -1 : Random(static_cast<int>(frameFiles_.size()));
    view_.SetItems("MultiFrame", frameFiles_, currentFrame_);
    maskFiles_ = ListFolder(folders_.MasksFolder, kMaskExtensions);
    // The last mask is never drawn at start.
    currentMask_ = maskFiles_.empty() ? -1 : Random(static_cast<int>(maskFiles_.size()) - 1);
    view_.SetItems("MultiMask", maskFiles_, currentMask_);
}

void SourceLists::FillCheckLists() {
    // The check lists show bare file names; the members keep full paths in the same order, so
    // positions still match.
    view_.SetItems(kSourceBox, FileNames(sourceFiles_), -1);
    view_.SetItems(kVideoBox, FileNames(commercialFiles_), -1);
    MultiCheckboxClick();
}

void SourceLists::ShowSourceTicks(bool thumbnails, bool lists) {
    if (thumbnails) {
        view_.SetTicks(kMultiSource, selection_.sourceTicks);
    }
    if (lists) {
        view_.SetTicks(kSourceBox, selection_.sourceTicks);
    }
}

void SourceLists::ShowCommercialTicks(bool thumbnails, bool lists) {
    if (thumbnails) {
        view_.SetTicks(kMultiVideo, selection_.commercialTicks);
    }
    if (lists) {
        view_.SetTicks(kVideoBox, selection_.commercialTicks);
    }
}

// Unknown list names and positions outside the tick vector are ignored. A change made in a
// thumbnail view is redrawn into the check lists, and a change made in a check list is redrawn
// into the thumbnail views.
void SourceLists::TickChanged(const std::string& list, int position, bool ticked) {
    const bool sources = list == kMultiSource || list == kSourceBox;
    if (!sources && list != kMultiVideo && list != kVideoBox) {
        return;
    }
    std::vector<bool>& ticks = sources ? selection_.sourceTicks : selection_.commercialTicks;
    if (!Inside(position, ticks.size())) {
        return;
    }
    ticks[static_cast<std::size_t>(position)] = ticked;
    if (list == kMultiSource || list == kMultiVideo) {
        MultiCheckboxClick();
    } else {
        SyncMulti();
    }
}

void SourceLists::MultiCheckboxClick() {
    ShowCommercialTicks(false, true);
    ShowSourceTicks(false, true);
}

void SourceLists::SyncMulti() {
    ShowCommercialTicks(true, false);
    ShowSourceTicks(true, false);
    values_.SetFlag("SWMute", values_.Flag("SWMute2"));
}

// Any other button returns before redrawing, so no view changes.
void SourceLists::SelectAllOrNot(const std::string& button) {
    if (button == "SelAllBtn1") {
        std::fill(selection_.sourceTicks.begin(), selection_.sourceTicks.end(), true);
    } else if (button == "DeselAllBtn1") {
        std::fill(selection_.sourceTicks.begin(), selection_.sourceTicks.end(), false);
        // One source picture always stays ticked.
        if (!selection_.sourceTicks.empty()) {
            selection_.sourceTicks.front() = true;
        }
    } else if (button == "SelAllBtn2" || button == "DeselAllBtn2") {
        std::fill(selection_.commercialTicks.begin(), selection_.commercialTicks.end(),
                  button == "SelAllBtn2");
    } else {
        return;
    }
    ShowSourceTicks(false, true);
    ShowCommercialTicks(false, true);
    // Redraws the thumbnail views and copies the list tab's mute flag to "SWMute".
    SyncMulti();
}

void SourceLists::MouseReleased(const std::string& list) {
    if (list == kMultiSource) {
        MultiSourceMouseUp();
    } else if (list == kMultiVideo) {
        MultiVideoMouseUp();
    }
}

// The first ticked source becomes current. When none is left, the operator is warned, the first
// picture is ticked again, and it is redrawn and made current.
void SourceLists::MultiSourceMouseUp() {
    const int first = FirstTicked(selection_.sourceTicks);
    if (first >= 0) {
        selection_.currentSource = first;
        return;
    }
    if (selection_.sourceTicks.empty()) {
        return;  // no picture that could be ticked
    }
    dialogs_.Warning(texts_.Text(150) + "\r" + texts_.Text(151));
    selection_.sourceTicks.front() = true;
    ShowSourceTicks(true, true);
    SelectSource(0);
    selection_.currentSource = 0;
}

// With no commercial ticked, the interlude is cancelled and the index is set to -1.
void SourceLists::MultiVideoMouseUp() {
    const std::vector<bool>& ticks = selection_.commercialTicks;
    if (FirstTicked(ticks) < 0) {
        dialogs_.Warning(texts_.Text(153) + "\r" + texts_.Text(154));
        if (hooks.cancelInterlude) {
            hooks.cancelInterlude();
        }
        selection_.commercialIndex = -1;
        return;
    }
    // The search looks no further than the last counted commercial; when it
    // ends there, the current commercial stays as it was.
    const int last = std::min(selection_.commercialCount, static_cast<int>(ticks.size())) - 1;
    if (last < 0) {
        return;
    }
    // Example: with ticks {0,1,1} and a count of 3, last is 2 and the scan stops at 1, so the
    // index becomes 1. With {0,0,1}, the scan reaches 2, which equals last, so the index is kept.
    int position = 0;
    while (position < last && !ticks[static_cast<std::size_t>(position)]) {
        ++position;
    }
    if (position != last) {
        selection_.commercialIndex = position;
    }
}

void SourceLists::MultiSourceDblClick(int selected) {
    // An unset dynamicsRunning hook counts as not running.
    if ((hooks.dynamicsRunning && hooks.dynamicsRunning()) ||
        !Inside(selected, sourceFiles_.size())) {
        return;
    }
    selection_.currentSource = selected;
    selectedSource_ = selected;
    // "StartBtn" is disabled before the loadPicture hook runs.
    view_.SetEnabled("StartBtn", false);
    if (hooks.loadPicture) {
        hooks.loadPicture();
    }
}

bool SourceLists::IsPlayable(int videoLine) {
    // Whatever the player reads as a clip plays, ".AVI", ".wmv" or ".mp4"
    // alike; without a player the button would do nothing, so it stays hidden.
    return player_ != nullptr && Inside(videoLine, commercialFiles_.size()) &&
           player_->CanPlay(commercialFiles_[static_cast<std::size_t>(videoLine)]);
}

void SourceLists::SelectSource(int position) {
    selectedSource_ = position;
    view_.SelectItem(kMultiSource, position);
}

int SourceLists::SelectedSource() const {
    return Inside(selectedSource_, sourceFiles_.size()) ? selectedSource_
                                                        : selection_.currentSource;
}

void SourceLists::SourceBoxClick(const std::string& list, int position) {
    // A thumbnail click only records the selection that SelectedSource reports; it does not change
    // the previewer.
    if (list == kMultiSource) {
        selectedSource_ = position;
        return;
    }
    const bool video = list == kVideoBox;
    const std::vector<std::string>& files = video ? commercialFiles_ : sourceFiles_;
    if ((!video && list != kSourceBox) || !Inside(position, files.size())) {
        return;
    }
    // A clip still playing would paint over the picture of the new line.
    if (player_ != nullptr && player_->IsOpen() && !(video && position == openVideo_)) {
        player_->Close();
        openVideo_ = -1;
    }
    view_.SetPicture("Previewer", files[static_cast<std::size_t>(position)], PictureTone::Colour);
    if (video) {
        previewedVideo_ = position;
    }
    // The button is hidden for source lines and for commercials the player cannot play.
    view_.SetVisible("PlayerBtn", video && IsPlayable(position));
}

void SourceLists::VideoBoxDoubleClick(int position) {
    // IsPlayable also requires a player and an in-range position, which the Open call below
    // depends on.
    if (!IsPlayable(position)) {
        return;
    }
    previewedVideo_ = position;
    openVideo_ = position;
    // The line's own file: the commercials folder may have been changed since
    // the list was filled.
    player_->Open(commercialFiles_[static_cast<std::size_t>(position)], values_.Flag("SWMute"));
}

void SourceLists::PlayerBtnClick(int x, int width) {
    if (player_ == nullptr) {
        return;
    }
    switch (PlayerPartAt(x, width)) {
        case PlayerPart::Stop:
            player_->Stop();
            break;
        case PlayerPart::Play:
            if (player_->IsOpen()) {
                player_->Play();
            } else {
                // With no clip open, Play opens the line last previewed; while that is -1,
                // IsPlayable rejects it and nothing happens.
                VideoBoxDoubleClick(previewedVideo_);
            }
            break;
        case PlayerPart::Pause:
            player_->Pause();
            break;
    }
}

void SourceLists::SwitchSourceTab(const std::string& button) {
    if (button != "SwitchBtn" && button != "SwitchBtn2") {
        return;
    }
    // "SwitchBtn2" sets "Sourceview" to true, which ShowSourceView reads as the thumbnail tab.
    values_.SetFlag("Sourceview", button == "SwitchBtn2");
    ShowSourceView();
    view_.ShowPage(values_.Flag("Sourceview") ? "TabSource" : "TabSource2");
}

void SourceLists::ShowSourceView() {
    const bool thumbnails = values_.Flag("Sourceview");
    view_.SetVisible("TabSource", thumbnails);
    view_.SetVisible("TabSource2", !thumbnails);
}

void SourceLists::CheckStatesApplied(bool startupFinished) {
    ShowSourceView();
    if (selection_.commercialIndex > 0) {
        view_.SelectItem(kMultiVideo, selection_.commercialIndex);
    }
    view_.SetEnabled("StartBtn", false);
    SelectSource(selection_.currentSource);
    // The picture is loaded only after start-up and only when the applied strings marked a current
    // source.
    if (startupFinished && !CurrentSourcePath().empty() && hooks.loadPicture) {
        hooks.loadPicture();
    }
    ShowSourceTicks(true, true);
    ShowCommercialTicks(true, true);
}

}  // namespace tesselux
