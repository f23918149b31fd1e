#include "common/print_rich_text.h"

#include "common/screen_units.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tallyrig {

namespace {

int twips_to_device(int twips, int dpi) {
    return static_cast<int>(static_cast<int64_t>(twips) * dpi / kTwipsPerInch);
}

// Each line is drawn on the page its top lies on, and only there: the whole text drawn
// clipped to the page would also carry, invisibly, the next page's first line at its foot,
// and copying or searching the print would find it twice. Starts at block, the first block
// with a line on the page.
void draw_page(QPainter& painter, const QTextDocument& document, QTextBlock block, qreal top,
               qreal bottom) {
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (; block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        if (box.top() >= bottom) {
            return;
        }
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const qreal line_top = box.top() + line.y();
            if (line_top >= top && line_top < bottom) {
                line.draw(&painter, box.topLeft());
            }
        }
    }
}

// The first block with a line on each of pages 0 to count - 1, each page height high, found
// in one walk through the text.
std::vector<QTextBlock> page_starts(const QTextDocument& document, int count, qreal height) {
    const QAbstractTextDocumentLayout* layout = document.documentLayout();
    std::vector<QTextBlock> starts;
    starts.reserve(static_cast<std::size_t>(count));
    QTextBlock block = document.begin();
    for (int n = 0; n < count; ++n) {
        starts.push_back(block);
        const qreal bottom = static_cast<qreal>(n + 1) * height;
        // A block that reaches past the page's foot goes on to the next page.
        while (block.isValid() && layout->blockBoundingRect(block).bottom() <= bottom) {
            block = block.next();
        }
    }
    return starts;
}

// The pages in the order they come out of the printer: the range asked for, last page first
// when asked, each copy whole after the other when collated or each page's copies together.
// A printer that makes the copies itself is sent one.
std::vector<int> sheet_order(const QPrinter& printer, int first, int end) {
    std::vector<int> pages;
    for (int n = first; n < end; ++n) {
        pages.push_back(n);
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst) {
        std::reverse(pages.begin(), pages.end());
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    std::vector<int> sheets;
    sheets.reserve(pages.size() * static_cast<std::size_t>(copies));
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy) {
            sheets.insert(sheets.end(), pages.begin(), pages.end());
        }
    } else {
        for (const int page : pages) {
            sheets.insert(sheets.end(), static_cast<std::size_t>(copies), page);
        }
    }
    return sheets;
}

} // namespace

QRect drawing_rectangle(QSize paper, QPoint offset, QMargins margins) {
    const QPoint top_left(margins.left() - offset.x(), margins.top() - offset.y());
    const QPoint bottom_right((paper.width() - margins.right()) - offset.x(),
                              (paper.height() - margins.bottom()) - offset.y());
    return {top_left, QSize(bottom_right.x() - top_left.x(), bottom_right.y() - top_left.y())};
}

bool print_rich_text(const QTextDocument& box, QPrinter& printer, int left, int top, int right,
                     int bottom) {
    // Everything below is in the printer's pixels, its origin at the printable area.
    const int dpi_x = printer.logicalDpiX();
    const int dpi_y = printer.logicalDpiY();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QMargins margins(twips_to_device(left, dpi_x), twips_to_device(top, dpi_y),
                           twips_to_device(right, dpi_x), twips_to_device(bottom, dpi_y));
    const QRect drawing =
        drawing_rectangle(paper.size(), printable.topLeft() - paper.topLeft(), margins);
    const QRect page(QPoint(0, 0), printable.size());
    if (drawing.isEmpty()) {
        return false;
    }

    // The box keeps its own layout for the screen; the printer's copy is laid out in pages
    // of the drawing rectangle, each line on one page.
    const std::unique_ptr<QTextDocument> copy(box.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    copy->setDocumentMargin(0);
    QTextOption wrapping = copy->defaultTextOption();
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    copy->setDefaultTextOption(wrapping);
    copy->setPageSize(drawing.size());

    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // Pages the print dialog was asked for; all of them unless a range was chosen there.
    const int first = std::max(printer.fromPage(), 1) - 1;
    const int end = std::max(printer.toPage() > 0 ? std::min(printer.toPage(), copy->pageCount())
                                                  : copy->pageCount(),
                             first + 1);
    const int height = drawing.height();
    const std::vector<QTextBlock> starts = page_starts(*copy, end, height);
    bool first_sheet = true;
    for (const int n : sheet_order(printer, first, end)) {
        if (!std::exchange(first_sheet, false) && !printer.newPage()) {
            printer.abort();
            return false;
        }
        painter.save();
        painter.setClipRect(drawing.intersected(page));
        painter.translate(drawing.left(), drawing.top() - n * height);
        // Text without a colour of its own prints black.
        painter.setPen(Qt::black);
        const qreal top = static_cast<qreal>(n) * height;
        draw_page(painter, *copy, starts[static_cast<std::size_t>(n)], top, top + height);
        painter.restore();
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

} // namespace tallyrig
