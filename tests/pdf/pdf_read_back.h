#pragma once

// Reads produced PDF bytes back the way a viewer would: pages and their text.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTest>

#include <memory>

class PdfReadBack
{
public:
    explicit PdfReadBack(const QByteArray &bytes) : _bytes(bytes), _buffer(&_bytes)
    {
        _buffer.open(QIODevice::ReadOnly);
        _document.load(&_buffer);
    }

    [[nodiscard]] bool isValid() const { return _document.status() == QPdfDocument::Status::Ready; }
    [[nodiscard]] int pageCount() const { return _document.pageCount(); }
    [[nodiscard]] QString pageText(int page) { return _document.getAllText(page).text(); }
    [[nodiscard]] QString allText()
    {
        QString text;
        for (int p = 0; p < pageCount(); ++p)
            text += pageText(p) + QLatin1Char('\n');
        return text;
    }
    /// Text with every blank and line break taken out: the reader breaks lines where short texts
    /// stand above each other in table columns, so words are compared without their spacing.
    /// The order of the characters is kept.
    [[nodiscard]] static QString flat(const QString &text)
    {
        QString out;
        for (const QChar c : text) {
            // A "-" the reader takes for a hyphen at a line break comes back as U+FFFE.
            if (c.unicode() == 0xFFFE)
                out += QLatin1Char('-');
            else if (!c.isSpace())
                out += c;
        }
        return out;
    }
    /// Whether `needle` stands on `page` (every page when negative), blanks aside.
    [[nodiscard]] bool has(const QString &needle, int page = -1)
    {
        return flat(page < 0 ? allText() : pageText(page)).contains(flat(needle));
    }
    /// What differs from the expectation: each text of `present` not found and each of `absent`
    /// found, with the document's text; empty when it reads as expected.
    [[nodiscard]] QString mismatch(const QStringList &present, const QStringList &absent)
    {
        QStringList wrong;
        for (const QString &text : present)
            if (!has(text))
                wrong << text + QStringLiteral(" missing");
        for (const QString &text : absent)
            if (has(text))
                wrong << text + QStringLiteral(" unexpected");
        return wrong.isEmpty() ? QString() : wrong.join(QStringLiteral(", ")) + QStringLiteral(" in: ") + allText();
    }
    /// How many times `needle` stands in the document, blanks aside.
    [[nodiscard]] int count(const QString &needle) { return int(flat(allText()).count(flat(needle))); }
    /// Saves each page as "<name>-<page>.png" in the screenshot folder, for people to look at.
    void saveScreenshots(const QString &name)
    {
        const QString dir = qEnvironmentVariable("ZORLEN_SCREENSHOT_DIR");
        if (dir.isEmpty() || !QDir().mkpath(dir))
            return;
        for (int p = 0; p < pageCount(); ++p)
            _document.render(p, QSize(1190, 1684)).save(QStringLiteral("%1/%2-%3.png").arg(dir, name).arg(p + 1));
    }
    /// Where `needle` stands on `page` (points from the top left), empty when it is not there.
    [[nodiscard]] QRectF boundsOf(int page, const QString &needle)
    {
        const int at = pageText(page).indexOf(needle);
        if (at < 0)
            return {};
        return _document.getSelectionAtIndex(page, at, int(needle.size())).boundingRectangle();
    }

private:
    QByteArray _bytes;
    QBuffer _buffer;
    QPdfDocument _document;
};
