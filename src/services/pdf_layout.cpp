/*
 * Turns runs of text, boxes, images and tables into PDF pages held in a memory buffer. Blocks are
 * measured first, then compared with the room between the cursor `y` and the bottom margin, and
 * only then painted, so measuring and painting have to wrap text in the same way. `text`, `rule`,
 * `drawTable` and `footer` start new pages and move the cursor, while `drawText`, `drawBlock`,
 * `roundedBox` and `drawLogo` paint where they are told and leave both to the caller. `finish`
 * comes last, since it closes the painter.
 */
#include "services/pdf_layout.h"

#include "core/utils/bundled_fonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace {

// Shared by `textHeight` and `drawText`: if the two wrapped differently, the height reserved would
// not match the text painted and the next block could overlap it.
constexpr int WrapFlags = Qt::TextWordWrap;

} // namespace

// The order matters: the buffer is open before the writer uses it, and the resolution and page
// layout are set before the painter begins the first page. The page itself has no margins, so
// coordinates count from the paper's corner and `_margin` is applied only through `left`, `top`
// and the like.
PdfLayout::PdfLayout(double margin, const QString &title)
    : y(margin), _margin(margin), _buffer(std::make_unique<QBuffer>())
{
    _buffer->open(QIODevice::WriteOnly);
    _writer = std::make_unique<QPdfWriter>(_buffer.get());
    // Drawn in points on a finer device grid: glyphs placed on a 72 dpi grid drift apart and read
    // back as separate letters.
    _writer->setResolution(int(72 * Scale));
    _writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                       QPageLayout::Point));
    _writer->setTitle(title);
    _writer->setCreator(QStringLiteral("Zorlen"));
    _painter.begin(_writer.get());
    // At 72 x 10 = 720 dots per inch, a position of 30 points lands on dot 300, so callers can
    // keep working in points.
    _painter.scale(Scale, Scale);
    _painter.setRenderHint(QPainter::Antialiasing);
}

// Ends the painter when `finish` was not called. The members then go in reverse order of
// declaration, painter, writer, buffer, so none outlives the device it writes to; keep that order
// in the header.
PdfLayout::~PdfLayout()
{
    if (_painter.isActive())
        _painter.end();
}

// Ending the painter is what completes the PDF in the buffer, so the bytes are read only
// afterwards. A second call finds the painter inactive and returns the same bytes; nothing more
// can be drawn.
QByteArray PdfLayout::finish()
{
    if (_painter.isActive())
        _painter.end();
    return _buffer->data();
}

// The page is counted and the cursor reset before the header runs, so the header sees the new
// `pageCount` and pushes the cursor down by whatever it draws.
void PdfLayout::newPage()
{
    _writer->newPage();
    ++_pages;
    y = top();
    if (_pageHeader)
        _pageHeader(*this);
}

// Breaks at most once and does not measure again under the page header. With a margin of 40 the
// bottom is 801.89: at `y` = 780 a block of 30 would end at 810, so it goes to a new page, while
// one of 20 stays.
void PdfLayout::ensureSpace(double height, std::optional<double> limit)
{
    const double end = limit.value_or(bottom());
    // A block taller than a whole page cannot fit anywhere: draw it where it is rather than loop.
    if (y + height > end && y > top() + 0.5)
        newPage();
}

QFont PdfLayout::font(const TextRun &run)
{
    return font(run.pointSize, run.bold, run.italic);
}

QFont PdfLayout::font(double pointSize, bool bold, bool italic)
{
    // The project's own Helvetica-metric face, never the machine's: page breaks follow the metrics.
    // Text it cannot draw (a client's name in Arabic) comes from the bundled Arabic face, not blanks.
    BundledFonts::ensureRegistered();
    QFont f;
    f.setFamilies({BundledFonts::Document, BundledFonts::Arabic});
    f.setStyleHint(QFont::SansSerif);
    // The painter's scale enlarges the font too: at Scale x 72 dpi this is `pointSize` points on paper.
    f.setPointSizeF(pointSize / Scale);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

// Names what changes the metrics, size, weight and slant: 9 pt bold gives "9b-". Colour is left
// out because it does not affect measuring.
QString fontKey(const PdfLayout::TextRun &run)
{
    return QString::number(run.pointSize) + (run.bold ? QLatin1Char('b') : QLatin1Char('-'))
        + (run.italic ? QLatin1Char('i') : QLatin1Char('-'));
}

} // namespace

