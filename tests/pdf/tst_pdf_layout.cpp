// The page layout helper of printed documents: widths, wrapping, page breaks, the foot of the page.
#include "pdf_read_back.h"
#include "services/pdf_layout.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <numeric>

namespace {

// Drives PdfLayout directly and reads the finished document back to check widths, row heights,
// page breaks, the footer, logos and fonts. A layout keeps a cursor, y, that drawing moves down
// the page, and it starts a new page when the content no longer fits. Tests draw first, then call
// finish() for the PDF bytes and hand them to PdfReadBack. Positions are in points from the top of
// the page, with a point or so of tolerance for rounding.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Each cell gets a single run of text. The header flag only affects how the cells look; a row is
// repeated on later pages because the table's headerRows counts it.
PdfLayout::Row textRow(const QStringList &texts, bool header = false)
{
    PdfLayout::Row row;
    for (const QString &text : texts)
        row.cells.append(PdfLayout::_cell(text, Qt::AlignLeft | Qt::AlignVCenter, header));
    return row;
}

} // namespace

class TstPdfLayout : public QObject
{
    Q_OBJECT

private slots:
    void columnWidths_data();
    void columnWidths();
    void wrappedCellsGrowTheirRow();
    void longTableContinuesWithItsHeader();
    void rowTallerThanAPageIsSplit();
    void markupIsDrawnLiterally();
    void textTallerThanAPageContinues();
    void footerStandsAtThePageFoot();
    void footerMovesToANewPageWhenTheCursorIsBelowIt();
    void logoFitsItsBox_data();
    void logoFitsItsBox();
    void textHasHelveticasMetrics_data();
    void textHasHelveticasMetrics();
    void drawsOnlyWithTheProjectsOwnFaces();
};

void TstPdfLayout::columnWidths_data()
{
    QTest::addColumn<QList<PdfLayout::Column>>("columns");
    QTest::addColumn<QList<double>>("expectedFixed"); // -1: not fixed

    using C = PdfLayout::Column;
    // The fixed columns take 50 + 70 + 80 = 200 of the 400 points, which leaves 200 for the
    // flexible one.
    QTest::addRow("flex and fixed") << QList<C>{C::flex(3), C::fixed(50), C::fixed(70), C::fixed(80)}
                                    << QList<double>{-1, 50, 70, 80};
    // The weights 1 and 2 share 400 points as about 133.3 and 266.7.
    QTest::addRow("two flex") << QList<C>{C::flex(1), C::flex(2)} << QList<double>{-1, -1};
    // Content columns must fill the table too, so the width left over after their texts is shared
    // out among them.
    QTest::addRow("content only") << QList<C>{C::content(), C::content(), C::content()} << QList<double>{-1, -1, -1};
    QTest::addRow("content and flex") << QList<C>{C::content(), C::flex(1), C::fixed(60)} << QList<double>{-1, -1, 60};
}

void TstPdfLayout::columnWidths()
{
    QFETCH(QList<PdfLayout::Column>, columns);
    QFETCH(QList<double>, expectedFixed);

    PdfLayout layout(36);
    PdfLayout::Table table;
    table.columns = columns;
    QStringList texts;
    // The columns hold "W", "WW", "WWW" and so on, so their natural widths differ.
    for (int c = 0; c < columns.size(); ++c)
        texts << QString(c + 1, QLatin1Char('W'));
    table.rows = {textRow(texts, true)};
    const double width = 400;
    const QList<double> widths = layout.columnWidths(table, width);

    QCOMPARE(widths.size(), columns.size());
    // Shared widths are fractions, so the sum is compared with a small tolerance.
    QVERIFY(qAbs(std::accumulate(widths.begin(), widths.end(), 0.0) - width) < 0.01);
    for (int c = 0; c < columns.size(); ++c) {
        QVERIFY2(widths[c] > 0, qPrintable(QString::number(c)));
        if (expectedFixed[c] >= 0)
            QCOMPARE(widths[c], expectedFixed[c]);
        // A content column always has room for what it holds when the table is wide enough.
        if (columns[c].kind == PdfLayout::Column::Content)
            QVERIFY(widths[c] >= layout.textWidth({texts[c], 9, true}) + 10 - 0.01);
    }
    // Only the "two flex" row gets here, and its second column has twice the weight of the first.
    if (columns[0].kind == PdfLayout::Column::Flex && columns[1].kind == PdfLayout::Column::Flex)
        QVERIFY(qAbs(widths[1] - 2 * widths[0]) < 0.01);
}

