/*
 * Keeps a short list of recently opened template and data files in an INI file under the user's
 * generic configuration folder, newest first. Add and Remove each reload the list from the file,
 * change it and write it back, so the list they write starts from what the file held rather than
 * from what this object last read. Load skips entries it cannot use, and Store rewrites the whole
 * group.
 */
#include "RecentFiles.h"

#include "framework/qt/QtString.h"

#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

const char* const kGroup = "RecentFiles";
const char* const kArray = "file";

// Load tests the stored kind against these two strings, so an entry with any other kind is
// skipped.
QString KindKey(CRecentFiles::EKind kind)
{
    return kind == CRecentFiles::EKind::Template ? QStringLiteral("template")
                                                 : QStringLiteral("data");
}

} // namespace

CString CRecentFiles::StorePath()
{
    // On Linux the generic configuration location is $XDG_CONFIG_HOME when
    // it is set to an absolute path, and ~/.config otherwise.
    return FromQt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
        "/korvane/recent-files.ini";
}

void CRecentFiles::Load()
{
    m_entries.clear();
    QSettings store(ToQt(StorePath()), QSettings::IniFormat);
    store.beginGroup(QString::fromUtf8(kGroup));
    const int nCount = store.beginReadArray(QString::fromUtf8(kArray));
    // Reading ends at kMaxFiles entries even when the file holds more.
    for (int i = 0; i < nCount && m_entries.size() < kMaxFiles; ++i) {
        store.setArrayIndex(i);
        const QString kind = store.value(QStringLiteral("kind")).toString();
        const CString strPath = FromQt(store.value(QStringLiteral("path")).toString());
        // An entry with no path or an unknown kind is left out, and the ones after it still load.
        if (strPath.empty() || (kind != KindKey(EKind::Template) && kind != KindKey(EKind::Data)))
            continue;
        m_entries.push_back(
            {kind == KindKey(EKind::Template) ? EKind::Template : EKind::Data, strPath});
    }
    store.endArray();
    store.endGroup();
}

void CRecentFiles::Drop(EKind kind, const CString& strPath)
{
    // Only an entry of the same kind and path goes: the same path as the other kind stays.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const CEntry& entry) {
                                       return entry.kind == kind && entry.strPath == strPath;
                                   }),
                    m_entries.end());
}

void CRecentFiles::Add(EKind kind, const CString& strPath)
{
    Load();
    Drop(kind, strPath);
    // Put at the front; when that makes one too many, the oldest at the end is cut off.
    m_entries.insert(m_entries.begin(), {kind, strPath});
    if (m_entries.size() > kMaxFiles)
        m_entries.resize(kMaxFiles);
    Store();
}

void CRecentFiles::Remove(EKind kind, const CString& strPath)
{
    Load();
    Drop(kind, strPath);
    Store();
}

void CRecentFiles::Store() const
{
    // QSettings writes the store through a new file that replaces the old
    // one, and makes the folder where there is none.
    QSettings store(ToQt(StorePath()), QSettings::IniFormat);
    store.beginGroup(QString::fromUtf8(kGroup));
    // An empty key removes every key of the group, so entries past the new count do not linger.
    store.remove(QString());
    store.beginWriteArray(QString::fromUtf8(kArray), static_cast<int>(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        store.setArrayIndex(static_cast<int>(i));
        store.setValue(QStringLiteral("kind"), KindKey(m_entries[i].kind));
        store.setValue(QStringLiteral("path"), ToQt(m_entries[i].strPath));
    }
    store.endArray();
    store.endGroup();
}
