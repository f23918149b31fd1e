/*
 * Tests reading, saving and restoring the programmable-key file, along with its parsing and
 * formatting helpers. read_button_definitions fills ButtonDefinitions records, indexed by key
 * number, from Newbuttons.ini or Defbuttons.ini as the selector says, and leaves any record or
 * field the file lacks unchanged. save_button_definitions rewrites Newbuttons.ini with captions in
 * the code page, keeps lines that are not its keys, and reports failure in a box on the recording
 * ui. restore_default_buttons backs the current file up to Oldbuttons.ini, makes the defaults
 * current and reads them; when it fails part way, files and table stay unchanged. Files that are
 * not plain, or are too large, are neither read nor replaced by a save.
 */
#include "panel/button_definitions.h"
#include "tests/panel/panel_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyrig::testing {
namespace {

// A key code's text as it appears after Code=, and the value it must read as.
struct CodeCase {
    const char* text;
    int32_t code;
};

class KeyCodeText : public ::testing::TestWithParam<CodeCase> {};

TEST_P(KeyCodeText, ReadsAsTheKeyFileMeansIt) {
    EXPECT_EQ(parse_key_code(GetParam().text), GetParam().code) << GetParam().text;
}

// A leading marker character of one or more bytes, such as $, x or €, followed by hex digits reads
// as hex, as does &H in either case. $ZZ and €€, with no hex digits after the marker, give 0, as
// does a word like Clear. Trailing text stops the number, so 12ab reads as 12.
INSTANTIATE_TEST_SUITE_P(
    Codes, KeyCodeText,
    ::testing::Values(CodeCase{"$41", 65}, CodeCase{"$0A", 10}, CodeCase{"$A", 10},
                      CodeCase{"7", 7}, CodeCase{"10", 0}, CodeCase{"255", 85},
                      CodeCase{"&H41", 65}, CodeCase{"&h7f", 127}, CodeCase{"1000", 1000},
                      CodeCase{"12.5", 12}, CodeCase{"13.5", 14}, CodeCase{"2.5", 0},
                      CodeCase{"12ab", 12}, CodeCase{"Clear", 0}, CodeCase{"$ZZ", 0},
                      CodeCase{"x4F", 79},
                      // The marker may be any character, not only a byte.
                      CodeCase{"€A", 10}, CodeCase{"é41", 65}, CodeCase{"€€", 0}));

// Width counts UTF-8 characters, so a multi-byte character such as € fills one place and is never
// split, and shorter text is padded with blanks.
TEST(FitField, CutsAndPadsCharactersNotBytes) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* field;
    };
    const Case cases[] = {
        {"OR", 5, "OR   "},
        {"CLEARS", 5, "CLEAR"},
        {"", 3, "   "},
        {"Äbc", 5, "Äbc  "},
        {"µµµ", 2, "µµ"},
        {"a€b", 2, "a€"},
        {"\xE9"
         "t"
         "\xE9",
         2,
         "\xE9"
         "t"}, // Latin-1 bytes count one each
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_field(c.text, c.width), c.field) << c.text;
    }
}

