#include "ReportLock.h"

#include "framework/File.h"
#include "framework/Messages.h"
#include "framework/TempFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the path still names the file open at fd, and that file is empty
// when bEmpty asks for it.
bool PathNames(const CString& strPath, int fd, bool bEmpty = false)
{
    struct stat own
    {};
    return PathNamesFile(strPath.c_str(), fd) &&
        (!bEmpty || (::fstat(fd, &own) == 0 && own.st_size == 0));
}

} // namespace

CReportLock::~CReportLock() { Release(); }

void CReportLock::Release() noexcept
{
    if (m_fd < 0)
        return;
    // With the lock held, no other writer can have put its file in place
    // since the check.
    if (m_bMade && m_bLocked && PathNames(m_strPath, m_fd, true))
        ::unlink(m_strPath.c_str());
    if (m_bMade)
        LetGoOnSignal(m_strPath);
    ::close(m_fd);
    m_fd = -1;
    m_bMade = false;
    m_bLocked = false;
}

void CReportLock::Replacing()
{
    LetGoOnSignal(m_strPath);
    m_bMade = false;
}

CReportLock::EAttempt CReportLock::TryLock()
{
    if (m_fd < 0) {
        // Reading and writing are asked for first: where locks are byte
        // ranges underneath (NFS), an exclusive one needs a file open for
        // writing. Either alone will do elsewhere. O_NONBLOCK keeps the open
        // of a pipe from waiting for its writer.
        constexpr int kFlags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        m_fd = ::open(m_strPath.c_str(), O_RDWR | kFlags);
        if (m_fd < 0 && (errno == EACCES || errno == EROFS || errno == ETXTBSY))
            m_fd = ::open(m_strPath.c_str(), O_RDONLY | kFlags);
        if (m_fd < 0 && errno == EACCES)
            m_fd = ::open(m_strPath.c_str(), O_WRONLY | kFlags);
        if (m_fd < 0 && errno == ENOENT) {
            m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | kFlags, 0666);
            if (m_fd < 0 && errno == EEXIST)
                return EAttempt::Again;
            m_bMade = m_fd >= 0;
        }
        if (m_fd < 0) {
            m_strError = msg::CannotOpen(m_strPath, ErrnoText(errno));
            return EAttempt::Failed;
        }
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR)
            return EAttempt::Busy;
        m_strError = msg::CannotDo("lock", m_strPath, ErrnoText(errno)) +
            "; nothing was written, since another program could be writing it at the same time.";
        return EAttempt::Failed;
    }
    m_bLocked = true;
    // The writer that held the lock may have put a new file in place of
    // this one (or removed it, failing): then that file is the one to lock.
    if (!PathNames(m_strPath, m_fd)) {
        m_bMade = false;
        Release();
        return EAttempt::Again;
    }
    if (m_bMade)
        RemoveOnSignal(m_strPath);
    return EAttempt::Locked;
}

bool CReportLock::Lock(const CString& strPath, const std::function<void(const CString&)>& onWait)
{
    Release();
    m_strPath = strPath;
    m_strError.clear();
    constexpr int kStepMs = 50;
    for (int nWaited = 0;;) {
        switch (TryLock()) {
        case EAttempt::Locked:
            return true;
        case EAttempt::Failed:
            Release();
            return false;
        case EAttempt::Again:
            continue;
        case EAttempt::Busy:
            break;
        }
        if (nWaited == 1000 && onWait)
            onWait("waiting for another program to finish writing \"" + strPath + "\"");
        if (nWaited >= 60000) {
            Release();
            m_strError = "Cannot add to \"" + strPath +
                "\": another program has been writing it for a minute.";
            return false;
        }
        ::usleep(kStepMs * 1000);
        nWaited += kStepMs;
    }
}
