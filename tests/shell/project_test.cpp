// Projects as the user opens them: the save prompt and its three answers, the layout written
// and restored, the recent files under the File menu, and the project's character ROM and
// multimedia item. The walker and the message window are the windows a project reopens.
#include "common/frm_about.h"
#include "common/screen_units.h"
#include "core/project_file.h"
#include "core/text_helpers.h"
#include "shell/files/project_files.h"
#include "shell/memory/mdisplay.h"
#include "shell/views/io_port.h"
#include "shell/views/message.h"
#include "shell/views/rdisplay.h"
#include "tests/shell/shell_fixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <optional>
#include <string>

namespace tallyrig::testing {
namespace {

// Each test starts with a 1000 by 800 workspace, so the placements below and the bounds they are
// kept within are fixed.
class Projects : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        size_workspace(QSize(1000, 800));
    }
    // Project files live in the install's work folder; naming one creates nothing.
    std::filesystem::path project(const char* name) const {
        return install.folders.work_folder / name;
    }
    // Opens a project the way a recent-files entry does, then lets queued window work finish.
    void open(const std::filesystem::path& file) {
        main().projects().Openrecent_file(QString::fromStdString(file.string()));
        settle();
    }
    const ProjectStatus& status() { return main().projects().status(); }
    // Lists the File menu by object name, except recent-file entries, which are listed by the path
    // in their data; the separator named mnrecentfile shows by name. An empty list reads
    // mnOpen_Project, mnPrint_setup, mnrecentfile, mnExit, so mid(3) starts at the first recent
    // entry.
    QStringList recent_menu() {
        QStringList names;
        for (QAction* action : main().findChild<QMenu*>("mnFile")->actions()) {
            names << (action->objectName().startsWith("mnrecentfile") && !action->isSeparator()
                          ? action->data().toString()
                          : action->objectName());
        }
        return names;
    }
    // A window's parent is its QMdiSubWindow frame, whose geometry is what a project saves.
    QWidget* frame_of(QWidget* window) { return window->parentWidget(); }
    static QString text(const std::filesystem::path& file) {
        return QString::fromStdString(file.string());
    }
};

TEST_F(Projects, SavedWithThreeWindowsAndReopened) {
    open(project("one.prj")); // a new project: nothing to read
    EXPECT_TRUE(status().is_open);
    // The walker and the message window open beside the front panel, giving three windows to save.
    main().dispatch_command("Display Memory Map");
    main().dispatch_command("Display Message System");
    frame_of(main().calculator())->setGeometry(0, 0, 500, 380);
    // The walker keeps the width of its grid.
    frame_of(main().memory_walker())->setGeometry(40, 400, 330, 360);
    frame_of(main().message_window())->setGeometry(510, 20, 420, 300);

    // Yes to the save prompt writes one.prj before two.prj opens.
    modal.box_answers.push_back(MessageAnswer::Yes);
    open(project("two.prj"));
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].text, "I am just about to open a new project File. Do you wish to "
                                   "save the currently open project?");
    EXPECT_EQ(modal.boxes[0].title, "Open Project");
    EXPECT_EQ(modal.boxes[0].icon, MessageIcon::Question);
    EXPECT_EQ(modal.boxes[0].buttons, MessageButtons::YesNoCancel);
    // No is the default answer, so pressing Enter discards the open project.
    EXPECT_EQ(modal.boxes[0].default_button, MessageAnswer::No);

    // The last loaded window first, in twips, and " 3" windows.
    const std::string saved = read_file(project("one.prj"));
    // Each window is saved as name, Top, Left, Width and Height in twips, 15 per pixel here: the
    // walker at (40, 400) sized 330 × 360 becomes Top 6000, Left 600, Width 4950, Height 5400.
    EXPECT_EQ(saved, project_file_text({{"message", 300, 7650, 6300, 4500},
                                        {"mDisplay", 6000, 600, 4950, 5400},
                                        {"Calculator", 0, 0, 7500, 5700}}));
    EXPECT_NE(saved.find("[No_of_Menus]\r\nCount= 3\r\n"), std::string::npos);
    EXPECT_EQ(status().path, project("two.prj").string());
    // Opening two.prj closes the windows of one.prj, and two.prj, being new, reopens none.
    EXPECT_EQ(main().memory_walker(), nullptr);
    EXPECT_EQ(main().message_window(), nullptr);

    modal.box_answers.push_back(MessageAnswer::No);
    // No keeps one.prj as it was written, so reading it back restores both windows at their saved
    // places.
    open(project("one.prj"));
    ASSERT_NE(main().memory_walker(), nullptr);
    ASSERT_NE(main().message_window(), nullptr);
    EXPECT_EQ(frame_of(main().memory_walker())->geometry(), QRect(40, 400, 330, 360));
    EXPECT_EQ(frame_of(main().message_window())->geometry(), QRect(510, 20, 420, 300));
    EXPECT_TRUE(main().front_panel_loaded());
    // The front panel, the walker and the message window.
    EXPECT_EQ(main().workspace()->subWindowList().size(), 3);
}

