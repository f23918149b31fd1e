/*
 * Turns a finished or failed Assembly into the text of three output files, and names the RAM image
 * and dump files from the source path. list_file_text writes a numbered row for every line, with
 * its address and known bytes, then either the error or the symbol table and a byte count.
 * ram_image_text writes the bytes sixteen to a row under a header of counts and addresses.
 * assembly_dump_text writes one record per line and one per extra data byte. All three read the
 * same Assembly fields and share the hex and padding helpers; none of them writes to the disk.
 */
#include "asmlib/output_files.h"

#include <algorithm>
#include <cstdio>

namespace tallyrig::assembler {

namespace {

// Four bytes at three characters each fill columns 14 to 25, so a row's source text starts at
// column 27.
constexpr int kBytesPerListRow = 4;
constexpr int kBytesPerRamLine = 16;

// Gives upper-case hex, zero-padded to at least digits characters; a wider value is not cut, so
// hex(0x1F, 4) gives 001F.
std::string hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Turns a 0-based index into a 1-based number of five digits: index 0 gives 00001, and past 99999
// the number just grows wider.
std::string line_number(size_t index) {
    char text[24];
    std::snprintf(text, sizeof text, "%05zu", index + 1);
    return text;
}

// Drops what follows the last dot only when that dot comes after the last '/': prog.asm gives
// prog, while dir.v2/prog stays whole. No other separator is looked for.
std::string base_name(std::string_view source_path) {
    const size_t slash = source_path.rfind('/');
    const size_t dot = source_path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string(source_path);
    }
    return std::string(source_path.substr(0, dot));
}

// The address past the last byte at $FFFF names no cell: its line, a label or the .END, is
// shown as a line that takes no room, so the columns keep their width.
bool names_a_cell(int32_t address) {
    return address >= 0 && address <= 0xFFFF;
}

// A value that could be an address prints as $ and four hex digits, any other in decimal: 0x200
// gives $0200, -1 gives -1 and 70000 gives 70000.
std::string symbol_value(int64_t value) {
    if (value >= 0 && value <= 0xFFFF) {
        return "$" + hex(static_cast<uint32_t>(value), 4);
    }
    return std::to_string(value);
}

// Only pads and never shortens, so an overlong field pushes the next column right rather than
// being cut.
void pad_to(std::string& text, size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
}

// One listing row: number (or blanks), address (or blanks), up to four bytes, source text.
void list_row(std::string& out, std::string_view number, int32_t address, const uint8_t* bytes,
              uint32_t count, std::string_view text) {
    std::string row(number);
    pad_to(row, 7);
    row += names_a_cell(address) ? "$" + hex(static_cast<uint32_t>(address), 4) : "";
    pad_to(row, 14);
    for (uint32_t k = 0; k < count; ++k) {
        row += hex(bytes[k], 2) + " ";
    }
    if (!text.empty()) {
        pad_to(row, 27);
        row += text;
    }
    // Trims the padding that has nothing after it, and the space after the last byte.
    while (!row.empty() && row.back() == ' ') {
        row.pop_back();
    }
    out += row;
    out += '\n';
}

} // namespace

std::string ram_file_name(std::string_view source_path) {
    return base_name(source_path) + ".ram";
}

std::string dump_file_name(std::string_view source_path) {
    return base_name(source_path) + ".rad";
}

std::string list_file_text(std::string_view source, std::string_view source_path,
                           const Assembly& assembly) {
    std::string out;
    // Room for every source line with its address and bytes, and the symbol table: a string
    // grown piece by piece would hold up to twice the list.
    out.reserve(source.size() + source_path.size() + 40 * assembly.lines.size() +
                3 * assembly.bytes.size() + 24 * assembly.symbols.size() + 256);
    out += "Tallyrig assembler list file\n";
    out += "Source: ";
    out += source_path;
    out += "\n\nLine   Addr   Bytes        Source\n";
    for (size_t i = 0; i < assembly.lines.size(); ++i) {
        const AssembledLine& line = assembly.lines[i];
        // A line's start and end leave out its line break, so each row holds only the line's own
        // text.
        const std::string_view text = source.substr(line.start, line.end - line.start);
        const uint8_t* bytes = assembly.bytes.data() + line.first_byte;
        // Bytes not known are not listed: a guess would read as the program.
        const uint32_t shown = line.bytes_known ? line.byte_count : 0;
        const uint32_t count = std::min<uint32_t>(shown, kBytesPerListRow);
        list_row(out, line_number(i), line.address, bytes, count, text);
        // Long data lines go on below, four bytes a row.
        for (uint32_t k = count; k < shown; k += kBytesPerListRow) {
            // A follow-on row has no number and no text, and gives the address of its first byte:
            // ten bytes at $0300 make rows at $0300, $0304 and $0308, the last holding two.
            list_row(out, "", line.address + static_cast<int32_t>(k), bytes + k,
                     std::min<uint32_t>(shown - k, kBytesPerListRow), "");
        }
    }
    // A failed assembly ends with the error and gets no symbol table or byte count.
    if (!assembly.ok()) {
        out += "\n***** ASSEMBLER ERROR on line " + std::to_string(assembly.error.line) + ": " +
               error_message(assembly.error.code, assembly.error.value) + "\n";
        if (!assembly.error.detail.empty()) {
            out += "***** " + assembly.error.detail + "\n";
        }
        return out;
    }
    out += "\nSymbol table\n";
    if (assembly.symbols.empty()) {
        out += "(no labels)\n";
    }
    for (const SymbolEntry& symbol : assembly.symbols) {
        std::string row(symbol.name);
        // The name is padded to column 10, where the value starts; the .EQU mark goes at column
        // 22.
        pad_to(row, 10);
        row += symbol_value(symbol.value);
        if (symbol.is_equ) {
            pad_to(row, 22);
            row += ".EQU";
        }
        out += row + "\n";
    }
    out += "\n" + std::to_string(assembly.bytes.size()) + " bytes from $" +
           hex(static_cast<uint32_t>(assembly.origin), 4) + "\n";
    return out;
}

