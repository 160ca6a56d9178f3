/*
 * Uploads files in sequence and records each address obtained, running the optional check around
 * every upload.
 */
#include "controllers/batch_upload.h"

QCoro::Task<> BatchUpload::run(QList<PickedFile> files, int &created) const
{
    const int total = static_cast<int>(files.size());
    // Counting from 1 lets the last file report full progress: with four files, 0.25, 0.5, 0.75,
    // 1.
    for (int k = 1; k <= total; ++k) {
        if (check)
            check();
        if (progress)
            progress(static_cast<double>(k) / total, caption.arg(k).arg(total));
        QCoro::Task<std::optional<QString>> sending = upload(files.at(k - 1));
        const std::optional<QString> url = co_await std::move(sending);
        if (check)
            check();
        if (!url)
            continue;
        QCoro::Task<> recording = record(*url);
        co_await std::move(recording);
        ++created;
    }
}