// No discards one.prj: every window closes, nothing is saved, and the new project opens with the
// front panel.
TEST_F(Projects, NoClosesEveryWindowThenTheFrontPanelComesBack) {
    open(project("one.prj"));
    main().dispatch_command("IOPort");
    main().dispatch_command("About");
    // Records the object name of each watched window as it closes.
    CloseRecorder recorder;
    for (QWidget* window : std::initializer_list<QWidget*>{
             main().calculator(), main().ioport_window(), main().about_window()}) {
        window->installEventFilter(&recorder);
    }
    modal.box_answers.push_back(MessageAnswer::No);
    open(project("two.prj"));
    // The three windows close in the reverse of the order they were opened in.
    EXPECT_EQ(recorder.closed, (std::vector<QString>{"frmAbout", "IOPort", "Calculator"}));
    // one.prj was never saved, so it still does not exist on disk.
    EXPECT_FALSE(std::filesystem::exists(project("one.prj")));
    EXPECT_EQ(main().about_window(), nullptr);
    // No control reopens the front panel, so the new project brings it back.
    EXPECT_TRUE(main().front_panel_loaded());
    EXPECT_TRUE(frame_of(main().calculator())->isVisible());
}

TEST_F(Projects, CancelChangesNothing) {
    open(project("one.prj"));
    main().dispatch_command("Display CPU registers");
    const QStringList menu = recent_menu();
    const std::string settings = read_file(install.folders.settings_file());
    // Cancel stops the switch before anything is closed or written.
    modal.box_answers.push_back(MessageAnswer::Cancel);
    open(project("two.prj"));
    EXPECT_EQ(status().path, project("one.prj").string());
    EXPECT_TRUE(status().is_open);
    EXPECT_NE(main().register_window(), nullptr);
    // Neither the recent list nor the settings file's bytes change.
    EXPECT_EQ(recent_menu(), menu);
    EXPECT_EQ(read_file(install.folders.settings_file()), settings);
    // Cancel writes no project file either.
    EXPECT_FALSE(std::filesystem::exists(project("one.prj")));
}

TEST_F(Projects, AFailedSaveKeepsTheOpenProjectAndItsWindows) {
    // The folder named gone does not exist, so saving this project fails.
    open(install.root / "gone" / "one.prj");
    main().dispatch_command("IOPort");
    modal.box_answers.push_back(MessageAnswer::Yes);
    open(project("two.prj"));
    // Box 0 is the save prompt and box 1 reports the failed save.
    ASSERT_EQ(modal.boxes.size(), 2u);
    EXPECT_TRUE(modal.boxes[1].text.contains("could not be saved"));
    // After the failed save the old project stays open with its IOPort window, and two.prj is not
    // opened.
    EXPECT_EQ(status().path, (install.root / "gone" / "one.prj").string());
    EXPECT_NE(main().ioport_window(), nullptr);
}

TEST_F(Projects, ASettingsFileThatCannotBeWrittenSaysTheProjectIsNotListed) {
    const auto settings = install.folders.settings_file();
    const std::string before = read_file(settings);
    // Read-only for the owner, so writing the recent list fails.
    std::filesystem::permissions(settings, std::filesystem::perms::owner_read);
    open(project("one.prj"));
    EXPECT_TRUE(status().is_open);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].text, " The recent files could not be written to the settings file " +
                                       text(settings) + ". The project is open but is not listed.");
    EXPECT_EQ(modal.boxes[0].title, "Open Project");
    EXPECT_EQ(modal.boxes[0].icon, MessageIcon::Exclamation);
    // The settings file keeps its bytes and the menu has no recent entry: after the first three
    // items comes only mnExit.
    EXPECT_EQ(read_file(settings), before);
    EXPECT_EQ(recent_menu().mid(3), QStringList{"mnExit"});
}

