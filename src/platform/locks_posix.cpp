#include "platform/locks.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace dz {

long CurrentProcessId() { return static_cast<long>(getpid()); }

bool ProcessIsRunning(long pid) {
  if (pid <= 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace dz
