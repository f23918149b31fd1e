/*
 * Checks the Load RAM command on images written into the work folder: refusal with the power off,
 * an assembled image landing byte for byte with its dump names derived from the file name, loads
 * that store nothing keeping the previous names, damaged images reporting the file and the
 * problem, and the reader of the older comma layout. LoadRam's two helpers split the work: image
 * writes a file and returns its path, and load queues that path as the file dialog's answer before
 * dispatching the command. The fake modal records every box and file dialog, so each test reads
 * back what the user would have been shown.
 */
#include "asmlib/output_files.h"
#include "asmlib/two_pass.h"
#include "shell/files/old_ram_file.h"
#include "shell/tools/data_g.h"
#include "tests/shell/shell_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace tallyrig::testing {
namespace {

class LoadRam : public ShellTest {
protected:
    // The work folder is where the Load RAM dialog starts, so files written here are the ones a
    // user would pick first.
    std::filesystem::path image(const char* name, const std::string& text) {
        const auto file = install.folders.work_folder / name;
        write_file(file, text);
        return file;
    }
    void load(const std::filesystem::path& file) {
        // The answer must be queued before dispatching, because the dialog takes it during the
        // command.
        modal.file_answers.push_back(QString::fromStdString(file.string()));
        main().dispatch_command("Load RAM");
    }
};

// Items are read by position: the sixth, LOAD ADDRESS: $4000, says where the bytes go, so "4000:
// 3E 01 C3 --" fills $4000 to $4002.
const char* const kHeader = "TALLYRIG RAM IMAGE\nA\nB\nBYTES: 3\nDATA LINES: 1\n"
                            "LOAD ADDRESS: $4000\nEND ADDRESS: $4002\nSTART OF DATA\n";

// With the power off no dialog opens, the previous file name stays and $4000 keeps its undefined
// value.
TEST_F(LoadRam, RefusedWithThePowerOff) {
    machine().files.ram_file_name = "before.ram";
    load(image("p.ram", std::string(kHeader) + "4000: 3E 01 C3 --\n"));
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].text, " You are trying to write to memory but the Tallyrig is not "
                                   "switched on. Try applying power first!");
    EXPECT_EQ(modal.boxes[0].title, "Memory Module Load Error");
    EXPECT_EQ(modal.boxes[0].icon, MessageIcon::Information);
    EXPECT_TRUE(modal.file_dialogs.empty());
    EXPECT_EQ(machine().files.ram_file_name, "before.ram");
    EXPECT_EQ(value(0x4000), kUndefinedValue);
}

TEST_F(LoadRam, AnAssembledImageLoadsAndNamesTheDumpFiles) {
    press("Power");
    const auto assembly =
        assembler::assemble(".ORG $4000\nLDA 65\nSTA [$F031]\nX: JMP [X]\n.END\n");
    ASSERT_TRUE(assembly.ok());
    const auto file = image("prog.ram", assembler::ram_image_text(assembly));
    // A breakpoint set before the load must survive the bytes being written over its cell.
    machine().set_breakpoint(0x4000, true);
    load(file);
    EXPECT_TRUE(modal.boxes.empty());
    ASSERT_EQ(modal.file_dialogs.size(), 1u);
    // The recorded dialog joins caption, starting folder and filter with "|".
    EXPECT_EQ(modal.file_dialogs[0],
              "Load RAM File|" + QString::fromStdString(install.folders.work_folder.string()) +
                  "|RAM file(*.ram)");
    for (std::size_t i = 0; i < assembly.bytes.size(); ++i) {
        EXPECT_EQ(value(0x4000 + static_cast<int32_t>(i)), assembly.bytes[i]) << i;
    }
    EXPECT_EQ(machine().memory_cells[0x4000].breakpoint, kBreakpointSet);
    const std::string base = (install.folders.work_folder / "prog").string();
    EXPECT_EQ(machine().files.ram_file_name, file.string());
    // Dump names swap the image's extension: prog.ram gives prog.pad and prog.rad in the same
    // folder.
    EXPECT_EQ(machine().files.pad_file_path, base + ".pad");
    EXPECT_EQ(machine().files.rad_file_path, base + ".rad");
    // After a load the current directory is the data folder, in canonical form.
    EXPECT_EQ(QDir::currentPath(),
              QDir(QString::fromStdString(install.folders.data_folder.string())).canonicalPath());
    // The machine itself is untouched.
    EXPECT_EQ(machine().status.machine_mode, MachineMode::Reset);
}