TEST_F(Projects, OnlyTheWalkerAndTheMessageWindowReopen) {
    // A file listing four windows, only the last with a geometry; a value may follow its '=' with
    // a space, as Top= 1500 does.
    write_file(project("p.prj"), " ZobbleComputer Project File\r\n"
                                 "[No_of_Menus]\r\nCount= 4\r\n"
                                 "[Menu 1]\r\nName=calc\r\nTop=0\r\nLeft=0\r\n"
                                 "[Menu 2]\r\nName=rdisplay\r\n"
                                 "[Menu 3]\r\nName=IOPort\r\n"
                                 "[Menu 4]\r\nName=mDisplay\r\nTop= 1500\r\nLeft= 3000\r\n"
                                 "Width= 4950\r\nHeight= 6000\r\n");
    open(project("p.prj"));
    EXPECT_TRUE(modal.boxes.empty());
    ASSERT_NE(main().memory_walker(), nullptr);
    // Top 1500 and Left 3000 twips give y 100 and x 200; Width 4950 gives the walker's 330 pixels
    // and Height 6000 gives 400.
    EXPECT_EQ(frame_of(main().memory_walker())->geometry(), QRect(200, 100, 330, 400));
    // The calc, rdisplay and IOPort entries reopen nothing, and no box is shown for them.
    EXPECT_EQ(main().register_window(), nullptr);
    EXPECT_EQ(main().ioport_window(), nullptr);
    // The front panel and the walker.
    EXPECT_EQ(main().workspace()->subWindowList().size(), 2);
}

// Places saved on a larger workspace, or beyond any: a window that lies in view keeps its
// place; any other comes back into the workspace, and its open command brings it back again
// after it has been moved out.
TEST_F(Projects, EveryWindowOpensWithinTheWorkspace) {
    // The workspace's visible area, which every placement must lie within.
    const QRect area = main().workspace()->viewport()->rect();
    const int walker_width = 330;
    const int walker_height = 200;
    // Converts a pixel length to the twips string a project file holds.
    const auto twips = [](int pixels) { return std::to_string(pixels_to_twips(pixels)); };
    // Formats a rectangle so that a failed check prints it readably.
    const auto shown = [](const QRect& r) {
        return QStringLiteral("(%1, %2) %3 x %4")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .toStdString();
    };
    struct Case {
        const char* name;
        // The values are strings so a case can hold numbers beyond any screen, negatives and 99999
        // included.
        std::string top, left, width, height;
        std::optional<QRect> place; // where it opens, when the case says exactly
    };
    // The last two cases give negative or oversized values, for which the test requires only that
    // the frame lies within the area.
    const Case cases[] = {
        // In view, against the workspace's bottom right corner: kept.
        {"mDisplay", twips(area.height() - walker_height), twips(area.width() - walker_width),
         "4950", twips(walker_height),
         QRect(area.width() - walker_width, area.height() - walker_height, walker_width,
               walker_height)},
        // Off to the right: only moved left.
        {"mDisplay", "1500", "24000", "4950", twips(walker_height),
         QRect(area.width() - walker_width, 100, walker_width, walker_height)},
        // Below the bottom: only moved up.
        {"message", "20000", "600", "3000", "1500", QRect(40, area.height() - 100, 200, 100)},
        {"message", "-32768", "-32768", "3000", "1500", QRect(0, 0, 200, 100)},
        // Larger than any workspace: cut to this one.
        {"message", "32767", "32767", "32767", "32767", area},
        {"message", "99999", "-99999", "-200", "-1", std::nullopt},
        {"mDisplay", "-1", "32767", "-32768", "32767", std::nullopt},
    };
    // In the Below the bottom case, Top 20000 twips is about 1333 pixels, past the workspace, so y
    // becomes the area's height less the 100-pixel height while Left 600 keeps x at 40; Left 24000
    // in the case before it is 1600 pixels, past 1000, so x becomes the width less 330.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(::testing::Message() << c.name << " Top=" << c.top << " Left=" << c.left
                                          << " Width=" << c.width << " Height=" << c.height);
        // Each case gets its own file: p0.prj, p1.prj and so on.
        const auto file = project(("p" + std::to_string(i) + ".prj").c_str());
        write_file(file, " ZobbleComputer Project File\r\n[No_of_Menus]\r\nCount= 1\r\n"
                         "[Menu 1]\r\nName=" +
                             std::string(c.name) + "\r\nTop=" + c.top + "\r\nLeft=" + c.left +
                             "\r\nWidth=" + c.width + "\r\nHeight=" + c.height + "\r\n");
        // From the second case on a project is open, so its save prompt is answered No.
        if (status().is_open) {
            modal.box_answers.push_back(MessageAnswer::No);
        }
        open(file);
        QWidget* window = std::string(c.name) == "mDisplay"
                              ? static_cast<QWidget*>(main().memory_walker())
                              : static_cast<QWidget*>(main().message_window());
        ASSERT_NE(window, nullptr);
        QWidget* frame = frame_of(window);
        EXPECT_TRUE(area.contains(frame->geometry())) << shown(frame->geometry());
        if (c.place) {
            EXPECT_EQ(shown(frame->geometry()), shown(*c.place));
        }

        // The frame is pushed 50 pixels past the bottom right and another window made active; the
        // open command must bring it back inside and make it the active window.
        frame->move(area.bottomRight() + QPoint(50, 50));
        main().workspace()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow*>(frame_of(main().calculator())));
        main().dispatch_command(std::string(c.name) == "mDisplay" ? "Display Memory Map"
                                                                  : "Display Message System");
        EXPECT_TRUE(area.contains(frame->geometry())) << shown(frame->geometry());
        EXPECT_EQ(main().workspace()->activeSubWindow(), frame);
    }
}

