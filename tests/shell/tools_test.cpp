// The processor-speed dialog and the data gatherer as a user works them.
#include "asmlib/two_pass.h"
#include "core/profile.h"
#include "shell/tools/data_g.h"
#include "shell/tools/system_clock.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/full_disk.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

namespace tallyrig::testing {
namespace {

// Drives the processor-speed dialog. set_speed writes the multiplier, and open returns the dialog
// the command made, or null when the command made none, as when the setting is refused.
class SpeedDialog : public ShellTest {
protected:
    // The multiplier is the Speed key of the Processor_Speed section in the staged settings file.
    void set_speed(const char* value) {
        ASSERT_TRUE(write_profile_string(install.folders.settings_file(), "Processor_Speed",
                                         "Speed", value));
    }
    System_clock* open() {
        main().dispatch_command("System Clock");
        return main().speed_dialog();
    }
    void click(const char* button) {
        main().speed_dialog()->findChild<QPushButton*>(button)->click();
        // settle delivers the click's posted events and deferred deletions. Without it, the dialog
        // would still exist after Cancel, and speed_dialog() would not yet read null.
        settle();
    }
};

// With the multiplier at 1000, moving the thumb to 3 and applying gives a delay of 3 × 1000 =
// 3000.
TEST_F(SpeedDialog, TheThumbTimesTheMultiplierIsTheDelay) {
    set_speed("1000");
    System_clock* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Set the System Clock");
    EXPECT_EQ(dialog->clock_speed()->value(), 0); // the Fast end at start-up
    dialog->clock_speed()->setValue(3);
    click("Apply_Command");
    EXPECT_EQ(machine().status.run_delay, 3000.0);
    click("Cancel_Command");
    EXPECT_EQ(main().speed_dialog(), nullptr);

    // Each opening reads the multiplier again, and the thumb shows the delay.
    set_speed("700");
    dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->clock_speed()->value(), 4); // 3000 / 700, the quotient truncated
    dialog->clock_speed()->setValue(9);
    // Cancel throws away the move to 9, so the delay stays at 3000 and does not become 9 × 700 =
    // 6300.
    click("Cancel_Command");
    EXPECT_EQ(machine().status.run_delay, 3000.0);
}

// The multiplier is the number the setting starts with, read as far as a number goes.
TEST_F(SpeedDialog, TheMultiplierIsTheLeadingNumberExponentIncluded) {
    // The thumb sits at 1, so the delay equals the parsed multiplier. "2E+2 fast" stops at the
    // space and gives 200. "3e" and "7e-x" drop an exponent that has no digits. " 12 ms" skips the
    // leading space. "&H10" gives 16. "9e99" is held at 2147483647, the largest 32-bit int.
    const std::pair<const char*, double> cases[] = {
        {"2e4", 20000.0}, {"1.5E3", 1500.0}, {"2E+2 fast", 200.0},
        {"3e", 3.0},      {"7e-x", 7.0},     {"250e-1", 25.0},
        {" 12 ms", 12.0}, {"&H10", 16.0},    {"9e99", 2147483647.0},
    };
    for (const auto& [speed, multiplier] : cases) {
        set_speed(speed);
        System_clock* dialog = open();
        ASSERT_NE(dialog, nullptr) << speed;
        dialog->clock_speed()->setValue(1);
        click("Apply_Command");
        EXPECT_EQ(machine().status.run_delay, multiplier) << speed;
        // Closing the dialog after each case makes the next open build it afresh and read the new
        // setting.
        click("Cancel_Command");
    }
}

TEST_F(SpeedDialog, TheSlowEndIsHeldToThirtyTwoBits) {
    // The product of 2000000000 and the thumb's maximum is past 2147483647, so the delay is held
    // at that value.
    set_speed("2000000000");
    System_clock* dialog = open();
    ASSERT_NE(dialog, nullptr);
    dialog->clock_speed()->setValue(kClockSpeedMaximum);
    click("Apply_Command");
    EXPECT_EQ(machine().status.run_delay, 2147483647.0);
}

TEST_F(SpeedDialog, WithoutAPositiveMultiplierItSaysSoAndChangesNothing) {
    // A zero, negative, non-numeric or empty setting makes no dialog. It shows a single box that
    // carries the dialog's title and mentions Speed, and the delay set just before, 42, stays. The
    // boxes are cleared in each round so the count belongs to that case.
    for (const char* speed : {"0", "-5", "fast", ""}) {
        set_speed(speed);
        machine().set_run_delay(42.0);
        modal.boxes.clear();
        EXPECT_EQ(open(), nullptr) << speed;
        ASSERT_EQ(modal.boxes.size(), 1u) << speed;
        EXPECT_EQ(modal.boxes[0].title, "Set the System Clock");
        EXPECT_TRUE(modal.boxes[0].text.contains("Speed")) << modal.boxes[0].text.toStdString();
        EXPECT_EQ(machine().status.run_delay, 42.0);
    }
}

// How the program is stopped before Apply: not at all, at a breakpoint, or by its HALT and
// then Reset.
enum class Stop { None, Breakpoint, HaltThenReset };

struct StopCase {
    const char* name;
    Stop stop;