void TstPdfLayout::wrappedCellsGrowTheirRow()
{
    PdfLayout layout(36);
    const QList<double> widths{100, 100};
    const PdfLayout::Row oneLine = textRow({QStringLiteral("court"), QStringLiteral("x")});
    // At 100 points wide this sentence cannot fit on one line, so the height of the row must
    // follow the wrapped text.
    const PdfLayout::Row wrapped = textRow({QStringLiteral("un texte bien trop long pour tenir sur une seule ligne"),
                                            QStringLiteral("x")});
    PdfLayout::Row twoRuns = oneLine;
    // A second run in the same cell goes under the first, so it must add height even in its
    // smaller size.
    twoRuns.cells[0].runs.append({QStringLiteral("Demandé le: 01/01/2025"), 7, false, false, QColor(0x61, 0x61, 0x61)});
    PdfLayout::Row lineBreak = textRow({QStringLiteral("a\nb"), QStringLiteral("x")});

    const double single = layout.rowHeight(oneLine, widths);
    QVERIFY(single > 10); // 9 pt text and 5 pt above and below
    // Two lines of text with one padding come to 2 x (single - 10) + 10 = 2 x single - 10. Being
    // above that means that the sentence took more than two lines.
    QVERIFY(layout.rowHeight(wrapped, widths) > 2 * single - 10);
    QVERIFY(layout.rowHeight(twoRuns, widths) > single + 5);
    QVERIFY(layout.rowHeight(lineBreak, widths) > single + 5);
}

void TstPdfLayout::longTableContinuesWithItsHeader()
{
    PdfLayout layout(32);
    PdfLayout::Table table;
    table.columns = {PdfLayout::Column::fixed(30), PdfLayout::Column::flex(), PdfLayout::Column::fixed(80)};
    // One leading row counts as the header and must come back at the top of each page.
    table.headerRows = 1;
    table.rows.append(textRow({QStringLiteral("#"), QStringLiteral("EnteteColonne"), QStringLiteral("Montant")}, true));
    // Both cells carry the row's number, so the test can look for "ligne-7val-7" as one text,
    // which a row torn apart at a page break would not give.
    for (int i = 1; i <= 150; ++i)
        table.rows.append(textRow({QString::number(i), QStringLiteral("ligne-%1").arg(i), QStringLiteral("val-%1").arg(i)}));
    layout.drawTable(table);
    PdfReadBack pdf(layout.finish());

    QVERIFY(pdf.isValid());
    QVERIFY(pdf.pageCount() >= 3);
    // The layout's own page count must still be right after finish().
    QCOMPARE(layout.pageCount(), pdf.pageCount());
    for (int p = 0; p < pdf.pageCount(); ++p)
        QVERIFY2(pdf.has(QStringLiteral("EnteteColonne"), p), qPrintable(QString::number(p)));
    // No row is lost or cut at a page break.
    for (int i = 1; i <= 150; ++i)
        QVERIFY2(pdf.has(QStringLiteral("ligne-%1val-%1").arg(i)), qPrintable(QString::number(i)));
}

