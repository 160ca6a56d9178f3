/*
 * Loads a PDF from bytes in memory, renders its pages as images for the screen and the printer,
 * and writes the same bytes to disk. open() replaces the document and sets _hasDocument, on which
 * rendering, printing and saving all depend. print() and share() open their dialogs without
 * blocking; the dialogs' signals then lead to printTo() and saveTo().
 */
#include "controllers/pdf/pdf_preview_controller.h"

#include "core/services/toast_service.h"
#include "core/utils/qml_value.h"
#include "core/utils/safe_file_name.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

const QString DefaultTitle = QStringLiteral("Aperçu du Reçu");
const QString DefaultFileName = QStringLiteral("recu.pdf");

QVariantMap plainMap(const QVariant &arguments)
{
    const QVariant plain = QmlValue::plain(arguments);
    return plain.metaType() == QMetaType::fromType<QVariantMap>() ? plain.toMap() : QVariantMap();
}

// The fallback serves a key that is absent or null; an empty string that was given is returned as
// it is.
QString textOr(const QVariantMap &map, const QString &key, const QString &fallback)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull())
        return fallback;
    return value.toString();
}

} // namespace

PdfPreviewController::PdfPreviewController(QObject *parent)
    : QObject(parent)
{
}

PdfPreviewController::~PdfPreviewController()
{
    // The dialogs have no widget parent: they go with the page.
    delete _printDialog.data();
    delete _saveDialog.data();
    // The printer goes after the print dialog, which was built on it and refers to it.
    delete _dialogPrinter;
    _document.close();
}

// Null once the dialog has closed: it deletes itself and the QPointer clears.
QPrintDialog *PdfPreviewController::printDialog() const
{
    return qobject_cast<QPrintDialog *>(_printDialog.data());
}

QFileDialog *PdfPreviewController::saveDialog() const
{
    return qobject_cast<QFileDialog *>(_saveDialog.data());
}

void PdfPreviewController::open(const QVariant &arguments)
{
    const QVariantMap map = plainMap(arguments);
    _title = textOr(map, QStringLiteral("title"), DefaultTitle);
    // The name usually comes from the server's invoice number.
    _fileName = FileNameUtils::safeFileName(textOr(map, QStringLiteral("fileName"), DefaultFileName), DefaultFileName);

    // The document reads from _buffer, so it is closed first. The buffer must be closed too,
    // because QBuffer::setData() does nothing on an open buffer.
    _document.close();
    _buffer.close();
    _hasDocument = false;
    const QVariant bytes = map.value(QStringLiteral("pdfBytes"));
    // Only a real QByteArray is taken; a string under this key counts as no bytes.
    _bytes = bytes.metaType() == QMetaType::fromType<QByteArray>() ? bytes.toByteArray() : QByteArray();
    if (!_bytes.isEmpty()) {
        _buffer.setData(_bytes);
        _buffer.open(QIODevice::ReadOnly);
        // A buffer is a random-access device, so the load is over when this call returns and the
        // status can be read at once. The document goes on reading from the buffer later, which is
        // why both are members.
        _document.load(&_buffer);
        // Bytes that are not a PDF show the same placeholder as no bytes: there is nothing to print.
        _hasDocument = _document.status() == QPdfDocument::Status::Ready && _document.pageCount() > 0;
        if (!_hasDocument)
            qWarning().noquote() << "PdfPreviewController: the bytes are not a readable PDF:" << _document.error();
    }
    // Emitted after a failed load as well, so that views drop the pages of the previous document.
    emit documentChanged();
}

QSizeF PdfPreviewController::pageSize(int page) const
{
    return _hasDocument && page >= 0 && page < pageCount() ? _document.pagePointSize(page) : QSizeF();
}

QImage PdfPreviewController::renderPage(int page, const QSize &size) const
{
    // An empty pageSize() means either no document or a page out of range, so one test covers
    // both.
    if (pageSize(page).isEmpty() || size.isEmpty())
        return {};
    // The builders leave the page background transparent; paper is white.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // QPdfDocument::render() is not const, hence the cast in this const method.
    painter.drawImage(0, 0, const_cast<QPdfDocument &>(_document).render(page, size));
    return image;
}

