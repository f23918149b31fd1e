// A UserInterface that records what the machine says, for tests. Scripted actions stand in
// for the user: they run when the machine yields or waits. Recording<Interface> records in front
// of an interface that routes calls to windows: each call that it does not answer itself goes on.
#pragma once

#include "core/user_interface.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyrig::testing {

// One message box as it was asked for, kept so a test can check its text, title, icon and buttons
// after the run.
struct RecordedBox {
    std::string text;
    std::string title;
    MessageIcon icon;
    MessageButtons buttons;
};

// One piece of text appended to the message window, with the style it was given.
struct RecordedText {
    std::string text;
    TextStyle style;
};

template <class Interface>
class Recording : public Interface {
public:
    // Every call, in order, as a short line ("yield", "display_character A 65", ...).
    std::vector<std::string> calls;
    // Every message box in the order shown; it is pushed before on_box runs, so on_box can read
    // boxes.back().
    std::vector<RecordedBox> boxes;
    // Each append_message_text call in order; log_text joins the pieces.
    std::vector<RecordedText> log;
    std::vector<std::string> display; // texts given to display_character
    std::vector<int32_t> status_leds; // bytes given to set_status_leds
    std::vector<int32_t> terminal;    // bytes given to terminal_write_char
    // Texts given to set_status_message; each also appears in calls as "status_message TEXT".
    std::vector<std::string> status_messages;
    // What io_button_annotation answers, without asking the wrapped interface; it starts as one
    // space and follows each set_io_button_annotation.
    std::string io_annotation = " ";
    // The last text given to set_io_button.
    std::string io_button;
    // Counted only: yields add no line to calls, so a test checks them by this number.
    int yields = 0;
    // Counted before the action is looked for, so a wait that throws still counts.
    int waits = 0;
    int beeps = 0;

    // Runs at every yield (after the count is taken); may change the machine.
    std::function<void()> on_yield;
    // One action per wait_for_event; a wait with none left is a test that would hang.
    std::deque<std::function<void()>> wait_actions;
    // Answers of message boxes, in order; Ok when none are left.
    std::deque<MessageAnswer> answers;
    // Runs as each message box shows (after it is recorded).
    std::function<void()> on_box;

