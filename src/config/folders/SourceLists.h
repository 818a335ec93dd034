#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tesselux {

class ConsoleView;
class ControlValues;
class Dialogs;
class InterfaceTexts;
struct SourceSelection;
struct WorkingBitmaps;
struct WorkspaceFolders;

// The video player of the previewer on the list tab. The commercials
// subsystem provides it; without one the player button does nothing.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;
    // Stops and lets go of whatever plays, then plays `path` from the start.
    virtual void Open(const std::string& path, bool muted) = 0;
    virtual bool IsOpen() const = 0;
    // Whether `path` is a clip it can play (a still picture is not).
    virtual bool CanPlay(const std::string& path) = 0;
    // Lets go of the clip; the previewer keeps what it shows.
    virtual void Close() = 0;
    // Rewinds to the start and pauses.
    virtual void Stop() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
};

enum class PlayerPart { Stop, Play, Pause };

// The third of the player button that a click at `x` hits: left stops,
// middle plays, right pauses.
PlayerPart PlayerPartAt(int x, int width);

// The source pictures and the commercials, each shown twice: as a thumbnail
// view ("MultiSource", "MultiVideo") and as a check list ("SourceBox",
// "VideoBox"). Position p is the same file in both views. The ticks live
// once, in the SourceSelection that the settings file reads and writes, and
// every view shows them; the frame and mask lists are filled alongside.
class SourceLists {
public:
    // What the lists need from the live cycle and the picture subsystems.
    struct Hooks {
        std::function<bool()> dynamicsRunning;
        // No commercial is left to show: the next interlude is off.
        std::function<void()> cancelInterlude;
        // Loads the current source picture as the picture of the next mosaic.
        std::function<void()> loadPicture;
        // The booth colour-correction sample has a new picture.
        std::function<void()> applyFilters;
    };

    static constexpr const char* kSourceExtensions = ".jpg;.bmp;.jpeg;.png";
    // The interlude list offers what the picture decoder reads and what the
    // clip player plays, in any letter case; each file is then shown by what
    // it holds, not by its extension.
    static constexpr const char* kCommercialPictureExtensions =
        ".jpg;.jpeg;.png;.bmp;.tif;.tiff;.webp";
    static constexpr const char* kCommercialClipExtensions =
        ".avi;.mpg;.mpeg;.wmv;.asf;.mp4;.m4v;.mov;.mkv;.webm;.flv;.ts;.mts;.m2ts;.3gp;.ogv";
    static std::string CommercialExtensions() {
        return std::string(kCommercialPictureExtensions) + ";" + kCommercialClipExtensions;
    }
    static constexpr const char* kFrameExtensions = ".png";
    static constexpr const char* kMaskExtensions = ".jpg;.jpeg;.png;.bmp";
    static constexpr int kSampleWidth = 480;

    SourceLists(ControlValues& values, SourceSelection& selection, const InterfaceTexts& texts,
                ConsoleView& view, Dialogs& dialogs, WorkingBitmaps& bitmaps,
                const WorkspaceFolders& folders)
        : values_(values),
          selection_(selection),
          texts_(texts),
          view_(view),
          dialogs_(dialogs),
          bitmaps_(bitmaps),
          folders_(folders) {}

    Hooks hooks;
    void SetPreviewPlayer(PreviewPlayer* player) { player_ = player; }

    // Fills every list, in order: source pictures (all ticked, a random one
    // current), the colour-correction sample from the current picture,
    // commercials (all ticked, a random one current), frames and masks, then
    // the two check lists. The first step that fails ends it quietly: an
    // empty source folder, or a current picture that cannot be read.
    void SourcesInit();

    // The operator ticked or unticked an entry of one of the four views.
    void TickChanged(const std::string& list, int position, bool ticked);
    // The ticks of the thumbnail views shown by the check lists.
    void MultiCheckboxClick();
    // The ticks of the check lists shown by the thumbnail views; the
    // thumbnail tab's mute switch follows the list tab's.
    void SyncMulti();
    // "SelAllBtn1", "DeselAllBtn1" (sources), "SelAllBtn2", "DeselAllBtn2"
    // (commercials). Deselecting the sources keeps the first one ticked.
    void SelectAllOrNot(const std::string& button);

