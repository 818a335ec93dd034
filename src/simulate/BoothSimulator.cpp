/*
 * Plans simulated booth deliveries and writes them on a virtual clock. Each Plan method appends
 * Drop entries at random moments inside the show's open window and marks the plan unsorted.
 * DropDue sorts the unwritten tail by time once, writes every drop that is due, and returns the
 * next due time so the caller can jump its clock there. Second photos from PlanTakeInCases have no
 * time of their own: CopyBeingWritten and Logged deliver each one once, by a rename, when the
 * intake or the event log reaches the matching moment. Every counted whole file is fingerprinted
 * into dropped_ so the run can later look for it on disk.
 */
#include "simulate/BoothSimulator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <opencv2/imgcodecs.hpp>

#include "common/Random.h"
#include "engine/library/SafeWrite.h"

namespace tesselux {

namespace fs = std::filesystem;

std::vector<std::string> FilesOf(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // Iteration uses error codes instead of exceptions, so a missing or unreadable folder ends the
    // loop and returns whatever was gathered, possibly nothing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        // An entry whose status cannot be read counts as not regular and is left out.
        if (it->is_regular_file(statError)) {
            files.push_back(it->path().string());
        }
    }
    // Directory order is unspecified; sorting the full paths makes the list, and so the random
    // picks a seed makes from it, repeat from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so the iterator range is empty and
    // the result is an empty string, the same as for an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t Fingerprint(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        // Each byte is XORed in before the multiply, which is the FNV-1a order; the closing XOR
        // with the size shifted left by 40 folds the length into the high bits.
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    return hash ^ (static_cast<std::uint64_t>(bytes.size()) << 40);
}

