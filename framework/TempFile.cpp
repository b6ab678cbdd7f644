#include "TempFile.h"

#include "File.h"
#include "Path.h"
#include "TempLeftovers.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The registered files, in slots a signal handler can read without locks
// or allocation: a slot's path is complete before it is marked used.
constexpr size_t kSlots = 64;
struct CSlot
{
    std::atomic<bool> bUsed{false};
    char szPath[PATH_MAX];
};
CSlot g_slots[kSlots];

// The descriptors that hold the locks of registered files, by path.
std::mutex g_heldMutex;
std::multimap<CString, int> g_held;

void RemoveRegisteredAndEnd(int nSignal)
{
    for (CSlot& slot : g_slots) {
        if (slot.bUsed.load(std::memory_order_acquire))
            ::unlink(slot.szPath);
    }
    ::signal(nSignal, SIG_DFL);
    ::raise(nSignal);
}

} // namespace

void RemoveOnSignal(const CString& strPath, int fdLock)
{
    if (fdLock >= 0) {
        // A descriptor of its own keeps the lock when the caller closes
        // its one.
        const int fdHeld = ::fcntl(fdLock, F_DUPFD_CLOEXEC, 0);
        if (fdHeld >= 0) {
            const std::lock_guard<std::mutex> lock(g_heldMutex);
            g_held.emplace(strPath, fdHeld);
        }
    }
    if (strPath.size() >= PATH_MAX)
        return;
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    for (CSlot& slot : g_slots) {
        if (!slot.bUsed.load(std::memory_order_relaxed)) {
            std::memcpy(slot.szPath, strPath.c_str(), strPath.size() + 1);
            slot.bUsed.store(true, std::memory_order_release);
            return;
        }
    }
}

void LetGoOnSignal(const CString& strPath)
{
    {
        const std::lock_guard<std::mutex> lock(g_heldMutex);
        const auto it = g_held.find(strPath);
        if (it != g_held.end()) {
            ::close(it->second);
            g_held.erase(it);
        }
    }
    for (CSlot& slot : g_slots) {
        if (slot.bUsed.load(std::memory_order_acquire) && strPath == slot.szPath) {
            slot.bUsed.store(false, std::memory_order_release);
            return;
        }
    }
}

bool PathNamesFile(const char* pszPath, int fd)
{
    struct stat stFile
    {};
    struct stat stNamed
    {};
    return ::fstat(fd, &stFile) == 0 && ::lstat(pszPath, &stNamed) == 0 &&
        SameFile(stFile, stNamed);
}

void RelockRegistered(const CString& strPath)
{
    const std::lock_guard<std::mutex> lock(g_heldMutex);
    const auto it = g_held.find(strPath);
    if (it == g_held.end())
        return;
    int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::open(strPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return;
    }
    ::close(it->second);
    it->second = fd;
}

void InstallSignalCleanup()
{
    for (const int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action
        {};
        action.sa_handler = &RemoveRegisteredAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(nSignal, &action, nullptr);
    }
}

CString ResolveLinks(const CString& strPath)
{
    // As the system does, a chain of more links than this is a loop.
    constexpr int kMaxLinks = 40;
    CString strCurrent = strPath;
    std::vector<char> buffer(PATH_MAX + 1);
    for (int i = 0; i < kMaxLinks; ++i) {
        const ssize_t n = ::readlink(strCurrent.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0)
            return strCurrent;
        const CString strTarget(buffer.data(), static_cast<size_t>(n));
        strCurrent = !strTarget.empty() && strTarget[0] == '/'
            ? strTarget
            : CString(path::Folder(strCurrent)) + strTarget;
    }
    return strCurrent;
}

CString TempFolderAsSet()
{
    const char* pszDir = std::getenv("TMPDIR");
    return pszDir != nullptr && *pszDir != '\0' ? CString(pszDir) : CString("/tmp");
}

CString TempFolder()
{
    CString strDir = TempFolderAsSet();
    if (strDir.back() != '/')
        strDir += '/';
    return strDir;
}

