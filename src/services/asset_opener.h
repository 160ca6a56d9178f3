#pragma once

#include <QString>
#include <QUrl>

/// Opens a document the server names in the system's browser or viewer. A relative path is
/// completed on the configured server; only "http" and "https" addresses leave the program, so a
/// server text can never start a local file or another program.
namespace AssetOpener {

/// The address that would be opened, or an invalid URL when the link may not leave the program.
[[nodiscard]] QUrl safeAssetUrl(const QString &link);

} // namespace AssetOpener

/// Opens the link (see AssetOpener); false, with "Erreur" / "Impossible d'ouvrir le lien: " and
/// the link, when it is refused or the system cannot open it.
bool openAssetUrl(const QString &link);