// Indexes 0 to 6 give these values, and anything outside that range, on either side, gives no
// value.
TEST(ColourIndex, GivesTheSevenCaptionColours) {
    const std::vector<uint32_t> expected = {0x0,      0xFF,     0xFF00,  0xFFFF,
                                            0xFF0000, 0xFF00FF, 0xFFFF00};
    for (int16_t i = 0; i < 7; ++i) {
        EXPECT_EQ(color_index_to_rgb(i), expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(color_index_to_rgb(7).has_value());
    EXPECT_FALSE(color_index_to_rgb(-1).has_value());
}

class KeyFiles : public ::testing::Test {
protected:
    // The three files the key code uses, all in the install's config folder: current keys, shipped
    // defaults and the backup a restore makes.
    std::filesystem::path current() const { return root.folders.config_folder / "Newbuttons.ini"; }
    std::filesystem::path defaults() const { return root.folders.config_folder / "Defbuttons.ini"; }
    std::filesystem::path backup() const { return root.folders.config_folder / "Oldbuttons.ini"; }
    // Records are indexed by key number, and the tests use keys from 1 upward.
    const ButtonDefinition& record(int n) const {
        return table.records[static_cast<std::size_t>(n)];
    }

    TempInstall root;
    ButtonDefinitions table;
    RecordingUserInterface ui;
};

TEST_F(KeyFiles, ReadFillsCodeCaptionColourAndTooltip) {
    write_file(current(), "[Button 12]\r\nCode=$41\r\nAnnotation=CLEAR\r\nColor=1\r\n"
                          "Description=Clears the display\r\n");
    read_button_definitions(table, root.folders, kReadCurrentKeys);
    EXPECT_EQ(record(12).code, 65);
    EXPECT_EQ(record(12).annotation, "CLEAR");
    // Color=1 reads as kColorRed.
    EXPECT_EQ(record(12).color, kColorRed);
    // The description is padded to its 32-character width, so it is compared with fit_field's
    // result.
    EXPECT_EQ(record(12).description, fit_field("Clears the display", 32));
}

TEST_F(KeyFiles, FieldsAreCutToTheirWidthAndBadColoursIgnored) {
    table.records[3].color = kColorBlue;
    table.records[4].color = kColorGreen;
    // ABCDEFGH is cut to 5 characters and the 40-digit description to 32. Color=7 is past the last
    // index and Color=Red is not a number, so both leave the earlier colour.
    write_file(current(), "[Button 3]\nAnnotation=ABCDEFGH\nColor=7\n"
                          "Description=0123456789012345678901234567890123456789\n"
                          "[Button 4]\nColor=Red\n");
    read_button_definitions(table, root.folders, kReadCurrentKeys);
    EXPECT_EQ(record(3).annotation, "ABCDE");
    EXPECT_EQ(record(3).description, "01234567890123456789012345678901");
    EXPECT_EQ(record(3).color, kColorBlue);
    EXPECT_EQ(record(4).color, kColorGreen);
}

TEST_F(KeyFiles, MissingFileOrKeysChangeNothing) {
    table.records[5].code = 99;
    table.records[5].annotation = "KEEP ";
    // No file exists yet, so the read leaves the record alone.
    read_button_definitions(table, root.folders, kReadCurrentKeys);
    EXPECT_EQ(record(5).code, 99);
    // An empty Code= keeps the old code and a missing Annotation keeps its old text, while the
    // Description that is present replaces the old one.
    write_file(current(), "[Button 5]\nCode=\nDescription=New\n");
    read_button_definitions(table, root.folders, kReadCurrentKeys);
    EXPECT_EQ(record(5).code, 99);
    EXPECT_EQ(record(5).annotation, "KEEP ");
    // trim_blanks strips the padding the read added.
    EXPECT_EQ(trim_blanks(record(5).description), "New");
}

TEST_F(KeyFiles, SelectorPicksCurrentOrDefaults) {
    write_file(current(), "[Button 1]\nCode=$01\n");
    write_file(defaults(), "[Button 1]\nCode=$02\n");
    // kReadDefaultKeys reads Defbuttons.ini and kReadCurrentKeys reads Newbuttons.ini, whatever
    // the other file holds.
    read_button_definitions(table, root.folders, kReadDefaultKeys);
    EXPECT_EQ(record(1).code, 2);
    read_button_definitions(table, root.folders, kReadCurrentKeys);
    EXPECT_EQ(record(1).code, 1);
}

TEST_F(KeyFiles, SaveThenReadGivesTheSameTable) {
    for (int n = 1; n <= kProgrammableKeyCount; ++n) {
        ButtonDefinition& r = table.records[static_cast<std::size_t>(n)];
        // For key 10 the code is 370 % 256 = 114, saved as $72, and the colour is 10 % 7 = 3,
        // saved as " 3" with a leading blank; the caption K10 is padded to K10 and two blanks.
        r.code = (n * 37) % 256;
        r.color = static_cast<int16_t>(n % 7);
        r.annotation = fit_field("K" + std::to_string(n), kAnnotationWidth);
        // The leading blanks are not saved: the line reads Description=key number 10, which is why
        // descriptions are compared trimmed below.
        r.description = fit_field("  key number " + std::to_string(n), kDescriptionWidth);
    }
    ASSERT_TRUE(save_button_definitions(table, root.folders, ui));
    EXPECT_TRUE(ui.boxes.empty());
    const std::string text = read_file(current());
    EXPECT_NE(text.find("[Button 10]\r\nCode=$72\r\nAnnotation=K10  \r\nColor= 3\r\n"
                        "Description=key number 10\r\n"),
              std::string::npos);

    ButtonDefinitions again;
    read_button_definitions(again, root.folders, kReadCurrentKeys);
    for (int n = 1; n <= kProgrammableKeyCount; ++n) {
        const auto& a = table.records[static_cast<std::size_t>(n)];
        const auto& b = again.records[static_cast<std::size_t>(n)];
        EXPECT_EQ(a.code, b.code) << n;
        EXPECT_EQ(a.color, b.color) << n;
        EXPECT_EQ(a.annotation, b.annotation) << n;
        EXPECT_EQ(trim_blanks(a.description), trim_blanks(b.description)) << n;
    }
}

TEST_F(KeyFiles, SaveKeepsOtherLinesOfTheFile) {
    // A comment line and a foreign section that the save must carry over while adding the key
    // sections, such as [Button 70].
    write_file(current(), "; my keys\r\n[Notes]\r\nOwner=me\r\n");
    ASSERT_TRUE(save_button_definitions(table, root.folders, ui));
    const std::string text = read_file(current());
    EXPECT_NE(text.find("; my keys"), std::string::npos);
    EXPECT_NE(text.find("Owner=me"), std::string::npos);
    EXPECT_NE(text.find("[Button 70]"), std::string::npos);
}

TEST_F(KeyFiles, SaveThatCannotWriteSaysSoAndKeepsTheOldFile) {
    Folders nowhere = root.folders;
    // A config folder that does not exist, so the file cannot be created.
    nowhere.config_folder /= "missing";
    EXPECT_FALSE(save_button_definitions(table, nowhere, ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Save New Buttons");
    // The box names the full path that could not be written.
    EXPECT_NE(ui.boxes[0].text.find((nowhere.config_folder / "Newbuttons.ini").string()),
              std::string::npos);
}

TEST_F(KeyFiles, CaptionsInTheCodePageReadRightAndAreSavedInIt) {
    // The caption holds single code-page bytes, not UTF-8.
    write_file(current(), "[Button 1]\r\nAnnotation=\xE9t\xE9\r\nDescription=D\xE9"
                          "but\r\n");
    read_button_definitions(table, root.folders, kReadCurrentKeys);
    // Reading turns each code-page byte into two UTF-8 bytes and pads to 5 characters; saving
    // turns them back.
    EXPECT_EQ(record(1).annotation, "\xC3\xA9t\xC3\xA9  ");
    EXPECT_EQ(record(1).description, fit_field("D\xC3\xA9"
                                               "but",
                                               kDescriptionWidth));
    ASSERT_TRUE(save_button_definitions(table, root.folders, ui));
    const std::string saved = read_file(current());
    EXPECT_NE(saved.find("Annotation=\xE9t\xE9  "), std::string::npos);
    // 0xC3 leads both converted characters in the record, so finding none shows that the save
    // wrote code-page bytes only.
    EXPECT_EQ(saved.find('\xC3'), std::string::npos) << "nothing written as UTF-8";
}

TEST_F(KeyFiles, ATooltipOfWideCharactersIsReadWholeAndSavedBack) {
    std::string wide;
    for (int i = 0; i < 32; ++i) {
        wide += "\xF0\x9F\x98\x80"; // four bytes each: 128 in all, past the value's limit
    }
    write_file(current(), "[Button 2]\r\nDescription=" + wide + "\r\n");
    // Width counts characters, so all 32 are kept even though their bytes run far past 32.
    read_button_definitions(table, root.folders, kReadCurrentKeys);
    EXPECT_EQ(record(2).description, wide);
    ASSERT_TRUE(save_button_definitions(table, root.folders, ui));
    EXPECT_NE(read_file(current()).find("Description=" + wide + "\r\n"), std::string::npos);
}

TEST_F(KeyFiles, AReadOnlyFileIsNotReplacedAndTheSaveSaysSo) {
    const std::string old = "[Button 1]\r\nCode=$11\r\n";
    write_file(current(), old);
    // With read permission only for owner and group, the save must fail, leaving the file's text
    // and permissions as they were.
    const auto read_only = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
    std::filesystem::permissions(current(), read_only);
    EXPECT_FALSE(save_button_definitions(table, root.folders, ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Save New Buttons");
    EXPECT_EQ(read_file(current()), old);
    EXPECT_EQ(std::filesystem::status(current()).permissions(), read_only);
}

TEST_F(KeyFiles, RestoreBacksUpTheCurrentFileAndReadsTheDefaults) {
    write_file(current(), "[Button 1]\nCode=$11\n");
    write_file(defaults(), "[Button 1]\nCode=$22\nAnnotation=DEF\n");
    write_file(backup(), "old backup");
    table.records[2].code = 7; // a key the defaults lack keeps its value
    // The current file is copied to the backup over the old one, the defaults are copied over the
    // current file, and then they are read into the table.
    ASSERT_TRUE(restore_default_buttons(table, root.folders, ui));
    EXPECT_EQ(read_file(backup()), "[Button 1]\nCode=$11\n");
    EXPECT_EQ(read_file(current()), read_file(defaults()));
    EXPECT_EQ(record(1).code, 0x22);
    EXPECT_EQ(record(1).annotation, "DEF  ");
    EXPECT_EQ(record(2).code, 7);
    // A successful restore sets calculator_loaded to 1.
    EXPECT_EQ(table.calculator_loaded, 1);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(KeyFiles, RestoreWithTheDefaultsMissingSaysSoAndChangesNothing) {
    write_file(backup(), "backup");
    write_file(current(), "[Button 1]\nCode=$33\n");
    table.records[1].code = 5;
    // With Defbuttons.ini missing, the restore touches neither the backup, the current file nor
    // the table, and it creates no empty defaults file.
    EXPECT_FALSE(restore_default_buttons(table, root.folders, ui));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "Restore Default Buttons");
    EXPECT_NE(ui.boxes[0].text.find(defaults().string()), std::string::npos);
    EXPECT_EQ(read_file(backup()), "backup");
    EXPECT_EQ(read_file(current()), "[Button 1]\nCode=$33\n");
    EXPECT_FALSE(std::filesystem::exists(defaults()));
    EXPECT_EQ(record(1).code, 5);
}

// With no current file there is nothing to back up: the defaults are restored all the same,
// and an older backup stays as it was.
TEST_F(KeyFiles, RestoreWithNoCurrentFileRestoresTheDefaults) {
    for (bool old_backup : {false, true}) {
        SCOPED_TRACE(old_backup ? "an older backup" : "no backup");
        // Each round starts with no current file and a reset table and box list, so this restore's
        // effect alone is checked.
        std::filesystem::remove(current());
        std::filesystem::remove(backup());
        if (old_backup) {
            write_file(backup(), "older backup");
        }
        write_file(defaults(), "[Button 1]\nCode=$22\nAnnotation=DEF\n");
        table.records[1].code = 5;
        table.calculator_loaded = 0;
        ui.boxes.clear();
        EXPECT_TRUE(restore_default_buttons(table, root.folders, ui));
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(read_file(current()), read_file(defaults()));
        // No current file means no backup is written, so an older backup survives and none appears
        // where there was none.
        EXPECT_EQ(std::filesystem::exists(backup()), old_backup);
        if (old_backup) {
            EXPECT_EQ(read_file(backup()), "older backup");
        }
        EXPECT_EQ(record(1).code, 0x22);
        EXPECT_EQ(record(1).annotation, "DEF  ");
        EXPECT_EQ(table.calculator_loaded, 1);
    }
}

// A current key file that cannot be read as keys is just when the defaults are wanted: they are
// restored all the same, the file is replaced once a copy of it is kept in the backup and left
// as it is where none can be, and a box says which and why.
TEST_F(KeyFiles, RestoreOverACurrentFileThatCannotBeReadRestoresTheDefaults) {
    // 5 << 20 adds 5 MiB of semicolons after one key, over the 4 MB the message cites.
    const std::string huge = "[Button 1]\nCode=$41\n" + std::string(5 << 20, ';');
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
        bool copied; // kept in the backup, and the defaults made current
    } cases[] = {
        {"a huge file", [&] { write_file(current(), huge); }, "it is larger than 4 MB", true},
        {"a folder", [&] { std::filesystem::create_directory(current()); }, "it is a folder",
         false},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(current().c_str(), 0600), 0); },
         "it is not a plain file", false},
        {"an endless device", [&] { std::filesystem::create_symlink("/dev/zero", current()); },
         "it is not a plain file", false},
        {"no right to read it",
         [&] {
             write_file(current(), "[Button 1]\nCode=$11\n");
             std::filesystem::permissions(current(), std::filesystem::perms::owner_write);
         },
         "Permission denied", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(current());
        write_file(defaults(), "[Button 1]\nCode=$22\nAnnotation=DEF\n");
        write_file(backup(), "older backup");
        if (std::string_view(c.name) == "no right to read it" && ::geteuid() == 0) {
            continue; // root reads any file
        }
        c.make();
        // symlink_status is used so that a link to /dev/zero is compared as a link, not as its
        // target.
        const auto type = std::filesystem::symlink_status(current()).type();
        table.records[1].code = 5;
        table.calculator_loaded = 0;
        ui.boxes.clear();

        EXPECT_TRUE(restore_default_buttons(table, root.folders, ui));
        EXPECT_EQ(record(1).code, 0x22);
        EXPECT_EQ(record(1).annotation, "DEF  ");
        EXPECT_EQ(table.calculator_loaded, 1);
        ASSERT_EQ(ui.boxes.size(), 1u);
        const std::string& text = ui.boxes[0].text;
        EXPECT_EQ(ui.boxes[0].title, "Restore Default Buttons");
        // The box gives the path, the phrase " cannot be read: " and the case's reason, and never
        // calls the file missing.
        EXPECT_NE(text.find(current().string() + " cannot be read: " + c.reason), std::string::npos)
            << text;
        EXPECT_EQ(text.find("missing"), std::string::npos) << text;
        if (c.copied) {
            EXPECT_EQ(ui.boxes[0].icon, MessageIcon::Information);
            EXPECT_NE(text.find(backup().string()), std::string::npos) << text;
            // Only the huge regular file is copied to the backup and then replaced by the
            // defaults.
            EXPECT_TRUE(read_file(backup()) == huge);
            EXPECT_EQ(read_file(current()), read_file(defaults()));
            // A backup too large to read as keys is no reason to refuse the next restore.
            EXPECT_TRUE(restore_default_buttons(table, root.folders, ui));
            EXPECT_EQ(read_file(backup()), read_file(defaults()));
        } else {
            // Where no copy can be kept, the current entry stays as it was, the old backup is
            // untouched, and the box points to Save New Buttons.
            EXPECT_EQ(ui.boxes[0].icon, MessageIcon::Exclamation);
            EXPECT_NE(text.find("Save New Buttons"), std::string::npos) << text;
            EXPECT_EQ(std::filesystem::symlink_status(current()).type(), type);
            EXPECT_EQ(read_file(backup()), "older backup");
        }
    }
}

// Codes a hand-edited file may hold beyond what the "$" forms write: each is saved so that it
// reads back as itself, and the key goes on sending the same byte.
TEST_F(KeyFiles, EveryCodeSurvivesASave) {
    // 99999999999 and its negative are clamped to the int32 range, and &H100 reads as 256, past a
    // byte.
    const std::pair<std::string, int32_t> cases[] = {
        {"5000", 5000},
        {"-100", -100},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"&H100", 256},
        {"0999", 999},
        {"-001", -1},
        {"-010", -10},
        {"$0A", 10},
        {"$FF", 255},
        {"7", 7},
    };
    std::string file;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // One key per case in array order, so case i is Button i + 1.
        file += "[Button " + std::to_string(i + 1) + "]\r\nCode=" + cases[i].first + "\r\n";
    }
    write_file(current(), file);
    read_button_definitions(table, root.folders, kReadCurrentKeys);
    ASSERT_TRUE(save_button_definitions(table, root.folders, ui));
    ButtonDefinitions again;
    read_button_definitions(again, root.folders, kReadCurrentKeys);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(record(static_cast<int>(i + 1)).code, cases[i].second);
        EXPECT_EQ(again.records[i + 1].code, cases[i].second);
    }
    const std::string saved = read_file(current());
    // Button 1 and Button 7 keep the decimal text they were read from, leading zeros included, and
    // Button 9 keeps its $ form.
    EXPECT_NE(saved.find("[Button 1]\r\nCode=5000\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Button 7]\r\nCode=-001\r\n"), std::string::npos);
    EXPECT_NE(saved.find("[Button 9]\r\nCode=$0A\r\n"), std::string::npos);
}

