#include "services/asset_opener.h"

#include "core/services/toast_service.h"
#include "services/image_service.h"

#include <QDesktopServices>

QUrl AssetOpener::safeAssetUrl(const QString &link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl given(trimmed);
    // A bare path has no scheme: it is a file on the server.
    const QUrl url = given.scheme().isEmpty() ? QUrl(ImageService::normalizeUrl(trimmed)) : given;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

bool openAssetUrl(const QString &link)
{
    const QUrl url = AssetOpener::safeAssetUrl(link);
    if (url.isValid() && QDesktopServices::openUrl(url))
        return true;
    ToastService::showError(QStringLiteral("Erreur"), QStringLiteral("Impossible d'ouvrir le lien: ") + link);
    return false;
}
