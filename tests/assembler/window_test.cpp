// The editor's window: menus, toolbar and its dispatch, clipboard keys, layout, About, and the
// earlier copy that a later one raises.
#include "common/frm_about.h"
#include "common/screen_units.h"
#include "tests/assembler/editor_fixture.h"
#include "tests/support/toolbar_pictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <functional>

namespace tallyrig::testing {
namespace {

using Window = EditorTest;

// Waits for what comes at once on any machine, however loaded; only a broken program times out.
void wait_for(const std::function<bool()>& done) {
    // qWaitFor processes events between checks, so timers and signals the condition depends on are
    // delivered; on timeout the failure is recorded, and the caller's own check then reports the
    // state.
    EXPECT_TRUE(QTest::qWaitFor(done, 30000));
}

// Each menu as "name caption [shortcut]" lines, separators by their names.
QStringList menu_lines(QMenu* menu) {
    QStringList lines;
    for (QAction* action : menu->actions()) {
        QString line = action->objectName();
        // A separator's text is empty, so it gets only its name and " -", as in "Sep1 -"; other
        // items add the caption and, if set, the shortcut in brackets, as in "mnuNew &New
        // [Ctrl+N]".
        if (action->isSeparator()) {
            lines << line + " -";
            continue;
        }
        line += " " + action->text();
        if (!action->shortcut().isEmpty()) {
            line += " [" + action->shortcut().toString() + "]";
        }
        lines << line;
    }
    return lines;
}

TEST_F(Window, MenusWithTheirItemsShortcutsAndSeparators) {
    QStringList menus;
    // The menu bar's actions come in display order, so this list fixes the order of the menus as
    // well as their names and captions.
    for (QAction* action : editor->menuBar()->actions()) {
        menus << action->menu()->objectName() + " " + action->text();
    }
    EXPECT_EQ(menus, QStringList({"mnuFile &File", "mnuEdit &Edit", "mnuInsert &Insert",
                                  "mnu_window &Window", "mnuhelp &Help"}));
    auto lines = [this](const char* name) {
        return menu_lines(editor->menuBar()->findChild<QMenu*>(name));
    };
    EXPECT_EQ(
        lines("mnuFile"),
        QStringList({"mnuNew &New [Ctrl+N]", "mnuOpen &Open [Ctrl+O]", "mnuSave &Save [Ctrl+S]",
                     "mnuSaveas &Save &As", "Sep1 -", "mnuAssembler A&ssemble [Ctrl+A]", "Sep99 -",
                     "mnuFont &Font", "Sep5 -", "mnuPrint_Setup Printer Setup",
                     "mnuPrint &Print [Ctrl+P]", "Sep2 -", "mnuExit E&xit"}));
    EXPECT_EQ(lines("mnuEdit"),
              QStringList({"mnuCut &Cut [Ctrl+X]", "mnuCopy Cop&y [Ctrl+C]",
                           "mnuPaste &Paste [Ctrl+V]", "mnuFind &Find [Ctrl+F]",
                           "mnuNext Find &Next [F3]", "mnuGoto_Line &Goto Line [Ctrl+G]"}));
    // The first two entries have no object name, so their lines begin with the space that joins
    // name and caption.
    EXPECT_EQ(lines("mnuInsert"),
              QStringList({" &Directive", " &Instruction", "mnInsert_String Insert &String...",
                           "mnuInsert_file Insert &File... [Ctrl+I]"}));
    EXPECT_EQ(lines("mnu_window"), QStringList({"mnu_Source_FIle View Source File",
                                                "mnu_View_Listing_FIle View List File"}));
    EXPECT_EQ(lines("mnuhelp"), QStringList({"mnuhelpAbout H&elp About"}));
}

TEST_F(Window, ToolbarButtonsWithTheirPicturesAndTips) {
    auto* toolbar = editor->findChild<QToolBar*>("Toolbar1");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->iconSize(), QSize(32, 32));
    QStringList buttons;
    QList<QImage> pictures;
    for (QAction* action : toolbar->actions()) {
        // The action's data is the key that Toolbar1_ButtonClick dispatches on, shown beside the
        // tip the user sees.
        buttons << action->data().toString() + "|" + action->toolTip();
        const QImage picture = action->icon().pixmap(32, 32).toImage();
        EXPECT_EQ(picture.size(), QSize(32, 32));
        // Each picture is compared with every earlier one, so two buttons sharing an image fail
        // here, naming the second by its tip.
        EXPECT_FALSE(pictures.contains(picture)) << action->toolTip().toStdString();
        pictures << picture;
    }
    EXPECT_EQ(buttons, QStringList({"New|New File", "Open|Open File", "Save|Save File",
                                    "Assemble|Assemble File", "Print|Print ",
                                    "Source|View Source File", "List|View List FIle"}));
    expect_toolbar_pictures(*toolbar, TALLYRIG_SOURCE_DIR "/tests/assembler/toolbar_pictures");
}

TEST_F(Window, ToolbarKeysDispatchExactly) {
    const QString source = write_work("prog.asm", "source\n");
    open(source);
    // The list file is written beside the source under the same base name, after the source is
    // opened, so the List key is what brings it in.
    write_work("prog.lst", "list\n");
    editor->Toolbar1_ButtonClick("List");
    EXPECT_EQ(text(), "list\n");
    editor->Toolbar1_ButtonClick("Source");
    EXPECT_EQ(text(), "source\n");
    // Keys differing in case, with a trailing space, unknown, or empty must do nothing: the text
    // and the file name stay as they were.
    for (const char* key : {"list", "new", "Copy", "", "NEW "}) {
        editor->Toolbar1_ButtonClick(key);
    }
    EXPECT_EQ(text(), "source\n");
    EXPECT_EQ(file().filename, source);

    editor->Toolbar1_ButtonClick("Assemble");
    // The first two pauses both show "Assembling....", for 10 and then 1000.
    ASSERT_GE(pauses.size(), 2u);
    EXPECT_EQ(pauses[0], (Pause{10, "Assembling...."}));
    EXPECT_EQ(pauses[1], (Pause{1000, "Assembling...."}));
    editor->Toolbar1_ButtonClick("Help");
    ASSERT_NE(editor->about_window(), nullptr);
    // The About window is closed here so that it does not outlast this step.
    editor->about_window()->close();
    editor->Toolbar1_ButtonClick("New");
    EXPECT_EQ(file().has_name, 0);
    EXPECT_EQ(text(), "");
}

TEST_F(Window, ClipboardCommandsGoToTheFocusedText) {
    type("cut me");
    editor->text_box()->selectAll();
    editor->mnuCopy_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "cut me");
    editor->Toolbar1_ButtonClick("Cut");
    // The clipboard still holds "cut me" after the toolbar Cut, so the menu Paste and the toolbar
    // Paste each add one copy, giving "cut mecut me".
    editor->mnuPaste_Click();
    editor->Toolbar1_ButtonClick("Paste");
    editor->text_box()->selectAll();
    editor->mnuCut_Click();
    EXPECT_EQ(QApplication::clipboard()->text(), "cut mecut me");
    EXPECT_EQ(text(), "");
}

