/*
 * Moves source text between disk bytes and the editor, which always shows "\n" between lines.
 * decode_source records the encoding, byte order mark and first line end in a SourceFormat, and
 * encode_source takes that format by reference and turns each line break back into those bytes.
 * read_source_file rejects anything but a readable regular file within kMaxShownBytes.
 * too_long_to_show then checks the decoded text's line lengths and count. file_on_disk compares
 * the file's current bytes with those last read or written, and write_source_file hands bytes to
 * replace_file.
 */
#include "assembler/source_file.h"

#include "asmlib/assemble_file.h"
#include "core/file_io.h"
#include "core/text_helpers.h"

#include <QFile>
#include <QFileInfo>

namespace tallyrig {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';

// The file's first line end; a file of one line takes that of new text.
LineEnd first_line_end(std::string_view text) {
    // Only the first CR or LF decides the line end. For example, "a\r\nb" gives end 1 with an LF
    // after it, so CrLf; "a\rb" gives Cr; "a\nb" gives Lf.
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        return LineEnd::CrLf;
    }
    if (text[end] == kLf) {
        return LineEnd::Lf;
    }
    // A CR as the text's last byte has nothing after it, so it counts as Cr.
    return end + 1 < text.size() && text[end + 1] == kLf ? LineEnd::CrLf : LineEnd::Cr;
}

std::string_view line_end_bytes(LineEnd end) {
    switch (end) {
    case LineEnd::Lf:
        return "\n";
    case LineEnd::Cr:
        return "\r";
    case LineEnd::CrLf:
        break;
    }
    return "\r\n";
}

// Every line end as LF, in one pass in place: a QString replace of a text of two characters
// moves the rest of the text once for each.
void lf_line_ends(std::string& text) {
    // out never passes in, so writing into the same buffer never overwrites an unread byte. For
    // example, "a\r\nb\rc" (6 bytes) becomes "a\nb\nc" (5 bytes), and resize drops the tail.
    size_t out = 0;
    for (size_t in = 0; in < text.size(); ++in) {
        if (text[in] != kCr) {
            text[out++] = text[in];
            continue;
        }
        text[out++] = kLf;
        if (in + 1 < text.size() && text[in + 1] == kLf) {
            ++in;
        }
    }
    text.resize(out);
}

} // namespace

bool names_a_file(const QString& path) {
    return file_exists(path.toStdString()) != 0;
}

SourceText decode_source(const QByteArray& bytes) {
    DecodedText decoded =
        decode_text(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    SourceText source;
    // The line end must be taken before lf_line_ends runs, because afterwards every end reads as
    // LF.
    source.format = {decoded.encoding, decoded.byte_order_mark, first_line_end(decoded.text)};
    lf_line_ends(decoded.text);
    source.text =
        QString::fromUtf8(decoded.text.data(), static_cast<qsizetype>(decoded.text.size()));
    return source;
}

QByteArray encode_source(const QString& text, SourceFormat& format) {
    QString lines = text;
    // Line and paragraph separators become LF, so they also get the file's own line end below.
    lines.replace(QChar::ParagraphSeparator, QLatin1Char(kLf));
    lines.replace(QChar::LineSeparator, QLatin1Char(kLf));
    const QByteArray utf8 = lines.toUtf8();
    // The file's own line ends, in one pass for the reason lf_line_ends gives.
    const std::string_view line_end = line_end_bytes(format.line_end);
    std::string ended;
    // One extra byte per LF is enough room for the longest end, CR LF.
    ended.reserve(static_cast<size_t>(utf8.size()) + static_cast<size_t>(utf8.count(kLf)));
    for (const char c : utf8) {
        if (c == kLf) {
            ended += line_end;
        } else {
            ended += c;
        }
    }
    const std::string bytes = encode_text(ended, format.encoding, format.byte_order_mark);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QStringList text_lines(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // For example, "a\nb\n" splits into "a", "b" and "", and the trailing empty part is dropped. A
    // text of just "\n" gives one empty line.
    if (text.endsWith(QLatin1Char('\n'))) {
        lines.removeLast();
    }
    return lines;
}

FileBytes read_source_file(const QString& path) {
    FileBytes result;
    // A FIFO or device would block or never end: only a regular file is opened.
    if (!names_a_file(path)) {
        const QFileInfo info(path);
        // names_a_file gives no reason, so QFileInfo tells a missing path from a non-file or an
        // unreadable file.
        result.problem = !info.exists()  ? QStringLiteral("there is no such file")
                         : info.isFile() ? QStringLiteral("it cannot be opened for reading")
                                         : QStringLiteral("it is not a file");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = file.errorString();
        return result;
    }
    // The size is checked before readAll, so an oversized file is never loaded. Shifting by 20
    // turns the byte limit into 8 for the message.
    if (file.size() > kMaxShownBytes) {
        result.problem = QStringLiteral("it is larger than %1 MB, more than the editor can show "
                                        "quickly")
                             .arg(kMaxShownBytes >> 20);
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.problem = file.errorString();
        result.bytes.clear();
    }
    return result;
}

QString too_long_to_show(const QString& text) {
    qsizetype line = 1;
    qsizetype start = 0;
    // The test is <= so that the empty segment after a final "\n" (start equal to size) ends the
    // loop without counting as an extra line.
    while (start <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) {
            end = text.size();
        }
        if (end - start > kMaxShownLine) {
            return QStringLiteral("line %1 is longer than %2 characters, more than the editor "
                                  "can show quickly")
                .arg(line)
                .arg(kMaxShownLine);
        }
        start = end + 1;
        // A text of exactly kMaxShownLines lines that ends in "\n" leaves start equal to size
        // here, so it passes.
        if (line == kMaxShownLines && start < text.size()) {
            return QStringLiteral("it has more than %1 lines, more than the editor can show "
                                  "quickly")
                .arg(kMaxShownLines);
        }
        ++line;
    }
    return {};
}

OnDisk file_on_disk(const QString& path, const QByteArray& bytes) {
    // The bytes themselves are compared: a time stamp may not move for a write of the same size
    // within the file system's tick.
    std::string now;
    switch (read_regular_file(QFile::encodeName(path).toStdString(), now,
                              static_cast<size_t>(bytes.size()))) {
    case FileRead::Missing:
        return OnDisk::Missing;
    // When the read fails, the contents are unknown, so they are reported as changed rather than
    // as left.
    case FileRead::Failed:
        return OnDisk::Changed;
    case FileRead::Read:
        break;
    }
    return std::string_view(now) == std::string_view(bytes.constData(), bytes.size())
               ? OnDisk::AsLeft
               : OnDisk::Changed;
}

QString write_source_file(const QString& path, const QByteArray& bytes, const WriteCalls& calls) {
    const WriteResult written =
        replace_file(QFile::encodeName(path).toStdString(),
                     std::string_view(bytes.constData(), bytes.size()), calls);
    // An empty string means the write succeeded.
    return written.ok() ? QString() : QString::fromStdString(written.reason());
}

} // namespace tallyrig
