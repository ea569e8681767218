// What the data-area lock needs from the system.
#pragma once

namespace dz {

// Process identity, for lock files that name their holder.
long CurrentProcessId();
// True when a process with this id runs on this machine (or may: when the
// system does not let us ask).
bool ProcessIsRunning(long pid);

}  // namespace dz