TEST_F(KeyFiles, CaptionsAndTooltipsInQuotesSurviveASave) {
    // Quotes at the ends of a value must survive a save, even in a caption made of nothing but
    // quotes.
    table.records[1].annotation = fit_field("\"A\"", kAnnotationWidth);
    table.records[1].description = fit_field("'quoted'", kDescriptionWidth);
    table.records[2].annotation = fit_field("\"\"\"\"\"", kAnnotationWidth);
    ASSERT_TRUE(save_button_definitions(table, root.folders, ui));
    ButtonDefinitions again;
    read_button_definitions(again, root.folders, kReadCurrentKeys);
    EXPECT_EQ(again.records[1].annotation, table.records[1].annotation);
    EXPECT_EQ(again.records[1].description, table.records[1].description);
    EXPECT_EQ(again.records[2].annotation, table.records[2].annotation);
}

// Key files an editor saved with lines ending in CR alone, or with a byte-order mark.
TEST_F(KeyFiles, OtherLineEndsAndAByteOrderMarkReadAndSaveInPlace) {
    // The first file uses CR alone; the second starts with a UTF-8 byte-order mark and uses CRLF.
    const std::string files[] = {
        "[Button 1]\rCode=$41\rAnnotation=ONE\r[Button 2]\rCode=$42\r",
        "\xEF\xBB\xBF[Button 1]\r\nCode=$41\r\nAnnotation=ONE\r\n[Button 2]\r\nCode=$42\r\n",
    };
    for (const std::string& text : files) {
        // The first three bytes tell the cases apart in a failure message: the mark, or the start
        // of [Button.
        SCOPED_TRACE(text.substr(0, 3));
        write_file(current(), text);
        ButtonDefinitions keys;
        read_button_definitions(keys, root.folders, kReadCurrentKeys);
        EXPECT_EQ(keys.records[1].code, 0x41);
        EXPECT_EQ(keys.records[1].annotation, "ONE  ");
        EXPECT_EQ(keys.records[2].code, 0x42);
        ASSERT_TRUE(save_button_definitions(keys, root.folders, ui));
        const std::string saved = read_file(current());
        // Each section and key must appear once, so the save updated them in place instead of
        // appending new copies.
        for (const char* once : {"[Button 1]", "[Button 2]", "Annotation=ONE"}) {
            const auto first = saved.find(once);
            EXPECT_NE(first, std::string::npos) << once;
            EXPECT_EQ(saved.find(once, first + 1), std::string::npos) << once << " twice";
        }
        // The mark is kept exactly when the file had one.
        EXPECT_EQ(saved.rfind("\xEF\xBB\xBF", 0) == 0, text.rfind("\xEF\xBB\xBF", 0) == 0);
    }
}

