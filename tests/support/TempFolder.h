/*
 * Gives each test its own scratch folder. The constructor makes a uniquely named folder under the
 * system temporary folder with mkdtemp. operator/ and Write build paths and files inside it, and
 * the destructor removes the whole tree, ignoring any error. Copying is deleted so only one object
 * ever removes the folder, and ReadFile reads any file back whole, in binary.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tesselux::testing {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tesselux-test-XXXXXX").string();
        // mkdtemp replaces the six X's in the buffer in place, which is why the pattern is a
        // mutable string and not a temporary.
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Writes a file (making its folders) and answers its full path.
    std::string Write(const std::string& relative, const std::string& content = "x") const {
        const std::string full = *this / relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string path_;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tesselux::testing