namespace {

// The booth closes a little before the end of the show (two minutes, or a
// tenth of a short run), so what it delivers can still be taken in.
TimeStampMs RandomMoment(double hours, RandomGenerator& random) {
    // Worked example: a 3-hour show is 10,800,000 ms and the margin is min(120,000, 1,080,000) =
    // 120,000, so moments fall below 10,680,000; a 10-minute show of 600,000 ms keeps only 60,000
    // back, leaving 540,000.
    const double showMs = hours * 3600.0 * 1000.0;
    const double openMs = showMs - std::min(120'000.0, showMs / 10);
    // The moment is an offset from the show's start; every caller adds start_.
    return static_cast<TimeStampMs>(random.RandomReal() * openMs);
}

}  // namespace

// Each photo goes under its bare filename at the top of the booth folder, so two sources with the
// same filename collide; the later one is skipped by Write if the earlier file is still there.
void BoothSimulator::PlanPhotos(const std::vector<std::string>& photos, double hours,
                                RandomGenerator& random) {
    for (const std::string& photo : photos) {
        plan_.push_back(
            {start_ + RandomMoment(hours, random), photo, fs::path(photo).filename().string()});
    }
    sorted_ = false;
}

void BoothSimulator::PlanHardCases(const std::vector<std::string>& photos,
                                   const std::vector<std::string>& libraryNames, double hours,
                                   RandomGenerator& random) {
    // With no photos nothing is planned and random is not drawn from, so later plans get the same
    // numbers they would get without this call.
    if (photos.empty()) {
        return;
    }
    // Each call takes one draw from random, so the order of calls decides which photos a given
    // seed picks.
    const auto anyPhoto = [&] {
        return photos[static_cast<size_t>(random.Random(static_cast<int>(photos.size())))];
    };
    // Written in two halves, the second after the next poll.
    for (int n = 1; n <= 5; ++n) {
        const TimeStampMs at = start_ + RandomMoment(hours, random);
        const std::string source = anyPhoto();
        const std::string name = "split_" + std::to_string(n) + ".jpg";
        // Both halves use one source and name, with the second 3000 ms later; Write records the
        // whole file's fingerprint when it writes the first half, and the rest drop returns before
        // counting, so each split file counts once.
        plan_.push_back({at, source, name, true, false});
        plan_.push_back({at + 3000, source, name, false, true});
    }
    // Empty files: they never become pictures.
    for (int n = 1; n <= 3; ++n) {
        // An empty source makes Write create a zero-byte file, which is still counted as dropped.
        plan_.push_back(
            {start_ + RandomMoment(hours, random), "", "empty_" + std::to_string(n) + ".jpg"});
    }
    // Bursts: several cameras deliver at the same moment, some under one name.
    for (int burst = 1; burst <= 3; ++burst) {
        // The five drops of a burst share one moment and stable_sort keeps them in camera order;
        // each lands in its own cameraN subfolder, which Write creates.
        const TimeStampMs at = start_ + RandomMoment(hours, random);
        for (int camera = 1; camera <= 5; ++camera) {
            plan_.push_back({at, anyPhoto(), "camera" + std::to_string(camera) + "/IMG_0001.JPG"});
        }
    }
    // A booth that restarts its numbering: the names of library pictures again.
    for (size_t n = 0; n < std::min<size_t>(3, libraryNames.size()); ++n) {
        plan_.push_back({start_ + RandomMoment(hours, random), anyPhoto(), libraryNames[n]});
    }
    // The same name again later, once the first has been taken in.
    for (int n = 0; n < 4; ++n) {
        // The four drops share one name at independent moments; a drop that comes due while an
        // earlier one still waits in the booth folder is skipped by Write and not counted.
        plan_.push_back({start_ + RandomMoment(hours, random), anyPhoto(), "IMG_0042.JPG"});
    }
    sorted_ = false;
}

namespace {

// A JPEG of a few hundred bytes whose frame header claims 65000 x 65000.
std::string ClaimingHugeSize() {
    std::vector<std::uint8_t> bytes;
    // A small uniform grey image is encoded so there is a valid JPEG to patch.
    cv::imencode(".jpg", cv::Mat(16, 16, CV_8UC3, cv::Scalar(70, 70, 70)), bytes);
    // Looks for the baseline start-of-frame marker FF C0, which is followed by a two-byte length,
    // a precision byte and then big-endian height and width; both size fields get the same two
    // bytes. The bound at + 8 < size keeps all four writes in range, and without such a marker the
    // image is returned unpatched.
    for (std::size_t at = 2; at + 8 < bytes.size(); ++at) {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
            bytes[at + 5] = bytes[at + 7] = 0xFD;
            bytes[at + 6] = bytes[at + 8] = 0xE8;
            break;
        }
    }
    return {bytes.begin(), bytes.end()};
}

}  // namespace

void BoothSimulator::PlanTakeInCases(const std::vector<std::string>& photos,
                                     const std::string& libraryFolder, bool copiesKept,
                                     double hours, RandomGenerator& random) {
    if (photos.empty()) {
        return;
    }
    // Stored for CopyBeingWritten, which reacts only to temporary files directly in this folder.
    libraryFolder_ = libraryFolder;
    const auto anyPhoto = [&] {
        return photos[static_cast<size_t>(random.Random(static_cast<int>(photos.size())))];
    };
    // A second photo of other content: one of the same bytes would be the
    // same picture, kept once.
    const auto otherPhoto = [&](const std::string& first) {
        // Up to 20 redraws compare paths only; with a single photo, or with bad luck, the second
        // source can still be the first.
        std::string other = anyPhoto();
        for (int attempt = 0; attempt < 20 && other == first; ++attempt) {
            other = anyPhoto();
        }
        return other;
    };
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "renamed_over_" + std::to_string(n) + ".jpg";
        const std::string first = anyPhoto();
        // The first photo of each renamed_over name drops at a random time; its second waits in
        // seconds_ until the intake writes that name's library copy.
        plan_.push_back({start_ + RandomMoment(hours, random), first, name});
        seconds_.push_back({SecondPhoto::When::DuringLibraryCopy, name, otherPhoto(first)});
    }
    for (int n = 1; n <= 3; ++n) {
        const std::string name = "again_" + std::to_string(n) + ".jpg";
        Drop first{start_ + RandomMoment(hours, random), anyPhoto(), name};
        // Whether the first photo counts follows copiesKept; the second, sent through RenameOver,
        // is fingerprinted whenever its rename succeeds.
        first.counted = copiesKept;
        plan_.push_back(first);
        seconds_.push_back({SecondPhoto::When::AfterDetection, name, otherPhoto(first.source)});
    }
    // The source is empty, but claimsHugeSize makes Write take its bytes from ClaimingHugeSize,
    // and the file counts as dropped.
    Drop liar{start_ + RandomMoment(hours, random), "", "claims_huge.jpg"};
    liar.claimsHugeSize = true;
    plan_.push_back(liar);
    sorted_ = false;
}

