/*
 * Checks that the help command hands the browser the first help page it finds and warns with every
 * searched path when there is none, and pins the format of the version text. The fixture records
 * the paths that would have been opened instead of launching anything. Each call to Help builds a
 * fresh console over the same fake ports.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/UrlOpener.h"
#include "dynamics/console/Console.h"
#include "dynamics/console/HelpPages.h"
#include "support/FakePorts.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// Stands in for the platform opener: it keeps each requested path in call order and always reports
// success, so a test can compare exactly what was opened.
class RecordingOpener final : public UrlOpener {
public:
    bool OpenFile(const std::string& path) override {
        opened.push_back(path);
        return true;
    }
    std::vector<std::string> opened;
};

class HelpPagesTest : public ::testing::Test, protected testing::FakePorts {
protected:
    testing::TempFolder root;
    RecordingOpener urls;

    void Help(const std::string& program, const std::string& data) {
        KnownFolders known;
        known.program = program;
        known.dataFolder = data;
        Console console(ports(), known);
        // The warning wording checked below comes from these texts, so they must be filled before
        // ShowHelp runs.
        console.texts() = InterfaceTexts::BuiltInEnglish();  // as a started console has them
        ShowHelp(console, urls);
    }
};

// The page beside the program (the build tree) comes first, then the
// installed data folder; whichever is found is handed to the browser.
TEST_F(HelpPagesTest, TheFirstPageFoundIsOpened) {
    const std::string installed = root.Write("share/help/index.html", "<html></html>");
    // At this point only the installed page exists, so this first call must fall back to the data
    // folder.
    Help(root / "bin", root / "share");
    const std::string beside = root.Write("bin/help/index.html", "<html></html>");
    // Now both pages exist, and the page beside the program must win over the installed one.
    Help(root / "bin", root / "share");
    // The order of recorded paths proves the fallback and then the preference: installed first,
    // then beside.
    EXPECT_EQ(urls.opened, (std::vector<std::string>{installed, beside}));
    EXPECT_TRUE(dialogs.ShownDialogs().empty());
}

TEST_F(HelpPagesTest, AMissingPageSaysWhereItWasLookedFor) {
    Help(root / "bin", root / "share");
    EXPECT_TRUE(urls.opened.empty());
    ASSERT_EQ(dialogs.Texts("warning").size(), 1u);
    const std::string said = dialogs.Texts("warning")[0];
    EXPECT_NE(said.find("cannot be found"), std::string::npos) << said;
    // Both candidate paths must appear in the one warning, so the operator sees every place that
    // was searched.
    EXPECT_NE(said.find(root / "bin/help/index.html"), std::string::npos) << said;
    EXPECT_NE(said.find(root / "share/help/index.html"), std::string::npos) << said;
}

TEST(VersionTextTest, TakesTheCharactersTheRuleNames) {
    EXPECT_EQ(VersionText("5.0.10.8"), "v5.0 build 8");
    // The case with two-digit fields shows that the result is picked by character position, not by
    // dotted field, so "12.34" does not survive whole.
    EXPECT_EQ(VersionText("12.34.5.6789"), "v1.4 build 678");
    // Input too short for the build part leaves it empty rather than failing.
    EXPECT_EQ(VersionText("5.0"), "v5.0 build ");
    // The optional second argument replaces the word "build", so a translated word can be passed
    // in.
    EXPECT_EQ(VersionText("5.0.10.8", "compilación"), "v5.0 compilación 8");
}

}  // namespace
}  // namespace tesselux
