/*
 * Tests what the simulator does on start: the folders it derives from its program path, the staged
 * install tree, the machine, panel and menus after a normal start, the ending when the default
 * character ROM is missing, and the single-instance lock. The shell tests use ShellTest, which
 * starts the application on a temporary install with scripted modal boxes and a recording desktop.
 * The no-ROM test builds those pieces itself, because its start must fail. SingleInstanceCheck
 * gives each test a name of its own, so no test meets another's lock or socket. The last test runs
 * two real copies of the staged program, with TMPDIR pointing at a temporary folder.
 */
#include "common/single_instance.h"
#include "shell/splash_form.h"
#include "tests/shell/shell_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace tallyrig::testing {
namespace {

// The expected root is two levels above the program: "/x/a/bin/Tallyrig" loses "Tallyrig" and
// "bin", giving "/x/a". The config, data and work folders sit under that root, and the settings
// file sits in config.
TEST(StartUpFolders, DerivedFromTheProgramPath) {
    const Folders folders = Application::folders_from_program("/x/a/bin/Tallyrig");
    EXPECT_EQ(folders.root_folder, "/x/a");
    EXPECT_EQ(folders.config_folder, "/x/a/config");
    EXPECT_EQ(folders.data_folder, "/x/a/data");
    EXPECT_EQ(folders.work_folder, "/x/a/work");
    EXPECT_EQ(folders.settings_file(), "/x/a/config/TALLYRIG.ini");

    // An empty program path gives empty folder names; the test checks the root and config folders.
    const Folders none = Application::folders_from_program("");
    EXPECT_TRUE(none.root_folder.empty());
    EXPECT_TRUE(none.config_folder.empty());
}

TEST(StartUpFolders, StagedTreeHasTheInstallLayout) {
    // The stage is the tree the build lays out under TALLYRIG_STAGE_DIR; the program, each file
    // under config and the data folder must all be there.
    const std::filesystem::path stage(TALLYRIG_STAGE_DIR);
    for (const char* entry :
         {"bin/Tallyrig", "config/TALLYRIG.ini", "config/Defbuttons.ini", "config/Newbuttons.ini",
          "config/default.cro", "config/help/files/help.html", "config/help/files/visit.html",
          "data"}) {
        // Streaming the entry into the failure names the path that is missing.
        EXPECT_TRUE(std::filesystem::exists(stage / entry)) << entry;
    }
}

using StartUp = ShellTest;

TEST_F(StartUp, MemoryTableMenusAndFrontPanel) {
    // After start, cell 0x3FFF reads 0 while 0x4000 and 0x10000 read kUndefinedValue, so the first
    // undefined cell is 0x4000.
    EXPECT_EQ(value(0x3FFF), 0);
    EXPECT_EQ(value(0x4000), kUndefinedValue);
    EXPECT_EQ(value(0x10000), kUndefinedValue);
    // Each probed entry carries its own index as its address, with no breakpoint and no marker.
    // The probes lie on both sides of 0x4000 and reach the top index, 0x10000.
    for (int32_t a : {1, 0x3FFF, 0x4000, 0xF011, 0x10000}) {
        EXPECT_EQ(machine().memory_cells[static_cast<std::size_t>(a)].address, a);
        EXPECT_EQ(machine().memory_cells[static_cast<std::size_t>(a)].breakpoint, 0);
        EXPECT_EQ(machine().memory_cells[static_cast<std::size_t>(a)].marker, 0);
    }
    // The machine starts switched off, with no run delay.
    EXPECT_EQ(machine().status.power_on, 0);
    EXPECT_EQ(machine().status.run_delay, 0.0);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().windowTitle(), "Tallyrig");
    ASSERT_NE(main().calculator(), nullptr);
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(app->buttons().calculator_loaded, 1);
    // Every menu found under the menu bar must be enabled at start; a failure names the menu by
    // its object name.
    for (QMenu* menu : main().menuBar()->findChildren<QMenu*>()) {
        EXPECT_TRUE(menu->isEnabled()) << menu->objectName().toStdString();
    }
    EXPECT_EQ(app->char_rom().default_char_rom_path, install.folders.config_folder / "default.cro");
}

// Start fails without default.cro. It shows exactly one box, which names the expected path; the
// main window stays hidden and no calculator is created.
TEST(StartUpWithoutCharacterRom, EndsAfterItsMessage) {
    TempInstall install{"TALLYRIG.ini", "Newbuttons.ini", "Defbuttons.ini"};
    ScriptedModal modal;
    RecordingDesktop desktop;
    Application app(install.folders, modal, desktop);
    EXPECT_FALSE(app.start());
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.boxes[0].text,
              "I am unable to find the default character ROM at the following location" +
                  QString::fromStdString((install.folders.config_folder / "default.cro").string()));
    EXPECT_EQ(modal.boxes[0].title, "Init Character ROM");
    EXPECT_FALSE(app.main_window().isVisible());
    EXPECT_EQ(app.main_window().calculator(), nullptr);
}

class SingleInstanceCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is static, so it keeps rising across tests. Together with the process id, it
        // keeps names apart between tests and between test processes that run at the same time.
        static int serial = 0;
        name = QStringLiteral("tallyrig-test-%1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(++serial);
    }
    // The lock file sits in the system temp folder, named after the instance name with ".lock"
    // added.
    QString lock_path() const { return QDir(QDir::tempPath()).filePath(name + ".lock"); }
    static void wait_for(const std::function<bool()>& done) {
        // qWaitFor keeps the event loop turning, so a raise request arriving on the socket is
        // handled while the test waits, for up to kPatienceMs.
        EXPECT_TRUE(QTest::qWaitFor(done, kPatienceMs));
    }

    QString name;
};

TEST_F(SingleInstanceCheck, OnlyTheFirstCopyHoldsTheNameAndALaterOneRaisesIt) {
    // Before any copy has claimed the name there is no earlier copy to ask, so asking fails.
    SingleInstance nobody(name);
    EXPECT_FALSE(nobody.ask_earlier_copy_to_raise());

    auto first = std::make_unique<SingleInstance>(name);
    ASSERT_TRUE(first->claim());
    int raised = 0;
    // The callback counts the raise requests that reach the first copy.
    first->on_raise_request([&raised] { ++raised; });

    // A copy that loses the claim leaves the first copy reachable.
    SingleInstance second(name);
    EXPECT_FALSE(second.claim());
    // The request arrives asynchronously, so the count is checked only after waiting for it to
    // move.
    EXPECT_TRUE(second.ask_earlier_copy_to_raise());
    wait_for([&raised] { return raised == 1; });
    EXPECT_EQ(raised, 1);
    SingleInstance third(name);
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(third.ask_earlier_copy_to_raise());
    wait_for([&raised] { return raised == 2; });
    EXPECT_EQ(raised, 2);

    // Destroying the holder frees the name: a later copy finds nobody to raise and can claim the
    // name itself.
    first.reset();
    SingleInstance after(name);
    EXPECT_FALSE(after.ask_earlier_copy_to_raise());
    EXPECT_TRUE(after.claim());
}

TEST_F(SingleInstanceCheck, WhatADeadCopyLeftIsTakenOver) {
    // A lock file as a copy leaves it when it dies: a real one, its holder a process now gone.
    QByteArray contents;
    {
        // A real lock is taken and read so that the contents have the format QLockFile writes.
        // Unlocking removes the file, but the bytes are kept in memory.
        QLockFile live(lock_path());
        ASSERT_TRUE(live.tryLock(0));
        QFile file(lock_path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
        live.unlock();
    }
    // The child exits at once and waitpid reaps it, so its id belongs to a process that has
    // finished.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // The first line, up to the first newline, is replaced by the dead child's id; the rest of
    // QLockFile's contents is kept.
    contents = QByteArray::number(child) + contents.mid(contents.indexOf('\n'));
    {
        // Written back by hand and never locked, the file stands as the stale lock of a copy that
        // died.
        QFile file(lock_path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // And its socket name left in place.
    const QString socket_path = QDir(QDir::tempPath()).filePath(name);
    {
        // An empty file at the socket's path stands for the socket name a dead copy leaves behind.
        QFile file(socket_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    SingleInstance next(name);
    // The claim succeeds despite the stale lock and the leftover socket file, and the new holder
    // then answers raise requests.
    ASSERT_TRUE(next.claim());
    int raised = 0;
    next.on_raise_request([&raised] { ++raised; });
    SingleInstance later(name);
    EXPECT_FALSE(later.claim());
    EXPECT_TRUE(later.ask_earlier_copy_to_raise());
    wait_for([&raised] { return raised == 1; });
    EXPECT_EQ(raised, 1);
}

// Two real copies, their lock and socket in a folder of their own: the second, started during
// the first one's splash, shows its own splash and ends while the first runs on.
TEST(SingleInstanceProgram, ASecondCopyStartedDuringTheSplashEnds) {
    TempFolder temp;
    const QString temp_path = QString::fromStdString(temp.path().string());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both copies take their lock and socket from the temp folder TMPDIR names. The offscreen
    // platform lets them run without a display.
    env.insert("TMPDIR", temp_path);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString program = QString::fromStdString(
        (std::filesystem::path(TALLYRIG_STAGE_DIR) / "bin/Tallyrig").string());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program);
    ASSERT_TRUE(first.waitForStarted());
    // The lock's path is built the way the program names it, from the main window's title.
    const QString lock = QDir(temp_path).filePath(
        SingleInstance::name_for(QString::fromLatin1(kMainWindowTitle)) + ".lock");
    QElapsedTimer clock;
    clock.start();
    // The clock starts before waiting for the lock file. The lock file's appearance shows that the
    // first copy has claimed the name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lock); }, kPatienceMs));

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program);
    ASSERT_TRUE(second.waitForStarted());
    // The second copy gets a splash's length plus kPatienceMs to end.
    EXPECT_TRUE(second.waitForFinished(kSplashMilliseconds + kPatienceMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // At least a splash's length has passed since the clock started, so the second copy ended only
    // after its own splash.
    EXPECT_GE(clock.elapsed(), kSplashMilliseconds);
    EXPECT_EQ(first.state(), QProcess::Running);
    // If the second copy did not end in time, it is killed so the test leaves no process behind.
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished();
    }
    first.kill();
    first.waitForFinished();
}

} // namespace
} // namespace tallyrig::testing
