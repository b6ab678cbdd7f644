#include "TempExportFile.h"

#include "framework/File.h"
#include "framework/TempFile.h"
#include "framework/TempLeftovers.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool CTempExportFile::Create(const CString& strExtension, CString& strError)
{
    const CString strDir = TempFolder();
    const CString strSuffix = kExportNameSuffix;
    for (int nTry = 0; nTry < 100; ++nTry) {
        // The reserved name stays locked while the export lives: a later run
        // removes it, and the driver's files beside it, only once nobody
        // holds it.
        const int fd = CreateLockedTemp(strDir + kExportNamePrefix + "XXXXXX" + strSuffix,
                                        static_cast<int>(strSuffix.size()), m_strReserved);
        if (fd < 0) {
            strError = "Cannot create a temporary file in \"" + strDir + "\": " + ErrnoText(errno);
            return false;
        }
        ::close(fd);
        // Only the name's own ".tmp" changes; the folder may hold one too.
        const CString strPath =
            m_strReserved.substr(0, m_strReserved.size() - strSuffix.size()) + strExtension;
        struct stat st
        {};
        if (::lstat(strPath.c_str(), &st) != 0 && errno == ENOENT) {
            m_strPath = strPath;
            RemoveOnSignal(m_strPath);
            return true;
        }
        // Someone else's file has that name; it must not be touched.
        ::unlink(m_strReserved.c_str());
        LetGoOnSignal(m_strReserved);
        m_strReserved.clear();
    }
    strError = "Cannot create a temporary file in \"" + strDir + "\": " + ErrnoText(EEXIST);
    return false;
}

void CTempExportFile::Release()
{
    LetGoOnSignal(m_strPath);
    m_strPath.clear();
}

void CTempExportFile::Remove() noexcept
{
    if (!m_strPath.empty()) {
        ::unlink(m_strPath.c_str());
        LetGoOnSignal(m_strPath);
    }
    if (!m_strReserved.empty()) {
        ::unlink(m_strReserved.c_str());
        LetGoOnSignal(m_strReserved);
    }
    m_strPath.clear();
    m_strReserved.clear();
}
