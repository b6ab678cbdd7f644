#pragma once
// Replacing a file only by a complete new one. Every failure comes back as
// a CFileStatus whose message names the target and the reason.

#include "File.h"
#include "StringTypes.h"

#include <string_view>

// The new file that takes its target's place on Commit. It is made beside
// the target, with the permission bits of the file it replaces (never its
// set-uid, set-gid or sticky bits) or the umask's mode, and is removed when
// the object goes without a Commit, so a failed save leaves the target as it
// was and nothing beside it; a named one is locked while it lives, so that a
// later run removes it only once its writer was killed. A symbolic link as
// the target is followed to the file it names. Every failure names the
// target and the reason.
class CReplacementFile
{
public:
    enum class EUse {
        // Written through GetFd. Where the file system allows, the file has
        // no name until Commit, so a killed run leaves nothing. A device or
        // a pipe cannot be replaced: it is opened and written in place.
        Descriptor,
        // Made empty with a name (GetPath), for a library that opens its
        // file by name. For a device or a pipe the file is made in the
        // temporary folder and Commit copies it into the target.
        Named,
    };

    explicit CReplacementFile(CString strTarget) : m_strTarget(std::move(strTarget)) {}
    ~CReplacementFile() { Discard(); }
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    // Makes the new file; fails when the target is a folder.
    CFileStatus Open(EUse eUse);
    // The target, a symbolic link followed once Open has run.
    const CString& GetTarget() const { return m_strTarget; }
    // The named new file (empty while the file has no name).
    const CString& GetPath() const { return m_strPath; }

    // Descriptor use: adds bytes; on failure the new file is discarded. A
    // call on a file that is not open fails with EBADF.
    CFileStatus Write(std::string_view bytes);
    // Descriptor use: adds what is left of fdIn; a read fails with
    // "Cannot read" strFrom.
    CFileStatus CopyFrom(int fdIn, const CString& strFrom);

    // Puts the complete file in place of the target. With bSync its bytes
    // are on the disk before the rename. On failure the target is
    // untouched and the new file removed.
    CFileStatus Commit(bool bSync);
    // Removes the new file if it is still there.
    void Discard() noexcept;

private:
    CFileStatus Fail(int nErrno);
    CFileStatus CopyIntoTarget();

    CString m_strTarget;
    CString m_strPath;
    int m_fd = -1;
    EUse m_eUse = EUse::Descriptor;
    bool m_bInPlace = false; // Descriptor use on a device or a pipe
    bool m_bCopy = false;    // Named use on a device or a pipe
    bool m_bUnnamed = false; // the file has no name until Commit
};

// Moves strFrom to strTo as its replacement, as a rename where one can
// serve; across file systems, or onto a device or a pipe, by a copy through
// a CReplacementFile, after which strFrom is removed.
CFileStatus MoveReplacing(const CString& strFrom, const CString& strTo);