mode_t ReplacementMode(const CString& strTarget)
{
    struct stat stTarget
    {};
    if (::stat(strTarget.c_str(), &stTarget) == 0)
        return stTarget.st_mode & 0777;
    // The umask is read where the system shows it, since setting it to read
    // it back races with other threads that create files; a kernel that
    // does not show it (before 4.7) leaves only that way.
    std::ifstream status("/proc/self/status");
    for (std::string strLine; std::getline(status, strLine);) {
        if (strLine.rfind("Umask:", 0) == 0)
            return 0666 & ~static_cast<mode_t>(std::strtoul(strLine.c_str() + 6, nullptr, 8));
    }
    const mode_t nMask = ::umask(0);
    ::umask(nMask);
    return 0666 & ~nMask;
}

namespace {

// Takes the file's lock and checks that the name still is the file's: a
// later run that found the file before it was locked may have removed it.
bool LockAsNamed(int fd, const char* pszPath)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && PathNamesFile(pszPath, fd);
}

CString RandomTempName()
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    const std::lock_guard<std::mutex> lock(mutex);
    CString strName = kTempNamePrefix;
    for (int i = 0; i < kTempNameRandom; ++i)
        strName += kChars[random() % (sizeof kChars - 1)];
    return strName;
}

} // namespace

int CreateLockedTemp(const CString& strTemplate, int nSuffixLength, CString& strPath)
{
    RemoveLeftovers(CString(path::Folder(strTemplate)));
    constexpr int kTries = 100;
    for (int nTry = 0; nTry < kTries; ++nTry) {
        std::vector<char> buffer(strTemplate.begin(), strTemplate.end());
        buffer.push_back('\0');
        const int fd = ::mkostemps(buffer.data(), nSuffixLength, O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (LockAsNamed(fd, buffer.data())) {
            strPath = buffer.data();
            RemoveOnSignal(strPath, fd);
            return fd;
        }
        // Another run is taking the file for a leftover; it is left to it
        // unless the name is still this file's.
        if (PathNamesFile(buffer.data(), fd))
            ::unlink(buffer.data());
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

int CreateTempBeside(const CString& strTarget, CString& strTempPath)
{
    const int fd = CreateLockedTemp(CString(path::Folder(strTarget)) + kTempNamePrefix +
                                        CString(kTempNameRandom, 'X'),
                                    0, strTempPath);
    if (fd < 0)
        return -1;
    // mkstemp makes the file private; give it the mode a new file would get,
    // or the permission bits of the file it replaces.
    ::fchmod(fd, ReplacementMode(strTarget));
    return fd;
}

int CreateUnnamedBeside(const CString& strTarget)
{
    const CString strFolder(path::Folder(strTarget));
    const int fd =
        ::open(strFolder.empty() ? "." : strFolder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX) != 0 || ::fchmod(fd, ReplacementMode(strTarget)) != 0) {
        const int nErrno = errno;
        ::close(fd);
        errno = nErrno;
        return -1;
    }
    RemoveLeftovers(strFolder);
    return fd;
}

bool LinkUnnamedBeside(int fd, const CString& strTarget, CString& strTempPath)
{
    const CString strFolder(path::Folder(strTarget));
    const CString strByDescriptor = "/proc/self/fd/" + std::to_string(fd);
    constexpr int kTries = 100;
    for (int nTry = 0; nTry < kTries; ++nTry) {
        const CString strPath = strFolder + RandomTempName();
        // Through /proc the link needs no privilege; AT_EMPTY_PATH serves
        // where /proc is not mounted.
        if (::linkat(AT_FDCWD, strByDescriptor.c_str(), AT_FDCWD, strPath.c_str(),
                     AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, strPath.c_str(), AT_EMPTY_PATH) == 0)) {
            strTempPath = strPath;
            RemoveOnSignal(strTempPath, fd);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int CreateAnonymousFile(CString& strPath)
{
    const CString strDir = TempFolder();
    int fd = ::open(strDir.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a named one, locked until
        // its name is gone, so that a run killed in between leaves it to
        // the next.
        CString strTemp;
        fd = CreateTempBeside(strDir + "korvane-spool", strTemp);
        if (fd < 0)
            return -1;
        ::fchmod(fd, 0600);
        ::unlink(strTemp.c_str());
        LetGoOnSignal(strTemp);
    }
    strPath = "/proc/self/fd/" + std::to_string(fd);
    return fd;
}
