#pragma once

class QObject;

/// Gives the heap's free pages back to the system once a screen has gone.
///
/// glibc keeps freed memory resident for the next allocation; after a closed page, the sign-in
/// or a rebuilt tab, tens of MB of it stay counted as the program's own until something reuses
/// them. A trim runs a moment after the last request, so that the deferred deletions of a closing
/// page (its controllers go with it) are done first, and several closings cost one trim.
namespace MemoryTrim {

/// Quiet time before the trim, in milliseconds.
inline constexpr int DelayMs = 1000;

/// Trims once requests have stopped for DelayMs.
void request();
/// Requests a trim when `object` is destroyed; at once when it is null.
void requestAfter(QObject *object);
/// Trims now; true when pages went back to the system.
bool trimNow();
/// Trims run since start, requested or direct.
int trimCount();

} // namespace MemoryTrim
