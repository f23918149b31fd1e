/*
 * Drives the memory walker window through the shell's main window and checks what its grid shows
 * against the machine's memory cells. Tests open the walker with open_walker, write memory with
 * set_value and read a row back with data or text; settle lets pending window work finish before a
 * check. A value written with set_value is not shown until something rewrites its row: opening, a
 * toolbar jump, update_memory_walker, reset_memory_walker_column or scrolling, so each test writes
 * first and refreshes second. The tests also set the program counter and stack pointer that the
 * STACK and PROG jumps read, and check the memory_walker_open flag that opening and closing
 * change.
 */
#include "common/screen_units.h"
#include "tests/shell/memory/walker_fixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QToolBar>

namespace tallyrig::testing {
namespace {

// Gives the WalkerTest fixture the suite name Walker; the helpers used below come from that
// fixture.
class Walker : public WalkerTest {};

TEST_F(Walker, EveryCommandOpensOneWalker) {
    // No walker exists until a command asks for one.
    EXPECT_EQ(main().memory_walker(), nullptr);
    main().dispatch_command("Memory Map");
    mDisplay* first = main().memory_walker();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(machine().windows.memory_walker_open, kTrue);
    EXPECT_EQ(first->windowTitle(), "Memory Walker");
    EXPECT_EQ(first->objectName(), "mDisplay");
    // Three more routes to the window follow, the other menu command, the Mem toolbar button and
    // the menu action, and each must reuse the first walker rather than add a frame.
    main().dispatch_command("Display Memory Map");
    main().toolbar_button_click("Mem");
    main().findChild<QAction*>("mnDisplay_Mem_Map")->trigger();
    EXPECT_EQ(main().memory_walker(), first);
    EXPECT_EQ(main().workspace()->subWindowList().size(), 2); // the front panel and the walker

    // Closing clears both the open flag and the main window's pointer, so a later command builds a
    // new walker.
    close_walker();
    EXPECT_EQ(machine().windows.memory_walker_open, 0);
    EXPECT_EQ(main().memory_walker(), nullptr);
    main().toolbar_button_click("Mem");
    EXPECT_NE(main().memory_walker(), nullptr);
}

TEST_F(Walker, LoadShowsMemoryFromRamAtTheTopInThePowerColour) {
    // Written before opening, so the load's own refresh is what puts these values on screen.
    set_value(0x4000, 5);
    set_value(0x4001, 0x3C);
    open_walker();
    settle();
    EXPECT_EQ(data(0x4000), "$05");
    EXPECT_EQ(data(0x4001), "$3C");
    EXPECT_EQ(data(0x4002), "$XX");
    EXPECT_EQ(data(0x3FFF), "$00");
    // The load scrolls row 0x4000 to the top, and top_row agrees with the table's own rowAt(0).
    EXPECT_EQ(walker().top_row(), 0x4000);
    EXPECT_EQ(walker().map()->rowAt(0), 0x4000);
    EXPECT_EQ(walker().back_colour(), kColourLightGrey);
    EXPECT_EQ(walker().map()->palette().color(QPalette::Base), bgr_colour(kColourLightGrey));
    close_walker();

    // Opening with power on gives a white base, and turning power off while the walker stays open
    // turns it grey again without reopening.
    press("Power");
    open_walker();
    settle();
    EXPECT_EQ(walker().map()->palette().color(QPalette::Base), bgr_colour(kColourWhite));
    press("Power");
    settle();
    EXPECT_EQ(walker().map()->palette().color(QPalette::Base), bgr_colour(kColourLightGrey));
}

TEST_F(Walker, ControlsAndSizesInTwips) {
    open_walker();
    settle();
    QStringList headings;
    // The headings are labels named Label1 to Label4, read in order.
    for (int n = 1; n <= 4; ++n) {
        headings << walker().findChild<QLabel*>(QStringLiteral("Label%1").arg(n))->text();
    }
    EXPECT_EQ(headings, QStringList({"BP", "Step", "Address", "Data"}));
    // Column widths in twips add up to 950 + 950 + 1200 + 1200 = 4300 within the 4950-twip frame;
    // the grid is the frame less 360 twips wide and less 1800 twips tall.
    const int widths[] = {950, 950, 1200, 1200};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(walker().map()->columnWidth(column), twips_to_pixels(widths[column]));
    }
    auto* frame = qobject_cast<QMdiSubWindow*>(walker().parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), twips_to_pixels(4950));
    EXPECT_EQ(frame->height(), twips_to_pixels(3200));
    EXPECT_EQ(walker().map()->height(), frame->height() - twips_to_pixels(1800));
    EXPECT_EQ(walker().map()->width(), frame->width() - twips_to_pixels(360));