TEST_F(KeyFiles, FilesThatAreNotPlainKeyFilesAreNeitherReadNorReplaced) {
    const std::string huge = "[Button 1]\nCode=$41\n" + std::string(5 << 20, ';');
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(current().c_str(), 0600), 0); }},
        {"an endless device", [&] { std::filesystem::create_symlink("/dev/zero", current()); }},
        {"a folder", [&] { std::filesystem::create_directory(current()); }},
        {"a huge file", [&] { write_file(current(), huge); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(current());
        c.make();
        // symlink_status is used so a link is compared as a link after the save.
        const auto type = std::filesystem::symlink_status(current()).type();
        table.records[1].code = 5;
        // None of these is read, so the record keeps 5.
        read_button_definitions(table, root.folders, kReadCurrentKeys);
        EXPECT_EQ(record(1).code, 5);

        ui.boxes.clear();
        // The save refuses with one box and leaves the entry's type as it was, and the huge file
        // keeps its text.
        EXPECT_FALSE(save_button_definitions(table, root.folders, ui));
        EXPECT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(std::filesystem::symlink_status(current()).type(), type);
        if (type == std::filesystem::file_type::regular) {
            EXPECT_EQ(read_file(current()), huge);
        }
    }
}

TEST_F(KeyFiles, SaveKeepsALinkAndThePermissionsOfTheFile) {
    // The real file, with a blank in its name, that Newbuttons.ini links to by a relative path.
    const auto keys = root.folders.config_folder / "my keys.ini";
    write_file(keys, "[Button 1]\nCode=$01\n");
    const auto mode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read;
    std::filesystem::permissions(keys, mode);
    std::filesystem::create_symlink("my keys.ini", current());
    table.records[1].code = 0x42;
    // The save writes through the link to the target, keeping both the link and the target's mode.
    ASSERT_TRUE(save_button_definitions(table, root.folders, ui));
    EXPECT_TRUE(std::filesystem::is_symlink(current()));
    EXPECT_EQ(std::filesystem::status(keys).permissions(), mode);
    ButtonDefinitions again;
    read_button_definitions(again, root.folders, kReadCurrentKeys);
    EXPECT_EQ(again.records[1].code, 0x42);
    // Only the target and the link may remain in the folder.
    const auto entries =
        std::distance(std::filesystem::directory_iterator(root.folders.config_folder),
                      std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2) << "no temporary file left behind";
}