TEST_F(Projects, AMissingProjectOpensEmptyAndADamagedOneSaysSo) {
    // A file that does not exist opens as an empty project, with no box and the default character
    // ROM.
    open(project("new.prj"));
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_TRUE(status().is_open);
    EXPECT_EQ(app->char_rom().char_rom_path, app->char_rom().default_char_rom_path);

    // A directory with a project's name, which cannot be read as a project file.
    std::filesystem::create_directory(project("folder.prj"));
    modal.box_answers.push_back(MessageAnswer::No);
    open(project("folder.prj"));
    // Box 0 is the save prompt for new.prj and box 1 the read error.
    ASSERT_EQ(modal.boxes.size(), 2u);
    EXPECT_TRUE(modal.boxes[1].text.contains("cannot be read"));
    // The unreadable project still opens and heads the recent list above new.prj.
    EXPECT_TRUE(status().is_open);
    EXPECT_EQ(recent_menu().mid(3, 2),
              (QStringList{text(project("folder.prj")), text(project("new.prj"))}));
}

// Two projects whose names differ only in case are two files: each entry opens the one chosen,
// and the list, which holds one of them at a time, shows it as it is named.
TEST_F(Projects, TheRecentFilesAreListedAsChosenAndOpenFromTheMenu) {
    // With no recent files the menu holds only its fixed items and the separator.
    EXPECT_EQ(recent_menu(),
              (QStringList{"mnOpen_Project", "mnPrint_setup", "mnrecentfile", "mnExit"}));
    // Each file holds a different Lab value, so the project that opens can be told apart.
    write_file(project("Case.prj"), "[Multimedia]\r\nLab=upper\r\n");
    write_file(project("case.prj"), "[Multimedia]\r\nLab=lower\r\n");
    open(project("case.prj"));
    modal.box_answers.push_back(MessageAnswer::No);
    open(project("two.prj"));
    EXPECT_EQ(recent_menu().mid(3),
              (QStringList{text(project("two.prj")), text(project("case.prj")), "mnExit"}));
    // The second recent entry shows case.prj exactly as it was named.
    EXPECT_EQ(main().findChild<QAction*>("mnrecentfile2")->text(), text(project("case.prj")));

    modal.box_answers.push_back(MessageAnswer::No);
    // Triggering the entry opens case.prj and moves it to the top of the list.
    main().findChild<QAction*>("mnrecentfile2")->trigger();
    settle();
    EXPECT_EQ(status().path, project("case.prj").string());
    EXPECT_EQ(status().multimedia_lab, "lower");
    EXPECT_EQ(recent_menu().mid(3, 2),
              (QStringList{text(project("case.prj")), text(project("two.prj"))}));

    // The other file takes the entry's place rather than a second one.
    modal.box_answers.push_back(MessageAnswer::No);
    open(project("Case.prj"));
    EXPECT_EQ(status().multimedia_lab, "upper");
    // The list stays two entries long: Case.prj on top, two.prj below, case.prj gone.
    EXPECT_EQ(recent_menu().mid(3),
              (QStringList{text(project("Case.prj")), text(project("two.prj")), "mnExit"}));
}

