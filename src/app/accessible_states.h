#pragma once

// What the toolkit's accessibility leaves out for Qt Quick items: Qt 6.4 reports every item as
// enabled, so a screen reader announced disabled buttons as ready. Installs a factory, consulted
// before Qt Quick's, whose interfaces wrap Qt Quick's own and add the disabled state.

namespace AccessibleStates {

/// Installs the factory, or moves it ahead of any installed since. Call it once the
/// application object exists (Qt Quick installs its own factory then).
void install();

} // namespace AccessibleStates
