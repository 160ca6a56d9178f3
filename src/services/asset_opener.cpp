/*
 * Decides whether a stored text may be opened outside the program and hands the accepted ones to
 * the system. resolve tests an explicit scheme first, completes a text without one through
 * ImageService, then tests the finished address again. open acts on that result and shows the same
 * error message whether the text was refused or the system failed to open it.
 */
#include "services/asset_opener.h"

#include "core/services/toast_service.h"
#include "services/image_service.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace AssetOpener {

std::optional<QUrl> resolve(const QString &stored)
{
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A scheme is letters, digits, "+", "-" or "." before the first ":"; "C:" style drive letters
    // and every other scheme are refused the same way.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(text);
    if (match.hasMatch()) {
        const QString name = match.captured(1).toLower();
        if (name != QLatin1String("http") && name != QLatin1String("https"))
            return std::nullopt;
    }
    const QUrl url(match.hasMatch() ? text : ImageService::normalizeUrl(text), QUrl::StrictMode);
    const QString finalScheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (finalScheme != QLatin1String("http") && finalScheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

bool open(const QString &stored, const QString &failureMessage)
{
    const std::optional<QUrl> url = resolve(stored);
    if (url && QDesktopServices::openUrl(*url))
        return true;
    ToastService::showError(QStringLiteral("Erreur"), failureMessage);
    return false;
}

} // namespace AssetOpener
