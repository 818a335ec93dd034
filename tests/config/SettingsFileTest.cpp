/*
 * Tests the reading and writing of the main settings INI file, and the helpers beneath it.
 * SettingsFile moves every value in ControlValues between the file and the controls, together with
 * the source and commercial tick strings of SourceSelection, and it clamps, parses or defaults
 * each entry. Writing updates the existing file in place and keeps any lines it does not know. A
 * main file that cannot be read is renamed aside with an ".unreadable" suffix, so the next write
 * does not destroy it. ValueText, IniFile and Interlocks are also tested directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include <QLocale>

#include "common/fakes/RecordingConsoleView.h"
#include "common/fakes/ScriptedDialogs.h"
#include "config/folders/SourceSelection.h"
#include "config/settings/ControlValues.h"
#include "config/settings/IniFile.h"
#include "config/settings/Interlocks.h"
#include "config/settings/SettingsFile.h"
#include "config/texts/ValueText.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// Members are declared in construction order. The main file is named here but not created, so the
// first Write makes it.
class SettingsFileTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    ControlValues values;
    RecordingConsoleView view;
    Interlocks interlocks{values, view};
    SourceSelection selection;
    ScriptedDialogs dialogs;
    SettingsFile settings{values, selection, dialogs};

    SettingsFileTest() { settings.SetMainFile(folder / "Tesselux.ini"); }

    // Reads a file named in.ini, which is not the main file, so the handling reserved for the main
    // file does not apply.
    void ReadText(const std::string& content) { settings.Read(folder.Write("in.ini", content)); }
};

TEST_F(SettingsFileTest, MissingFileGivesEveryDefaultAndKeepsFolders) {
    values.SetText("RecordingFolder", "/ws/Recordings");
    values.SetNumber("Qbar", 10);
    // A missing file resets every stored value to its default, but folder values already set by
    // the program, such as RecordingFolder, are kept.
    settings.Read(folder / "absent.ini");
    EXPECT_EQ(values.Integer("Qbar"), 90);
    EXPECT_EQ(values.Integer("ComBar"), 1200);
    EXPECT_EQ(values.Colour("BackCol"), 0u);
    EXPECT_EQ(values.Text("Language"), "English");
    EXPECT_EQ(values.Text("RecordingFolder"), "/ws/Recordings");
    EXPECT_EQ(values.Text("LibraryFolder"), "");
    EXPECT_EQ(values.Integer("FlyBox"), 3);  // not in the file at all
}

TEST_F(SettingsFileTest, ValuesAreBoundedParsedOrDefaulted) {
    // Section and key names match without regard to letter case, and blanks around a value are
    // trimmed.
    ReadText(
        "[mosaic]\nQUALITY=200\nDistance=lots\nsize=0x30\nAmount=$20\nShape=10\n"
        "Engine=9\n[Timers]\nBlend = -4 \n[Others]\nBackcolour=clRed\n"
        "[Cinema]\nFrequency=6.5\nMovie length=9.5\n[Settings]\nMute=7\n");
    EXPECT_EQ(values.Integer("Qbar"), 100);       // brought into range
    EXPECT_EQ(values.Integer("DistBar"), 6);      // not a number: default
    EXPECT_EQ(values.Integer("CellSpin"), 48);    // hexadecimal 0x30
    EXPECT_EQ(values.Integer("AmountSpin"), 32);  // hexadecimal $20
    EXPECT_EQ(values.Integer("ShapeBar"), 56);
    EXPECT_EQ(values.Integer("EngineBox"), 6);  // brought into the list
    EXPECT_EQ(values.Integer("BlendBar"), 0);
    // clRed reads as 0x0000FF: colours keep red in the lowest byte and blue in the highest.
    EXPECT_EQ(values.Colour("BackCol"), 0x0000FFu);
    EXPECT_EQ(values.Integer("FreqBox"), 6);  // read as an integer: 6.5 is unreadable
    EXPECT_DOUBLE_EQ(values.Number("DuraEdit"), 9.5);
    EXPECT_TRUE(values.Flag("SWMute"));
}

TEST_F(SettingsFileTest, ClearMosaicReadLaterUnticksInvert) {
    // Invert is read first, and reading Clear mosaic afterwards unticks it again.
    ReadText("[Others]\nInvert=1\n[Mosaic]\nManyfold=3\nClear mosaic=1\n");
    EXPECT_TRUE(values.Flag("CBClear"));
    EXPECT_FALSE(values.Flag("CBInvert"));
    // Rebuild keeps its position while Clear mosaic is ticked.
    EXPECT_EQ(values.Integer("RebuildBox"), 3);
    // Unticking it resets the rebuild list.
    ReadText("[Mosaic]\nManyfold=3\nClear mosaic=0\n");
    EXPECT_EQ(values.Integer("RebuildBox"), 0);
}

TEST_F(SettingsFileTest, WholePhotoIsOnUnlessTheFileSaysOff) {
    ReadText("[Mosaic]\nQuality=50\n");  // a file of an earlier version
    EXPECT_TRUE(values.Flag("CBWholePhoto"));
    ReadText("[Mosaic]\nWhole photo=0\n");
    EXPECT_FALSE(values.Flag("CBWholePhoto"));
    settings.SetMainFile(folder / "out.ini");
    ASSERT_TRUE(settings.Write());
    // The written line ends in CRLF.
    EXPECT_NE(testing::ReadFile(folder / "out.ini").find("Whole photo=0\r\n"), std::string::npos);
}

TEST_F(SettingsFileTest, ListPositionsAreBroughtIntoTheirLists) {
    // "Manyfold=-1" once reached the engine as a block of no cells, and the
    // empty start's block loop never ended.
    ReadText(
        "[Mosaic]\nManyfold=-1\nClear mosaic=1\nMask=42\nTransparency=-7\n"
        "[Scenario]\nBox3=99\nBox6=-1\n[Cinema]\nMovement=1000\n");
    // Out-of-range positions are clamped to the ends of their lists. Manyfold -1 gives 0, Mask 42
    // gives 8 (the last of nine masks), Box3 99 gives 6 (the last of seven engines), and Movement
    // 1000 gives 63 (the last of 64 paths).
    EXPECT_EQ(values.Integer("RebuildBox"), 0);
    EXPECT_EQ(values.Integer("MaskBox"), 8);
    EXPECT_EQ(values.Integer("TransparentBox"), 0);
    EXPECT_EQ(values.Integer("SceneBox3"), 6);  // the last engine, as in the engine box
    EXPECT_EQ(values.Integer("SceneBox6"), 0);
    EXPECT_EQ(values.Integer("DynamicBox"), 63);
}

TEST_F(SettingsFileTest, CheckStateStringsApplyToTheListsAsTheyStand) {
    const struct {
        const char* sources;
        int pictures;
        std::vector<bool> ticks;
        int current;
    } cases[] = {
        {"1", 5, {true, false, false, false, false}, -1},
        {"0210", 4, {false, true, true, false}, 1},
        {"22", 2, {true, true}, 0},
        {"", 2, {false, false}, -1},
    };
    // Each case first resets the list to all ticked. '1' ticks an entry, and '2' ticks it and
    // makes it current, with the first '2' winning. Entries past the end of the string are
    // unticked, and with no '2' the current source is -1.
    for (const auto& c : cases) {
        selection.sourceTicks.assign(static_cast<std::size_t>(c.pictures), true);
        ReadText(std::string("[Scenario]\nSources=") + c.sources + "\n");
        EXPECT_EQ(selection.sourceTicks, c.ticks) << c.sources;
        EXPECT_EQ(selection.currentSource, c.current) << c.sources;
    }

    // Commercials use the same ticks but no current mark: "01" over three entries ticks only entry
    // 1, giving a count of 1 and an index of 1.
    selection.commercialTicks.assign(3, true);
    ReadText("[Scenario]\nCommercials=01\n");
    EXPECT_EQ(selection.commercialTicks, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(selection.commercialCount, 1);
    EXPECT_EQ(selection.commercialIndex, 1);
}

TEST_F(SettingsFileTest, LongSourcesValueIsCutAtTheValueLimit) {
    // Only 2047 characters are used: entry 2046 is the last one ticked, and entry 2047 and those
    // after it stay unticked.
    selection.sourceTicks.assign(2100, false);
    ReadText("[Scenario]\nSources=" + std::string(2100, '1') + "\n");
    EXPECT_TRUE(selection.sourceTicks[2046]);
    EXPECT_FALSE(selection.sourceTicks[2047]);
}

TEST_F(SettingsFileTest, FadesAreWrittenRoundedAndCinemaRatesAsReals) {
    // 4.5 is written as 4 and 5.5 as 6, so halves round to the even neighbour.
    values.SetNumber("VidFadeIn", 4.5);
    values.SetNumber("VidFadeOut", 5.5);
    values.SetNumber("FrameBox", 25);
    ASSERT_TRUE(settings.Write());
    const IniFile written = IniFile::Load(settings.MainFile());
    EXPECT_EQ(*written.Find("Transition", "Video fade in"), "4");
    EXPECT_EQ(*written.Find("Transition", "Video fade out"), "6");
    // 25 is written without a fraction even though cinema rates are stored as reals.
    EXPECT_EQ(*written.Find("Cinema", "Framerate"), "25");
    EXPECT_EQ(*written.Find("Others", "Backcolour"), "clBlack");
    const auto lines = written.Lines();
    // A freshly written file starts with the [Settings] section.
    EXPECT_EQ(lines[0], "[Settings]");
    EXPECT_EQ(lines[1], "CopyBoothPicture=0");
    EXPECT_EQ(lines[2], "Booth picture path=");
}

TEST_F(SettingsFileTest, WriteThenReadKeepsEveryValue) {
    ControlValues changed;
    int step = 0;
    // Every seventh control gets its minimum or first entry, and the others get the next value up,
    // so both a boundary value and an inner value make the round trip.
    for (const auto& definition : ConsoleControlTable()) {
        const std::string name(definition.name);
        ++step;
        switch (definition.kind) {
            case ControlKind::Text:
                changed.SetText(name,
                                name == "Sources" || name == "Commercials" ? "1" : "text " + name);
                break;
            case ControlKind::Flag:
                changed.SetFlag(name, (step % 2) == 0);
                break;
            case ControlKind::Colour:
                changed.SetNumber(name, 0x00123456);
                break;
            case ControlKind::ListPosition:
                // No list is stored without a choice: -1 reads back as the first entry.
                changed.SetNumber(name, step % 7 == 0 ? 0 : 1);
                break;
            default:
                changed.SetNumber(name, definition.minimum + (step % 7 == 0 ? 0 : 1));
        }
    }
    changed.SetFlag("CBClear", false);  // would untick Invert when read back
    // Copies the values into the fixture's own values, which are what SettingsFile writes.
    for (const auto& definition : ConsoleControlTable()) {
        const std::string name(definition.name);
        if (definition.kind == ControlKind::Text) {
            values.SetText(name, changed.Text(name));
        } else {
            values.SetNumber(name, changed.Number(name));
        }
    }
    // One entry each, so the "1" tick strings have an entry to apply to.
    selection.sourceTicks = {true};
    selection.commercialTicks = {true};
    ASSERT_TRUE(settings.Write());

    ControlValues reread;
    RecordingConsoleView otherView;
    // A second, separate set of values, view and selection, so every value checked below comes
    // from the file.
    Interlocks otherInterlocks(reread, otherView);
    SourceSelection otherSelection;
    SettingsFile reader(reread, otherSelection, dialogs);
    reader.Read(settings.MainFile());
    // The values the file does not hold keep their initial values.
    for (const char* notStored :
         {"SWMute2", "CBSlow", "CBTrueRatio", "CBSnap", "CBMirror", "SWInterlace", "CBAutoConv",
          "CBMessage", "RelaxBar", "RefreshSpin", "FlyBox", "RBDrawMosaic", "RBScrambleOriginal",
          "RBDrawOriginal", "CamBox", "FormatBox", "SWGuests"}) {
        // Each name must exist in the control table; its value is then copied over, since the file
        // does not carry it.
        const ControlDefinition* definition = FindControlDefinition(notStored);
        ASSERT_NE(definition, nullptr);
        reread.SetNumber(notStored, changed.Number(notStored));
    }
    for (const auto& definition : ConsoleControlTable()) {
        const std::string name(definition.name);
        if (definition.kind == ControlKind::Text) {
            EXPECT_EQ(reread.Text(name), changed.Text(name)) << name;
        } else {
            EXPECT_DOUBLE_EQ(reread.Number(name), changed.Number(name)) << name;
        }
    }
}

TEST_F(SettingsFileTest, UnwritableFileIsReportedAndTheOldFileKept) {
    folder.Write("Tesselux.ini/blocker");  // a folder where the file should be
    EXPECT_FALSE(settings.Write());
    ASSERT_EQ(dialogs.Texts("error").size(), 1u);
    EXPECT_NE(dialogs.Texts("error")[0].find("Tesselux.ini"), std::string::npos);
}

TEST_F(SettingsFileTest, WritingKeepsWhatTheProgramDoesNotKnow) {
    const std::string original =
        "; written by hand\r\n[Mosaic]\r\nQuality=10\r\nPlugin key=keep me\r\n; end of mosaic\r\n"
        "\r\n[Other tool]\r\nanswer=42\r\n";
    // The file starts with comments, an unknown key and an unknown section, and all of them must
    // survive the write.
    const std::string path = folder.Write("Tesselux.ini", original);
    settings.Read(path);
    values.SetNumber("Qbar", 55);
    ASSERT_TRUE(settings.Write());
    const std::string written = testing::ReadFile(path);
    for (const char* kept : {"; written by hand\r\n", "Plugin key=keep me\r\n",
                             "; end of mosaic\r\n", "[Other tool]\r\nanswer=42\r\n"}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept << "\n" << written;
    }
    // Updated where it stands; new keys of the section come after its last key.
    EXPECT_NE(written.find("[Mosaic]\r\nQuality=55\r\nPlugin key=keep me\r\n"), std::string::npos)
        << written;
    // Keys the file lacked, such as Clear mosaic, are added after the section's last key and so
    // land before its trailing comment.
    EXPECT_LT(written.find("Clear mosaic="), written.find("; end of mosaic"));
    settings.Read(path);
    EXPECT_EQ(values.Integer("Qbar"), 55);
}

TEST_F(SettingsFileTest, Utf16AndBareCarriageReturnFilesAreRead) {
    // Plain UTF-8, with bare carriage returns as the line ends.
    const std::string text =
        "[Mosaic]\rQuality=33\r[Settings]\rLanguage=Fran\xC3\xA7"
        "ais\r";
    // Byte order marks for UTF-16 little endian and big endian.
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    // The text is ASCII but for one letter (U+00E7).
    for (unsigned char c : std::string("[Mosaic]\r\nQuality=33\r\n[Settings]\r\nLanguage=Fran")) {
        little += {static_cast<char>(c), '\0'};
        big += {'\0', static_cast<char>(c)};
    }
    // The length 8 is given explicitly because the literals hold NUL bytes, which would end a
    // plain C string.
    little += std::string("\xE7\0a\0i\0s\0", 8);
    big += std::string("\0\xE7\0a\0i\0s", 8);
    for (const std::string& content : {text, little, big}) {
        values.SetNumber("Qbar", 1);
        ReadText(content);
        EXPECT_EQ(values.Integer("Qbar"), 33) << content.size();
        EXPECT_EQ(values.Text("Language"),
                  "Fran\xC3\xA7"
                  "ais")
            << content.size();
    }
    // None of the three encodings raises a warning.
    EXPECT_TRUE(dialogs.Texts("warning").empty());
}

TEST_F(SettingsFileTest, UnreadableMainFileIsKeptAsideAndDefaultsUsed) {
    // Far larger than any settings file: refused whole, not parsed for a minute.
    const std::string path = folder.Write(
        "Tesselux.ini", "[Mosaic]\r\nQuality=12\r\n" + std::string(2'000'000, ';') + "\r\n");
    values.SetNumber("Qbar", 1);
    settings.Read(path);
    // The file is refused on its size alone, so the Quality=12 at its top is never read and the
    // default applies.
    EXPECT_EQ(values.Integer("Qbar"), 90);
    ASSERT_EQ(dialogs.Texts("warning").size(), 1u);
    EXPECT_NE(dialogs.Texts("warning")[0].find("Tesselux.ini.unreadable"), std::string::npos);
    EXPECT_EQ(testing::ReadFile(path + ".unreadable").size(), 2'000'024u);
    // The write makes a new main file and leaves the renamed one as it was.
    ASSERT_TRUE(settings.Write());  // a fresh file; the old one stays aside
    EXPECT_EQ(testing::ReadFile(path + ".unreadable").size(), 2'000'024u);
}

TEST_F(SettingsFileTest, UnreadableFileThatCannotBeSetAsideIsReplacedOnlyWhenConfirmed) {
    folder.Write("Tesselux.ini.unreadable/occupied");  // the rename aside fails
    const std::string big = std::string(2'000'000, ';');
    const std::string path = folder.Write("Tesselux.ini", big);
    // The rename fails, so the file stays in place, and the next write must ask before replacing
    // it.
    settings.Read(path);
    dialogs.AnswerConfirm(false);
    // Declined: the write reports failure and leaves the large file unchanged.
    EXPECT_FALSE(settings.Write());
    EXPECT_EQ(dialogs.Texts("confirm").size(), 1u);
    EXPECT_EQ(testing::ReadFile(path), big);
    dialogs.AnswerConfirm(true);
    EXPECT_TRUE(settings.Write());
    EXPECT_NE(testing::ReadFile(path).find("[Mosaic]"), std::string::npos);
}

TEST_F(SettingsFileTest, PipesAreNotReadAsSettingsFiles) {
    // A pipe would stall the reader for as long as nobody writes into it.
    const std::string fifo = folder / "Tesselux.ini";
    const std::string project = folder / "Other.mpr";
    // mkfifo makes named pipes at both paths; a return of 0 means success.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(project.c_str(), 0600), 0);
    values.SetNumber("Qbar", 1);
    settings.Read(fifo);
    EXPECT_EQ(values.Integer("Qbar"), 90);
    // The main file is renamed aside even though it is a pipe, and the defaults are used.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo + ".unreadable"));
    settings.Read(project);  // not the main file: only the warning
    EXPECT_EQ(dialogs.Texts("warning").size(), 2u);
    // A pipe that is not the main file stays where it is; the second warning is its only trace.
    EXPECT_TRUE(std::filesystem::is_fifo(project));
}

// Files of every kind of damage read without a crash, each bad value taking
// its default.
TEST_F(SettingsFileTest, NastyFilesReadWithDefaults) {
    // A fixed block of binary bytes, the same on every run.
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 7919) & 0xFF);
    }
    // Each case pairs a file text with the expected Quality, where 90 is the default. CellSpin and
    // DuraEdit must end at their defaults, 48 and 8, whether they are missing or unreadable. The
    // last case shows that a UTF-8 byte order mark is skipped and that the quotes around 77 are
    // removed.
    const std::pair<std::string, int> cases[] = {
        {"", 90},
        {"[Mosaic]\nQuality=9", 9},  // truncated, no line end
        {binary, 90},
        {"[Mosaic]\nQuality=" + std::string(5'000'000, '9') + "\n", 90},
        {"[Mosaic\nQuality=5\n[Mosaic]\n=3\nQuality\nQuality=99999999999999999999\n", 90},
        {"[Mosaic]\nQuality=-2147483649\nSize=nan\nShape=1e308\n[Cinema]\nMovie length=inf\n", 90},
        {std::string(1000, '['), 90},
        {"\xEF\xBB\xBF[Mosaic]\r\nQuality=\"77\"\r\n", 77},
    };
    int index = 0;
    // Quality is set to 1 before each read, so a result of 90 shows that the default was applied
    // rather than left over.
    for (const auto& [content, quality] : cases) {
        values.SetNumber("Qbar", 1);
        ReadText(content);
        EXPECT_EQ(values.Integer("Qbar"), quality) << "case " << index;
        EXPECT_EQ(values.Integer("CellSpin"), 48) << "case " << index;
        EXPECT_DOUBLE_EQ(values.Number("DuraEdit"), 8) << "case " << index;
        ++index;
    }
}

TEST(ValueText, IntegersRealsAndColours) {
    // Surrounding blanks are trimmed, and both the 0x and the $ prefixes mean hexadecimal.
    EXPECT_EQ(ParseInteger(" 12 "), 12);
    EXPECT_EQ(ParseInteger("-7"), -7);
    EXPECT_EQ(ParseInteger("0x1F"), 31);
    // $FFFFFFFF is taken as a 32-bit pattern and reads as -1. Decimal 2147483648 does not fit a
    // 32-bit int and is rejected, while -2147483648 still fits.
    EXPECT_EQ(ParseInteger("$FFFFFFFF"), -1);
    EXPECT_EQ(ParseInteger("12a"), std::nullopt);
    EXPECT_EQ(ParseInteger(""), std::nullopt);
    EXPECT_EQ(ParseInteger("2147483648"), std::nullopt);
    EXPECT_EQ(ParseInteger("-2147483648"), -2147483648LL);

    const QLocale german(QLocale::German);
    EXPECT_EQ(RealText(24, german), "24");
    // The locale supplies the decimal comma, and no grouping separator appears in 1234,5.
    EXPECT_EQ(RealText(8.5, german), "8,5");
    EXPECT_EQ(RealText(1234.5, german), "1234,5");
    EXPECT_EQ(ParseReal("8,5", german), 8.5);
    // Reading accepts a point as well as the locale's comma.
    EXPECT_EQ(ParseReal("8.5", german), 8.5);
    EXPECT_EQ(ParseReal("x"), std::nullopt);

    // Named colours are written by name, and any other value as $ followed by eight hex digits.
    EXPECT_EQ(ColourText(0x000000), "clBlack");
    EXPECT_EQ(ColourText(0xF0CAA6), "clSkyBlue");
    EXPECT_EQ(ColourText(0x00123456), "$00123456");
    // Colour names match without regard to letter case.
    EXPECT_EQ(ParseColour("CLWHITE"), 0xFFFFFFu);
    EXPECT_EQ(ParseColour("$00123456"), 0x123456u);
    EXPECT_EQ(ParseColour("purple-ish"), std::nullopt);
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndFirstKeyWins) {
    // The two keys differ only in letter case, so the first one wins.
    const IniFile file =
        IniFile::Parse("[A b]\r\nKey=1\r\nkey=2\r\n; note\r\n[other]\r\nx = \" y \" \r\n");
    ASSERT_NE(file.Find("a B", "KEY"), nullptr);
    EXPECT_EQ(*file.Find("a B", "KEY"), "1");
    // Blanks outside the quotes are dropped, and blanks inside them stay.
    EXPECT_EQ(*file.Find("Other", "x"), " y ");
    EXPECT_EQ(file.Find("Other", "missing"), nullptr);
}

TEST(IniFile, Windows1252FilesAreReadAsSuch) {
    testing::TempFolder folder;
    // Bytes that are invalid as UTF-8 make the loader read the file as Windows-1252, and the same
    // text saved as UTF-8 gives the same result.
    const std::string path = folder.Write("old.lan",
                                          "[Interface]\n1=Gr\xFC\xDF"
                                          "e \x80\n");
    EXPECT_EQ(*IniFile::Load(path).Find("Interface", "1"), "Grüße €");
    const std::string utf8 = folder.Write("new.lan", "[Interface]\n1=Grüße €\n");
    EXPECT_EQ(*IniFile::Load(utf8).Find("Interface", "1"), "Grüße €");
}

TEST(Interlocks, EngineAndSceneListsReactToTheOperatorOnly) {
    ControlValues values;
    RecordingConsoleView view;
    Interlocks interlocks(values, view);
    values.SetNumber("RebuildBox", 2);
    // An operator choice of engine 3 resets Rebuild to 0 and disables it. Choosing engine 1
    // enables it again but does not restore the old position.
    interlocks.OperatorChoseEntry("EngineBox", 3);
    EXPECT_EQ(values.Integer("RebuildBox"), 0);
    EXPECT_FALSE(view.Get("RebuildBox").enabled);
    interlocks.OperatorChoseEntry("EngineBox", 1);
    EXPECT_TRUE(view.Get("RebuildBox").enabled);
    EXPECT_EQ(values.Integer("RebuildBox"), 0);

    values.SetNumber("SceneBox2", 1);
    // Choosing entry 1 of SceneBox1 clears SceneBox2 and disables it.
    interlocks.OperatorChoseEntry("SceneBox1", 1);
    EXPECT_EQ(values.Integer("SceneBox2"), 0);
    EXPECT_FALSE(view.Get("SceneBox2").enabled);
}

}  // namespace
}  // namespace tesselux