    // The match is on the whole line: called("walker_top") is false after set_walker_top_row(3),
    // which records "walker_top 3".
    bool called(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    void yield() override {
        ++yields;
        if (on_yield) {
            on_yield();
        }
    }
    // The "wait" line is recorded before the empty check, so a failing test still shows where the
    // machine stopped.
    void wait_for_event() override {
        ++waits;
        calls.emplace_back("wait");
        if (wait_actions.empty()) {
            throw std::runtime_error("the machine waits for the user, but the test has no action");
        }
        // The action is moved out and popped before it runs, so it may queue further actions or
        // lead to another wait without running itself again.
        auto action = std::move(wait_actions.front());
        wait_actions.pop_front();
        action();
    }

    void update_register_display() override {
        calls.emplace_back("update_register_display");
        Interface::update_register_display();
    }
    void update_ioport_display() override {
        calls.emplace_back("update_ioport_display");
        Interface::update_ioport_display();
    }
    void update_memory_walker(int32_t first, int32_t count) override {
        calls.push_back("update_memory_walker " + std::to_string(first) + " " +
                        std::to_string(count));
        Interface::update_memory_walker(first, count);
    }
    void reset_memory_walker_column() override {
        calls.emplace_back("reset_walker_column");
        Interface::reset_memory_walker_column();
    }
    void show_mode_status() override {
        calls.emplace_back("show_mode_status");
        Interface::show_mode_status();
    }
    // The view is copied into std::string for both records, since the caller's text may not
    // outlive the call.
    void set_status_message(std::string_view text) override {
        status_messages.emplace_back(text);
        calls.push_back("status_message " + std::string(text));
        Interface::set_status_message(text);
    }
    // The column goes in as its enum's number and the text in quotes, e.g. row 2, column 1, text
    // AB gives "walker_text 2 1 'AB'"; the quotes show an empty or spaced text.
    void set_walker_cell_text(int32_t row, WalkerColumn column, std::string_view text) override {
        calls.push_back("walker_text " + std::to_string(row) + " " +
                        std::to_string(static_cast<int>(column)) + " '" + std::string(text) + "'");
        Interface::set_walker_cell_text(row, column, text);
    }
    void rewrite_walker_values(int32_t first, int32_t last) override {
        calls.push_back("walker_values " + std::to_string(first) + " " + std::to_string(last));
        Interface::rewrite_walker_values(first, last);
    }
    void set_walker_top_row(int32_t row) override {
        calls.push_back("walker_top " + std::to_string(row));
        Interface::set_walker_top_row(row);
    }
    void set_walker_back_colour(uint32_t colour) override {
        calls.push_back("walker_colour " + std::to_string(colour));
        Interface::set_walker_back_colour(colour);
    }
    void refresh_walker() override {
        calls.emplace_back("walker_refresh");
        Interface::refresh_walker();
    }
    void set_key_caption_colour(PanelKey key, uint32_t colour) override {
        calls.push_back("key_colour " + std::to_string(static_cast<int>(key)) + " " +
                        std::to_string(colour));
        Interface::set_key_caption_colour(key, colour);
    }
    void set_key_enabled(PanelKey key, bool enabled) override {
        // The flag is written as 1 or 0, e.g. "key_enabled 4 0" for key 4 disabled.
        calls.push_back("key_enabled " + std::to_string(static_cast<int>(key)) + " " +
                        (enabled ? "1" : "0"));
        Interface::set_key_enabled(key, enabled);
    }
    std::string io_button_annotation() override { return io_annotation; }
    void set_io_button_annotation(std::string_view text) override {
        io_annotation = text;
        Interface::set_io_button_annotation(text);
    }
    void set_io_button(std::string_view text) override {
        io_button = text;
        Interface::set_io_button(text);
    }
    void clear_gatherer_output_file_name() override {
        calls.emplace_back("clear_gatherer_name");
        Interface::clear_gatherer_output_file_name();
    }

    // The 16-bit byte widens to int32_t for driver, keeping its sign: -1 is recorded as
    // "write_8bit_led_display -1".
    void write_8bit_led_display(int16_t byte) override {
        driver("write_8bit_led_display", byte);
        Interface::write_8bit_led_display(byte);
    }
    void write_7seg_unencoded(int16_t byte) override {
        driver("write_7seg_unencoded", byte);
        Interface::write_7seg_unencoded(byte);
    }
    void write_7seg_decoded(int16_t byte) override {
        driver("write_7seg_decoded", byte);
        Interface::write_7seg_decoded(byte);
    }
    void Led1_Device_Driver(int16_t byte) override {
        driver("Led1_Device_Driver", byte);
        Interface::Led1_Device_Driver(byte);
    }
    // Kept both as a byte in terminal and as a line in calls, so a test can read the output alone
    // or see it among the other calls.
    void terminal_write_char(int32_t byte) override {
        terminal.push_back(byte);
        driver("terminal_write_char", byte);
        Interface::terminal_write_char(byte);
    }
    void display_character(std::string_view text, int32_t byte) override {
        display.emplace_back(text);
        calls.push_back("display_character " + std::string(text) + " " + std::to_string(byte));
        Interface::display_character(text, byte);
    }
    void set_status_leds(int32_t byte) override {
        status_leds.push_back(byte);
        driver("set_status_leds", byte);
        Interface::set_status_leds(byte);
    }
    // Counted and recorded but not passed on to the wrapped interface.
    void beep() override {
        ++beeps;
        calls.emplace_back("beep");
    }

    // Answered here and never passed on to the wrapped interface, so no window opens.
    MessageAnswer message_box(std::string_view text, std::string_view title, MessageIcon icon,
                              MessageButtons buttons) override {
        boxes.push_back({std::string(text), std::string(title), icon, buttons});
        calls.push_back("message_box " + std::string(title));
        // on_box runs before an answer is taken, so it may push an answer that this same box then
        // returns.
        if (on_box) {
            on_box();
        }
        // With no answer queued every box gets Ok, whatever buttons it offers.
        if (answers.empty()) {
            return MessageAnswer::Ok;
        }
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    void append_message_text(std::string_view text, const TextStyle& style) override {
        log.push_back({std::string(text), style});
        Interface::append_message_text(text, style);
    }

    // The log as one text, the way the message window would show it.
    std::string log_text() const {
        // Pieces are joined as they are, with no separator, so line breaks show only where the
        // text carried them.
        std::string all;
        for (const RecordedText& t : log) {
            all += t.text;
        }
        return all;
    }

private:
    // Formats a driver call as its name, one space and the byte in decimal, e.g. "set_status_leds
    // 5".
    void driver(const char* name, int32_t byte) {
        calls.push_back(std::string(name) + " " + std::to_string(byte));
    }
};

using RecordingUserInterface = Recording<UserInterface>;

} // namespace tallyrig::testing