void BoothSimulator::CopyBeingWritten(const std::string& temporaryPath) {
    const fs::path path(temporaryPath);
    // Before PlanTakeInCases has run, libraryFolder_ is empty and every call returns here; the
    // folder comparison is lexical, so the intake's path must be built from the same folder text.
    if (libraryFolder_.empty() || path.parent_path() != fs::path(libraryFolder_)) {
        return;
    }
    // The filename must equal the temporary name TemporaryPathFor gives for the second photo's
    // name; the delivered flag makes each second photo go out only once, even if that copy is
    // written again.
    for (SecondPhoto& second : seconds_) {
        if (!second.delivered && second.when == SecondPhoto::When::DuringLibraryCopy &&
            path.filename() == fs::path(TemporaryPathFor(second.name)).filename()) {
            second.delivered = true;
            RenameOver(second.source, second.name);
        }
    }
}

void BoothSimulator::Logged(const std::string& line) {
    // Each second photo is delivered on the first log line that mentions its detection and is then
    // marked so later lines leave it alone.
    for (SecondPhoto& second : seconds_) {
        if (!second.delivered && second.when == SecondPhoto::When::AfterDetection &&
            line.find("New photo: " + second.name) != std::string::npos) {
            second.delivered = true;
            RenameOver(second.source, second.name);
        }
    }
}

void BoothSimulator::RenameOver(const std::string& source, const std::string& relative) {
    const fs::path target = fs::path(boothFolder_) / relative;
    // The temporary file sits in the target's own folder, so the rename stays on one filesystem
    // and replaces the target in a single step.
    const fs::path incoming = target.parent_path() / ".incoming";
    const std::string bytes = ReadAll(source);
    // The temporary stream closes at the end of this statement, so all bytes are written before
    // the rename.
    std::ofstream(incoming, std::ios::binary | std::ios::trunc) << bytes;
    std::error_code error;
    fs::rename(incoming, target, error);
    // A failed rename is not counted as dropped.
    if (!error) {
        dropped_.push_back(Fingerprint(bytes));
    }
}