    // Mouse released over the thumbnail views.
    void MultiSourceMouseUp();
    void MultiVideoMouseUp();
    // The mouse released over one of the four views; only the thumbnail
    // views react.
    void MouseReleased(const std::string& list);

    // Double click on a source picture in either view: it becomes the
    // current source and is loaded; ignored while the dynamics run.
    void MultiSourceDblClick(int selected);
    void SourceBoxDoubleClick(int selected) { MultiSourceDblClick(selected); }
    // Click on a line of "SourceBox" or "VideoBox": its picture in the
    // previewer, and the player button for a commercial the player can play. A click on
    // a "MultiSource" thumbnail only selects it.
    void SourceBoxClick(const std::string& list, int position);
    // The selected thumbnail of "MultiSource", or the current source when
    // none was picked.
    int SelectedSource() const;
    // Double click on a line of "VideoBox": plays it when it is a clip.
    void VideoBoxDoubleClick(int position);
    // A click on the player button at `x` of its `width`.
    void PlayerBtnClick(int x, int width);

    // "SwitchBtn" shows the list tab, "SwitchBtn2" the thumbnail tab.
    void SwitchSourceTab(const std::string& button);
    // Shows the tab that the "Sourceview" value names and hides the other.
    void ShowSourceView();

    // The settings file has put its check-state strings into the selection:
    // the views show them, "Start Dynamics" waits for a new initiation, and
    // once start-up has finished the marked source picture is loaded.
    void CheckStatesApplied(bool startupFinished);

    const std::vector<std::string>& SourceFiles() const { return sourceFiles_; }
    const std::vector<std::string>& CommercialFiles() const { return commercialFiles_; }
    const std::vector<std::string>& FrameFiles() const { return frameFiles_; }
    const std::vector<std::string>& MaskFiles() const { return maskFiles_; }
    int CurrentFrame() const { return currentFrame_; }
    void SetCurrentFrame(int position) { currentFrame_ = position; }
    int CurrentMask() const { return currentMask_; }
    // The operator picked a mask of the list ("Use selected mask").
    void SetCurrentMask(int position) { currentMask_ = position; }
    int SourceCount() const { return static_cast<int>(sourceFiles_.size()); }
    // Path of the current source picture; empty when there is none.
    std::string CurrentSourcePath() const;

    // The files of a folder, not of its subfolders, whose extension occurs
    // in `extensions` in any letter case; hidden files are left out. Sorted
    // by name.
    static std::vector<std::string> ListFolder(const std::string& folder,
                                               const std::string& extensions);

private:
    void SelectSource(int position);
    bool FillSources();
    bool LoadColourSample();
    void FillCommercials();
    void FillFramesAndMasks();
    void FillCheckLists();
    void ShowSourceTicks(bool thumbnails, bool lists);
    void ShowCommercialTicks(bool thumbnails, bool lists);
    bool IsPlayable(int videoLine);

    ControlValues& values_;
    SourceSelection& selection_;
    const InterfaceTexts& texts_;
    ConsoleView& view_;
    Dialogs& dialogs_;
    WorkingBitmaps& bitmaps_;
    const WorkspaceFolders& folders_;
    PreviewPlayer* player_ = nullptr;

    std::vector<std::string> sourceFiles_;
    std::vector<std::string> commercialFiles_;
    std::vector<std::string> frameFiles_;
    std::vector<std::string> maskFiles_;
    int currentFrame_ = -1;
    int currentMask_ = -1;
    int selectedSource_ = -1;  // the thumbnail last clicked or selected
    int previewedVideo_ = -1;  // the "VideoBox" line last shown in the previewer
    int openVideo_ = -1;       // the "VideoBox" line the player has open
};

}  // namespace tesselux
