#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QBuffer;

/// Colours of the printed documents; fixed, whatever the screen theme.
namespace PdfColors {
inline const QColor Accent{0x0D, 0x47, 0xA1};
inline const QColor Secondary{0x61, 0x61, 0x61};
inline const QColor LabelGrey{0x75, 0x75, 0x75};
inline const QColor Panel{0xF5, 0xF5, 0xF5};
inline const QColor TableHeader{0xEC, 0xEF, 0xF1};
inline const QColor Discount{0xE8, 0xF5, 0xE9};
inline const QColor Border{0xE0, 0xE0, 0xE0};
inline const QColor DarkGreen{0x1B, 0x5E, 0x20};
inline const QColor DarkRed{0xB7, 0x1C, 0x1C};
inline const QColor DarkGrey{0x42, 0x42, 0x42};
} // namespace PdfColors

/// Lays printed documents out on A4 pages: QPainter on QPdfWriter, one unit is one point.
///
/// Text is always drawn as plain text (never markup), wrapped to its width. A cursor `y` walks
/// down the page; `ensureSpace` starts a new page (drawing the page header again) when a block
/// does not fit, so long documents continue instead of being cut.
class PdfLayout
{
public:
    static constexpr double PageWidth = 595.28;
    static constexpr double PageHeight = 841.89;
    /// Device dots per point.
    static constexpr double Scale = 10;

    /// One run of text inside a cell or block: its own size, weight and colour.
    struct TextRun
    {
        QString text;
        double pointSize = 9;
        bool bold = false;
        bool italic = false;
        QColor color = Qt::black;
        /// Space above the run (between the runs of one cell).
        double spaceBefore = 0;
    };

    struct Cell
    {
        QList<TextRun> runs;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        QMarginsF padding{5, 5, 5, 5};
    };

    struct Row
    {
        QList<Cell> cells;
        std::optional<QColor> fill = std::nullopt;
    };

    struct Column
    {
        enum Kind { Fixed, Flex, Content };
        Kind kind = Flex;
        /// Width in points for Fixed, weight for Flex; unused for Content.
        double value = 1;
        [[nodiscard]] static Column fixed(double width) { return {Fixed, width}; }
        [[nodiscard]] static Column flex(double weight = 1) { return {Flex, weight}; }
        [[nodiscard]] static Column content() { return {Content, 0}; }
    };

    struct Table
    {
        QList<Column> columns;
        QList<Row> rows;
        /// The first rows repeated at the top of every page the table continues on.
        int headerRows = 0;
        bool grid = true;
        QColor gridColor = QColor(0xE0, 0xE0, 0xE0);
        double gridWidth = 0.5;
    };

    /// Starts a document writing into memory; `margin` on every side.
    explicit PdfLayout(double margin, const QString &title = {});
    ~PdfLayout();
    PdfLayout(const PdfLayout &) = delete;
    PdfLayout &operator=(const PdfLayout &) = delete;

    /// Ends the document and returns its bytes.
    [[nodiscard]] QByteArray finish();

    [[nodiscard]] QPainter &painter() { return _painter; }
    [[nodiscard]] double left() const { return _margin; }
    [[nodiscard]] double right() const { return PageWidth - _margin; }
    [[nodiscard]] double top() const { return _margin; }
    [[nodiscard]] double bottom() const { return PageHeight - _margin; }
    [[nodiscard]] double contentWidth() const { return PageWidth - 2 * _margin; }
    [[nodiscard]] int pageCount() const { return _pages; }

    /// The cursor: where the next block starts.
    double y = 0;

    /// Drawn at the top of every page after the first (the cursor is at the top when it runs).
    void setPageHeader(std::function<void(PdfLayout &)> header) { _pageHeader = std::move(header); }
    /// Starts a new page, draws the page header and puts the cursor under it.
    void newPage();
    /// Starts a new page when `height` does not fit between the cursor and `limit` (the bottom by default).
    void ensureSpace(double height, std::optional<double> limit = std::nullopt);
    void space(double height) { y += height; }

    [[nodiscard]] static QFont font(const TextRun &run);
    [[nodiscard]] static QFont font(double pointSize, bool bold = false, bool italic = false);

