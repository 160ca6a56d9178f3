#pragma once

#include <QString>

/// File names built from server text ("numeroFacture", stored file names) made safe to write.
namespace FileNameUtils {

/// Longest name, in UTF-8 bytes, that `safeFileName` gives by default: below every file system's
/// 255, leaving room for the folder within Windows' path limit.
inline constexpr int DefaultMaxBytes = 150;

/// One file name, never a path, valid on Windows and elsewhere: path separators, the characters
/// Windows forbids (<>:"/\|?*) and control characters become "_"; leading dots and blanks and
/// trailing dots and blanks go; a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with
/// or without extension, any case) gets a "_" in front; a name longer than `maxBytes` is cut in
/// its stem, keeping its extension. A name left empty becomes `fallback`.
[[nodiscard]] QString safeFileName(const QString &name, const QString &fallback = QStringLiteral("fichier"),
                                   int maxBytes = DefaultMaxBytes);

} // namespace FileNameUtils