    // The user may make it taller; the width stays.
    frame->resize(600, 500);
    settle();
    // The 600-pixel width asked for is undone and the frame goes back to 4950 twips, while the
    // 500-pixel height is kept and the grid follows it, 1800 twips shorter.
    EXPECT_EQ(frame->width(), twips_to_pixels(4950));
    EXPECT_EQ(frame->height(), 500);
    EXPECT_EQ(walker().map()->height(), 500 - twips_to_pixels(1800));
    // All 65,536 rows share one height.
    EXPECT_EQ(walker().map()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(Walker, ToolbarButtonsJumpAndRefreshFromTheirTarget) {
    open_walker();
    // Each action carries its key in data() and its tip in toolTip(); the loop reads them in
    // toolbar order and requires an icon on each.
    auto* toolbar = walker().findChild<QToolBar*>("Toolbar1");
    QStringList keys;
    QStringList tips;
    for (QAction* action : toolbar->actions()) {
        keys << action->data().toString();
        tips << action->toolTip();
        EXPECT_FALSE(action->icon().isNull()) << action->data().toString().toStdString();
    }
    EXPECT_EQ(keys, QStringList({"BREAK", "RAM", "ROM", "IN", "OUT", "FIND", "STACK", "PROG"}));
    EXPECT_EQ(tips, QStringList({"Set/Clear Breakpoints", "Goto RAM", "Goto ROM",
                                 "Goto Input Ports", "Goto Output Ports", "Find Address",
                                 "Goto Stack Pointer", "Goto Program Counter"}));

    // The STACK and PROG jumps read these registers at the moment of the click.
    machine().cpu.stack_pointer = 0xEFF0;
    machine().cpu.program_counter = 0x4321;
    // Each target row must become the first visible row; in this order every jump moves the view
    // away from where the previous one left it.
    const struct {
        const char* key;
        int32_t top;
    } jumps[] = {{"ROM", 1},      {"IN", 0xF000},    {"OUT", 0xF020},
                 {"RAM", 0x4000}, {"STACK", 0xEFF0}, {"PROG", 0x4321}};
    for (const auto& jump : jumps) {
        SCOPED_TRACE(jump.key);
        // Memory changes under the rows the jump refreshes (301 from the target) and beside.
        for (int32_t a : {jump.top - 1, jump.top, jump.top + 300, jump.top + 301}) {
            set_value(a, 0x42);
        }
        // Each action is found by its object name, Toolbar1_ followed by its key.
        toolbar->findChild<QAction*>(QStringLiteral("Toolbar1_") + jump.key)->trigger();
        EXPECT_EQ(walker().top_row(), jump.top);
        EXPECT_EQ(walker().map()->rowAt(0), jump.top);
        // A jump to row T rewrites rows T to T + 300 inclusive, 301 rows: for RAM that is 0x4000
        // to 0x412C, so T - 1 and T + 301 keep their old text.
        EXPECT_NE(data(jump.top - 1), "$42");
        EXPECT_EQ(data(jump.top), "$42");
        EXPECT_EQ(data(jump.top + 300), "$42");
        EXPECT_NE(data(jump.top + 301), "$42");
        // Memory goes back to zero so these writes cannot show up in the next jump's checks.
        for (int32_t a : {jump.top - 1, jump.top, jump.top + 300, jump.top + 301}) {
            set_value(a, 0);
        }
    }

    // Near the end the refresh would pass the last row: the rows stay as last written.
    machine().cpu.stack_pointer = 0xFF00;
    // 0xFF00 + 300 = 0x1002C passes 0xFFFF, so the STACK jump scrolls but rewrites no row, and
    // 0xFF00 keeps $XX although memory holds 0x42; the slot is called directly with its key.
    set_value(0xFF00, 0x42);
    walker().Toolbar1_ButtonClick("STACK");
    EXPECT_EQ(walker().top_row(), 0xFF00);
    EXPECT_EQ(data(0xFF00), "$XX");
}

TEST_F(Walker, RefreshRangesAndTheSkipPastTheLastRow) {
    open_walker();
    // update_memory_walker(first, count) rewrites rows first to first + count, count + 1 rows in
    // all, and skips the whole write when the last row would pass 65,535.
    UserInterface& ui = app->ui();
    const auto fill = [this](int32_t first, int32_t last) {
        for (int32_t a = first; a <= last; ++a) {
            set_value(a, 0x11);
        }
    };
    // Filled one row beyond each end of the expected range, 0x4000 to 0x4000 + 300 = 0x412C, so
    // 0x3FFF and 0x412D show whether the write overruns.
    fill(0x3FFF, 0x412D);
    ui.update_memory_walker(0x4000, 300);
    EXPECT_EQ(data(0x3FFF), "$00");
    EXPECT_EQ(data(0x4000), "$11");
    EXPECT_EQ(data(0x412C), "$11");
    EXPECT_EQ(data(0x412D), "$XX");

    fill(0xFE00, 0xFFFF);
    ui.update_memory_walker(0xFED4, 300); // would end one past 65,535: nothing at all
    // 0xFED4 + 300 = 0x10000, so even rows that lie in range, such as 0xFED4 and 0xFF00, stay
    // unwritten.
    EXPECT_EQ(data(0xFED4), "$XX");
    EXPECT_EQ(data(0xFF00), "$XX");
    ui.update_memory_walker(0xFFFF - 32, 32); // ends on the last row
    EXPECT_EQ(data(0xFFFF), "$11");
    // 0xFFFF - 32 is the first row written, so the row just before it is untouched.
    EXPECT_EQ(data(0xFFFF - 33), "$XX");

    // The switch panels' rewrite brings every row up to date, row 0 included.
    set_value(0, 0x22);
    set_value(0xF000, 0x33);
    // Unlike update_memory_walker this rewrites every row from memory, so 0xFE00, filled earlier
    // but skipped, now shows $11 as well.
    ui.reset_memory_walker_column();
    EXPECT_EQ(data(0), "$22");
    EXPECT_EQ(data(0xF000), "$33");
    EXPECT_EQ(data(0xFE00), "$11");

    // Scrolling refreshes 300 rows from the new top row.
    set_value(0x8000, 0x44);
    set_value(0x812C, 0x44);
    set_value(0x812D, 0x44);
    // Setting the scroll bar's value makes 0x8000 the top row; rows 0x8000 to 0x812C are rewritten
    // and 0x812D is left as it was.
    walker().map()->verticalScrollBar()->setValue(0x8000);
    EXPECT_EQ(data(0x8000), "$44");
    EXPECT_EQ(data(0x812C), "$44");
    EXPECT_EQ(data(0x812D), "$XX");

    // Closed, the walker is not written; re-opened, it shows memory as it is.
    close_walker();
    // With no walker open these calls must leave nothing that the reopened walker shows.
    ui.update_memory_walker(0x4000, 300);
    ui.reset_memory_walker_column();
    ui.set_walker_cell_text(0x4000, WalkerColumn::Marker, " >>");
    open_walker();
    // Reopening reloads from memory, so 0x812D, written but never refreshed, now shows $44, and
    // the marker set while closed is gone.
    EXPECT_EQ(data(0x812D), "$44");
    EXPECT_EQ(text(0x4000, WalkerColumn::Marker), "");
}

TEST_F(Walker, StepMovesTheMarkerAndTheTopRow) {
    open_walker();
    // Power on so that the program can be stepped; the grid's base turns white.
    press("Power");
    // LDA 1, LDA 2, JMP [$4000]
    const int32_t program[] = {0x90, 0x01, 0x90, 0x02, 0xC1, 0x40, 0x00};
    for (int32_t i = 0; i < 7; ++i) {
        set_value(0x4000 + i, program[i]);
    }
    std::vector<std::pair<QString, QString>> seen; // markers of 0x4002 and 0x4004
    // Called after each instruction: after LDA 1 the program counter is 0x4002, after LDA 2 it is
    // 0x4004, and the view keeps that row at the top.
    step_while([&](int) {
        settle();
        seen.emplace_back(text(0x4002, WalkerColumn::Marker), text(0x4004, WalkerColumn::Marker));
        EXPECT_EQ(walker().map()->rowAt(0), machine().cpu.program_counter);
        EXPECT_EQ(walker().map()->palette().color(QPalette::Base), bgr_colour(kColourWhite));
        // Returning false after the second step ends stepping.
        return seen.size() < 2;
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(QString(" >>"), QString()));
    // The row the marker left keeps a single space rather than becoming empty.
    EXPECT_EQ(seen[1], std::make_pair(QString(" "), QString(" >>")));
    // Reset clears the marker and goes back to the start of RAM.
    settle();
    // The old marker row shows a space, the same text as any row the marker has left.
    EXPECT_EQ(text(0x4004, WalkerColumn::Marker), " ");
    EXPECT_EQ(walker().map()->rowAt(0), 0x4000);
}

// An interrupt served in STEP moves the marker to the routine's first instruction, the one
// that runs next: one marker at every stop, on the program counter, and none after Reset.
TEST_F(Walker, AnInterruptInStepMovesTheMarkerToTheRoutine) {
    open_walker();
    press("Power");
    // A main program at 0x4000 and a routine at 0x5000, the address BLDIV loads as the interrupt
    // vector.
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> code = {
        {0x4000,
         {0x50, 0xEF, 0xFF,         // BLDSP $EFFF
          0xF0, 0x50, 0x00,         // BLDIV $5000
          0x08,                     // SETIM
          0x00,                     // NOP: interrupted after it
          0x00, 0xC1, 0x40, 0x08}}, // NOP, JMP [$4008]
        {0x5000, {0x00, 0xC7}},     // NOP, RTI
    };
    for (const auto& [start, bytes] : code) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            set_value(start + static_cast<int32_t>(i), bytes[i]);
        }
    }
    // Scans all 65,536 rows and collects each whose marker cell shows " >>" or whose memory cell
    // is flagged kMarkerCurrent, so a marker left in either place is caught.
    const auto marked = [this] {
        std::vector<int32_t> rows;
        for (int32_t row = 0; row <= kWalkerLastRow; ++row) {
            if (text(row, WalkerColumn::Marker) == " >>" ||
                machine().memory_cells[static_cast<std::size_t>(row)].marker == kMarkerCurrent) {
                rows.push_back(row);
            }
        }
        return rows;
    };
    // Reset comes inside the routine, before the interrupted program's next instruction ran.
    const int32_t next[] = {0x4003, 0x4006, 0x4007, 0x5000, 0x5001};
    step_while([&](int done) {
        settle();
        const int32_t pc = machine().cpu.program_counter;
        EXPECT_EQ(pc, next[done - 1]);
        // Exactly one row is marked at each stop, and it is the program counter's row.
        EXPECT_EQ(marked(), std::vector<int32_t>{pc}) << "after step " << done;
        EXPECT_EQ(walker().map()->rowAt(0), pc) << "after step " << done;
        if (pc == 0x4007) {
            main().dispatch_command("Interrupt"); // served after the next step
        }
        // Stops after five steps, one for each entry of next.
        return done < static_cast<int>(std::size(next));
    });
    settle();
    // After Reset no row keeps a marker, neither in the grid nor in memory.
    EXPECT_EQ(marked(), std::vector<int32_t>{});
}

} // namespace
} // namespace tallyrig::testing