// A file that reads but cannot be replaced, whoever runs the test: nothing can be created in
// its folder.
const std::filesystem::path kReadOnlyFile = "/proc/version";

TEST_F(KeyFiles, RestoreThatFailsPartWayChangesNothing) {
    if (!std::filesystem::exists(kReadOnlyFile)) {
        GTEST_SKIP() << "needs " << kReadOnlyFile;
    }
    const struct {
        const char* name;
        bool current_writable;
        std::optional<std::string> backup; // its text, none for a folder in its place
        bool backup_missing;
    } cases[] = {
        {"backup cannot be written", true, std::nullopt, false},
        {"current cannot be written, backup there", false, "old backup", false},
        {"current cannot be written, no backup", false, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a config folder holding none of the three files.
        for (const auto& file : {current(), defaults(), backup()}) {
            std::filesystem::remove_all(file);
        }
        write_file(defaults(), "[Button 1]\nCode=$22\n");
        if (c.current_writable) {
            write_file(current(), "[Button 1]\nCode=$11\n");
        } else {
            // Current links to kReadOnlyFile: it reads, but a save through the link cannot replace
            // it.
            std::filesystem::create_symlink(kReadOnlyFile, current());
        }
        if (c.backup) {
            write_file(backup(), *c.backup);
        } else if (!c.backup_missing) {
            // A folder in the backup's place stops the backup from being written.
            std::filesystem::create_directory(backup());
        }
        // Through the link this is kReadOnlyFile's text, so the check below shows it was not
        // replaced.
        const std::string current_text = read_file(current());
        table.records[1].code = 5;
        ui.boxes.clear();

        // Every case fails before the table is read, so record 1 keeps 5 and each file keeps its
        // text, link, folder or absence.
        EXPECT_FALSE(restore_default_buttons(table, root.folders, ui));
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].title, "Restore Default Buttons");
        EXPECT_EQ(read_file(current()), current_text);
        EXPECT_EQ(std::filesystem::is_symlink(current()), !c.current_writable);
        if (c.backup) {
            EXPECT_EQ(read_file(backup()), *c.backup);
        } else if (c.backup_missing) {
            EXPECT_FALSE(std::filesystem::exists(backup()));
        } else {
            EXPECT_TRUE(std::filesystem::is_directory(backup()));
        }
        EXPECT_EQ(record(1).code, 5);
    }
}

