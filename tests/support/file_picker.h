#pragma once

// Answers the program's file picker as a user does: the files are chosen in the dialog the last
// press opened, and the dialog is accepted.

#include "services/upload_service.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

namespace FilePicker {

/// Writes a small JPEG photo of `colour` named `name` in `dir`; its bytes, or empty on failure.
inline QByteArray writePhoto(const QDir &dir, const QString &name, QColor colour, QSize size = {64, 48})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(dir.filePath(name), "JPEG", 90))
        return {};
    QFile file(dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Chooses `names` (already in `dir`) in the picker that is open or opening, and accepts it.
inline bool answer(const QDir &dir, const QStringList &names, int timeoutMs = 20000)
{
    if (!QTest::qWaitFor([] { return UploadService::activeDialog() != nullptr; }, timeoutMs))
        return false;
    QFileDialog *dialog = UploadService::activeDialog();
    dialog->setDirectory(dir.path());
    QStringList quoted;
    for (const QString &name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    const QString typed = names.size() == 1 ? names.first() : quoted.join(QLatin1Char(' '));
    // Typed into the name field, as a user does: selectFile() leaves a focused field untouched.
    if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        field->setText(typed);
    else
        dialog->selectFile(typed);
    if (dialog->selectedFiles().size() != names.size())
        return false;
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
}

} // namespace FilePicker