// Measured against the writer, a 9 pt run is a 0.9 pt font at 720 dpi, 9 dots to the em, so the
// results read directly as points. The reference points into the hash and a later insertion may
// move it: use it before asking for another font.
const QFontMetricsF &PdfLayout::metrics(const TextRun &run) const
{
    const QString key = fontKey(run);
    auto it = _metrics.find(key);
    if (it == _metrics.end())
        it = _metrics.insert(key, QFontMetricsF(font(run), _writer.get()));
    return *it;
}

// Adds up the same gaps and heights as `drawBlock`, so a caller can reserve the space before
// drawing.
double PdfLayout::blockHeight(const QList<TextRun> &runs, double width) const
{
    double height = 0;
    for (const TextRun &run : runs)
        height += run.spaceBefore + textHeight(run, width);
    return height;
}

// The local `y` hides the cursor of the same name: the cursor does not move and no page is
// started, so the caller must check the room first.
double PdfLayout::drawBlock(const QList<TextRun> &runs, double x, double top, double width, Qt::Alignment align)
{
    double y = top;
    for (const TextRun &run : runs) {
        y += run.spaceBefore;
        y += drawText(run, x, y, width, align);
    }
    return y - top;
}

double PdfLayout::textHeight(const TextRun &run, double width) const
{
    const QFontMetricsF &m = metrics(run);
    // An empty run still takes one line, which keeps blank lines visible in a block or cell.
    if (run.text.isEmpty())
        return m.height();
    // The text comes last in the key, so a "|" inside it cannot be confused with a separator.
    // Widths are rounded to two decimals: 100.001 and 100.004 share one answer.
    const QString key = fontKey(run) + QLatin1Char('|') + QString::number(width, 'f', 2) + QLatin1Char('|') + run.text;
    if (const auto it = _heights.constFind(key); it != _heights.constEnd())
        return *it;
    // The box is made far taller than any page so that only the width shapes the result, and at
    // least 1 point wide so that a column squeezed to nothing still gives a usable rectangle.
    const double height = m.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), WrapFlags, run.text).height();
    _heights.insert(key, height);
    return height;
}

QStringList PdfLayout::wrappedLines(const TextRun &run, double width) const
{
    QStringList lines;
    const QFont f = font(run);
    for (const QString &paragraph : run.text.split(QLatin1Char('\n'))) {
        // A blank paragraph is kept as an empty line; otherwise the spacing written in the text
        // would vanish when it is split over pages.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout textLayout(paragraph, f, _writer.get());
        QTextOption option;
        // A word wider than `width` is cut between letters instead of running past it.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        textLayout.setTextOption(option);
        textLayout.beginLayout();
        for (QTextLine line = textLayout.createLine(); line.isValid(); line = textLayout.createLine()) {
            // The width must be set before the line's start and length are read, because it
            // decides how much text the line takes.
            line.setLineWidth(std::max(width, 1.0));
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        textLayout.endLayout();
    }
    return lines;
}

double PdfLayout::textWidth(const TextRun &run) const
{
    const QFontMetricsF &m = metrics(run);
    double widest = 0;
    for (const QString &line : run.text.split(QLatin1Char('\n')))
        widest = std::max(widest, m.horizontalAdvance(line));
    // Rounded up with a point to spare, so that a column sized from it does not wrap the text over
    // a rounding difference: 41.2 becomes 43.
    return std::ceil(widest) + 1;
}

// `spaceBefore` is not applied here; callers add it to `top` themselves. An empty run paints
// nothing but still returns its line height, so what follows moves down as measured.
double PdfLayout::drawText(const TextRun &run, double x, double top, double width, Qt::Alignment align)
{
    const double height = textHeight(run, width);
    if (!run.text.isEmpty()) {
        _painter.setFont(font(run));
        _painter.setPen(run.color);
        // Plain text only: QPainter never interprets markup in what the server sent.
        _painter.drawText(QRectF(x, top, width, height), int(align | Qt::AlignTop) | WrapFlags, run.text);
    }
    return height;
}

void PdfLayout::text(const TextRun &run, Qt::Alignment align, std::optional<double> x, std::optional<double> width)
{
    const double w = width.value_or(contentWidth());
    y += run.spaceBefore;
    const double height = textHeight(run, w);
    // Compared with a full page, not with the room left: a run that could fit on an empty page
    // moves there whole, and only a taller one is broken into lines.
    if (height <= bottom() - top()) {
        ensureSpace(height);
        y += drawText(run, x.value_or(left()), y, w, align);
        return;
    }
    // Taller than a page: line by line, going on over the next pages.
    for (const QString &line : wrappedLines(run, w)) {
        TextRun part = run;
        part.text = line;
        // The gap was already added to the cursor above; keeping it here would repeat it between
        // the lines.
        part.spaceBefore = 0;
        const double lineHeight = textHeight(part, w);
        ensureSpace(lineHeight);
        y += drawText(part, x.value_or(left()), y, w, align);
    }
}

// Painted as a filled rectangle, not a pen stroke, so it covers exactly the `thickness` the cursor
// moves by.
void PdfLayout::rule(double thickness, const QColor &color)
{
    ensureSpace(thickness);
    _painter.fillRect(QRectF(left(), y, contentWidth(), thickness), color);
    y += thickness;
}

// The pen and brush are restored afterwards so that they do not leak into later drawing. The
// cursor stays where it is, and with neither fill nor border nothing shows.
void PdfLayout::roundedBox(const QRectF &box, double radius, const std::optional<QColor> &fill,
                           const std::optional<QColor> &border, double borderWidth)
{
    _painter.save();
    _painter.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    if (border) {
        QPen pen(*border);
        pen.setWidthF(borderWidth);
        _painter.setPen(pen);
    } else {
        _painter.setPen(Qt::NoPen);
    }
    _painter.drawRoundedRect(box, radius, radius);
    _painter.restore();
}

QSizeF PdfLayout::fittedLogoSize(const QByteArray &bytes, const QSizeF &box)
{
    if (bytes.isEmpty())
        return {};
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        return {};
    // Small images are enlarged as well as large ones reduced: 400 x 100 and 40 x 10 both become
    // 120 x 30 in a box of 120 x 60. `drawLogo` scales the same way, so space reserved from this
    // size matches the image.
    return QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio);
}

