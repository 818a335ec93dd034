/*
 * Fixture for PhotoIntake tests: SetUp builds a temporary root with booth, library and copy
 * folders, stores their paths in the console values and builds the intake on ImmediateWork. Make
 * ties fake timers to the intake and starts the poll, so each case drives intake only by advancing
 * the fake clock. HeldWork replaces ImmediateWork when a case must release background jobs by
 * hand. The helpers drop JPEGs into the booth, read the photo grid, and count pictures left on
 * disk.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "common/BackgroundWork.h"
#include "dynamics/console/Console.h"
#include "dynamics/live/PhotoIntake.h"
#include "dynamics/live/PhotoList.h"
#include "dynamics/live/PhotoQueue.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace tesselux::testing {

namespace fs = std::filesystem;

// Work that waits until the test lets it run, as a worker thread would.
class HeldWork final : public BackgroundWork {
public:
    void Run(std::function<void()> work, std::function<void()> done) override {
        jobs.push_back({std::move(work), std::move(done)});
    }
    void Finish() {
        // Jobs are moved out before running, so any job queued while this batch runs waits for the
        // next Finish; cases count those with jobs.size().
        auto pending = std::move(jobs);
        jobs.clear();
        for (auto& job : pending) {
            job.first();
            job.second();
        }
    }
    std::vector<std::pair<std::function<void()>, std::function<void()>>> jobs;
};

inline std::string JpegBytes(int seed = 0) {
    std::vector<std::uint8_t> bytes;
    // The seed only sets the blue channel modulo 256, so seeds 1 and 257 give the same bytes;
    // distinct seeds let cases tell copies apart by content.
    cv::imencode(".jpg", cv::Mat(24, 32, CV_8UC3, cv::Scalar(seed % 256, 90, 160)), bytes);
    return {bytes.begin(), bytes.end()};
}

class PhotoIntakeTest : public ::testing::Test, protected FakePorts {
protected:
    TempFolder root;
    Console console{ports(), KnownFolders{}};
    PhotoList list{console.photoGrid()};
    ImmediateWork immediate;
    HeldWork held;
    std::unique_ptr<PhotoIntake> intake;

    std::string booth = root / "event/booth";
    std::string library = root / "library";

    void SetUp() override {
        fs::create_directories(booth);
        fs::create_directories(library);
        fs::create_directories(root / "copies");
        console.texts() = InterfaceTexts::BuiltInEnglish();
        console.values().SetText("BoothFolder", booth);
        console.values().SetText("LibraryFolder", library);
        console.values().SetText("CopyFolder", root / "copies");
        console.folders().LibraryCacheFile = root.Write("Settings/library.dat", "cache");
        // A one-second Pause keeps the cases short.
        console.values().SetNumber("WaitBar", 2);
        Make(immediate);
    }

    void Make(BackgroundWork& work) {
        intake = std::make_unique<PhotoIntake>(console, list, work);
        // The lambdas read intake when they fire, so after a second Make they drive the newest
        // intake.
        timers.Define("NewTimer", 2000, [this] { intake->CheckForNewImage(); });
        timers.Define("WaitTimer", 200, [this] { intake->WaitTimerTimer(); });
        timers.Start("NewTimer");
    }

    std::string Drop(const std::string& relative, int seed = 0) {
        return root.Write("event/booth/" + relative, JpegBytes(seed));
    }

    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        // Grid rows are 1-based up to list.Count(); column 1 holds the file name.
        for (int row = 1; row <= list.Count(); ++row) {
            names.push_back(console.photoGrid().Cell(1, row));
        }
        return names;
    }

    // Picture files wherever a photo may rightly be: the library, the booth
    // folder, "Rejected". Temporary copies do not count.
    static int Pictures(const std::string& folder) {
        int count = 0;
        std::error_code ignored;
        // "Rejected" exists only once a file has been put aside, so a missing folder counts as
        // zero.
        if (!fs::exists(folder, ignored)) {
            return 0;
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // Dot-named files are temporaries, such as ".incoming", and are skipped.
            count += entry.is_regular_file() && name.front() != '.' ? 1 : 0;
        }
        return count;
    }
    int Kept() const {
        return Pictures(library) + Pictures(booth) + Pictures(root / "event/Rejected");
    }
    int Temporaries() const {
        int count = 0;
        // Only the library's top level is scanned for dot-named temporaries.
        for (const auto& entry : fs::directory_iterator(library)) {
            count += entry.path().filename().string().front() == '.' ? 1 : 0;
        }
        return count;
    }

    bool Logged(const std::string& text) {
        for (const auto& line : console.log().Lines()) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // One photo taken in and its placement's rest ended.
    void TakeInOne() {
        // 5000 ms covers a first sighting at 2000, detection at 4000 and the take-in one second
        // later; RestEnded then lets the next photo in.
        timers.Advance(5000);
        intake->RestEnded();
    }
};

}  // namespace tesselux::testing