void TstPdfLayout::rowTallerThanAPageIsSplit()
{
    PdfLayout layout(32);
    // This text makes the table start below the top of the page, so the tall row has less than a
    // full page at first.
    layout.text({QStringLiteral("Avant le tableau")});
    PdfLayout::Table table;
    table.columns = {PdfLayout::Column::flex(1), PdfLayout::Column::flex(2)};
    table.headerRows = 1;
    table.rows.append(textRow({QStringLiteral("Rubrique"), QStringLiteral("Contenu")}, true));
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("note-%1").arg(i);
    // 150 lines in one cell are more than a page can hold. Moving the row to a new page would not
    // be enough, so it has to be split.
    table.rows.append(textRow({QStringLiteral("Notes de Retour"), lines.join(QLatin1Char('\n'))}));
    // A row after the split one shows that drawing goes on below its last piece, not over it.
    table.rows.append(textRow({QStringLiteral("Apres"), QStringLiteral("derniere-ligne")}));
    layout.drawTable(table);
    // After the split the cursor must be on the last page and inside its margins.
    QVERIFY(layout.y <= layout.bottom() + 0.01);
    PdfReadBack pdf(layout.finish());

    QVERIFY(pdf.pageCount() >= 2);
    const QString all = PdfReadBack::flat(pdf.allText());
    int at = 0;
    for (int i = 1; i <= 150; ++i) {
        at = all.indexOf(QStringLiteral("note-%1").arg(i), at);
        QVERIFY2(at >= 0, qPrintable(QString::number(i)));
    }
    QVERIFY(all.indexOf(QStringLiteral("derniere-ligne"), at) > at);
    pdf.saveScreenshots(QStringLiteral("PdfLayoutSplitRow"));
    for (int p = 0; p < pdf.pageCount(); ++p) {
        // The header is repeated even on a page that begins in the middle of a row.
        QVERIFY2(pdf.has(QStringLiteral("Rubrique Contenu"), p), qPrintable(QString::number(p)));
        for (int i = 1; i <= 150; ++i) {
            const QRectF bounds = pdf.boundsOf(p, QStringLiteral("note-%1").arg(i));
            // An empty rectangle means that the note is not on this page. The others must end
            // above the bottom margin.
            if (!bounds.isEmpty())
                QVERIFY2(bounds.bottom() <= PdfLayout::PageHeight - 32 + 1, qPrintable(QString::number(i)));
        }
    }
}

void TstPdfLayout::markupIsDrawnLiterally()
{
    PdfLayout layout(36);
    // The text mixes tags, a bare "&" and an entity, and each must survive as typed; "&amp;" must
    // not shrink to "&".
    layout.text({QStringLiteral("<b>Ali</b> & Co &amp; <i>x</i>"), 12, true});
    PdfLayout::Table table;
    table.columns = {PdfLayout::Column::flex()};
    // The tags are left unclosed on purpose: read as markup they would upset the table, while as
    // plain text they are harmless.
    table.rows = {textRow({QStringLiteral("<table><tr>cellule</tr>")})};
    layout.drawTable(table);
    PdfReadBack pdf(layout.finish());

    const QString text = pdf.pageText(0);
    QVERIFY2(text.contains(QStringLiteral("<b>Ali</b> & Co &amp; <i>x</i>")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("<table><tr>cellule</tr>")));
}

void TstPdfLayout::textTallerThanAPageContinues()
{
    PdfLayout layout(36);
    // The callback runs when a page is continued, not on the first page, so the check for it below
    // starts at page index 1.
    layout.setPageHeader([](PdfLayout &l) { l.text({QStringLiteral("EnTeteRepete"), 8}); });
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("Paragraphe %1 d'une longue note qui ne tient pas sur une seule page").arg(i);
    layout.text({lines.join(QLatin1Char('\n')), 10});
    QVERIFY(layout.y <= layout.bottom() + 0.01);
    PdfReadBack pdf(layout.finish());

    QVERIFY(pdf.pageCount() >= 2);
    const QString all = PdfReadBack::flat(pdf.allText());
    int at = 0;
    for (int i = 1; i <= 120; ++i) {
        // The words after the number keep paragraph 1 from matching paragraph 12, and starting at
        // the last hit enforces the order.
        at = all.indexOf(PdfReadBack::flat(QStringLiteral("Paragraphe %1 d'une").arg(i)), at);
        QVERIFY2(at >= 0, qPrintable(QString::number(i)));
    }
    for (int p = 1; p < pdf.pageCount(); ++p)
        QVERIFY(pdf.has(QStringLiteral("EnTeteRepete"), p));
    // No line runs past the bottom margin.
    for (int p = 0; p < pdf.pageCount(); ++p) {
        const QString text = pdf.pageText(p);
        // The reader separates the lines of a page with a carriage return and a line feed. The
        // last non-empty one is the lowest text to compare with the margin.
        const QStringList pageLines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const QRectF last = pdf.boundsOf(p, pageLines.last());
        QVERIFY2(last.bottom() <= PdfLayout::PageHeight - 36 + 1, qPrintable(QString::number(last.bottom())));
    }
}

