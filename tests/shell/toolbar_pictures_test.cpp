// The simulator's toolbar pictures: the main window's, the message window's and the memory
// walker's.
#include "shell/memory/mdisplay.h"
#include "shell/views/message.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/toolbar_pictures.h"

namespace tallyrig::testing {
namespace {

using ToolbarPictures = ShellTest;

// Both commands open their windows, so the message window's and the memory walker's toolbars exist
// to be checked.
TEST_F(ToolbarPictures, EachButtonShowsItsOwnPicture) {
    main().dispatch_command("Messaging System");
    main().dispatch_command("Display Memory Map");
    ASSERT_NE(main().message_window(), nullptr);
    ASSERT_NE(main().memory_walker(), nullptr);
    const struct {
        QWidget* window;
        const char* references;
    } toolbars[] = {
        {&main(), "main"},
        {main().message_window(), "message"},
        {main().memory_walker(), "walker"},
    };
    // Each window's toolbar named "Toolbar1" is compared with the reference pictures in the folder
    // of that name under tests/shell/pictures. SCOPED_TRACE tags any failure with the folder's
    // name.
    for (const auto& [window, references] : toolbars) {
        SCOPED_TRACE(references);
        const auto* toolbar = window->findChild<QToolBar*>("Toolbar1");
        ASSERT_NE(toolbar, nullptr);
        expect_toolbar_pictures(
            *toolbar, QStringLiteral(TALLYRIG_SOURCE_DIR "/tests/shell/pictures/") + references);
    }
}

} // namespace
} // namespace tallyrig::testing