// Older settings files kept the entries in upper case: one finds its file whatever its case,
// unless several files match, which the user is told about by the entry's name.
TEST_F(Projects, AnOlderUpperCaseEntryOpensItsOneFileOrSaysItMatchesSeveral) {
    // Two.prj and two.prj both match the upper-cased TWO entry, while One.prj is the only match
    // for its own.
    write_file(project("One.prj"), "[Multimedia]\r\nLab=lesson one\r\n");
    write_file(project("Two.prj"), "");
    write_file(project("two.prj"), "");
    const std::string one = upper_case(project("One.prj").string());
    const std::string two = upper_case(project("two.prj").string());
    // RecentFile1 and RecentFile2 become the entries mnrecentfile1 and mnrecentfile2 once
    // read_recent_files reloads the list.
    write_file(install.folders.settings_file(),
               "[Recent Files]\r\nRecentFile1=" + one + "\r\nRecentFile2=" + two + "\r\n");
    main().read_recent_files();

    // The entry that matches two files reports it and opens nothing.
    main().findChild<QAction*>("mnrecentfile2")->trigger();
    settle();
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_TRUE(modal.boxes[0].text.contains(QString::fromStdString(two) + " matches more than "
                                                                           "one file"))
        << modal.boxes[0].text.toStdString();
    EXPECT_EQ(modal.boxes[0].title, "Open Project");
    EXPECT_FALSE(status().is_open);

    // The entry with a single match opens One.prj under its name on disk.
    main().findChild<QAction*>("mnrecentfile1")->trigger();
    settle();
    EXPECT_EQ(status().path, project("One.prj").string());
    EXPECT_EQ(status().multimedia_lab, "lesson one");
    // The entry now names the file as it is.
    EXPECT_EQ(recent_menu().mid(3, 2),
              (QStringList{text(project("One.prj")), QString::fromStdString(two)}));
}