// A load that stores nothing, cancelled or of a file that cannot be read, leaves the program
// in memory and with it the dump names of the last load: the data gatherer's box goes on
// naming that program's processed dump, and Output Results writes it there.
TEST_F(LoadRam, ALoadThatStoresNothingKeepsTheDumpNamesOfTheLastLoad) {
    press("Power");
    const auto work = install.folders.work_folder;
    load(image("lesson.ram", std::string(kHeader) + "4000: 3E 01 C3 --\n"));
    write_file(work / "lesson.rad", "1,2,3,4,5,6,LAST LINE: 00001,8\n00001 B\n");
    // These names are the reference every failed load below is compared with.
    const DumpFiles lesson = machine().files;
    ASSERT_EQ(lesson.pad_file_path, (work / "lesson.pad").string());
    main().dispatch_command("DataG");
    QLineEdit* box = main().data_gatherer()->output_file_name();
    // A folder named like an image exists but cannot be read as a file.
    std::filesystem::create_directory(work / "folder.ram");
    const struct {
        const char* name;
        std::optional<std::filesystem::path> chosen; // none: the dialog is cancelled
        const char* problem;                         // what the box says, if one shows
    } cases[] = {
        {"cancelled", std::nullopt, nullptr},
        {"missing", work / "gone.ram", "cannot be opened"},
        {"a folder", work / "folder.ram", "cannot be read"},
        {"cut in its header", image("cut.ram", "TALLYRIG RAM IMAGE\nA\n"), "header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modal.boxes.clear();
        // An empty chosen path means no answer is queued, so the dialog is cancelled.
        if (c.chosen) {
            load(*c.chosen);
        } else {
            main().dispatch_command("Load RAM");
        }
        // A cancel shows no box; each unreadable file shows exactly one.
        ASSERT_EQ(modal.boxes.size(), c.problem != nullptr ? 1u : 0u);
        if (c.problem != nullptr) {
            EXPECT_TRUE(modal.boxes[0].text.contains(c.problem))
                << modal.boxes[0].text.toStdString();
        }
        EXPECT_EQ(machine().files.ram_file_name, lesson.ram_file_name);
        EXPECT_EQ(machine().files.pad_file_path, lesson.pad_file_path);
        EXPECT_EQ(machine().files.rad_file_path, lesson.rad_file_path);
        EXPECT_EQ(box->text().toStdString(), lesson.pad_file_path);
        // The dump is removed first, so its reappearance proves the Output click wrote it under
        // the old name.
        std::filesystem::remove(lesson.pad_file_path);
        main().data_gatherer()->findChild<QPushButton*>("Output")->click();
        // Output adds no box of its own, so the count stays as the load left it.
        EXPECT_EQ(modal.boxes.size(), c.problem != nullptr ? 1u : 0u) << "no box from the output";
        EXPECT_TRUE(std::filesystem::exists(lesson.pad_file_path));
        // No dump may be written under a name with no stem in the data folder.
        EXPECT_FALSE(std::filesystem::exists(install.folders.data_folder / ".pad"));
    }

    // An image that stores part of itself is the program in memory now.
    load(image("part.ram", std::string(kHeader) + "4000: 11 --\n40\n"));
    EXPECT_EQ(machine().files.pad_file_path, (work / "part.pad").string());
    EXPECT_EQ(box->text().toStdString(), (work / "part.pad").string());
}

// The dialog starts in the work folder: a missing data folder stops nothing.
TEST_F(LoadRam, LoadsWithoutTheDataFolder) {
    // Removing the data folder before power and load shows it is not needed.
    std::filesystem::remove_all(install.folders.data_folder);
    press("Power");
    load(image("p.ram", std::string(kHeader) + "4000: 3E 01 C3 --\n"));
    EXPECT_EQ(modal.file_dialogs.size(), 1u);
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(value(0x4002), 0xC3);
}

TEST_F(LoadRam, LoadAddressFromTheSixthItem) {
    press("Power");
    // The comma form counts items too: $0100 is the sixth, so 12 and 34 land at $0100 and $0101.
    load(image("low.ram", "a,b,c,d,e,$0100,$0101,f\n0100: 12 34 --\n"));
    EXPECT_EQ(value(0x100), 0x12);
    EXPECT_EQ(value(0x101), 0x34);
}

struct Damaged {
    const char* name;
    std::string text;
    const char* problem;
    int32_t first_address;
    // It is checked at first_address after the failed load, showing how far the load got.
    int32_t first_value; // what the first address holds afterwards
    // Whether the box must say "Nothing was stored".
    bool nothing_stored;
};

class DamagedLoadRam : public LoadRam, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedLoadRam, SaysWhichFileAndWhatAndKeepsTheBytes) {
    press("Power");
    const auto file = image("bad.ram", GetParam().text);
    load(file);
    ASSERT_EQ(modal.boxes.size(), 1u);
    const QString text = modal.boxes[0].text;
    // The box must name the full path of the image as well as the problem, with the Exclamation
    // icon rather than the power-off Information one.
    EXPECT_TRUE(text.contains(QString::fromStdString(file.string()))) << text.toStdString();
    EXPECT_TRUE(text.contains(GetParam().problem)) << text.toStdString();
    EXPECT_EQ(modal.boxes[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(value(GetParam().first_address), GetParam().first_value);
    EXPECT_EQ(text.contains("Nothing was stored"), GetParam().nothing_stored) << text.toStdString();
}

// HeaderCut and LoadAddressNotHex store nothing; ShortLine stores $11 at $4000 before the short
// line, and PastTheLastCell stores $11 at $FFFF before running past it. Each test is named from
// its case's name.
INSTANTIATE_TEST_SUITE_P(
    Images, DamagedLoadRam,
    ::testing::Values(
        Damaged{"HeaderCut", "TALLYRIG RAM IMAGE\nA\nB\n", "header", 0x4000, kUndefinedValue, true},
        // Read as hexadecimal, "ZZZZ" would have put the bytes at 0.
        Damaged{
            "LoadAddressNotHex",
            "TALLYRIG RAM IMAGE\nA\nB\nBYTES: 1\nDATA LINES: 1\nLOAD ADDRESS: $ZZZZ\n"
            "END ADDRESS: $4000\nSTART OF DATA\n4000: 3E --\n",
            "\"LOAD ADDRESS: $ZZZZ\" does not end in an address of one to four hexadecimal digits",
            0x0000, 0, true},
        Damaged{"ShortLine", std::string(kHeader) + "4000: 11 --\n40\n", "shorter", 0x4000, 0x11,
                false},
        Damaged{"PastTheLastCell", "a,b,c,d,e,$FFFF,$0000,f\nFFFF: 11 22 33 --\n",
                "past the last memory cell", 0xFFFF, 0x11, false}),
    [](const auto& info) { return std::string(info.param.name); });

// No control reaches the reader of the older layout; as a routine it loads and reports.
TEST_F(LoadRam, TheOlderLayoutLoadsAndReports) {
    const auto image = install.folders.work_folder / "old.ram";
    // "S 0100" is read as decimal, so the three decimal bytes go to cells 100 to 102, which the
    // report gives as $0064.
    write_file(image, "a,b,c,d,e,S 0100,E 0102,START OF DATA\n62,1,195\n");
    modal.file_answers.push_back(QString::fromStdString(image.string()));
    load_old_ram_file(&main(), machine(), modal, install.folders);
    EXPECT_EQ(modal.file_dialogs[0].section('|', 0, 0), " Load RAM to file");
    EXPECT_EQ(value(100), 62);
    EXPECT_EQ(value(102), 195);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].text,
              "3 Bytes of RAM data have been loaded starting at address $0064");

    // Replacing "START OF DATA" with "DATA" makes the file damaged: one more box, and cell 100
    // keeps the 62 from the first load.
    write_file(image, "a,b,c,d,e,S 0100,E 0102,DATA\n1,2,3\n");
    modal.file_answers.push_back(QString::fromStdString(image.string()));
    load_old_ram_file(&main(), machine(), modal, install.folders);
    ASSERT_EQ(modal.boxes.size(), 2u);
    EXPECT_EQ(modal.boxes[1].text, " The RAM file has been damaged, sorry ");
    EXPECT_EQ(value(100), 62);
}

} // namespace
} // namespace tallyrig::testing
