/*
 * Runs the external encoder to turn a recording into an MP4 with the same name, and writes a shell
 * script that repeats the same command by hand. One argument list from ConversionArguments is
 * shared by the watched process (Start), the blocking run (RunToEnd) and the script. Start returns
 * before the encoder ends and reports once through its callback; Outcome turns the finished
 * QProcess into a ConversionResult.
 */
#include "media/recording/Conversion.h"

#include <filesystem>
#include <fstream>

#include <QProcess>
#include <QStringList>

namespace tesselux {

namespace fs = std::filesystem;

namespace {

QStringList ToQt(const std::vector<std::string>& words) {
    QStringList list;
    for (const std::string& word : words) {
        list << QString::fromStdString(word);
    }
    return list;
}

// Checked in this order: never started, crashed, non-zero exit, success; an exit code of 1, for
// example, gives "ffmpeg ended with code 1".
ConversionResult Outcome(const QProcess& process, bool started) {
    ConversionResult result;
    if (!started || process.error() == QProcess::FailedToStart) {
        result.problem = std::string(kEncoderProgram) + " could not be started";
    } else if (process.exitStatus() != QProcess::NormalExit) {
        result.problem = std::string(kEncoderProgram) + " stopped unexpectedly";
    } else if (process.exitCode() != 0) {
        result.problem =
            std::string(kEncoderProgram) + " ended with code " + std::to_string(process.exitCode());
    } else {
        result.succeeded = true;
    }
    return result;
}

}  // namespace

// "/shows/night.avi" becomes "/shows/night.mp4"; a name with no extension gets ".mp4" appended.
std::string Mp4Name(const std::string& recording) {
    return fs::path(recording).replace_extension(".mp4").string();
}

// "-an" leaves out any audio, and "-y" overwrites an existing output without asking.
std::vector<std::string> ConversionArguments(const std::string& input, const std::string& output) {
    return {"-i", input, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-an", "-y", output};
}

// For example, it's becomes 'it'\''s': the quote is closed, an escaped quote is written, and the
// quote is reopened.
std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

bool WriteConversionScript(const std::string& folder, const std::string& input,
                           const std::string& output) {
    // An earlier script of the same name is replaced. The inner block closes the stream before the
    // permissions are changed.
    const fs::path path = fs::path(folder) / kConversionScript;
    {
        std::ofstream script(path, std::ios::binary | std::ios::trunc);
        if (!script) {
            return false;
        }
        script << "#!/bin/sh\n" << kEncoderProgram;
        for (const std::string& word : ConversionArguments(input, output)) {
            script << ' ' << ShellQuoted(word);
        }
        script << '\n';
        if (!script.flush()) {
            return false;
        }
    }
    // The execute bits are added to those already set. A failure to set them is not reported, so
    // the result only says whether the text was written.
    std::error_code error;
    fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
    return true;
}

Conversion::Conversion(std::string program) : program_(std::move(program)) {}

Conversion::~Conversion() {
    // Disconnecting first keeps the finished callback from running on a half-destroyed object
    // while the kill completes; the wait is at most two seconds.
    if (process_ && process_->state() != QProcess::NotRunning) {
        // Ending the console must not leave a half-written MP4 behind a
        // detached encoder; it is stopped and its file is incomplete anyway.
        process_->disconnect();
        process_->kill();
        process_->waitForFinished(2000);
    }
}

bool Conversion::Running() const { return process_ && process_->state() != QProcess::NotRunning; }

bool Conversion::Start(const std::string& input, const std::string& output,
                       std::function<void(const ConversionResult&)> finished) {
    if (Running()) {
        return false;
    }
    // Replacing the pointer destroys the previous, already finished QProcess along with its
    // connections.
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The encoder's chatter is not read; it must not fill a pipe and stall.
    process_->setStandardOutputFile(QProcess::nullDevice());
    QProcess* process = process_.get();
    // Both finished and errorOccurred can fire for one process, so the shared flag lets the
    // callback run at most once. The raw pointer stays valid because each connection's context is
    // the process itself.
    auto done = std::make_shared<bool>(false);
    const auto report = [process, finished, done](bool started) {
        if (*done) {
            return;
        }
        *done = true;
        if (finished) {
            finished(Outcome(*process, started));
        }
    };
    QObject::connect(process, &QProcess::finished, process, [report] { report(true); });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [report](QProcess::ProcessError error) {
                         // Other errors, such as a crash, are followed by finished, which reports
                         // them.
                         if (error == QProcess::FailedToStart) {
                             report(false);
                         }
                     });
    // Start does not block; a program that cannot be found is reported later through
    // errorOccurred.
    process->start(QString::fromStdString(program_), ToQt(ConversionArguments(input, output)));
    return true;
}

// Output is not merged here, so both channels are discarded separately. A timeout of -1 waits
// without limit.
ConversionResult Conversion::RunToEnd(const std::string& input, const std::string& output) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QString::fromStdString(program_), ToQt(ConversionArguments(input, output)));
    const bool started = process.waitForStarted(-1);
    if (started) {
        process.waitForFinished(-1);
    }
    return Outcome(process, started);
}

}  // namespace tesselux