    /// Height of `text` wrapped to `width`.
    [[nodiscard]] double textHeight(const TextRun &run, double width) const;
    /// The lines `run` breaks into across `width` (its own line breaks kept), for text that may
    /// continue on the next page.
    [[nodiscard]] QStringList wrappedLines(const TextRun &run, double width) const;
    /// Width of `text` on one line (its widest line when it holds line breaks).
    [[nodiscard]] double textWidth(const TextRun &run) const;
    /// Draws wrapped plain text in the box starting at (x, top) `width` wide; returns its height.
    double drawText(const TextRun &run, double x, double top, double width, Qt::Alignment align = Qt::AlignLeft);
    /// Height of runs stacked one under the other (each with its space before), wrapped to `width`.
    [[nodiscard]] double blockHeight(const QList<TextRun> &runs, double width) const;
    /// Draws runs one under the other from (x, top); returns the height used.
    double drawBlock(const QList<TextRun> &runs, double x, double top, double width,
                     Qt::Alignment align = Qt::AlignLeft);
    /// Draws wrapped text at the cursor across `width` from `x` (the left margin by default) and
    /// moves the cursor; text taller than a page goes on over the next pages.
    void text(const TextRun &run, Qt::Alignment align = Qt::AlignLeft, std::optional<double> x = std::nullopt,
              std::optional<double> width = std::nullopt);

    /// Horizontal line across the content width at the cursor; the cursor moves past it.
    void rule(double thickness, const QColor &color);
    void roundedBox(const QRectF &box, double radius, const std::optional<QColor> &fill,
                    const std::optional<QColor> &border = std::nullopt, double borderWidth = 0.5);
    /// Draws the image fitted whole into `box` (aligned to its top left); returns the drawn
    /// size, empty when the bytes are empty or not an image.
    QSizeF drawLogo(const QByteArray &bytes, const QRectF &box);
    /// The size the image takes fitted into `box`, empty when it cannot be read.
    [[nodiscard]] static QSizeF fittedLogoSize(const QByteArray &bytes, const QSizeF &box);

    /// Column widths of `table` across `width`.
    [[nodiscard]] QList<double> columnWidths(const Table &table, double width) const;
    [[nodiscard]] double cellHeight(const Cell &cell, double width) const;
    [[nodiscard]] double rowHeight(const Row &row, const QList<double> &widths) const;
    /// Draws the table at the cursor from `x` across `width` (content width by default), row by
    /// row; a row that does not fit goes to the next page under the repeated header rows, and a
    /// row taller than a page is split between its lines.
    void drawTable(const Table &table, std::optional<double> x = std::nullopt, std::optional<double> width = std::nullopt);

    /// Draws a block of known height at the foot of the page (`height` above the bottom margin),
    /// on a new page when the cursor is already below where it starts.
    void footer(double height, const std::function<void(PdfLayout &, double top)> &draw);

    /// A table cell: 9 pt text, bold in a header, 5 pt inner margin on every side.
    [[nodiscard]] static Cell _cell(const QString &text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                                    bool isHeader = false);
    /// One row of a totals table: the label (bold when `isBold`) and the value (always bold,
    /// right-aligned), 9 pt in `textColor`, 8 pt across and 5 pt down inside each cell.
    [[nodiscard]] static Row _summaryRow(const QString &label, const QString &value, bool isBold = false,
                                         const std::optional<QColor> &bgColor = std::nullopt,
                                         const QColor &textColor = Qt::black);

private:
    void drawRow(const Row &row, const QList<double> &widths, double x, double height, const Table &table);
    void drawCell(const Cell &cell, const QRectF &box);
    /// The lines of each cell that fit in `room`, and the lines left for the next page.
    [[nodiscard]] std::pair<Row, Row> splitRow(const Row &row, const QList<double> &widths, double room) const;

    [[nodiscard]] const QFontMetricsF &metrics(const TextRun &run) const;

    double _margin;
    // Measuring shapes the text: tables ask for the same cell several times, so keep the answers.
    mutable QHash<QString, QFontMetricsF> _metrics;
    mutable QHash<QString, double> _heights;
    std::unique_ptr<QBuffer> _buffer;
    std::unique_ptr<QPdfWriter> _writer;
    QPainter _painter;
    std::function<void(PdfLayout &)> _pageHeader;
    int _pages = 1;
};