    // The name is printed for the parameter and also used as the test's suffix in the
    // instantiation below.
    friend void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }
};

// The clock is the test's: each look at it sees a little time pass at full speed and much once
// the program is slowed. It outlives the application that looks at it.
class ApplyThenRun : public SpeedDialog, public ::testing::WithParamInterface<StopCase> {
protected:
    // The clock can be replaced only once the base SetUp has built the application.
    void SetUp() override {
        SpeedDialog::SetUp();
        app->ui().set_clock([this] { return now += look_ns; });
    }
    int64_t now = 0;
    // Each look at the clock moves it on by look_ns: 100 µs while the program runs at full speed,
    // and 10 ms once Apply has been pressed.
    int64_t look_ns = 100'000;
};

// Apply while the program runs, or while it is stopped and then Run: the machine measures its
// speed afresh, so the first stretch after it is one instruction and a click is answered at
// once even at the slow end, however fast the program ran before.
TEST_P(ApplyThenRun, TheFirstStretchRunsAtTheNewSpeed) {
    const Stop stop = GetParam().stop;
    set_speed("1000"); // a few microseconds a step of the thumb
    press("Power");
    // Thousands of instructions at full speed, then a pause (where a breakpoint or a HALT stops
    // it) and a loop on itself.
    const auto assembly = assembler::assemble(std::string("        .ORG $4000\n"
                                                          "        BLDX 10000\n"
                                                          "count:  DECX\n"
                                                          "        JNZ [count]\n"
                                                          "pause:  ") +
                                              (stop == Stop::HaltThenReset ? "HALT" : "NOP") +
                                              "\n"
                                              "spin:   JMP [spin]\n"
                                              "        .END\n");
    ASSERT_TRUE(assembly.ok());
    for (size_t i = 0; i < assembly.bytes.size(); ++i) {
        value(kProgramStart + static_cast<int32_t>(i)) = assembly.bytes[i];
    }
    // The pause label's address, as the assembly lays it out from $4000.
    constexpr int32_t kPause = 0x4007;
    if (stop == Stop::Breakpoint) {
        machine().set_breakpoint(kPause, true);
    }
    machine().set_profiling(true);
    // Sums the count_primary counts, which profiling keeps, over the program's bytes: the number
    // of instructions executed so far.
    const auto executed = [&] {
        int32_t count = 0;
        for (size_t i = 0; i < assembly.bytes.size(); ++i) {
            count += machine().memory_cells[kProgramStart + i].count_primary;
        }
        return count;
    };
    System_clock* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // With the thumb at 1, the delay after Apply equals the multiplier, 1000.
    dialog->clock_speed()->setValue(1);

    end_a_runaway_run();
    int32_t before = -1;
    int32_t first_stretch = -1;
    // The trigger depends on the stop. With no stop, it fires once more than 10000 instructions
    // are counted, during the count loop. With a breakpoint, it fires when the machine idles at
    // the pause. With HALT then Reset, it fires when the program counter is just past the HALT.
    const WhenTrue stopped(
        [&] {
            switch (stop) {
            case Stop::None:
                return executed() > 10000;
            case Stop::Breakpoint:
                return machine().status.machine_mode == MachineMode::Idle;
            case Stop::HaltThenReset:
                return machine().cpu.program_counter == kPause + 1;
            }
            return false;
        },
        [&] {
            dialog->findChild<QPushButton*>("Apply_Command")->click();
            // Apply, then let each later look at the clock see 10 ms pass, so a machine that
            // measures its speed afresh sees the program as slow.
            look_ns = 10'000'000;
            if (stop == Stop::HaltThenReset) {
                // Reset ends the run here; the code after the first press("Run") then records the
                // count and runs again.
                press("Reset");
                return;
            }
            // Setting before to 0 or more arms the answered trigger.
            before = executed();
            if (stop == Stop::Breakpoint) {
                press("Run");
            }
        });
    // Fires at the first yield after the count grows past before. It records how many instructions
    // that stretch ran, and Power then ends the run.
    const WhenTrue answered([&] { return before >= 0 && executed() > before; },
                            [&] {
                                first_stretch = executed() - before;
                                press("Power");
                            });
    // The run loop turns inside this call; both triggers act at its yields, and the call returns
    // once Reset or Power ends the loop.
    press("Run");
    if (stop == Stop::HaltThenReset) {
        ASSERT_EQ(main().mode_status(), "RESET");
        before = executed();
        press("Run");
    }
    // The run loop has ended, the applied delay is 1000, and the first stretch after Apply ran one
    // instruction in every case.
    EXPECT_FALSE(machine().in_run_loop());
    EXPECT_EQ(machine().status.run_delay, 1000.0);
    EXPECT_EQ(first_stretch, 1);
}

