#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/// Opens a stored file (a car's or a client's document, a maintenance attachment) outside the program.
///
/// Only web addresses leave the program: a text with a scheme other than "http" or "https"
/// ("file:", "javascript:", "blob:", "data:"...) is refused before anything else; a stored path
/// without a scheme ("/uploads/a.pdf") is completed on the configured server first.
namespace AssetOpener {

/// The address that would be opened for `stored`, or none when it is refused.
[[nodiscard]] std::optional<QUrl> resolve(const QString &stored);

/// Opens `stored` in the system's browser or viewer; a refused or unopenable text shows
/// "Erreur" / `failureMessage`. True when the system took it.
bool open(const QString &stored, const QString &failureMessage);

} // namespace AssetOpener
