#pragma once

#include <QString>

/// The faces the project ships under :/zorlen/assets/fonts, so that neither the screens nor the
/// printed documents depend on the fonts a machine happens to have.
namespace BundledFonts {

/// The screens' Latin face; it has no Arabic letters.
inline const QString Interface = QStringLiteral("Outfit");
/// Arabic letters, and Latin beside them, wherever the Latin face has no glyph.
inline const QString Arabic = QStringLiteral("Tajawal");
/// The printed documents' face: Helvetica's metrics, so a document breaks its pages the same way
/// on every desk.
inline const QString Document = QStringLiteral("TeX Gyre Heros");
/// The icons: Material Symbols, drawn by code point (IconSet).
inline const QString Icons = QStringLiteral("Material Symbols Outlined");

/// Registers every bundled face with the font database, once per process; safe to call again.
/// False when a file could not be loaded (each is reported).
bool ensureRegistered();

} // namespace BundledFonts