QSizeF PdfLayout::drawLogo(const QByteArray &bytes, const QRectF &box)
{
    if (bytes.isEmpty())
        return {};
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        return {};
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    _painter.drawImage(QRectF(box.topLeft(), size), image);
    return size;
}

// Fixed columns are served first, then content columns, and flexible ones share what is left by
// weight. Across 500, with 100 fixed, 250 of content and weights 1 and 3, the rest is 400; content
// is cut to half of it, 200, and the flexible columns get 50 and 150.
QList<double> PdfLayout::columnWidths(const Table &table, double width) const
{
    const int count = int(table.columns.size());
    QList<double> widths(count, 0.0);
    double fixed = 0;
    double flexWeight = 0;
    double content = 0;
    for (int c = 0; c < count; ++c) {
        const Column &column = table.columns[c];
        if (column.kind == Column::Fixed) {
            widths[c] = column.value;
            fixed += column.value;
        } else if (column.kind == Column::Flex) {
            flexWeight += column.value;
        } else {
            // The widest cell of the column counts, header rows and padding included; rows with
            // too few cells are passed over.
            double natural = 0;
            for (const Row &row : table.rows) {
                if (c >= row.cells.size())
                    continue;
                const Cell &cell = row.cells[c];
                double cellWidth = 0;
                for (const TextRun &run : cell.runs)
                    cellWidth = std::max(cellWidth, textWidth(run));
                natural = std::max(natural, cellWidth + cell.padding.left() + cell.padding.right());
            }
            widths[c] = natural;
            content += natural;
        }
    }
    const double rest = width - fixed;
    if (flexWeight > 0) {
        // Content columns keep their natural width while they leave the flexible ones half the rest.
        const double contentShare = content > rest / 2 ? (rest / 2) / content : 1.0;
        double left = rest;
        for (int c = 0; c < count; ++c) {
            if (table.columns[c].kind == Column::Content) {
                widths[c] *= contentShare;
                left -= widths[c];
            }
        }
        for (int c = 0; c < count; ++c) {
            if (table.columns[c].kind == Column::Flex)
                widths[c] = std::max(0.0, left) * table.columns[c].value / flexWeight;
        }
    } else if (content > 0) {
        // Content columns alone share the rest in proportion to what they hold (wrapping when short).
        for (int c = 0; c < count; ++c) {
            // This stretches as well as shrinks: natural widths of 60 and 40 with 300 to share
            // become 180 and 120.
            if (table.columns[c].kind == Column::Content)
                widths[c] = std::max(0.0, rest) * widths[c] / content;
        }
    }
    return widths;
}

// `drawCell` and `splitRow` use the same inner width and padding; change them together, or text
// would no longer fit the row measured for it.
double PdfLayout::cellHeight(const Cell &cell, double width) const
{
    const double inner = std::max(1.0, width - cell.padding.left() - cell.padding.right());
    double height = cell.padding.top() + cell.padding.bottom();
    for (const TextRun &run : cell.runs)
        height += run.spaceBefore + textHeight(run, inner);
    return height;
}

