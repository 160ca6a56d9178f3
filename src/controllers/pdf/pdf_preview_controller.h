#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPdfDocument>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QFileDialog;
class QPrintDialog;
class QPrinter;

/// Shows a PDF built in memory ("/receipt-preview") and prints or saves it under its file name.
class PdfPreviewController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the preview route")
    Q_PROPERTY(QString title READ title NOTIFY documentChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY documentChanged)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY documentChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY documentChanged)
    Q_PROPERTY(int maxPageWidth READ maxPageWidth CONSTANT)

public:
    static constexpr int MaxPageWidth = 700;
    /// Pages are rasterised for the printer at its resolution, at most this: an A4 page at a
    /// PDF printer's 1200 dpi would take half a gigabyte.
    static constexpr int MaxPrintDpi = 300;

    explicit PdfPreviewController(QObject *parent = nullptr);
    ~PdfPreviewController() override;

    /// Reads the route's map: "pdfBytes", "title", "fileName"; anything else counts as no map.
    Q_INVOKABLE void open(const QVariant &arguments);

    [[nodiscard]] QString title() const { return _title; }
    /// Already made safe to write.
    [[nodiscard]] QString fileName() const { return _fileName; }
    /// Bytes were given and read as a PDF.
    [[nodiscard]] bool hasDocument() const { return _hasDocument; }
    [[nodiscard]] int pageCount() const { return _hasDocument ? _document.pageCount() : 0; }
    [[nodiscard]] int maxPageWidth() const { return MaxPageWidth; }
    [[nodiscard]] QByteArray bytes() const { return _bytes; }

    /// Size of a page in points (empty outside the document).
    [[nodiscard]] QSizeF pageSize(int page) const;
    /// One page drawn at `size` pixels on white (null outside the document).
    [[nodiscard]] QImage renderPage(int page, const QSize &size) const;

    /// Opens the system's print dialog; the job carries the file name.
    Q_INVOKABLE void print();
    /// Prints every page on `printer`, each at the size it was built with; false when the
    /// printer could not start.
    bool printTo(QPrinter *printer) const;

    /// Opens a save dialog prefilled with the file name; the chosen file receives the bytes.
    Q_INVOKABLE void share();
    /// Writes the bytes to `path`, its file name made safe first; false (and a notice) on failure.
    Q_INVOKABLE bool saveTo(const QString &path);
    /// Where the save dialog starts: the documents folder and the file name.
    [[nodiscard]] QString suggestedSavePath() const;

    /// The dialogs while they are open (tests answer them).
    [[nodiscard]] QPrintDialog *printDialog() const;
    [[nodiscard]] QFileDialog *saveDialog() const;

signals:
    void documentChanged();

private:
    QString _title = QStringLiteral("Aperçu du Reçu");
    QString _fileName = QStringLiteral("recu.pdf");
    QByteArray _bytes;
    QBuffer _buffer;
    QPdfDocument _document;
    bool _hasDocument = false;
    QPrinter *_dialogPrinter = nullptr;
    // Held as QObject: the widget headers stay out of this one.
    QPointer<QObject> _printDialog;
    QPointer<QObject> _saveDialog;
};