INSTANTIATE_TEST_SUITE_P(Stops, ApplyThenRun,
                         ::testing::Values(StopCase{"WhileRunning", Stop::None},
                                           StopCase{"AtABreakpoint", Stop::Breakpoint},
                                           StopCase{"HaltedThenReset", Stop::HaltThenReset}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drives the data gatherer. In its window, Option1 is "Off", Option2 is "On", the box holds the
// name of the processed dump, and Output and Reset act on the counts.
class DataGatherer : public ShellTest {
protected:
    DataG* open() {
        main().dispatch_command("DataG");
        return main().data_gatherer();
    }
    QRadioButton* option(const char* name) {
        return main().data_gatherer()->findChild<QRadioButton*>(name);
    }
    QLineEdit* box() { return main().data_gatherer()->output_file_name(); }
    void output_results() { main().data_gatherer()->findChild<QPushButton*>("Output")->click(); }

    // prog.ram loaded from the work folder, with the assembly dump beside it and a processed
    // dump of an earlier run.
    void load_program() {
        // The .ram is written beside a .rad and an earlier .pad; loading it must point
        // pad_file_path at the .pad beside it.
        write_file(work("prog.ram"), "a,b,c,d,e,$4000,$4000,f\n4000: 01 --\n");
        write_file(work("prog.rad"), kGoodDump);
        write_file(work("prog.pad"), kEarlierPad);
        press("Power");
        modal.file_answers.push_back(QString::fromStdString(work("prog.ram").string()));
        main().dispatch_command("Load RAM");
        ASSERT_EQ(machine().files.pad_file_path, work("prog.pad").string());
    }
    std::filesystem::path work(const char* name) const {
        return install.folders.work_folder / name;
    }

    // The header announces a last line of 00002, and the dump holds exactly two records, so it
    // reads whole.
    static constexpr const char* kGoodDump = "1,2,3,4,5,START ADDR:$4000,LAST LINE: 00002,8\r\n"
                                             "00001 I $4000 LDA\r\n"
                                             "00002 B ----- ---\r\n";
    static constexpr const char* kEarlierPad = "an earlier run's counts\r\n";
};

// Step and Reset allow "On". Run, Idle, PowerOff and None refuse it, leaving "Off" checked and
// profiling off. Each round begins from "Off", and a refusal shows no box.
TEST_F(DataGatherer, OnIsTakenOnlyWithTheProgramStopped) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(main().data_gatherer()->windowTitle(), "Data Gatherer");
    EXPECT_TRUE(option("Option1")->isChecked());
    const std::pair<MachineMode, bool> modes[] = {
        {MachineMode::Step, true},  {MachineMode::Reset, true},     {MachineMode::Run, false},
        {MachineMode::Idle, false}, {MachineMode::PowerOff, false}, {MachineMode::None, false},
    };
    for (const auto& [mode, taken] : modes) {
        option("Option1")->click();
        machine().status.machine_mode = mode;
        option("Option2")->click();
        EXPECT_EQ(option("Option2")->isChecked(), taken) << static_cast<int>(mode);
        EXPECT_EQ(option("Option1")->isChecked(), !taken);
        EXPECT_EQ(machine().status.profiling_on, taken ? 1 : 0);
    }
    EXPECT_TRUE(modal.boxes.empty());
}

// The arrow keys, Space and an assistive technology's action choose an option as the pointer
// does: "On" starts counting only with the program stopped, and "Off" stops it.
TEST_F(DataGatherer, TheKeyboardAndTheAccessibilityActionChooseAsThePointerDoes) {
    ASSERT_NE(open(), nullptr);
    // Key clicks reach a focused button only in the active window, so the window is shown and the
    // test waits for it to be active.
    main().show();
    main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    // The button must offer the named action before the action is done; otherwise the test fails
    // there.
    const auto accessible_action = [](QAbstractButton* button, const QString& action) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(action));
        face->actionInterface()->doAction(action);
    };
    struct Way {
        const char* name;
        std::function<void(QRadioButton* from, QRadioButton* to)> choose;
    };
    const Way ways[] = {
        {"pointer", [](QRadioButton*, QRadioButton* to) { QTest::mouseClick(to, Qt::LeftButton); }},
        {"arrow key",
         [](QRadioButton* from, QRadioButton* to) {
             from->setFocus();
             // Down moves the choice from Option1 to Option2, and Up moves it back.
             QTest::keyClick(from, to->objectName() == "Option2" ? Qt::Key_Down : Qt::Key_Up);
         }},
        {"Space",
         [](QRadioButton*, QRadioButton* to) {
             to->setFocus();
             QTest::keyClick(to, Qt::Key_Space);
         }},
        {"toggle action",
         [&](QRadioButton*, QRadioButton* to) {
             accessible_action(to, QAccessibleActionInterface::toggleAction());
         }},
    };
    // Each way is tried in Step, where "On" is taken and the same way then goes back to "Off", and
    // in Run, where "On" is refused.
    for (const Way& way : ways) {
        for (const MachineMode mode : {MachineMode::Step, MachineMode::Run}) {
            const bool taken = mode == MachineMode::Step;
            machine().status.machine_mode = mode;
            way.choose(option("Option1"), option("Option2"));
            EXPECT_EQ(option("Option2")->isChecked(), taken) << way.name;
            EXPECT_EQ(machine().status.profiling_on, taken ? 1 : 0) << way.name;
            if (taken) {
                way.choose(option("Option2"), option("Option1"));
                EXPECT_TRUE(option("Option1")->isChecked()) << way.name;
                EXPECT_EQ(machine().status.profiling_on, 0) << way.name;
            }
        }
    }
}