void TstPdfLayout::footerStandsAtThePageFoot()
{
    PdfLayout layout(36);
    layout.text({QStringLiteral("Haut de page")});
    // The footer reserves 30 points and passes the top of that strip to the callback, which draws
    // at a fixed position and not at the cursor.
    layout.footer(30, [](PdfLayout &l, double top) {
        l.drawText({QStringLiteral("PiedDePage")}, l.left(), top, l.contentWidth(), Qt::AlignHCenter);
    });
    PdfReadBack pdf(layout.finish());

    QCOMPARE(pdf.pageCount(), 1);
    const QRectF foot = pdf.boundsOf(0, QStringLiteral("PiedDePage"));
    QVERIFY(!foot.isEmpty());
    // The strip begins 36 + 30 points above the page's end, with 1 point allowed for rounding.
    QVERIFY2(foot.top() >= PdfLayout::PageHeight - 36 - 30 - 1, qPrintable(QString::number(foot.top())));
    QVERIFY(foot.bottom() <= PdfLayout::PageHeight - 36 + 1);
    // Placing the footer must not drag the earlier text down with it.
    QVERIFY(pdf.boundsOf(0, QStringLiteral("Haut de page")).top() < 60);
}

void TstPdfLayout::footerMovesToANewPageWhenTheCursorIsBelowIt()
{
    PdfLayout layout(36);
    layout.setPageHeader([](PdfLayout &l) { l.text({QStringLiteral("EnTeteRepete")}); });
    // Lines until the cursor stands within the foot's height of the page's end, still on page 1.
    int lines = 0;
    // The loop stops once less than 100 points are left, and the limit of 200 ends it if the
    // cursor should stop moving. The counter goes up after use, so the last line drawn is lines -
    // 1.
    while (layout.y <= layout.bottom() - 100 && lines < 200)
        layout.text({QStringLiteral("Ligne %1").arg(lines++), 12});
    QCOMPARE(layout.pageCount(), 1);
    QVERIFY(layout.y > layout.bottom() - 100);
    // The footer needs 100 points and fewer are left, so it must move to a new page and not
    // overlap the lines.
    layout.footer(100, [](PdfLayout &l, double top) { l.drawText({QStringLiteral("Signatures")}, l.left(), top, 200); });
    PdfReadBack pdf(layout.finish());

    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(!pdf.has(QStringLiteral("Signatures"), 0));
    QVERIFY(pdf.has(QStringLiteral("Signatures"), 1));
    // The foot's own page is still headed like every continued page.
    QVERIFY(pdf.has(QStringLiteral("EnTeteRepete"), 1));
    QVERIFY(!pdf.has(QStringLiteral("EnTeteRepete"), 0));
    QVERIFY(pdf.has(QStringLiteral("Ligne %1").arg(lines - 1), 0));
}

void TstPdfLayout::logoFitsItsBox_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSizeF>("expected");

    // The smaller of the two scales wins: 80/200 = 0.4 against 50/100 = 0.5, so 200 by 100 becomes
    // 80 by 40.
    QTest::addRow("wide") << pngOfSize(200, 100) << QSizeF(80, 40);
    // Here the height limits the size: 50/200 = 0.25, so the width is 50 x 0.25 = 12.5.
    QTest::addRow("tall") << pngOfSize(50, 200) << QSizeF(12.5, 50);
    QTest::addRow("small is enlarged to fit") << pngOfSize(8, 5) << QSizeF(80, 50);
    // A default QSizeF is invalid, not zero by zero, and it is the answer for bytes that hold no
    // image.
    QTest::addRow("empty") << QByteArray() << QSizeF();
    QTest::addRow("not an image") << QByteArray("<html>404</html>") << QSizeF();
}

