#pragma once
// The two steps of replacing a file only by a complete new one: a private
// temporary file beside the target, and the target's real path.
//
// A temporary file cannot outlive the run that made it: where the file
// system allows, it has no name until it is complete (O_TMPFILE); a named
// one (on other file systems, or for a library that opens its file by
// name) has a name of the program's own form and is held under an flock
// while its writer lives, so that a later run that finds it unlocked (its
// writer was killed) removes it.

#include "StringTypes.h"

#include <sys/types.h>

// The path a symbolic link names, followed through every link in a row,
// also when the last one names a file that does not exist yet (so that a
// save writes through a dangling link, as a shell's redirection does). A
// path that is not a link comes back as it is.
CString ResolveLinks(const CString& strPath);

// Temporary files that an interrupted run must not leave behind. A file
// registered here is removed when SIGINT, SIGTERM or SIGHUP ends the
// program (once InstallSignalCleanup has run), until it is let go of. With
// fdLock, the file's flock (taken on fdLock) is held until it is let go of,
// also when the caller closes fdLock.
void RemoveOnSignal(const CString& strPath, int fdLock = -1);
void LetGoOnSignal(const CString& strPath);
// Whether the path names the file open at fd itself (no link to it).
bool PathNamesFile(const char* pszPath, int fd);

// Moves the lock held for a registered path onto the file that now has that
// name, after the run replaced its own temporary file by a new one; a path
// that holds no lock is left as it is.
void RelockRegistered(const CString& strPath);
// Installs the handlers: they remove the registered files and end the
// program as the signal would have (status 128 + the signal's number).
void InstallSignalCleanup();

// The mode of a file that replaces strTarget: the target's permission bits
// (never set-uid, set-gid or sticky), or when there is no target, the mode
// the umask gives a new file.
mode_t ReplacementMode(const CString& strTarget);

// A new temporary file in TMPDIR (or /tmp) that is gone from its folder as
// soon as it is made, so that nothing is left behind whatever ends the
// program; strPath names it through its descriptor, for opening it again.
// Returns the descriptor, open for reading and writing, or -1 with errno.
int CreateAnonymousFile(CString& strPath);

// Creates a new file ".korvane-XXXXXX" in the target's folder (a name of
// fixed length, so that any legal target name can be replaced), open for
// writing, with ReplacementMode(strTarget). Returns its descriptor and sets
// strTempPath (registered with RemoveOnSignal and locked until let go of);
// -1 on failure, with errno set. Leftovers of killed runs in the folder are
// removed first.
int CreateTempBeside(const CString& strTarget, CString& strTempPath);

// Creates a new file from strTemplate, whose six X before its last
// nSuffixLength bytes are replaced, as CreateTempBeside does: registered,
// locked, private. Returns its descriptor and sets strPath; -1 with errno.
int CreateLockedTemp(const CString& strTemplate, int nSuffixLength, CString& strPath);

// A new file without a name in the target's folder, open for writing,
// with ReplacementMode(strTarget) and locked. -1 with errno when the file
// system has no such files (or the folder cannot take one).
int CreateUnnamedBeside(const CString& strTarget);
// Gives the complete file of CreateUnnamedBeside a temporary name beside
// strTarget, registered and locked as CreateTempBeside's, for a rename
// over the target. False with errno set.
bool LinkUnnamedBeside(int fd, const CString& strTarget, CString& strTempPath);

// The temporary folder as the environment sets it: TMPDIR, or /tmp.
CString TempFolderAsSet();
// The same with its closing "/".
CString TempFolder();