// Cancel closes the window and clears data_gatherer_open, but profiling stays on; the next opening
// turns it off.
TEST_F(DataGatherer, CountingGoesOnAfterClosingAndStopsAtTheNextOpening) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(machine().windows.data_gatherer_open, kTrue);
    machine().status.machine_mode = MachineMode::Step;
    option("Option2")->click();
    main().data_gatherer()->findChild<QPushButton*>("Cancel")->click();
    settle();
    EXPECT_EQ(main().data_gatherer(), nullptr);
    EXPECT_EQ(machine().windows.data_gatherer_open, 0);
    EXPECT_EQ(machine().status.profiling_on, 1);
    // A single subwindow remains, so closing the gatherer also took its frame away.
    EXPECT_EQ(main().workspace()->subWindowList().size(), 1); // no empty frame left behind
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(machine().status.profiling_on, 0);
}

// Loading fills the box with the .pad beside the .ram. Typing in the box sets pad_file_path
// directly, and Purge RAM empties both.
TEST_F(DataGatherer, TheBoxNamesTheProcessedDump) {
    press("Power");
    ASSERT_NE(open(), nullptr);
    const auto image = install.folders.work_folder / "prog.ram";
    write_file(image, "a,b,c,d,e,$4000,$4000,f\n4000: 01 --\n");
    modal.file_answers.push_back(QString::fromStdString(image.string()));
    main().dispatch_command("Load RAM");
    const std::string pad = (install.folders.work_folder / "prog.pad").string();
    EXPECT_EQ(box()->text().toStdString(), pad);

    box()->setText("elsewhere.pad");
    EXPECT_EQ(machine().files.pad_file_path, "elsewhere.pad");
    // Purging memory empties the box, and with it the name.
    main().dispatch_command("Purge RAM");
    EXPECT_TRUE(box()->text().isEmpty());
    EXPECT_EQ(machine().files.pad_file_path, "");
}

