#pragma once
// Starting the program's threads. A system out of threads (a process limit, address space
// for the stacks) makes std::thread throw std::system_error; callers go on without the thread
// where they can. Tests replace the starter to be such a system.
#include <functional>
#include <thread>

namespace port {

// The processors this process may run on (its affinity mask where the system has one), at
// least 1: hardware_concurrency counts the machine's, even those a container or taskset forbids.
int UsableProcessors();

// A thread running `body`, or std::system_error as std::thread throws it.
std::thread StartThread(std::function<void()> body);

using ThreadStarter = std::thread (*)(std::function<void()> body);
// nullptr puts std::thread back.
void SetThreadStarter(ThreadStarter starter);

} // namespace port