TEST(ShippedKeyFiles, DefineEveryKeyAndTheHexDigits) {
    // kStagedConfig holds the files as shipped, and the current and default files must match byte
    // for byte.
    const std::string current = read_file(kStagedConfig / "Newbuttons.ini");
    EXPECT_EQ(current, read_file(kStagedConfig / "Defbuttons.ini"));

    TempInstall root;
    write_file(root.folders.config_folder / "Defbuttons.ini", current);
    ButtonDefinitions table;
    for (auto& r : table.records) {
        // -1 falls outside each range checked below, so any key the file fails to define is
        // caught.
        r.code = -1;
        r.color = -1;
    }
    read_button_definitions(table, root.folders, kReadDefaultKeys);
    std::set<std::string> captions;
    for (int n = 1; n <= kProgrammableKeyCount; ++n) {
        const ButtonDefinition& r = table.records[static_cast<std::size_t>(n)];
        EXPECT_GE(r.code, 0) << n;
        EXPECT_LE(r.code, 255) << n;
        EXPECT_GE(r.color, 0) << n;
        EXPECT_FALSE(trim_blanks(r.annotation).empty()) << n;
        EXPECT_FALSE(trim_blanks(r.description).empty()) << n;
        // Codes 0 to 15 are the hex digits, so their caption is that digit; code 10, for example,
        // must read A.
        if (r.code < 16) {
            EXPECT_EQ(trim_blanks(r.annotation), std::string(1, "0123456789ABCDEF"[r.code])) << n;
        }
        captions.insert(trim_blanks(r.annotation));
    }
    // Captions some key must carry, among them G, Z, the signs and CLEAR.
    for (const char* digit : {"0", "1", "9", "A", "F", "G", "Z", "+", "-", "CLEAR"}) {
        EXPECT_TRUE(captions.count(digit)) << digit;
    }
}

} // namespace
} // namespace tallyrig::testing
