#pragma once
// The files the user loaded or saved last, templates and data, newest
// first, kept in the user's configuration folder by the XDG convention:
// $XDG_CONFIG_HOME/korvane/recent-files.ini (~/.config/korvane/ without
// that variable), so that the next run offers them again.

#include "framework/StringTypes.h"

#include <vector>

class CRecentFiles
{
public:
    enum class EKind { Template, Data };
    struct CEntry
    {
        EKind kind;
        CString strPath;
    };
    static constexpr size_t kMaxFiles = 8;

    // Reads the list as the store holds it now (another window may have
    // changed it); an unreadable store gives an empty list.
    void Load();
    // Puts the file first, dropping its older entry of the same kind and
    // what falls beyond kMaxFiles, and stores the list.
    void Add(EKind kind, const CString& strPath);
    // Drops the file's entry of that kind and stores the list.
    void Remove(EKind kind, const CString& strPath);
    const std::vector<CEntry>& Entries() const { return m_entries; }

    // The store's path.
    static CString StorePath();

private:
    void Drop(EKind kind, const CString& strPath);
    void Store() const;

    std::vector<CEntry> m_entries;
};
