/*
 * Wraps POSIX descriptors for the file layer. MoveFully repeats read, write, pread or pwrite until
 * a count is done, restarting on EINTR, and the Fully helpers, CFile and CopyDescriptor build on
 * it. CFile owns one descriptor and its path. Its calls throw CFileException with that path and
 * errno, and Abort or the destructor closes it without raising. CopyDescriptor reports through a
 * CFileStatus instead.
 */
#include "File.h"

#include "Messages.h"
#include "TestHook.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

CString ErrnoText(int nErrno) { return CString(std::strerror(nErrno)); }

namespace {

// 1 << 17 = 131072 bytes, the block CopyDescriptor reads and writes at a time.
constexpr size_t kCopyChunk = size_t{1} << 17;

// Moves bytes until nCount are done or a move gives none (the end of a
// file being read); move(nDone, nWant) moves once, as read(2) or write(2)
// does. -1, with errno set, when a move fails.
template <class FMove>
ssize_t MoveFully(size_t nCount, FMove move)
{
    size_t nDone = 0;
    while (nDone < nCount) {
        const ssize_t n = move(nDone, nCount - nDone);
        if (n < 0) {
            // An interrupted call moved nothing, so the same move is tried again with the same
            // nDone.
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A move giving 0 ends the loop with a short count: the end of input for a read, and
        // ENOSPC through WroteAll for a write.
        if (n == 0)
            break;
        nDone += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(nDone);
}

// Whether a write of nCount bytes moved them all; one that stopped short
// without an error sets errno to ENOSPC, what a file that takes no more
// bytes means.
bool WroteAll(ssize_t nDone, size_t nCount)
{
    if (nDone < 0)
        return false;
    // Example: writing 10 bytes where the file takes only 6, MoveFully returns 6 with errno
    // untouched, so ENOSPC gives the caller a reason to show.
    if (static_cast<size_t>(nDone) < nCount) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

} // namespace

bool WriteFully(int fd, const void* pBytes, size_t nCount)
{
    const auto* pIn = static_cast<const char*>(pBytes);
    const ssize_t n = MoveFully(
        nCount, [&](size_t nDone, size_t nWant) { return ::write(fd, pIn + nDone, nWant); });
    return WroteAll(n, nCount);
}

bool WriteFullyAt(int fd, const void* pBytes, size_t nCount, std::uint64_t nOffset)
{
    const auto* pIn = static_cast<const char*>(pBytes);
    const ssize_t n = MoveFully(nCount, [&](size_t nDone, size_t nWant) {
        // The offset advances with nDone, so a continued pwrite picks up where the last one
        // stopped while the descriptor's own position never moves.
        return ::pwrite(fd, pIn + nDone, nWant, static_cast<off_t>(nOffset + nDone));
    });
    return WroteAll(n, nCount);
}

ssize_t ReadFully(int fd, void* pBuffer, size_t nCount)
{
    auto* pOut = static_cast<char*>(pBuffer);
    return MoveFully(nCount,
                     [&](size_t nDone, size_t nWant) { return ::read(fd, pOut + nDone, nWant); });
}

ssize_t ReadFullyAt(int fd, void* pBuffer, size_t nCount, std::uint64_t nOffset)
{
    auto* pOut = static_cast<char*>(pBuffer);
    return MoveFully(nCount, [&](size_t nDone, size_t nWant) {
        return ::pread(fd, pOut + nDone, nWant, static_cast<off_t>(nOffset + nDone));
    });
}

CFileException::CFileException(const CString& strPath, int nErrno, const CString& strDoing)
    : CUserException(msg::CannotDo(strDoing, strPath, ErrnoText(nErrno))), m_nErrno(nErrno)
{}

CFile::~CFile() { Abort(); }

bool CFile::Open(const CString& strPath, unsigned nFlags, CString* pError)
{
    Abort();
    // ReadWrite is tested before Write, so a flag word with both opens for reading and writing;
    // O_CLOEXEC keeps the descriptor out of programs the process starts.
    int nOpen = O_CLOEXEC;
    if (nFlags & modeReadWrite)
        nOpen |= O_RDWR;
    else if (nFlags & modeWrite)
        nOpen |= O_WRONLY;
    else
        nOpen |= O_RDONLY;
    if (nFlags & modeCreate) {
        nOpen |= O_CREAT;
        if (!(nFlags & modeNoTruncate))
            nOpen |= O_TRUNC;
    }
    if (nFlags & modeRegularOnly)
        nOpen |= O_NONBLOCK;
    const int fd = ::open(strPath.c_str(), nOpen, 0666);
    if (fd < 0) {
        if (pError != nullptr)
            *pError = ErrnoText(errno);
        return false;
    }
    struct stat st
    {};
    // Opening a directory for reading succeeds, so it is refused here with the EISDIR text; a
    // failed fstat lets the open stand.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (pError != nullptr)
            *pError = ErrnoText(EISDIR);
        return false;
    }
    if (nFlags & modeRegularOnly) {
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            if (pError != nullptr)
                *pError = "not a regular file";
            return false;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // The descriptor and path are stored only after every check, so a failed Open leaves the
    // object closed, as the Abort above left it.
    m_fd = fd;
    m_strPath = strPath;
    return true;
}

void OpenClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        // fcntl fails with EBADF only for a number that is not open, so open standard streams are
        // left alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open gives the lowest free number: this one, as those below it
        // are open. The access is the opposite of the stream's, so that a
        // read of a closed input or a write to a closed output still fails
        // as it would have, while no file the program opens gets the number.
        const int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}

size_t CFile::Read(void* pBuffer, size_t nCount)
{
    const ssize_t n = ReadFully(m_fd, pBuffer, nCount);
    if (n < 0)
        throw CFileException(m_strPath, errno, "read");
    return static_cast<size_t>(n);
}

size_t CFile::ReadAt(std::uint64_t nOffset, void* pBuffer, size_t nCount)
{
    const ssize_t n = ReadFullyAt(m_fd, pBuffer, nCount, nOffset);
    if (n < 0)
        throw CFileException(m_strPath, errno, "read");
    return static_cast<size_t>(n);
}

void CFile::Write(const void* pBuffer, size_t nCount)
{
    if (!WriteFully(m_fd, pBuffer, nCount))
        throw CFileException(m_strPath, errno, "write");
    testhook::Wrote(nCount);
}

std::uint64_t CFile::Seek(std::int64_t nOffset, int nFrom)
{
    const off_t nPos = ::lseek(m_fd, static_cast<off_t>(nOffset), nFrom);
    if (nPos < 0)
        throw CFileException(m_strPath, errno, "seek in");
    return static_cast<std::uint64_t>(nPos);
}

std::uint64_t CFile::GetLength() const
{
    struct stat st
    {};
    if (::fstat(m_fd, &st) != 0)
        throw CFileException(m_strPath, errno, "read the length of");
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::SetLength(std::uint64_t nLength)
{
    if (::ftruncate(m_fd, static_cast<off_t>(nLength)) != 0)
        throw CFileException(m_strPath, errno, "set the length of");
}

void CFile::Flush()
{
    // fsync gives EINVAL for a descriptor that cannot be synchronised, such as a pipe; that is no
    // failure of the write.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        throw CFileException(m_strPath, errno, "write");
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    // m_fd is cleared before close, so even when close throws, the destructor's Abort does not
    // close the number a second time.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throw CFileException(m_strPath, errno, "close");
}

void CFile::Abort() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CFileStatus CopyDescriptor(int fdIn, int fdOut, const CString& strFrom, const CString& strTo,
                           std::uint64_t nMaxBytes, std::uint64_t* pCopied,
                           void (*pfnWrote)(std::size_t))
{
    std::vector<char> buffer(kCopyChunk);
    std::uint64_t nCopied = 0;
    CFileStatus status;
    // The limit is checked before each read, so a whole block may pass it: with nMaxBytes 100000,
    // the first 131072-byte block is written, nCopied exceeds the limit and the loop ends.
    while (nCopied <= nMaxBytes) {
        const ssize_t n = ::read(fdIn, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // errno is saved before the message is built, as the calls that build it may change
            // errno.
            const int nErrno = errno;
            status = {nErrno, msg::CannotRead(strFrom, ErrnoText(nErrno))};
            break;
        }
        if (n == 0)
            break;
        nCopied += static_cast<std::uint64_t>(n);
        if (!WriteFully(fdOut, buffer.data(), static_cast<size_t>(n))) {
            const int nErrno = errno;
            status = {nErrno, msg::CannotWrite(strTo, ErrnoText(nErrno))};
            break;
        }
        if (pfnWrote != nullptr)
            pfnWrote(static_cast<size_t>(n));
    }
    if (pCopied != nullptr)
        *pCopied = nCopied;
    return status;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    // Device and inode number together name one file, whatever path reached it.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameFile(const CString& strA, const CString& strB)
{
    struct stat a
    {};
    struct stat b
    {};
    return ::stat(strA.c_str(), &a) == 0 && ::stat(strB.c_str(), &b) == 0 && SameFile(a, b);
}
