#pragma once

#include <array>

#include <opencv2/core.hpp>

namespace tesselux {

struct LibraryRecords;

// Mean colours of the 3 x 3 regions of a picture, indexed [x][y] with the
// region column x and row y counted from 0 (the historical 1..3 minus one).
using RegionGrid = std::array<std::array<int, 3>, 3>;

struct RegionColours {
    RegionGrid Red{};
    RegionGrid Green{};
    RegionGrid Blue{};
};

// Everything one 3 x 3 measurement yields.
struct RegionMeasurement {
    RegionColours Colours;
    // Brightness key: the mean of round(100 x region mean green), rounded.
    int Key = 0;
    // Means of the nine rounded region means, each rounded.
    int MeanRed = 0;
    int MeanGreen = 0;
    int MeanBlue = 0;
};

// The 3 x 3 measurement of a 24-bit (or 32-bit, alpha ignored) bitmap. About
// 8 x 8 samples per region whatever the size; the columns and rows beyond
// three whole regions are never looked at. Pictures too small for regions of
// at least one pixel (3 x 3 and below) measure as black without reading.
RegionMeasurement MeasureRegions(const cv::Mat& bitmap);

enum class AnalysisMode { Library, Cell, Photo };

// The values that a cell or photo measurement leaves for its reader.
struct SharedMeasures {
    RegionColours Cell;   // CellRed, CellGreen, CellBlue
    RegionColours Photo;  // PhotoRed, PhotoGreen, PhotoBlue
    int MeanRed = 0;
    int MeanGreen = 0;
    int MeanBlue = 0;
    int GreenLevel = 0;
};

// The measurement in its three modes: Library stores the colours and the key
// of picture `index` in the library records; Cell stores the cell colours and
// the means; Photo the photo colours. The means and GreenLevel are set by
// every mode (0 outside mode Cell).
void AnalyseRegions(const cv::Mat& bitmap, int index, AnalysisMode mode, LibraryRecords& library,
                    SharedMeasures& shared);

}  // namespace tesselux
