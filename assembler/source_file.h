// Source files as the editor reads and writes them: plain text in the encoding it came in (UTF-8,
// UTF-16 or the 8-bit code page, as the text decoder tells), with the line ends the file already
// uses. The editor shows line breaks as "\n"; writing puts the file's own line ends back.
#pragma once

#include "core/file_io.h"
#include "core/text_encoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tallyrig {

enum class LineEnd { CrLf, Lf, Cr };

// How a file was written. New text gets CR LF, the line end of the templates it is built from.
struct SourceFormat {
    TextEncoding encoding = TextEncoding::Utf8;
    bool byte_order_mark = false;
    LineEnd line_end = LineEnd::CrLf;
};

struct SourceText {
    QString text; // "\n" between lines
    SourceFormat format;
};

SourceText decode_source(const QByteArray& bytes);

// The text as a file of the format. "\n" and the editor's own paragraph and line separators
// end lines. When the 8-bit code page lacks a character of the text, the file is written as
// UTF-8 instead, and the format says so, so nothing typed is lost.
QByteArray encode_source(const QString& text, SourceFormat& format);

// The lines of a text, each without its end; a last line without an end counts, and an end at
// the very end adds no empty line.
QStringList text_lines(const QString& text);

// True when the path names a regular file that can be opened for reading.
bool names_a_file(const QString& path);

// The most the text box shows within two seconds of opening: larger files, longer lines and more
// lines are refused before they are loaded. A program for a 64 KB machine needs nothing like
// any of them: the list file of the longest source the library assembles, a row for each of its
// lines and labels and for every four further data bytes, has fewer lines.
inline constexpr qint64 kMaxShownBytes = qint64{8} << 20;
inline constexpr qsizetype kMaxShownLine = qsizetype{16} << 10;
inline constexpr qsizetype kMaxShownLines = qsizetype{1} << 18;

// Why the text would take the text box too long to show (a line too long, or too many lines),
// or empty. A line end at the very end adds no line.
QString too_long_to_show(const QString& text);

struct FileBytes {
    QByteArray bytes;
    QString problem; // empty when the bytes were read
};

// A whole file; the problem says why it could not be read (missing, not a file, larger than
// the text box shows quickly).
FileBytes read_source_file(const QString& path);

// How a file stands beside the bytes last read from it or written to it: another program, or
// another copy of the editor, may have written it since.
enum class OnDisk { AsLeft, Changed, Missing };
OnDisk file_on_disk(const QString& path, const QByteArray& bytes);

// Writes the bytes in place of the file, whole or not at all; the problem, or empty when
// written.
QString write_source_file(const QString& path, const QByteArray& bytes,
                          const WriteCalls& calls = {});

} // namespace tallyrig
