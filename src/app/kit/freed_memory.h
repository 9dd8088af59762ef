// Memory the program has freed, handed back to the system.
#pragma once

namespace tolvex::FreedMemory {

/// Hands back to the system the memory the allocator keeps for reuse after it was freed, where
/// the platform's allocator keeps it (glibc's, which holds on to what a burst of work freed);
/// elsewhere nothing. Costs a walk of the free memory: for after a pause's work, not for each key.
void giveBack();

/// giveBack on a pool thread, for the window's thread: the walk took up to a tenth of a second
/// after each recovery copy of a long script. One at a time; a call while one waits adds none.
void giveBackElsewhere();

/// Has the allocator keep what is freed for reuse, up to a few megabytes at a time, instead of
/// handing it back to the system at once. Every keystroke in a long script frees and allocates
/// again the same megabytes of elements and pages, and memory fresh from the system costs a page
/// fault on its first touch of every 4 KB. `giveBack` still returns it after a pause's work.
/// Called once, first thing in main.
void keepForReuse();

} // namespace tolvex::FreedMemory
