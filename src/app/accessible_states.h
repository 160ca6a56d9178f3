#pragma once

// What the toolkit's accessibility gets wrong for Qt Quick items: Qt 6.4 reports every item as
// enabled, so a screen reader announced disabled buttons as ready, and gives a password field's
// text in clear to any client of the accessibility bus. Installs a factory, consulted before
// Qt Quick's, whose interfaces wrap Qt Quick's own and mend both.

namespace AccessibleStates {

/// Installs the factory, or moves it ahead of any installed since. Call it once the
/// application object exists (Qt Quick installs its own factory then).
void install();

} // namespace AccessibleStates