// With the keyboard on the menu bar (Alt tapped, or a menu closed with Escape), the Edit menu's
// keys and items still act on the text, once each.
TEST_F(Window, ClipboardCommandsReachTheTextWithTheKeyboardOnTheMenuBar) {
    struct Step {
        const char* item;
        Qt::Key key;
        QString text_after;
    };
    // Starting from "one two" with "two" selected: Copy leaves the text, Cut leaves "one ", and
    // Paste restores "one two"; a command acting twice would show, for instance as "one twotwo"
    // after Paste.
    const Step steps[] = {
        {"mnuCopy", Qt::Key_C, "one two"},
        {"mnuCut", Qt::Key_X, "one "},
        {"mnuPaste", Qt::Key_V, "one two"},
    };
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    // The same three steps run once with Ctrl keys sent to the menu bar and once by triggering the
    // actions directly.
    for (const bool by_key : {true, false}) {
        editor->text_box()->setPlainText("one two");
        QTextCursor two = editor->text_box()->textCursor();
        two.setPosition(4);
        two.setPosition(7, QTextCursor::KeepAnchor);
        editor->text_box()->setTextCursor(two);
        // The clipboard starts as "three", so a Copy that did nothing would leave it there instead
        // of "two".
        QApplication::clipboard()->setText("three");
        for (const Step& step : steps) {
            editor->text_box()->setFocus();
            QTest::keyClick(editor->text_box(), Qt::Key_Alt);
            // Tapping Alt must have moved focus to the menu bar; otherwise the step would only
            // test the text box's own keys.
            ASSERT_EQ(QApplication::focusWidget(), editor->menuBar());
            if (by_key) {
                QTest::keyClick(editor->menuBar(), step.key, Qt::ControlModifier);
            } else {
                editor->findChild<QAction*>(step.item)->trigger();
            }
            EXPECT_EQ(text(), step.text_after) << step.item << (by_key ? " by key" : "");
            EXPECT_EQ(QApplication::clipboard()->text(), "two") << step.item;
        }
    }
}

