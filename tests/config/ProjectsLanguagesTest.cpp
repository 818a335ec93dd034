/*
 * Exercises project files and interface languages against fakes for the console view and the
 * dialogs. Projects asks for a name and, for an existing file, for leave to replace it; it then
 * saves the current settings through SettingsFile into the projects folder, and it opens projects
 * back through the same reader. A scenario sets several controls and switches from its six lists
 * and then saves. Languages scans a folder of language files, builds the menu and applies the
 * chosen texts, falling back to the built-in English table with a warning. A last test compares
 * the shipped language files with the built-in table.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/FileSearch.h"
#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "config/folders/SourceSelection.h"
#include "config/settings/ControlValues.h"
#include "config/settings/IniFile.h"
#include "config/settings/Interlocks.h"
#include "config/settings/Projects.h"
#include "config/settings/SettingsFile.h"
#include "config/texts/InterfaceTexts.h"
#include "config/texts/Languages.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// Members are constructed in declaration order, so each member initialised from others is declared
// after the members it uses.
class ProjectsTest : public ::testing::Test {
protected:
    testing::TempFolder ws;
    ControlValues values;
    RecordingConsoleView view;
    Interlocks interlocks{values, view};
    SourceSelection selection;
    ScriptedDialogs dialogs;
    SettingsFile settings{values, selection, dialogs};
    ScenarioSwitches switches;
    InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    Projects projects{settings, values, switches, texts, dialogs};

    // The main settings file does not exist yet, and the projects folder is not created here, so
    // the first save has to make it.
    ProjectsTest() {
        std::filesystem::create_directories(ws / "Settings");
        settings.SetMainFile(ws / "Settings/Tesselux.ini");
        projects.SetProjectsFolder(ws / "Projects");
    }

    // Queues the name answer before SaveProjectFile asks for it, then reads back the file at the
    // path that this name maps to.
    std::string Saved(const std::string& name) {
        dialogs.AnswerInput(name);
        projects.SaveProjectFile();
        return testing::ReadFile(ws / ("Projects/" + Projects::ProjectFileName(name)));
    }
};

TEST_F(ProjectsTest, NamesGetTheProjectExtension) {
    EXPECT_EQ(Projects::ProjectFileName("Wedding"), "Wedding.mpr");
    // Only the last extension is replaced; the dots inside the name stay.
    EXPECT_EQ(Projects::ProjectFileName("Gala.2026.ini"), "Gala.2026.mpr");
    // A trailing dot counts as an empty extension, so it is replaced rather than doubled.
    EXPECT_EQ(Projects::ProjectFileName("x."), "x.mpr");
}

TEST_F(ProjectsTest, SavingTwiceAsksBeforeReplacing) {
    values.SetNumber("Qbar", 11);
    const std::string first = Saved("Party");
    EXPECT_NE(first.find("Quality=11"), std::string::npos);
    // A saved project is the same text as the main settings file written at that moment.
    EXPECT_EQ(first, testing::ReadFile(settings.MainFile()));
    EXPECT_EQ(projects.CurrentProjectName(), "Party.mpr");

    values.SetNumber("Qbar", 22);
    // "Party.old" maps to Party.mpr and so hits the existing file. No confirm answer is queued,
    // and the file must stay unchanged, so the replace is declined.
    EXPECT_EQ(Saved("Party.old"), first) << "No keeps the first file";
    EXPECT_EQ(dialogs.Texts("confirm").back(),
              "The project already exists.\r\nDo you want to replace this project?");

    dialogs.AnswerConfirm(true);
    EXPECT_NE(Saved("Party").find("Quality=22"), std::string::npos);
}

TEST_F(ProjectsTest, DeletedProjectsFolderIsMadeAgainAndBadNamesMakeNoFile) {
    Saved("One");
    std::filesystem::remove_all(ws / "Projects");
    Saved("Two");
    EXPECT_TRUE(std::filesystem::exists(ws / "Projects/Two.mpr"));
    // A name pointing outside the projects folder must not produce a file beside it.
    dialogs.AnswerInput("../escape");
    projects.SaveProjectFile();
    EXPECT_FALSE(std::filesystem::exists(ws / "escape.mpr"));
    dialogs.AnswerInput(std::nullopt);  // cancelled: nothing happens
    projects.SaveProjectFile();
}

TEST_F(ProjectsTest, OpeningAProjectReadsItIncludingTheCurrentSource) {
    const std::string project =
        ws.Write("Projects/Show.mpr", "[Mosaic]\nQuality=33\n[Scenario]\nSources=0020\n");
    // Four entries, so the '2' at index 2 of the Sources string has an entry to land on and
    // becomes the current source.
    selection.sourceTicks.assign(4, true);
    int applied = 0;
    // Counts the calls, so the test can check that opening a project applies the check states
    // exactly once.
    settings.checkStatesApplied = [&] { ++applied; };
    dialogs.AnswerFile(FileChoice{project, 0});
    projects.OpenProject();
    EXPECT_EQ(values.Integer("Qbar"), 33);
    EXPECT_EQ(selection.currentSource, 2);
    EXPECT_EQ(applied, 1);
    // After opening, the current project name is the full path that was chosen; after saving, it
    // is only the file name.
    EXPECT_EQ(projects.CurrentProjectName(), project);
}

TEST_F(ProjectsTest, ScenarioAppliesTheChoicesInOrderAndSaves) {
    values.SetNumber("SceneBox1", 1);  // start with background colour
    values.SetNumber("SceneBox2", 1);  // flying out: CBClear unticks it again
    values.SetNumber("SceneBox3", 6);  // Best fit
    values.SetNumber("SceneBox4", 1);
    values.SetNumber("SceneBox5", 1);
    values.SetNumber("SceneBox6", 2);
    dialogs.AnswerInput("Evening");
    projects.CreateScene();
    EXPECT_TRUE(values.Flag("CBClear"));
    EXPECT_TRUE(values.Flag("CBInvert"));  // list 2 is applied after list 1
    EXPECT_EQ(values.Integer("EngineBox"), 6);
    // Some scenario choices end up in ScenarioSwitches rather than in ControlValues.
    EXPECT_FALSE(switches.ReadSnapshots);
    EXPECT_EQ(switches.ForceInterludeAfterPass, 1);
    EXPECT_EQ(values.Integer("TransparentBox"), 2);
    // The scenario is saved under the name given for it, inside the projects folder.
    const std::string saved = ws / "Projects/Evening.mpr";
    // The scenario part stores SceneBox3 under the key Box3, with a CRLF line end.
    EXPECT_NE(testing::ReadFile(saved).find("Box3=6\r\n"), std::string::npos);
    // Opened again, the scenario keeps the engine it names.
    values.SetNumber("SceneBox3", 0);
    values.SetNumber("EngineBox", 0);
    dialogs.AnswerFile(FileChoice{saved, 0});
    // Both boxes were cleared just before, so a value of 6 can only come from the file.
    projects.OpenProject();
    EXPECT_EQ(values.Integer("SceneBox3"), 6);
    EXPECT_EQ(values.Integer("EngineBox"), 6);
}

// texts starts as a default-constructed table, so any English seen afterwards was put there by
// Languages.
class LanguagesTest : public ::testing::Test {
protected:
    testing::TempFolder root;
    InterfaceTexts texts;
    ControlValues values;
    RecordingConsoleView view;
    ScriptedDialogs dialogs;
    Languages languages{texts, values, view, dialogs};

    // Neither folder is created; each test writes the language files it needs, and the temp folder
    // receives the English file written for the fallback.
    LanguagesTest() { languages.SetFolders(root / "Languages", root / "Temp"); }
};

TEST_F(LanguagesTest, NoLanguagesFolderFallsBackToEnglishWithAWarning) {
    // With no languages folder, the menu stays empty, one warning is shown, and the built-in
    // English is both applied and written to the temp folder.
    languages.BuildLanguageMenu();
    EXPECT_TRUE(view.Get("Languages1").items.empty());
    EXPECT_EQ(dialogs.Texts("warning"), (std::vector<std::string>{Languages::kMissingWarning}));
    EXPECT_EQ(texts.Text(89), "Start Dynamics");
    EXPECT_EQ(view.Get("StartBtn").text, "Start Dynamics");
    EXPECT_NE(testing::ReadFile(root / "Temp/TX_Englsh.lan").find("89=Start Dynamics\r\n"),
              std::string::npos);
}

TEST_F(LanguagesTest, MenuListsFilesAndSelectionSwitchesTexts) {
    root.Write("Languages/English.lan", "[Interface]\n89=Start Dynamics\n");
    root.Write("Languages/German.lan", "[Interface]\n89=Dynamik starten\n90=Bereit\n351=Deutsch\n");
    // The saved choice is matched against the file name, not against the name the file gives
    // itself.
    values.SetText("Language", "German");
    languages.BuildLanguageMenu();
    // Each language by its own name; a file without one by its file name.
    EXPECT_EQ(view.Get("Languages1").items,
              (std::vector<std::string>{"1.  English", "2.  Deutsch"}));
    // Position 1 is the German entry, chosen from the saved value.
    EXPECT_EQ(view.Get("Languages1").position, 1);
    EXPECT_EQ(view.Get("StartBtn").text, "Dynamik starten");
    EXPECT_EQ(view.Status(1), " Bereit");

    // Selecting by menu index stores that entry's file name in the Language value and reapplies
    // the texts at once.
    languages.SelectLanguage(0);
    EXPECT_EQ(values.Text("Language"), "English");
    EXPECT_EQ(view.Get("StartBtn").text, "Start Dynamics");
    EXPECT_EQ(view.Get("Languages1").position, 0);

    std::filesystem::remove(root / "Languages/German.lan");
    // Index 1 now points at a deleted file, so the selection leaves English both applied and saved
    // as the language.
    languages.SelectLanguage(1);
    EXPECT_EQ(dialogs.Texts("warning").back(), "\r");  // the English file lacks keys 114, 115
    EXPECT_EQ(values.Text("Language"), "English");
    EXPECT_EQ(view.Get("StartBtn").text, "Start Dynamics");
}

TEST_F(LanguagesTest, ExtensionInAnyCaseAndLinkLoopsDoNotStopTheMenu) {
    root.Write("Languages/Dutch.LAN", "[Interface]\n89=Start dynamiek\n");
    root.Write("Languages/German.Lan", "[Interface]\n89=Dynamik starten\n");
    // A link to itself: examining it fails with "Too many levels of symbolic
    // links", which once stopped the console from starting.
    std::filesystem::create_symlink("Loop.lan", root / "Languages/Loop.lan");
    std::vector<std::string> skipped;
    // The sink collects the entries the scan skips. It is reset afterwards so that it does not
    // outlive the local vector it captures by reference.
    SetSkippedEntrySink([&skipped](const std::string& line) { skipped.push_back(line); });
    values.SetText("Language", "Dutch");
    languages.BuildLanguageMenu();
    SetSkippedEntrySink(nullptr);
    // Files whose extension differs only in letter case are listed; the self-link is not. Having
    // no language name inside, each is shown by its file name without the extension.
    EXPECT_EQ(view.Get("Languages1").items, (std::vector<std::string>{"1.  Dutch", "2.  German"}));
    EXPECT_EQ(view.Get("StartBtn").text, "Start dynamiek");
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_NE(skipped[0].find("Loop.lan"), std::string::npos) << skipped[0];
    languages.SelectLanguage(1);
    EXPECT_EQ(view.Get("StartBtn").text, "Dynamik starten");
}

TEST_F(LanguagesTest, SavedLanguageWithoutFileGivesEnglishAndNoTick) {
    root.Write("Languages/French.lan", "[Interface]\n89=Démarrer\n");
    values.SetText("Language", "Klingon");
    languages.BuildLanguageMenu();
    // -1 means no entry is ticked, since the saved language matches no file; English is applied,
    // with exactly one warning.
    EXPECT_EQ(view.Get("Languages1").position, -1);
    EXPECT_EQ(dialogs.Texts("warning").size(), 1u);
    EXPECT_EQ(view.Get("StartBtn").text, "Start Dynamics");
}

}  // namespace
}  // namespace tesselux

namespace tesselux {
namespace {

// The shipped language files stay in step with the program's own table.
TEST(ShippedLanguages, EnglishMatchesTheBuiltInTableAndEveryLanguageIsComplete) {
    // TESSELUX_SOURCE_DIR must be defined at compile time; the files are read from the source
    // tree.
    const std::string folder = std::string(TESSELUX_SOURCE_DIR) + "/languages/";
    InterfaceTexts builtIn;
    // The built-in table goes through the same line parser as the files, so both sides get
    // identical trimming.
    builtIn.FillFromLanguageLines(InterfaceTexts::BuiltInEnglishLines());
    InterfaceTexts english;
    english.FillFromLanguageFile(IniFile::Load(folder + "English.lan"));
    // ASSERT ends the test at the first key where English differs.
    for (int key = 1; key <= InterfaceTexts::InterfaceCount; ++key) {
        ASSERT_EQ(english.Text(key), builtIn.Text(key)) << "key " << key;
    }
    for (const char* name : {"German", "French", "Dutch", "Spanish"}) {
        InterfaceTexts other;
        other.FillFromLanguageFile(IniFile::Load(folder + name + ".lan"));
        for (int key = 1; key <= InterfaceTexts::InterfaceCount; ++key) {
            // The other languages are only checked for having a text exactly where English has
            // one; their wording is not compared.
            EXPECT_EQ(other.Text(key).empty(), english.Text(key).empty()) << name << " key " << key;
        }
        // Each of the other languages must fill all sixteen information texts; English's own are
        // not checked here.
        for (int number = 1; number <= 16; ++number) {
            EXPECT_FALSE(other.Information(number).empty()) << name << " information " << number;
        }
    }
}

}  // namespace
}  // namespace tesselux
