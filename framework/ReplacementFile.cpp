#include "ReplacementFile.h"

#include "File.h"
#include "Messages.h"
#include "Path.h"
#include "TempFile.h"
#include "TempLeftovers.h"
#include "TestHook.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

CFileStatus Failure(const CString& strTarget, int nErrno)
{
    return {nErrno, msg::CannotWrite(strTarget, ErrnoText(nErrno))};
}

CFileStatus NotOpen(const CString& strTarget)
{
    return {EBADF, msg::CannotWrite(strTarget, "the file is not open")};
}

} // namespace

CFileStatus CReplacementFile::Fail(int nErrno)
{
    Discard();
    return Failure(m_strTarget, nErrno);
}

CFileStatus CReplacementFile::Open(EUse eUse)
{
    Discard();
    m_eUse = eUse;
    m_bInPlace = false;
    m_bCopy = false;
    m_strTarget = ResolveLinks(m_strTarget);
    struct stat stTarget
    {};
    const bool bExists = ::stat(m_strTarget.c_str(), &stTarget) == 0;
    if ((bExists && S_ISDIR(stTarget.st_mode)) || path::FileName(m_strTarget).empty())
        return Fail(EISDIR);
    // A device or a pipe cannot be replaced.
    const bool bSpecial = bExists && !S_ISREG(stTarget.st_mode);
    if (eUse == EUse::Named) {
        m_bCopy = bSpecial;
        const CString strBeside =
            m_bCopy ? TempFolder() + CString(path::FileName(m_strTarget)) : m_strTarget;
        const int fd = CreateTempBeside(strBeside, m_strPath);
        if (fd < 0 || ::close(fd) != 0)
            return Fail(errno);
        return {};
    }
    if (bSpecial) {
        m_fd = ::open(m_strTarget.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_fd < 0)
            return Fail(errno);
        m_bInPlace = true;
        return {};
    }
    // A file without a name cannot outlive the run; it gets one only when
    // complete, to be renamed over the target.
    m_fd = CreateUnnamedBeside(m_strTarget);
    m_bUnnamed = m_fd >= 0;
    if (!m_bUnnamed)
        m_fd = CreateTempBeside(m_strTarget, m_strPath);
    if (m_fd < 0)
        return Fail(errno);
    return {};
}

CFileStatus CReplacementFile::Write(std::string_view bytes)
{
    if (m_fd < 0)
        return NotOpen(m_strTarget);
    if (!WriteFully(m_fd, bytes.data(), bytes.size()))
        return Fail(errno);
    testhook::Wrote(bytes.size());
    return {};
}

CFileStatus CReplacementFile::CopyFrom(int fdIn, const CString& strFrom)
{
    if (m_fd < 0)
        return NotOpen(m_strTarget);
    // Each block written is told to the test hooks, as a write of the
    // file's own bytes is, so that a run can be stopped inside a copy.
    CFileStatus status =
        CopyDescriptor(fdIn, m_fd, strFrom, m_strTarget, std::numeric_limits<std::uint64_t>::max(),
                       nullptr, &testhook::Wrote);
    if (!status)
        Discard();
    return status;
}

CFileStatus CReplacementFile::CopyIntoTarget()
{
    const int fdIn = ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fdIn < 0)
        return Fail(errno);
    const int fdOut = ::open(m_strTarget.c_str(), O_WRONLY | O_CLOEXEC);
    if (fdOut < 0) {
        const int nErrno = errno;
        ::close(fdIn);
        return Fail(nErrno);
    }
    const CFileStatus status = CopyDescriptor(fdIn, fdOut, m_strPath, m_strTarget);
    int nErrno = status.GetErrno();
    ::close(fdIn);
    if (::close(fdOut) != 0 && nErrno == 0)
        nErrno = errno;
    if (nErrno != 0)
        return Fail(nErrno);
    Discard();
    return {};
}

CFileStatus CReplacementFile::Commit(bool bSync)
{
    if (m_eUse == EUse::Descriptor ? m_fd < 0 : m_strPath.empty())
        return NotOpen(m_strTarget);
    if (m_bInPlace) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return Fail(errno);
        return {};
    }
    if (m_bCopy)
        return CopyIntoTarget();
    if (bSync) {
        // A named file may have been written by a library through a
        // descriptor of its own.
        const int fd = m_fd >= 0 ? m_fd : ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return Fail(errno);
        const bool bSynced = ::fsync(fd) == 0 || errno == EINVAL;
        const int nErrno = errno;
        if (fd != m_fd)
            ::close(fd);
        if (!bSynced)
            return Fail(nErrno);
    }
    if (m_bUnnamed && !LinkUnnamedBeside(m_fd, m_strTarget, m_strPath))
        return Fail(errno);
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0)
            return Fail(errno);
    }
    if (::rename(m_strPath.c_str(), m_strTarget.c_str()) != 0)
        return Fail(errno);
    LetGoOnSignal(m_strPath);
    m_strPath.clear();
    return {};
}

void CReplacementFile::Discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_bUnnamed = false;
    if (!m_strPath.empty()) {
        ::unlink(m_strPath.c_str());
        LetGoOnSignal(m_strPath);
        m_strPath.clear();
    }
}

CFileStatus MoveReplacing(const CString& strFrom, const CString& strTo)
{
    const CString strTarget = ResolveLinks(strTo);
    RemoveLeftovers(CString(path::Folder(strTarget)));
    // Opened before its mode changes, so that a copy can read it whatever
    // the target's bits are.
    CFile in;
    CString strReason;
    if (!in.Open(strFrom, CFile::modeRead, &strReason))
        return {errno, msg::CannotWrite(strTarget, strReason)};
    struct stat stTo
    {};
    const bool bCopy =
        ::stat(strTarget.c_str(), &stTo) == 0 && !S_ISREG(stTo.st_mode) && !S_ISDIR(stTo.st_mode);
    if (!bCopy) {
        // The writer made the file with a mode of its own; the target keeps
        // its permission bits, and a new one gets the umask's mode. (A copy
        // gets them from the replacement file.)
        if (::chmod(strFrom.c_str(), ReplacementMode(strTarget)) != 0)
            return Failure(strTarget, errno);
        if (::rename(strFrom.c_str(), strTarget.c_str()) == 0)
            return {};
        if (errno != EXDEV)
            return Failure(strTarget, errno);
    }
    CReplacementFile file(strTarget);
    CFileStatus status = file.Open(CReplacementFile::EUse::Descriptor);
    if (status)
        status = file.CopyFrom(in.GetHandle(), strFrom);
    if (status)
        status = file.Commit(true);
    if (status)
        ::unlink(strFrom.c_str());
    return status;
}
