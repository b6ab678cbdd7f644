#pragma once
// Hooks for tests of what an interruption, a lack of memory or an input
// that changes under the program leaves behind. A test sets
// KORVANE_TEST_HOOK in the environment of the program it starts, or calls
// Set in its own process before the run:
//   signal:N      SIGTERM is raised once N bytes have gone to output files;
//   kill:N        SIGKILL is raised there instead (nothing is cleaned up);
//   stop:N        SIGSTOP is raised there (the run waits, its files open);
//   nomem:STEP    std::bad_alloc is thrown when STEP is reached;
//   shrink:N:PATH the text file PATH, when longer than N bytes, is cut to
//                 N bytes just before a read of its text that would reach
//                 past byte N (once in the process).
// Without the variable the hooks do nothing; a build without
// KORVANE_TEST_HOOKS (scripts/run.sh's, the package's) never reads it.

#include <cstddef>
#include <cstdint>

namespace testhook {

// Replaces the hook the environment gave (nullptr: none); not while a run
// is under way.
void Set(const char* pszHook);
// Bytes written to an output file.
void Wrote(std::size_t nBytes);
// A step of a run: "template", "parse" or "write".
void Reached(const char* pszStep);
// A read of the text of the file at pszPath up to byte nEnd is next.
void Reading(const char* pszPath, std::uint64_t nEnd);

} // namespace testhook
