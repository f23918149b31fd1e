/*
 * Turns the assembler's dump text into an AssemblyDump, then into processed dump text, which
 * write_pad_file saves after reading the .rad named in the machine's files. Parsing reads items in
 * order: the eight header items, keeping items 6 and 7 and the end value from item 7, then every
 * later item as a trimmed record. Writing formats each record by its letter column, using the
 * counters of the cell at its address. It stops after the first record whose line number is not
 * below the end value, then appends the stack line and one line per port.
 */
#include "core/assembly_dump.h"

#include "core/file_io.h"
#include "core/machine.h"
#include "core/sequential_items.h"
#include "core/text_helpers.h"
#include "core/user_interface.h"

namespace tallyrig {

namespace {

// Counted from 1, so the end value is characters 12 to 27 of header item 7.
constexpr std::size_t kEndValueStart = 12;
constexpr std::size_t kEndValueLength = 16;
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kNoCount = "---------";

// The characters from position start (counted from 1), as many as there are up to length.
std::string_view mid(std::string_view text, std::size_t start, std::size_t length) {
    // start is counted from 1. A start of 0 wraps to the largest size_t and, like a start past the
    // end, gives an empty view; substr cuts length to what remains.
    return start - 1 < text.size() ? text.substr(start - 1, length) : std::string_view();
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Empty or all-space text gives an empty view.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string count_text(int32_t count) {
    return Statemc_pad8_hex(hex_text(count));
}

const MemoryCell& cell_at(const MemoryCells& cells, std::string_view hex_address) {
    // The address text is read as hex and used directly as the index into cells.
    return cells[static_cast<std::size_t>(hex_to_long(hex_address))];
}

void append_counts(std::string& out, const MemoryCell& cell) {
    out += count_text(cell.count_primary);
    out += ' ';
    out += count_text(cell.count_secondary);
}

// One record's line; nothing for a letter that has none.
void append_record(std::string& out, std::string_view record, const MemoryCells& cells) {
    // Fixed columns, counted from 1: the line number is 1 to 5, the letter is 7, the address is
    // characters 10 to 13 (the second to fifth of columns 9 to 13), and the field is 15 to 17.
    const std::string_view number = mid(record, 1, 5);
    const std::string_view letter = mid(record, 7, 1);
    const std::string_view address = mid(mid(record, 9, 5), 2, 4);
    const std::string_view field = mid(record, 15, 3);
    const auto opening = [&] {
        out += number;
        out += ' ';
        out += letter;
        out += " $";
        out += address;
        out += ' ';
        out += field;
        out += ' ';
    };
    // These lines carry no address, so they show dashes in place of counters, and the line number
    // is trimmed.
    if (letter == "B" || letter == "P") {
        out += trimmed(number);
        out += ' ';
        out += letter;
        out += " ----- --- --------- ---------";
    } else if (letter == "I") {
        // Only the primary counter is known here; the secondary column is filled with dashes.
        opening();
        out += count_text(cell_at(cells, address).count_primary);
        out += ' ';
        out += kNoCount;
    } else if (letter == "J" || letter == "D") {
        opening();
        append_counts(out, cell_at(cells, address));
    } else if (letter == "$") {
        // A data byte past a line's first: its address stands in the line number's place.
        out += "      D ";
        // Columns 7 to 15 are copied as they stand, and the counters come from the cell whose
        // address is characters 2 to 5 of the number.
        out += number;
        out += ' ';
        out += mid(record, 7, 9);
        out += ' ';
        append_counts(out, cell_at(cells, mid(number, 2, 4)));
    } else {
        return;
    }
    out += kLineEnd;
}

void append_line(std::string& out, std::string_view text) {
    out += text;
    out += kLineEnd;
}

} // namespace

AssemblyDump parse_assembly_dump(std::string_view text) {
    AssemblyDump dump;
    ItemReader items(text);
    for (int n = 1; n <= kAssemblyDumpHeaderItems; ++n) {
        const auto item = items.next();
        // Stopping here leaves header_complete false and records empty.
        if (!item) {
            return dump;
        }
        if (n == 6) {
            dump.header1 = *item;
        } else if (n == 7) {
            dump.header2 = *item;
            dump.end_value = mid(*item, kEndValueStart, kEndValueLength);
        }
    }
    dump.header_complete = true;
    // Every item after the header becomes a record, including any that append_record later skips.
    while (const auto item = items.next()) {
        dump.records.emplace_back(trimmed(*item));
    }
    return dump;
}

std::string processed_dump_text(const AssemblyDump& dump, const MemoryCells& cells,
                                std::string_view ram_file_name, bool* ended_early) {
    std::string out;
    append_line(out, "# FILE TYPE: Tallyrig Processed Assembly Dump (*.pad) file");
    append_line(out, "# GENERATED: Tallyrig");
    append_line(out, "# DATE-TIME:");
    append_line(out, std::string("# SOURCEWAS:") + std::string(ram_file_name));
    append_line(out, "");
    append_line(out, dump.header1);
    append_line(out, dump.header2);
    append_line(out, "");

    bool reached_end = false;
    for (const std::string& record : dump.records) {
        append_record(out, record, cells);
        // Line numbers compare as text, so "$" records (before any digit) never end the list.
        if (!(mid(record, 1, 5) < std::string_view(dump.end_value))) {
            reached_end = true;
            break;
        }
    }
    // Callers that do not need the flag may pass null.
    if (ended_early != nullptr) {
        *ended_early = !reached_end;
    }

    out += "99999 S ----- --- ";
    // The stack line holds the counters of kStackCountCell, with no address or field.
    append_counts(out, cells[static_cast<std::size_t>(kStackCountCell)]);
    out += kLineEnd;
    // The bounds are inclusive: one X line per port from kInputPortStart to kOutputPortEnd.
    for (int32_t port = kInputPortStart; port <= kOutputPortEnd; ++port) {
        out += "99999 X ";
        out += Statemc_pad_hex(hex_text(port));
        out += " --- ";
        append_counts(out, cells[static_cast<std::size_t>(port)]);
        out += kLineEnd;
    }
    return out;
}

PadFileResult write_pad_file(Machine& machine, const WriteCalls& calls) {
    const DumpFiles& files = machine.files;
    PadFileResult result;
    machine.ui().yield();
    if (files.pad_file_path.empty()) {
        result.problem = "No file is named for the processed dump.";
        return result;
    }
    if (files.rad_file_path.empty()) {
        result.problem = "No assembly dump is known to read: load the program's RAM image first.";
        return result;
    }
    const std::string not_written =
        " The processed dump " + files.pad_file_path + " was not written.";
    const std::string rad = "The assembly dump " + files.rad_file_path;
    std::string text;
    // The read is capped at kAssemblyDumpMaxBytes, and the reason is looked up with the same cap
    // so that the message matches the failure.
    if (read_regular_file(files.rad_file_path, text, kAssemblyDumpMaxBytes) != FileRead::Read) {
        result.problem = rad + " cannot be read: " +
                         read_failure_reason(files.rad_file_path, kAssemblyDumpMaxBytes) + "." +
                         not_written;
        return result;
    }
    const AssemblyDump dump = parse_assembly_dump(text);
    if (!dump.header_complete) {
        result.problem = rad + " ends inside its header." + not_written;
        return result;
    }
    machine.ui().yield();
    bool ended_early = false;
    const std::string pad =
        processed_dump_text(dump, machine.memory_cells, files.ram_file_name, &ended_early);
    // A listing cut short is refused, so an existing .pad stays as it was.
    if (ended_early) {
        const std::string_view last = trimmed(dump.end_value);
        result.problem = rad + " ends before its last record" +
                         (last.empty() ? "" : ", line " + std::string(last)) + "." + not_written;
        return result;
    }
    // The caller's calls go to replace_file, which decides how the file is written.
    if (const WriteResult written = replace_file(files.pad_file_path, pad, calls); !written.ok()) {
        result.problem = "The processed dump " + files.pad_file_path +
                         " could not be written: " + written.reason() + ".";
        return result;
    }
    result.written = true;
    return result;
}

void Init_profile_array(MemoryCells& cells) {
    for (MemoryCell& cell : cells) {
        cell.count_primary = 0;
        cell.count_secondary = 0;
    }
}

} // namespace tallyrig