TEST_F(Window, CtrlAAssemblesRatherThanSelectingAll) {
    editor->activateWindow();
    editor->text_box()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    type("text");
    QSignalSpy assemble(editor->findChild<QAction*>("mnuAssembler"), &QAction::triggered);
    // Ctrl+A is the Assemble shortcut; the spy must count one trigger, and the lack of a selection
    // shows that select-all did not run as well.
    QTest::keyClick(editor->text_box(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(assemble.count(), 1);
    EXPECT_FALSE(editor->text_box()->textCursor().hasSelection());
}

TEST_F(Window, TheTextBoxFillsItsAreaAndNewLeavesItTaller) {
    // With the same arguments the resize allowance gives 8900 by 6300 and the New allowance a
    // height of 6500; an area of 1000 leaves a height of 100.
    EXPECT_EQ(text_box_size(9000, 8000, 300, kResizeAllowance).width, 8900);
    EXPECT_EQ(text_box_size(9000, 8000, 300, kResizeAllowance).height, 6300);
    EXPECT_EQ(text_box_size(9000, 8000, 300, kNewAllowance).height, 6500);
    EXPECT_EQ(text_box_size(9000, 1000, 300, kResizeAllowance).height, 100);
    EXPECT_EQ(text_box_size(50, 1200, 300, kResizeAllowance).height, 0); // never negative

    editor->resize(800, 600);
    // Events are processed so that the resize reaches the layout before the geometry is read.
    QCoreApplication::processEvents();
    const QWidget* area = editor->centralWidget();
    EXPECT_EQ(editor->text_box()->geometry(), QRect(0, 0, area->width(), area->height()));
    editor->New_File();
    // After New, the height is the area's height in twips, plus the resize allowance, less the New
    // allowance, turned back into pixels.
    EXPECT_EQ(editor->text_box()->height(),
              twips_to_pixels(area->height() * kTwipsPerPixel + kResizeAllowance - kNewAllowance));
    // The next resize lays the box out to fill the area again, so New's height lasts only until
    // then.
    editor->resize(820, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->text_box()->height(), area->height());
}

TEST_F(Window, NewTextIsTwelvePointAndAFileComesInTheBoxsFont) {
    // The font a character is shown in: its own, over the text box's.
    auto shown_font = [this](int position) {
        QTextCursor cursor = editor->text_box()->textCursor();
        cursor.setPosition(position);
        // resolve fills in whatever the character's own format leaves unset from the document's
        // default font, which gives the font actually shown.
        return cursor.charFormat().font().resolve(editor->text_box()->document()->defaultFont());
    };
    type("x");
    EXPECT_EQ(shown_font(1).family(), "Courier New");
    EXPECT_EQ(shown_font(1).pointSizeF(), 12.0);
    // The typed "x" leaves unsaved text, so No is queued for any question box that opening the
    // file raises.
    modal.box_answers = {MessageAnswer::No};
    open(write_work("prog.asm", "loaded"));
    ASSERT_EQ(text(), "loaded");
    EXPECT_EQ(shown_font(1).family(), "Courier New");
    // Typed text is 12 point, while a loaded file comes in at 9.75 point in the same family.
    EXPECT_EQ(shown_font(1).pointSizeF(), 9.75);
}

TEST_F(Window, AboutShowsTheEditorsTitleAndVersionModally) {
    editor->findChild<QAction*>("mnuhelpAbout")->trigger();
    frmAbout* about = editor->about_window();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->objectName(), "About");
    EXPECT_EQ(about->windowTitle(), "About Assembler");
    EXPECT_EQ(about->findChild<QLabel*>("lblTitle")->text(), "Assembler");
    EXPECT_EQ(about->findChild<QLabel*>("lblVersion")->text(), "Version 1.0.6");
    EXPECT_TRUE(about->isModal());
    // System Info reports through the scripted modal as a message box and opens no window of its
    // own.
    QTest::mouseClick(about->findChild<QPushButton*>("cmdSysInfo"), Qt::LeftButton);
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].text, "System Information Is Unavailable At This Time");
    QTest::mouseClick(about->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    // Running the deferred deletes lets the window scheduled for deletion by OK go, and the
    // editor's pointer to it must then read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor->about_window(), nullptr);
}