void BoothSimulator::PlanSlowWriters(const std::vector<std::string>& photos, double hours,
                                     RandomGenerator& random) {
    // Whole pictures only: a slow transfer of a text file would rightly be
    // put aside.
    std::vector<std::string> pictures;
    // The extension is lowered before comparing, so .JPG and .Jpeg also qualify.
    for (const std::string& photo : photos) {
        std::string extension = fs::path(photo).extension().string();
        for (char& c : extension) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (extension == ".jpg" || extension == ".jpeg") {
            pictures.push_back(photo);
        }
    }
    if (pictures.empty()) {
        return;
    }
    constexpr int kFirstMinute = 60;  // parts 1 s apart
    constexpr int kLater = 6;         // then parts 5 s apart
    for (int n = 1; n <= 2; ++n) {
        const std::string source =
            pictures[static_cast<size_t>(random.Random(static_cast<int>(pictures.size())))];
        const std::string name = "slow_" + std::to_string(n) + ".jpg";
        // Whole before the booth closes.
        const TimeStampMs at =
            start_ + std::max<TimeStampMs>(0, RandomMoment(hours, random) - 90'000);
        for (int part = 0; part < kFirstMinute + kLater; ++part) {
            const TimeStampMs offset = part < kFirstMinute
                                           ? part * 1000
                                           : kFirstMinute * 1000 + (part - kFirstMinute + 1) * 5000;
            // Every part carries parts = 66 and its own index, which sends it through WritePart.
            plan_.push_back({at + offset, source, name, false, false, kFirstMinute + kLater, part});
        }
    }
    sorted_ = false;
}

void BoothSimulator::WritePart(const Drop& drop) {
    const fs::path target = fs::path(boothFolder_) / drop.relative;
    const std::string bytes = ReadAll(drop.source);
    // The piece bounds are proportional: for a 1,000-byte file in 66 parts, part 0 covers [0, 15)
    // and part 65 covers [984, 1000), and the last bound equals the size, so every byte is written
    // exactly once.
    const size_t from =
        bytes.size() * static_cast<size_t>(drop.part) / static_cast<size_t>(drop.parts);
    const size_t to =
        bytes.size() * static_cast<size_t>(drop.part + 1) / static_cast<size_t>(drop.parts);
    // Part 0 truncates any file of that name and records the whole file's fingerprint once; the
    // later parts only append. The source is read again for every part.
    if (drop.part == 0) {
        std::ofstream(target, std::ios::binary | std::ios::trunc) << bytes.substr(from, to - from);
        dropped_.push_back(Fingerprint(bytes));
        return;
    }
    std::ofstream(target, std::ios::binary | std::ios::app) << bytes.substr(from, to - from);
}

void BoothSimulator::Write(const Drop& drop) {
    // Sliced drops skip the directory creation and the existence check below.
    if (drop.parts > 0) {
        WritePart(drop);
        return;
    }
    const fs::path target = fs::path(boothFolder_) / drop.relative;
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    // The bytes come from the crafted JPEG, from nothing for an empty source, or from the source
    // file.
    const std::string bytes = drop.claimsHugeSize   ? ClaimingHugeSize()
                              : drop.source.empty() ? std::string()
                                                    : ReadAll(drop.source);
    const size_t half = bytes.size() / 2;
    // The rest is appended without the existence check, because the first half is expected to be
    // there already.
    if (drop.rest) {
        std::ofstream(target, std::ios::binary | std::ios::app) << bytes.substr(half);
        return;
    }
    // A name still waiting in the booth folder is never written over: a real
    // booth would not overwrite its own unsent picture either.
    if (fs::exists(target, error)) {
        return;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << (drop.firstHalfOnly ? bytes.substr(0, half) : bytes);
    // Only counted drops are fingerprinted; a drop skipped above has already returned and adds
    // nothing.
    if (drop.counted) {
        dropped_.push_back(Fingerprint(bytes));
    }
}

TimeStampMs BoothSimulator::DropDue(TimeStampMs now) {
    if (!sorted_) {
        // Only the unwritten tail from next_ is sorted, so drops planned after some were written
        // merge in without reordering finished ones; stable_sort keeps equal-time drops in plan
        // order, which keeps burst and split order.
        std::stable_sort(plan_.begin() + static_cast<std::ptrdiff_t>(next_), plan_.end(),
                         [](const Drop& a, const Drop& b) { return a.at < b.at; });
        sorted_ = true;
    }
    // A drop due exactly at now is written in this call.
    while (next_ < plan_.size() && plan_[next_].at <= now) {
        Write(plan_[next_]);
        ++next_;
    }
    // -1 tells the caller that no drop is left, so it need not wake for the booth.
    return next_ < plan_.size() ? plan_[next_].at : -1;
}

}  // namespace tesselux
