// The guests' upload service wired, as in the console, to the live cycle's
// record of where each photo went, with this program standing in for the
// live cycle: it tells the record what the cycle would, one line of input
// at a time. The browser check (scripts/guest-page-test --placement) uses it
// to see a guest's status link show the tile after a placement.
//
//   tesselux_guest_status_server BOOTH_FOLDER
// prints "listening on http://127.0.0.1:PORT/", then reads lines:
//   arrived NAME       the booth file NAME is seen, waiting for its turn
//   land NAME LABEL    it is placed in the cell LABEL ("C-12"); answers
//                      "landed NAME LABEL" once the guest can see it
// and ends when its input ends.
#include <iostream>
#include <sstream>
#include <string>

#include <opencv2/imgproc.hpp>

#include "common/BackgroundWork.h"
#include "dynamics/moderation/PhotoWhereabouts.h"
#include "dynamics/moderation/TileLabels.h"
#include "guests/UploadService.h"

namespace {

// The crop is made at once, on this thread: nothing else runs here.
class InlineWork final : public tesselux::BackgroundWork {
public:
    void Run(std::function<void()> work, std::function<void()> done) override {
        work();
        if (done) {
            done();
        }
    }
};

constexpr int kCell = 32;

// A mosaic of 26 x 20 cells, each of its own colour, so the crop shows
// where it was cut.
cv::Mat ColourfulMosaic() {
    cv::Mat mosaic(20 * kCell, 26 * kCell, CV_8UC3);
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 26; ++column) {
            const cv::Scalar colour((column * 37 + row * 11) % 256, (row * 53 + 40) % 256,
                                    (column * 19 + row * 29 + 90) % 256);
            cv::rectangle(mosaic, cv::Rect(column * kCell, row * kCell, kCell, kCell), colour,
                          cv::FILLED);
        }
    }
    return mosaic;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tesselux_guest_status_server BOOTH_FOLDER\n";
        return 2;
    }
    InlineWork work;
    tesselux::PhotoWhereabouts whereabouts(work);
    tesselux::UploadServiceOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.boothFolder = argv[1];
    options.statusSource = &whereabouts;
    tesselux::UploadService service(options);
    if (const std::string problem = service.Start(); !problem.empty()) {
        std::cerr << problem << "\n";
        return 1;
    }
    std::cout << "listening on " << service.Url() << std::endl;

    const cv::Mat mosaic = ColourfulMosaic();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        std::string name;
        std::string label;
        words >> command >> name >> label;
        if (command == "arrived" && !name.empty()) {
            whereabouts.Arrived(name);
            std::cout << "arrived " << name << std::endl;
        } else if (command == "land" && !name.empty()) {
            const auto cell = tesselux::ParseTileLabel(label);
            if (!cell || cell->column >= 26 || cell->row >= 20) {
                std::cerr << "no cell " << label << "\n";
                return 2;
            }
            // The live cycle's order: taken into the library, then placed.
            whereabouts.TakenIn(name, "guest-" + name);
            whereabouts.Landed("guest-" + name, cell->column, cell->row, mosaic, kCell, kCell);
            std::cout << "landed " << name << " " << tesselux::TileLabel(cell->column, cell->row)
                      << std::endl;
        } else {
            std::cerr << "unknown line: " << line << "\n";
            return 2;
        }
    }
    service.Stop();
    return 0;
}
