#pragma once

class QWidget;

// Builders of the console's areas. Each fills the given page or parent with
// the named controls that belong there; behaviour lives in the core.
namespace tesselux::pages {

void BuildViewer(QWidget& page);
void BuildSources(QWidget& page);
void BuildSourceList(QWidget& page);
void BuildCinema(QWidget& page);
void BuildCamera(QWidget& page);
void BuildColours(QWidget& page);
void BuildScenarios(QWidget& page);
void BuildAdmin(QWidget& page);
void BuildFrames(QWidget& page);
void BuildInvisible(QWidget& page);

// The left column: source preview, the five large buttons, replacement count.
QWidget* BuildLeftPanel(QWidget& parent);
// The eight timing bars with their value labels and gauges.
QWidget* BuildTimingPanel(QWidget& parent);
// The hidden mosaic settings panel `MosPanel`, shown in its own window on
// request.
QWidget* BuildMosaicSettings(QWidget& parent);

}  // namespace tesselux::pages
