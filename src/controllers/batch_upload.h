#pragma once

#include "services/upload_service.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

/// Files sent one at a time, in order, each then recorded: the progress (k / n) and its caption
/// ("... %1 sur %2...") are set before each file goes; a file whose upload gives no address is
/// skipped (the upload reported it); a failed record request ends the batch and is rethrown,
/// the records already made staying counted in `created`.
struct BatchUpload
{
    std::function<void(double progress, const QString &caption)> progress;
    /// Gets a file that lives until its upload is awaited.
    std::function<QCoro::Task<std::optional<QString>>(const PickedFile &file)> upload;
    std::function<QCoro::Task<>(QString url)> record;
    /// Throws when the owner went away; run before and after each upload.
    std::function<void()> check;
    /// With "%1" (this file's number) and "%2" (the count).
    QString caption;

    QCoro::Task<> run(QList<PickedFile> files, int &created) const;
};