std::string ram_image_text(const Assembly& assembly) {
    const auto size = static_cast<uint32_t>(assembly.bytes.size());
    const auto origin = static_cast<uint32_t>(assembly.origin);
    // An empty image gives the load address as its end, not the address below it.
    const uint32_t last = size == 0 ? origin : origin + size - 1;
    std::string out = "TALLYRIG RAM IMAGE\n"
                      "WRITTEN BY THE TALLYRIG ASSEMBLER\n"
                      "EACH LINE: ADDRESS AND UP TO 16 BYTES IN HEX\n";
    out += "BYTES: " + std::to_string(size) + "\n";
    // Rounds up: 40 bytes make 3 data lines of 16, 16 and 8.
    out += "DATA LINES: " + std::to_string((size + kBytesPerRamLine - 1) / kBytesPerRamLine) + "\n";
    out += "LOAD ADDRESS: $" + hex(origin, 4) + "\n";
    out += "END ADDRESS: $" + hex(last, 4) + "\n";
    out += "START OF DATA\n";
    for (uint32_t at = 0; at < size; at += kBytesPerRamLine) {
        out += hex(origin + at, 4) + ": ";
        const uint32_t count = std::min<uint32_t>(size - at, kBytesPerRamLine);
        for (uint32_t k = 0; k < count; ++k) {
            out += hex(assembly.bytes[at + k], 2);
            out += k + 1 < count ? " " : "";
        }
        // Only a short last line is marked with --, so an image whose size is a multiple of 16 has
        // no mark.
        out += count < kBytesPerRamLine ? " --\n" : "\n";
    }
    return out;
}

std::string assembly_dump_text(const Assembly& assembly) {
    std::string out = "TALLYRIG ASSEMBLY DUMP\n"
                      "WRITTEN BY THE TALLYRIG ASSEMBLER\n"
                      "EACH RECORD: LINE LETTER ADDRESS FIELD\n";
    out += "LINES: " + std::to_string(assembly.lines.size()) + "\n";
    out += "BYTES: " + std::to_string(assembly.bytes.size()) + "\n";
    out += "START ADDR:$" + hex(static_cast<uint32_t>(assembly.origin), 4) + "\n";
    // The reader stops at the record whose line number reaches this value.
    out +=
        "LAST LINE: " + line_number(assembly.lines.empty() ? 0 : assembly.lines.size() - 1) + "\n";
    out += "START OF RECORDS\n";
    for (size_t i = 0; i < assembly.lines.size(); ++i) {
        const AssembledLine& line = assembly.lines[i];
        // The value of the line's kind is written as the record's letter.
        const char letter = static_cast<char>(line.kind);
        std::string record = line_number(i) + " " + letter + " ";
        record += names_a_cell(line.address) ? "$" + hex(static_cast<uint32_t>(line.address), 4)
                                             : "-----";
        if (line.kind == LineKind::Data) {
            const uint8_t* bytes = assembly.bytes.data() + line.first_byte;
            // A data line's first byte goes on the line's own record, after its address.
            out += record + " $" + hex(bytes[0], 2) + "\n";
            // Further bytes are "$" records: their address in place of the line number.
            for (uint32_t k = 1; k < line.byte_count; ++k) {
                out += "$" + hex(static_cast<uint32_t>(line.address) + k, 4) + " $" +
                       hex(bytes[k], 2) + "\n";
            }
            continue;
        }
        // A mnemonic is cut or padded to three characters; a line with none shows ---.
        std::string field(line.mnemonic.substr(0, 3));
        pad_to(field, 3);
        out += record + " " + (line.mnemonic.empty() ? "---" : field) + "\n";
    }
    return out;
}

} // namespace tallyrig::assembler