// Opened after a load, the box shows at once the processed dump that Output Results writes.
TEST_F(DataGatherer, TheBoxShowsTheDumpFromTheStart) {
    load_program();
    ASSERT_NE(open(), nullptr);
    const QString pad = QString::fromStdString(work("prog.pad").string());
    EXPECT_EQ(box()->text(), pad);
    machine().status.machine_mode = MachineMode::Idle;
    // Idle refuses "On", and the refusal leaves the box as it was.
    option("Option2")->click(); // refused
    EXPECT_EQ(box()->text(), pad);
    output_results();
    EXPECT_TRUE(modal.boxes.empty());
    // Output replaces the earlier run's .pad with one built from prog.rad's records.
    EXPECT_NE(read_file(work("prog.pad")).find("00001 I $4000 LDA"), std::string::npos);
}

TEST_F(DataGatherer, OutputResultsWritesTheDumpAndResetClearsTheCounters) {
    load_program();
    ASSERT_NE(open(), nullptr);
    // A primary count of 3 at 0x4000 shows in that address's record. A secondary count of 0x2A at
    // 0xF031 shows in a 99999 X line for $F031.
    machine().memory_cells[0x4000].count_primary = 3;
    machine().memory_cells[0xF031].count_secondary = 0x2A;
    const auto pad = install.folders.data_folder / "out.pad";
    box()->setText(QString::fromStdString(pad.string()));
    output_results();
    EXPECT_TRUE(modal.boxes.empty());
    const std::string written = read_file(pad);
    EXPECT_NE(written.find("00001 I $4000 LDA $00000003 ---------\r\n"), std::string::npos);
    EXPECT_NE(written.find("99999 X $F031 --- $00000000 $0000002A\r\n"), std::string::npos);
    // Reset zeroes the counts; the test checks this at 0xF031.
    main().data_gatherer()->findChild<QPushButton*>("Reset")->click();
    EXPECT_EQ(machine().memory_cells[0xF031].count_secondary, 0);
}