void PdfPreviewController::print()
{
    // One dialog at a time: the QPointer is set while it exists and clears when it is deleted on
    // close.
    if (!_hasDocument || _printDialog)
        return;
    // The printer outlives its dialog because the accepted handler prints on it; the one from the
    // previous dialog is released here.
    delete _dialogPrinter;
    _dialogPrinter = new QPrinter(QPrinter::HighResolution);
    _dialogPrinter->setDocName(_fileName);
    auto *dialog = new QPrintDialog(_dialogPrinter);
    dialog->setObjectName(QStringLiteral("pdfPrintDialog"));
    dialog->setWindowTitle(_title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // No page format to choose: every page prints at the size it was built with (printTo).
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    _printDialog = dialog;
    connect(dialog, &QDialog::accepted, this, [this] {
        if (_dialogPrinter && !printTo(_dialogPrinter))
            ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Impossible d'imprimer le document"));
    });
    dialog->open();
}

bool PdfPreviewController::printTo(QPrinter *printer) const
{
    if (!_hasDocument || !printer)
        return false;
    printer->setDocName(_fileName);
    // With the full page in use, the viewport taken below covers the whole sheet, margins
    // included.
    printer->setFullPage(true);
    const auto layoutFor = [this](int page) {
        return QPageLayout(QPageSize(pageSize(page), QPageSize::Point), QPageLayout::Portrait, QMarginsF());
    };
    // The first page starts with begin(), so its layout must be set before. Each later layout is
    // likewise set before the newPage() that opens its page.
    printer->setPageLayout(layoutFor(0));
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0) {
            printer->setPageLayout(layoutFor(page));
            // Returning here destroys the painter, which ends the job with the pages drawn so far.
            if (!printer->newPage())
                return false;
        }
        const QRect target = painter.viewport();
        const int dpi = std::min(printer->resolution(), MaxPrintDpi);
        const QSizeF points = pageSize(page);
        // Points are 1/72 inch: 595 x 842 points at 300 dpi give 2479 x 3508 pixels. On a 1200 dpi
        // printer the image keeps that size and drawImage() stretches it to the viewport.
        const QSize pixels((points * dpi / 72.0).toSize());
        painter.drawImage(target, renderPage(page, pixels));
    }
    return painter.end();
}

void PdfPreviewController::share()
{
    if (!_hasDocument || _saveDialog)
        return;
    auto *dialog = new QFileDialog(nullptr, QStringLiteral("Enregistrer le document"));
    dialog->setObjectName(QStringLiteral("pdfSaveDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    dialog->setWindowModality(Qt::ApplicationModal);
    const QFileInfo suggested(suggestedSavePath());
    // The folder is set first, since selectFile() gets a bare name that is looked up in the
    // current folder.
    dialog->setDirectory(suggested.absolutePath());
    dialog->selectFile(suggested.fileName());
    _saveDialog = dialog;
    // Emitted only when a file is accepted, so a cancelled dialog writes nothing.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { saveTo(path); });
    dialog->open();
}

bool PdfPreviewController::saveTo(const QString &path)
{
    if (!_hasDocument || path.isEmpty())
        return false;
    const QString local = path.startsWith(QLatin1String("file:")) ? QUrl(path).toLocalFile() : path;
    const QFileInfo chosen(local);
    // A name typed in the dialog gets the same treatment as the one it was prefilled with.
    const QString target = QDir(chosen.absolutePath()).filePath(FileNameUtils::safeFileName(chosen.fileName(), _fileName));
    QSaveFile file(target);
    // QSaveFile writes to a temporary file that commit() renames over the target. The chain stops
    // at the first failure, and without a commit an existing file keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(_bytes) != _bytes.size() || !file.commit()) {
        ToastService::showError(QStringLiteral("Erreur"),
                                QStringLiteral("Impossible d'enregistrer le document: ") + file.errorString());
        return false;
    }
    ToastService::showSuccess(QStringLiteral("Succès"), QStringLiteral("Document enregistré: ") + QFileInfo(target).fileName());
    return true;
}

QString PdfPreviewController::suggestedSavePath() const
{
    // A dialog pointed at a folder that does not exist would open in the working directory.
    for (const auto location : {QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QDir(folder).exists())
            return QDir(folder).filePath(_fileName);
    }
    // Neither folder exists, so the home folder is suggested.
    return QDir::home().filePath(_fileName);
}

#include "moc_pdf_preview_controller.cpp"
