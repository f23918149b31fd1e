/*
 * Checks the conversion between a list of windows and a sectioned text project file.
 * project_file_text writes a first line, one "[Menu n]" section per window and a "[No_of_Menus]"
 * count. parse_project reads such text back into windows, a character ROM name and a multimedia
 * lab, taking window sections only up to the count. Given old text, the writer keeps everything
 * except the old window sections and rewrites the count line where it stood. read_project_file and
 * write_project_file add the file system: a missing file reads as empty, an unreadable one reports
 * a problem, and a failed write leaves the old file as it was.
 */
#include "core/project_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tallyrig::testing {
namespace {

using Windows = std::vector<ProjectWindow>;

// Each section follows the line before it directly, as the profile writer puts it.
TEST(ProjectFile, WritesItsFirstLineTheWindowsInOrderAndTheCount) {
    // The fields go name, top, left, width, height: 6000 is written as Width and 4500 as Height.
    // The name's leading blanks are dropped, and numbers that are not negative get a leading blank
    // while -15 is written as "Top=-15".
    const Windows windows = {{"  mDisplay", 120, 0, 6000, 4500}, {"message", -15, 300, 900, 60}};
    // Every line written ends in CR LF, and the first line itself starts with a blank.
    EXPECT_EQ(project_file_text(windows), " ZobbleComputer Project File\r\n"
                                          "[Menu 1]\r\n"
                                          "Name=mDisplay\r\n"
                                          "Top= 120\r\n"
                                          "Left= 0\r\n"
                                          "Height= 4500\r\n"
                                          "Width= 6000\r\n"
                                          "[Menu 2]\r\n"
                                          "Name=message\r\n"
                                          "Top=-15\r\n"
                                          "Left= 300\r\n"
                                          "Height= 60\r\n"
                                          "Width= 900\r\n"
                                          "[No_of_Menus]\r\n"
                                          "Count= 2\r\n");
}

TEST(ProjectFile, WhatIsWrittenReadsBack) {
    const Windows windows = {{"Calculator", 0, 0, 8535, 5835},
                             {"mDisplay", 1320, 8535, 6300, 1785},
                             {"message", 30, 45, 60, 75}};
    // The written text holds no Character ROM or Multimedia section, so both of those fields come
    // back empty.
    const ProjectFile read = parse_project(project_file_text(windows));
    EXPECT_EQ(read.windows, windows);
    EXPECT_TRUE(read.char_rom_name.empty());
    EXPECT_TRUE(read.multimedia_lab.empty());
}

TEST(ProjectFile, AMissingOrEmptyKeyKeepsThePreviousWindowsValue) {
    // Section names and keys match whatever their case: "[no_of_menus]", "count" and "[MENU 2]"
    // are all found.
    const ProjectFile read = parse_project("[no_of_menus]\n"
                                           "count=3\n"
                                           "[Menu 1]\n"
                                           "Top=10\n"
                                           "Width=70000\n" // held to 16 bits
                                           "[MENU 2]\n"
                                           "Name=mDisplay\n"
                                           "Left=-20\n"
                                           "Height=\n"
                                           "[Menu 3]\n"
                                           "Name=message\n"
                                           "Top=abc\n"
                                           "[Character ROM]\n"
                                           "Name=roms/big.cro\n"
                                           "[Multimedia]\n"
                                           "Lab=lesson 4\n");
    // Menu 1 has no Name and reads as "". Its 70000 width comes back as 32767, the int16_t
    // maximum. Menu 2 takes Top 10 and Width 32767 from Menu 1, and its empty Height keeps 0. Menu
    // 3's "abc" Top reads as 0, not as Menu 1's 10, so a value that is there but not a number is
    // not treated as missing.
    EXPECT_EQ(read.windows, (Windows{{"", 10, 0, 32767, 0},
                                     {"mDisplay", 10, -20, 32767, 0},
                                     {"message", 0, -20, 32767, 0}}));
    EXPECT_EQ(read.char_rom_name, "roms/big.cro");
    EXPECT_EQ(read.multimedia_lab, "lesson 4");
}

TEST(ProjectFile, OnlyTheSectionsTheFileHoldsAreRead) {
    // The reader takes only the sections that exist, in number order, not one per number up to the
    // count. [Menu 1999999999] comes first in the file but becomes the second window and takes Top
    // 5 from Menu 1. "[Menu 02]" does not count as Menu 2.
    const ProjectFile read =
        parse_project("[No_Of_Menus]\nCount=2000000000\n[Menu 1999999999]\nName=message\n"
                      "[Menu 1]\nName=mDisplay\nTop=5\n[Menu 02]\nName=ignored\n");
    EXPECT_EQ(read.windows, (Windows{{"mDisplay", 5, 0, 0, 0}, {"message", 5, 0, 0, 0}}));
    // Sections past the count are not read.
    EXPECT_EQ(parse_project("[No_Of_Menus]\nCount=1\n[Menu 2]\nName=message\n").windows.size(), 0u);
}

// Without a count section even a present Menu 1 gives no windows. A 300-character name is read
// whole, and so is a last line with no line end.
TEST(ProjectFile, NoCountNoWindowsAndLongValuesStayWhole) {
    const std::string rom(300, 'r');
    const ProjectFile read = parse_project("[Menu 1]\nName=mDisplay\n[Character ROM]\nName=" + rom);
    EXPECT_TRUE(read.windows.empty());
    EXPECT_EQ(read.char_rom_name, rom);
}

TEST(ProjectFile, AMissingFileReadsAsEmptyAndAnUnreadableOneSaysSo) {
    TempFolder folder;
    // A file that does not exist is no problem: it reads as an empty project with an empty problem
    // text.
    const ProjectReadResult missing = read_project_file(folder.path() / "none.prj");
    EXPECT_TRUE(missing.problem.empty());
    EXPECT_TRUE(missing.project.windows.empty());

    std::filesystem::create_directory(folder.path() / "folder.prj");
    EXPECT_FALSE(read_project_file(folder.path() / "folder.prj").problem.empty());

    // These bytes hold no count section, so reading them gives no windows.
    write_file(folder.path() / "binary.prj", std::string("\0\xff[Menu 1]\0\nName=\x80\n", 20));
    EXPECT_TRUE(read_project_file(folder.path() / "binary.prj").project.windows.empty());
}

// What a person wrote stays: the sections only the reader knows, other keys, comments, blank
// lines and the file's own line ends. Only the window sections and their count are new.
TEST(ProjectFile, SavingRewritesTheWindowsAndTheirCountOnly) {
    const std::string old_text = " ZobbleComputer Project File\n"
                                 "; lab 3: the big font\n"
                                 "[Character ROM]\n"
                                 "Name=/home/lab/big.cro\n"
                                 "\n"
                                 "[Menu 1]\n"
                                 "Name=mDisplay\n"
                                 "Top= 5\n"
                                 "; keep the walker low\n"
                                 "[menu 2]\n"
                                 "Name=message\n"
                                 "[Menu 7]\n"
                                 "Name=stale\n"
                                 "[No_Of_Menus]\n"
                                 "Count= 7\n"
                                 "Note=by hand\n"
                                 "[Multimedia]\n"
                                 "Lab=lab3\n";
    // Old Menu 1, menu 2 and Menu 7 go with their keys, but the comment inside Menu 1 stays. Only
    // the count line is rewritten in place, as "Count= 1" with CR LF, while "Note=by hand" and the
    // LF line ends around it stay. The new window sections go at the end.
    EXPECT_EQ(project_file_text({{"message", 1, 2, 3, 4}}, old_text),
              " ZobbleComputer Project File\n"
              "; lab 3: the big font\n"
              "[Character ROM]\n"
              "Name=/home/lab/big.cro\n"
              "\n"
              "; keep the walker low\n"
              "[No_Of_Menus]\n"
              "Count= 1\r\n"
              "Note=by hand\n"
              "[Multimedia]\n"
              "Lab=lab3\n"
              "[Menu 1]\r\n"
              "Name=message\r\n"
              "Top= 1\r\n"
              "Left= 2\r\n"
              "Height= 4\r\n"
              "Width= 3\r\n");
    // Reading the merged text gives the new window together with the ROM name and lab that were
    // kept.
    const ProjectFile read = parse_project(project_file_text({{"message", 1, 2, 3, 4}}, old_text));
    EXPECT_EQ(read.windows, (Windows{{"message", 1, 2, 3, 4}}));
    EXPECT_EQ(read.char_rom_name, "/home/lab/big.cro");
    EXPECT_EQ(read.multimedia_lab, "lab3");
}

TEST(ProjectFile, WritingKeepsTheOldFilesOtherSectionsOrFails) {
    TempFolder folder;
    // The folder does not exist, so the file cannot be made and the call reports failure.
    EXPECT_FALSE(write_project_file(folder.path() / "no_folder" / "p.prj", {}));
    const auto file = folder.path() / "p.prj";
    ASSERT_TRUE(write_project_file(file, {{"mDisplay", 5, 6, 7, 8}}));
    EXPECT_EQ(read_file(file), project_file_text({{"mDisplay", 5, 6, 7, 8}}));

    write_file(file, "[Menu 7]\nName=old\n[Multimedia]\nLab=old lab\n");
    ASSERT_TRUE(write_project_file(file, {{"message", 1, 2, 3, 4}}));
    // The old file has no first line and no count, so the result starts with the kept Multimedia
    // section. The new text follows without its first line, whose length plus the two bytes of CR
    // LF is cut. Menu 7 is gone.
    EXPECT_EQ(read_file(file), "[Multimedia]\nLab=old lab\n" +
                                   project_file_text({{"message", 1, 2, 3, 4}})
                                       .substr(std::string(kProjectFirstLine).size() + 2));

    // A project that cannot be read is not replaced by one that lacks what it holds.
    const auto unreadable = folder.path() / "folder.prj";
    std::filesystem::create_directory(unreadable);
    // A directory cannot be read as the old project, so nothing is written and the directory stays
    // as it was.
    EXPECT_FALSE(write_project_file(unreadable, {}));
    EXPECT_TRUE(std::filesystem::is_directory(unreadable));
}

} // namespace
} // namespace tallyrig::testing