// A processed dump that cannot be written is named in a box with the reason, and an older one
// keeps its bytes.
TEST_F(DataGatherer, AProcessedDumpThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
    load_program();
    ASSERT_NE(open(), nullptr);
    // A small file system that fill() can fill; where it cannot be mounted, its case is skipped.
    FullDisk disk;
    const struct {
        const char* name;
        std::filesystem::path pad; // what the box names
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"read-only", work("prog.pad"), [&] { ::chmod(work("prog.pad").c_str(), 0444); },
         "read-only"},
        {"a folder", work("folder.pad"),
         [&] { std::filesystem::create_directory(work("folder.pad")); }, "Is a directory"},
        {"a missing folder", work("gone") / "prog.pad", [] {}, "No such file or directory"},
        {"a full disk", disk.path() / "prog.pad",
         [&] {
             write_file(disk.path() / "prog.pad", kEarlierPad);
             disk.fill();
         },
         "No space left on device"},
    };
    // What stands at the name: a file's bytes, or what else.
    const auto standing = [](const std::filesystem::path& file) {
        if (std::filesystem::is_regular_file(file)) {
            return read_file(file);
        }
        return std::string(std::filesystem::is_directory(file) ? "a folder" : "nothing");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pad.parent_path() == disk.path() && !disk.available()) {
            continue; // only root can mount a small file system
        }
        c.make();
        // The state is captured after the case has been set up, so the check shows that the failed
        // write changed nothing.
        const std::string before = standing(c.pad);
        box()->setText(QString::fromStdString(c.pad.string()));
        modal.boxes.clear();
        output_results();
        // Each failure shows one box, titled "Data Gatherer", that names the path and gives the
        // system's reason.
        ASSERT_EQ(modal.boxes.size(), 1u);
        const QString text = modal.boxes[0].text;
        EXPECT_EQ(modal.boxes[0].title, "Data Gatherer");
        EXPECT_TRUE(text.contains(QString::fromStdString(c.pad.string()))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_EQ(standing(c.pad), before);
    }
    // An empty box is refused with its own message.
    box()->clear();
    modal.boxes.clear();
    output_results();
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_TRUE(modal.boxes[0].text.contains("No file is named"))
        << modal.boxes[0].text.toStdString();
}

// An assembly dump that cannot be read whole is named in a box with what is wrong with it, and
// the processed dump of an earlier run is not replaced by one without the program's lines.
TEST_F(DataGatherer, AnAssemblyDumpThatCannotBeReadWholeSaysWhyAndWritesNothing) {
    load_program();
    ASSERT_NE(open(), nullptr);
    const std::string header = "1,2,3,4,5,START ADDR:$4000,LAST LINE: 00002,8\r\n";
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    } cases[] = {
        {"missing", [](const auto& rad) { std::filesystem::remove(rad); }, "there is no such file"},
        {"a folder", [](const auto& rad) { std::filesystem::create_directory(rad); },
         "it is a folder"},
        {"a pipe", [](const auto& rad) { ASSERT_EQ(::mkfifo(rad.c_str(), 0600), 0); },
         "it is not a plain file"},
        {"oversized", [&](const auto& rad) { write_file(rad, header + std::string(5 << 20, ' ')); },
         "it is larger than 4 MB"},
        {"cut in its header",
         [](const auto& rad) { write_file(rad, "1,2,3,4,5,START ADDR:$4000"); },
         "ends inside its header"},
        {"cut before its last record",
         [&](const auto& rad) { write_file(rad, header + "00001 I $4000 LDA\r\n"); },
         "ends before its last record, line 00002"},
    };
    // The .rad beside the loaded .ram is the dump that Output reads.
    const std::filesystem::path rad = work("prog.rad");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all clears the previous case's folder or file before this case makes its own.
        std::filesystem::remove_all(rad);
        c.make(rad);
        modal.boxes.clear();
        output_results();
        // Each case shows one box that names the .rad, says what is wrong with it and says the
        // .pad was not written; the earlier .pad keeps its bytes.
        ASSERT_EQ(modal.boxes.size(), 1u);
        const std::string text = modal.boxes[0].text.toStdString();
        EXPECT_NE(text.find(rad.string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find(work("prog.pad").string() + " was not written"), std::string::npos)
            << text;
        EXPECT_EQ(read_file(work("prog.pad")), kEarlierPad);
    }
}

} // namespace
} // namespace tallyrig::testing