TEST_F(Projects, OpenProjectAsksForTheFile) {
    // No file answer is queued yet, so this dialog returns nothing and no project opens.
    main().findChild<QAction*>("mnOpen_Project")->trigger(); // cancelled
    EXPECT_FALSE(status().is_open);
    modal.file_answers.push_back(QString::fromStdString(project("p.prj").string()));
    main().findChild<QAction*>("mnOpen_Project")->trigger();
    ASSERT_EQ(modal.file_dialogs.size(), 2u);
    // The second dialog's record joins its title, start folder and filter with bars, and it starts
    // in the work folder.
    EXPECT_EQ(modal.file_dialogs[1],
              " Open Project|" + QString::fromStdString(install.folders.work_folder.string()) +
                  "|Project file(*.prj)");
    // The dialog takes a new project's name.
    EXPECT_EQ(modal.new_name_suffixes, (std::vector<QString>{"prj", "prj"}));
    // A name not yet on disk opens as a new project, and opening alone does not create the file.
    EXPECT_EQ(status().path, project("p.prj").string());
    EXPECT_FALSE(std::filesystem::exists(project("p.prj")));

    main().projects().open_project(true); // the project folder is never set
    ASSERT_EQ(modal.boxes.size(), 1u);
    // With no project folder set the default project is not found; a critical box says so and
    // nothing opens.
    EXPECT_EQ(modal.boxes[0].text, "I tried to load the 'default.prj' file It appears to be "
                                   "missing. You may need to reload your software");
    EXPECT_EQ(modal.boxes[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(status().is_open);
}

TEST_F(Projects, TheCharacterRomTheProjectNames) {
    // A copy of the default ROM under another name, so the path the project names can be told from
    // the default.
    const auto rom = install.folders.config_folder / "other.cro";
    std::filesystem::copy_file(app->char_rom().default_char_rom_path, rom);
    write_file(project("rom.prj"), "[Character ROM]\r\nName=" + rom.string() + "\r\n");
    open(project("rom.prj"));
    EXPECT_EQ(app->char_rom().char_rom_path, rom);

    // Names a ROM file that does not exist.
    write_file(project("lost.prj"), "[Character ROM]\r\nName=" + rom.string() + ".lost\r\n");
    modal.box_answers.push_back(MessageAnswer::No);
    open(project("lost.prj"));
    ASSERT_EQ(modal.boxes.size(), 2u);
    // Box 0 is the save prompt; box 1 reports the missing ROM, after which the default path is
    // used.
    EXPECT_EQ(modal.boxes[1].title, "Init Character ROM");
    EXPECT_EQ(modal.boxes[1].text, "I am unable to find the character ROM that is referenced in "
                                   "your project.I will use the system default");
    EXPECT_EQ(app->char_rom().char_rom_path, app->char_rom().default_char_rom_path);
}

// However long a path, the project it names opens, stays listed and is saved where it is, and
// the character ROM it names is found.
TEST_F(Projects, LongPathsStayWhole) {
    // Three folder names of 100 letters each make the path over 300 characters long.
    std::filesystem::path deep = install.folders.work_folder;
    for (const char letter : {'a', 'b', 'c'}) {
        deep /= std::string(100, letter);
    }
    std::filesystem::create_directories(deep);
    const auto rom = deep / "lab.cro";
    std::filesystem::copy_file(app->char_rom().default_char_rom_path, rom);
    const auto lab = deep / "lab.prj";
    write_file(lab, "[Character ROM]\r\nName=" + rom.string() + "\r\n[Multimedia]\r\nLab=deep\r\n");
    write_file(project("two.prj"), "[Multimedia]\r\nLab=two\r\n");

    open(lab);
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(app->char_rom().char_rom_path, rom);
    modal.box_answers.push_back(MessageAnswer::No);
    open(project("two.prj"));
    // Both entries keep their full paths in the menu's data.
    EXPECT_EQ(recent_menu().mid(3, 2), (QStringList{text(project("two.prj")), text(lab)}));
    // The menu shows as much as fits, its file's name always, and the whole path on hover.
    QAction* entry = main().findChild<QAction*>("mnrecentfile2");
    EXPECT_LT(entry->text().size(), text(lab).size());
    EXPECT_TRUE(entry->text().endsWith("/lab.prj")) << entry->text().toStdString();
    EXPECT_EQ(entry->toolTip(), text(lab));

    modal.box_answers.push_back(MessageAnswer::No);
    entry->trigger();
    settle();
    EXPECT_EQ(status().path, lab.string());
    EXPECT_EQ(status().multimedia_lab, "deep");
    EXPECT_EQ(recent_menu().mid(3, 2), (QStringList{text(lab), text(project("two.prj"))}));
    modal.box_answers.push_back(MessageAnswer::Yes);
    open(project("two.prj"));
    EXPECT_NE(read_file(lab).find("Lab=deep"), std::string::npos);
    // Yes saved lab.prj where it was: the deep folder still holds only lab.cro and lab.prj, so no
    // second file was written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(deep),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(Projects, TheMultimediaViewerStartsOnTheProjectsItem) {
    main().projects().start_multimedia_viewer(); // no project open: nothing
    EXPECT_TRUE(desktop.started.empty());
    write_file(project("media.prj"), "[Multimedia]\r\nLab=lab3\r\n");
    open(project("media.prj"));
    main().projects().start_multimedia_viewer();
    const QString root = QString::fromStdString(install.root.string());
    // The viewer starts with the project's Lab value as its argument; the recorded entry joins the
    // command line and the install root with a bar.
    EXPECT_EQ(desktop.started, (std::vector<QString>{root + "/reelshow lab3|" + root}));

    write_file(project("none.prj"), "[Multimedia]\r\nLab=Not Used\r\n");
    modal.box_answers.push_back(MessageAnswer::No);
    // A Lab value of Not Used leads to an OK/Cancel box instead of a start; box 0 is the save
    // prompt for media.prj.
    open(project("none.prj"));
    main().projects().start_multimedia_viewer();
    ASSERT_EQ(modal.boxes.size(), 2u);
    EXPECT_EQ(modal.boxes[1].title, "Zobble Multimedia Help");
    EXPECT_EQ(modal.boxes[1].buttons, MessageButtons::OkCancel);
}

} // namespace
} // namespace tallyrig::testing
