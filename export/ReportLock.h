#pragma once
// An exclusive lock on the file at a path, so that programs that replace
// that file by a new one take turns: each holds the lock from reading the
// old file until its new one has taken the path.
//
// The lock is on the file itself, not on its folder, so it works in a folder
// that cannot be read. A file that is replaced while a program waits for
// its lock is no longer the one the path names: the waiting program then
// locks the new one. A missing file is made, empty, to be locked; the lock
// removes it again when it goes unless something else has taken the path,
// so a failed save leaves nothing behind.

#include "framework/StringTypes.h"

#include <functional>

class CReportLock
{
public:
    CReportLock() = default;
    // Removes the empty file Lock made if the path still names it, then
    // lets go of the lock.
    ~CReportLock();
    CReportLock(const CReportLock&) = delete;
    CReportLock& operator=(const CReportLock&) = delete;

    // Waits for the lock on the file at strPath, which must name no
    // symbolic link; onWait hears, once, of a wait longer than a second.
    // False, with GetError naming the path and the reason, when the file
    // can be neither opened nor made, cannot be locked, or stays locked by
    // another program for a minute.
    bool Lock(const CString& strPath, const std::function<void(const CString&)>& onWait);

    // Whether Lock made the file. Once the file that takes its place is
    // complete, call Replacing before the rename, so that a signal that
    // ends the program after it cannot remove the new file.
    bool MadeTheFile() const { return m_bMade; }
    void Replacing();

    const CString& GetError() const { return m_strError; }

private:
    enum class EAttempt { Locked, Busy, Again, Failed };
    EAttempt TryLock();
    void Release() noexcept;

    CString m_strPath;
    CString m_strError;
    int m_fd = -1;
    bool m_bMade = false;   // Lock made the file
    bool m_bLocked = false; // the lock on m_fd is held
};