// The tallest cell sets the height. Cells beyond the last column are ignored, as they are when
// drawing.
double PdfLayout::rowHeight(const Row &row, const QList<double> &widths) const
{
    double height = 0;
    for (int c = 0; c < row.cells.size() && c < widths.size(); ++c)
        height = std::max(height, cellHeight(row.cells[c], widths[c]));
    return height;
}

void PdfLayout::drawCell(const Cell &cell, const QRectF &box)
{
    const double inner = std::max(1.0, box.width() - cell.padding.left() - cell.padding.right());
    double contentHeight = 0;
    for (const TextRun &run : cell.runs)
        contentHeight += run.spaceBefore + textHeight(run, inner);
    double top = box.top() + cell.padding.top();
    // What the row's height leaves over in this cell: 40 tall, padding of 5 above and below and 10
    // of text leave 20, so centred text starts 10 lower.
    const double free = box.height() - cell.padding.top() - cell.padding.bottom() - contentHeight;
    if (cell.align & Qt::AlignVCenter)
        top += free / 2;
    else if (cell.align & Qt::AlignBottom)
        top += free;
    // Only the horizontal part is passed on, because the vertical position is already worked out
    // in `top`.
    const Qt::Alignment horizontal = cell.align & Qt::AlignHorizontal_Mask;
    for (const TextRun &run : cell.runs) {
        top += run.spaceBefore;
        top += drawText(run, box.left() + cell.padding.left(), top, inner, horizontal ? horizontal : Qt::AlignLeft);
    }
}

// Paints the fill, then the text, then the grid, so the fill hides neither. It does not check the
// room left on the page; `drawTable` does that before calling.
void PdfLayout::drawRow(const Row &row, const QList<double> &widths, double x, double height, const Table &table)
{
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (row.fill)
        _painter.fillRect(QRectF(x, y, total, height), *row.fill);
    double cellX = x;
    for (int c = 0; c < widths.size(); ++c) {
        if (c < row.cells.size())
            drawCell(row.cells[c], QRectF(cellX, y, widths[c], height));
        // The position moves on even when the cell is missing, so a short row stays aligned with
        // its columns.
        cellX += widths[c];
    }
    if (table.grid) {
        QPen pen(table.gridColor);
        pen.setWidthF(table.gridWidth);
        _painter.save();
        _painter.setPen(pen);
        _painter.setBrush(Qt::NoBrush);
        _painter.drawRect(QRectF(x, y, total, height));
        double lineX = x;
        for (int c = 0; c + 1 < widths.size(); ++c) {
            lineX += widths[c];
            _painter.drawLine(QPointF(lineX, y), QPointF(lineX, y + height));
        }
        _painter.restore();
    }
    y += height;
}

void PdfLayout::drawTable(const Table &table, std::optional<double> x, std::optional<double> width)
{
    const double left = x.value_or(this->left());
    // Worked out once from all the rows, so the columns keep the same widths on each page the
    // table reaches.
    const QList<double> widths = columnWidths(table, width.value_or(contentWidth()));
    const int headerRows = std::min(table.headerRows, int(table.rows.size()));
    double headerHeight = 0;
    QList<double> heights;
    heights.reserve(table.rows.size());
    for (const Row &row : table.rows)
        heights.append(rowHeight(row, widths));
    for (int r = 0; r < headerRows; ++r)
        headerHeight += heights[r];

    const auto continueOnNextPage = [&] {
        newPage();
        for (int h = 0; h < headerRows; ++h)
            drawRow(table.rows[h], widths, left, heights[h], table);
    };
    for (int r = 0; r < table.rows.size(); ++r) {
        if (r < headerRows) {
            // A header stays with the first row under it.
            if (r == 0) {
                // A first row taller than a page is split anyway: a few of its lines are enough.
                double firstRow = headerRows < heights.size() ? heights[headerRows] : 0;
                if (firstRow > bottom() - top() - headerHeight)
                    firstRow = 40;
                ensureSpace(headerHeight + firstRow);
            }
            drawRow(table.rows[r], widths, left, heights[r], table);
            continue;
        }
        // A copy, since splitting replaces the row with what remains of it.
        Row row = table.rows[r];
        double height = heights[r];
        const double pageRoom = bottom() - top() - headerHeight;
        while (y + height > bottom() + 0.01) {
            const bool freshPage = y <= top() + headerHeight + 0.5;
            if (height <= pageRoom && !freshPage) {
                continueOnNextPage();
                continue;
            }
            // Taller than a page: what fits here, the rest under the header on the next page.
            auto [first, rest] = splitRow(row, widths, bottom() - y);
            if (first.cells.isEmpty()) {
                if (freshPage)
                    break; // not one line fits anywhere: draw it whole rather than loop
                continueOnNextPage();
                continue;
            }
            // Drawn down to the bottom margin instead of to the end of its lines, so its fill and
            // grid close at the foot of the page.
            drawRow(first, widths, left, bottom() - y, table);
            continueOnNextPage();
            row = rest;
            height = rowHeight(row, widths);
        }
        drawRow(row, widths, left, height, table);
    }
}

