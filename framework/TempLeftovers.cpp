#include "TempLeftovers.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The entries read from one folder; a folder of more is not read to its end.
constexpr int kMaxEntries = 20000;

bool IsNameChar(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

// Whether strName is strPrefix, kTempNameRandom name characters and
// strSuffix.
bool HasForm(const CString& strName, const CString& strPrefix, const CString& strSuffix)
{
    if (strName.size() != strPrefix.size() + kTempNameRandom + strSuffix.size() ||
        strName.compare(0, strPrefix.size(), strPrefix) != 0 ||
        strName.compare(strName.size() - strSuffix.size(), strSuffix.size(), strSuffix) != 0)
        return false;
    for (int i = 0; i < kTempNameRandom; ++i) {
        if (!IsNameChar(strName[strPrefix.size() + static_cast<size_t>(i)]))
            return false;
    }
    return true;
}

// Whether the entry is a regular file of ours with no other name; fills st.
bool IsOwnFile(int dirFd, const char* pszName, struct stat& st)
{
    return ::fstatat(dirFd, pszName, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Removes the file when nobody holds its lock; with it, others (the files
// of an export's driver beside its reserved name). The lock is kept until the names are
// gone, so that a writer that starts meanwhile sees its file was taken.
void RemoveIfAbandoned(int dirFd, const CString& strName, const std::vector<CString>& others)
{
    struct stat st
    {};
    if (!IsOwnFile(dirFd, strName.c_str(), st))
        return;
    const int fd =
        ::openat(dirFd, strName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat stOpen
    {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &stOpen) == 0 &&
        IsOwnFile(dirFd, strName.c_str(), st) && st.st_dev == stOpen.st_dev &&
        st.st_ino == stOpen.st_ino) {
        for (const CString& strOther : others) {
            if (IsOwnFile(dirFd, strOther.c_str(), st))
                ::unlinkat(dirFd, strOther.c_str(), 0);
        }
        ::unlinkat(dirFd, strName.c_str(), 0);
    }
    ::close(fd);
}

} // namespace

void RemoveLeftovers(const CString& strFolder)
{
    static std::mutex mutex;
    static std::set<CString> done;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!done.insert(strFolder).second)
            return;
    }
    DIR* pDir = ::opendir(strFolder.empty() ? "." : strFolder.c_str());
    if (pDir == nullptr)
        return;
    std::vector<CString> names;
    for (int n = 0; n < kMaxEntries; ++n) {
        const dirent* pEntry = ::readdir(pDir);
        if (pEntry == nullptr)
            break;
        names.emplace_back(pEntry->d_name);
    }
    const int dirFd = ::dirfd(pDir);
    for (const CString& strName : names) {
        if (HasForm(strName, kTempNamePrefix, "")) {
            RemoveIfAbandoned(dirFd, strName, {});
        } else if (HasForm(strName, kExportNamePrefix, kExportNameSuffix)) {
            const CString strStem =
                strName.substr(0, strName.size() - std::strlen(kExportNameSuffix)) + ".";
            std::vector<CString> others;
            for (const CString& strOther : names) {
                if (strOther != strName && strOther.compare(0, strStem.size(), strStem) == 0 &&
                    strOther.find('.', strStem.size()) == CString::npos)
                    others.push_back(strOther);
            }
            RemoveIfAbandoned(dirFd, strName, others);
        }
    }
    ::closedir(pDir);
}