TEST_F(Window, ALaterCopyRaisesThisOneAndRunsOn) {
    // The fixture's window holds the name; a window started under the same name is a later copy.
    editor->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor->isMinimized());
    // The later copy claims the same name the fixture's window already holds.
    SingleInstance later_instance(instance_name);
    Assembler later(program, modal, desktop, later_instance);
    // The earlier window is restored only once events are processed, so the test polls.
    wait_for([this] { return !editor->isMinimized(); });
    EXPECT_FALSE(editor->isMinimized());
    later.show();
    // The later copy is not closed by finding the earlier one; it shows under the same title.
    EXPECT_TRUE(later.isVisible());
    EXPECT_EQ(later.windowTitle(), editor->windowTitle());
}

// Two real copies, their lock and socket in a folder of their own: the name the program claims
// is the one its caption gives, and the second copy keeps running beside the first.
TEST(EditorProgram, ASecondCopyRunsBesideTheFirst) {
    const std::filesystem::path stage(TALLYRIG_STAGE_DIR);
    // The staged folder must already hold the built program and its library.
    EXPECT_TRUE(std::filesystem::exists(stage / "bin/libasm.so"));
    TempFolder temp;
    const QString temp_path = QString::fromStdString(temp.path().string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", temp_path);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString program = QString::fromStdString((stage / "bin/assembler").string());
    QProcess first;
    QProcess second;
    for (QProcess* copy : {&first, &second}) {
        copy->setProcessEnvironment(env);
        copy->start(program);
        ASSERT_TRUE(copy->waitForStarted());
        const QString lock =
            QDir(temp_path).filePath(SingleInstance::name_for(kEditorCaption) + ".lock");
        // The next copy starts only once this lock exists, so the second always finds the first
        // holding it.
        wait_for([&lock] { return QFile::exists(lock); });
        ASSERT_TRUE(QFile::exists(lock));
    }
    // A second copy that exited within 1.5 seconds would finish here, so still waiting means it
    // runs on.
    EXPECT_FALSE(second.waitForFinished(1500));
    EXPECT_EQ(first.state(), QProcess::Running);
    // Both copies are killed and waited for, so neither outlives the test or its temporary folder.
    for (QProcess* copy : {&second, &first}) {
        copy->kill();
        copy->waitForFinished();
    }
}

} // namespace
} // namespace tallyrig::testing
