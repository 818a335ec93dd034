#pragma once

#include <QObject>

#include "dynamics/console/ViewerWindow.h"

class QMenu;
class QScreen;
class QWidget;

namespace tesselux {

class MosaicView;
class TForm1;
class TForm2;

// The viewer window's Qt side: moves the mosaic view (with the commercials
// player inside it) between the console's "Viewer" tab and the viewer window,
// frames that window, and keeps the console on top when asked. It also puts
// the choice of screen for the viewer under the Admin menu: with two screens
// the audience's window goes to the second one, and full screen covers
// exactly that one.
class QtViewerHost final : public QObject, public ViewerHost {
    Q_OBJECT

public:
    QtViewerHost(TForm1& console, TForm2& viewer, MosaicView& view);

    bool ViewerVisible() const override;
    void MoveViewToViewer() override;
    void MoveViewToPanel() override;
    void ShowViewer(const ViewerFrame& frame) override;
    void HideViewer() override;
    void ApplyFrame(const ViewerFrame& frame) override;
    void ShowTicks(bool borderless, bool fullScreen) override;
    ViewerSurroundings Surroundings() const override;
    void PlaceViewer(const ScreenRect& frame) override;
    void SetButtonPicture(ViewerButtonPicture picture) override;
    void SetBackground(std::uint32_t colour, bool withPanel) override;
    bool SetConsoleOnTop(bool onTop) override;

    // The viewer window to the given screen (0-based in the screen menu).
    void ChooseScreen(int position);
    // The screen menu's note for a single screen, in the console's language.
    void SetOneScreenText(const QString& text);

private:
    void FillScreenMenu();

    TForm1& console_;
    TForm2& viewer_;
    MosaicView& view_;
    QWidget* panel_ = nullptr;
    QMenu* screens_ = nullptr;
    QString oneScreenText_;
};

}  // namespace tesselux