void TstPdfLayout::logoFitsItsBox()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSizeF, expected);

    QCOMPARE(PdfLayout::fittedLogoSize(bytes, QSizeF(80, 50)), expected);
    PdfLayout layout(36);
    // Drawing must report the same size as the helper, so callers can place text by either one.
    QCOMPARE(layout.drawLogo(bytes, QRectF(36, 36, 80, 50)), expected);
    // The document must be readable even when nothing was drawn in the box.
    QVERIFY(PdfReadBack(layout.finish()).isValid());
}

void TstPdfLayout::textHasHelveticasMetrics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bold");
    // At 10 points a width in thousandths is divided by 100. The regular text is 4 x 2278 / 100 =
    // 91.12 points wide.
    QTest::addColumn<double>("advance");
    // Advances from Helvetica's own metrics (thousandths of the size): H 722, e 556, l 222, o 556;
    // bold: l 278, o 611; digits 556. The machine's usual stand-ins differ by points over these
    // texts (DejaVu Sans: "Hello" x 4 is 101.4 at 10 pt).
    QTest::addRow("regular") << "HelloHelloHelloHello" << false << 4 * (722 + 556 + 222 + 222 + 556) / 100.0;
    // The bold letters are wider: 4 x 2445 / 100 = 97.8 points, so a regular face used in place of
    // the bold one would show.
    QTest::addRow("bold") << "HelloHelloHelloHello" << true << 4 * (722 + 556 + 278 + 278 + 611) / 100.0;
    QTest::addRow("digits") << "2026202620262026" << false << 16 * 556 / 100.0;
}

void TstPdfLayout::textHasHelveticasMetrics()
{
    QFETCH(QString, text);
    QFETCH(bool, bold);
    QFETCH(double, advance);
    PdfLayout layout(36);
    PdfLayout::TextRun run{text, 10};
    run.bold = bold;
    // The layout's width is the advance rounded up plus one point of room; kerning may take a
    // point off. Another face is several points away.
    const double width = layout.textWidth(run);
    QVERIFY2(qAbs(width - (advance + 1)) <= 1.5,
             qPrintable(QStringLiteral("%1 for an advance of %2").arg(width).arg(advance)));
}

void TstPdfLayout::drawsOnlyWithTheProjectsOwnFaces()
{
    // A client's name in Arabic is drawn with the bundled Arabic face, never left out.
    const QString name = QStringLiteral("محمد العلوي");
    PdfLayout layout(36);
    // Latin and Arabic letters share one run, so the layout has to change face within the text.
    layout.text({QStringLiteral("Client : ") + name, 12});
    // The bold line brings in the third face of the expected list.
    layout.text({QStringLiteral("Total TTC"), 12, true});
    const QByteArray bytes = layout.finish();
    PdfReadBack pdf(bytes);
    // The reader may put the Arabic run first: each run is looked for on its own.
    QVERIFY2(pdf.has(QStringLiteral("Client :")) || pdf.has(QStringLiteral(": Client")), qPrintable(pdf.allText()));
    QVERIFY2(pdf.has(name), qPrintable(pdf.allText()));
    QVERIFY(pdf.has(QStringLiteral("Total TTC")));

    QStringList faces;
    // The optional part skips the six capitals and the plus sign that mark a font embedded as a
    // subset.
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont /(?:[A-Z]{6}\\+)?([A-Za-z0-9-]+)"));
    // Latin-1 maps each byte to one character, so the binary parts of the file cannot spoil the
    // search.
    for (auto it = baseFont.globalMatch(QString::fromLatin1(bytes)); it.hasNext();) {
        const QString face = it.next().captured(1);
        // A face can be named more than once in the file, so repeats are dropped before the
        // comparison.
        if (!faces.contains(face))
            faces << face;
    }
    faces.sort();
    // The sorted list must match exactly: a system font stepping in adds a name, and a face that
    // was not used leaves one out.
    QCOMPARE(faces, (QStringList{"Tajawal-Regular", "TeXGyreHeros-Bold", "TeXGyreHeros-Regular"}));
}

QTEST_MAIN(TstPdfLayout)
#include "tst_pdf_layout.moc"
