// Memory the program has freed, handed back to the system.
#pragma once

namespace tolvex::FreedMemory {

/// Hands back to the system the memory the allocator keeps for reuse after it was freed, where
/// the platform's allocator keeps it (glibc's, which holds on to what a burst of work freed);
/// elsewhere nothing. Costs a walk of the free memory: for after a pause's work, not for each key.
void giveBack();

} // namespace tolvex::FreedMemory
