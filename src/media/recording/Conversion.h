#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace tesselux {

inline constexpr char kEncoderProgram[] = "ffmpeg";
inline constexpr char kConversionScript[] = "convertX264.sh";

// The MP4 beside a recording: the same name with ".mp4".
std::string Mp4Name(const std::string& recording);

// The encoder's arguments for one conversion, one argument per entry, so no
// character of a file name is ever read as a command.
std::vector<std::string> ConversionArguments(const std::string& input, const std::string& output);

// A word the shell reads back exactly: single-quoted, with every single
// quote written as '\''.
std::string ShellQuoted(const std::string& word);

// Writes the operator's script that repeats the conversion by hand, in
// `folder`; false when it cannot be written there.
bool WriteConversionScript(const std::string& folder, const std::string& input,
                           const std::string& output);

// How a conversion ended.
struct ConversionResult {
    bool succeeded = false;
    std::string problem;  // for the operator when it did not succeed
};

// Runs the encoder as a watched process: `Start` returns at once and
// `finished` is told on the thread that started it once it has ended.
class Conversion {
public:
    explicit Conversion(std::string program = kEncoderProgram);
    ~Conversion();
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // False when one is still running (the new one is not started).
    bool Start(const std::string& input, const std::string& output,
               std::function<void(const ConversionResult&)> finished);
    bool Running() const;
    // For the command-line tools, which have no event loop: runs to the end.
    ConversionResult RunToEnd(const std::string& input, const std::string& output);

private:
    std::string program_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace tesselux