// Each cell is cut on its own, and both halves keep one entry per cell so the columns still line
// up. With a room of 40, padding of 5 + 5 and lines of 12, two lines reach 34 and a third would
// reach 46, so two stay. A cell that fits whole leaves an empty one for the next page.
std::pair<PdfLayout::Row, PdfLayout::Row> PdfLayout::splitRow(const Row &row, const QList<double> &widths,
                                                              double room) const
{
    Row first;
    Row rest;
    first.fill = rest.fill = row.fill;
    bool anyLine = false;
    for (int c = 0; c < row.cells.size() && c < widths.size(); ++c) {
        const Cell &cell = row.cells[c];
        const double inner = std::max(1.0, widths[c] - cell.padding.left() - cell.padding.right());
        QList<TextRun> lines;
        for (const TextRun &run : cell.runs) {
            const QStringList parts = wrappedLines(run, inner);
            for (int i = 0; i < parts.size(); ++i) {
                TextRun line = run;
                line.text = parts[i];
                // Only the first line carries the run's gap, as when the run is drawn whole.
                line.spaceBefore = i == 0 ? run.spaceBefore : 0;
                lines.append(line);
            }
        }
        Cell head = cell;
        Cell tail = cell;
        head.runs.clear();
        tail.runs.clear();
        double used = cell.padding.top() + cell.padding.bottom();
        int taken = 0;
        for (; taken < lines.size(); ++taken) {
            const double lineHeight = lines[taken].spaceBefore + textHeight(lines[taken], inner);
            if (used + lineHeight > room)
                break;
            used += lineHeight;
            head.runs.append(lines[taken]);
        }
        for (int i = taken; i < lines.size(); ++i) {
            TextRun line = lines[i];
            // The remainder opens a cell on the next page, where a gap above it would have nothing
            // to separate.
            if (i == taken)
                line.spaceBefore = 0;
            tail.runs.append(line);
        }
        anyLine = anyLine || taken > 0;
        first.cells.append(head);
        rest.cells.append(tail);
    }
    // An empty `first` tells `drawTable` that no cell could place even one line; one cell with a
    // line is enough to split.
    if (!anyLine)
        first.cells.clear();
    return {first, rest};
}

// With a margin of 40 and a height of 60 the block starts at 741.89. `draw` must place itself from
// the `top` it receives, as the cursor is not moved there.
void PdfLayout::footer(double height, const std::function<void(PdfLayout &, double top)> &draw)
{
    const double start = bottom() - height;
    if (y > start + 0.01)
        newPage();
    draw(*this, start);
    // Leaves no room on this page whatever `draw` did, so the next block that checks for space
    // starts a new one.
    y = bottom();
}

PdfLayout::Cell PdfLayout::_cell(const QString &text, Qt::Alignment align, bool isHeader)
{
    Cell cell;
    cell.runs = {TextRun{text, 9, isHeader}};
    cell.align = align;
    cell.padding = QMarginsF(5, 5, 5, 5);
    return cell;
}

PdfLayout::Row PdfLayout::_summaryRow(const QString &label, const QString &value, bool isBold,
                                      const std::optional<QColor> &bgColor, const QColor &textColor)
{
    Row row;
    Cell labelCell;
    labelCell.runs = {TextRun{label, 9, isBold, false, textColor}};
    labelCell.align = Qt::AlignLeft | Qt::AlignVCenter;
    labelCell.padding = QMarginsF(8, 5, 8, 5);
    Cell valueCell;
    valueCell.runs = {TextRun{value, 9, true, false, textColor}};
    valueCell.align = Qt::AlignRight | Qt::AlignVCenter;
    valueCell.padding = QMarginsF(8, 5, 8, 5);
    // Needs a table of two columns: `drawRow` follows the columns, so with only one the value
    // would not be printed.
    row.cells = {labelCell, valueCell};
    row.fill = bgColor;
    return row;
}
