#pragma once
// The temporary file a driver writes an export into (MoveReplacing puts the
// finished file in its place).

#include "framework/StringTypes.h"

// The name the platform gives a new temporary file ("MyE" and a unique part,
// reserved by creating it empty with the extension ".tmp"), and the name
// with the export's extension in place of ".tmp" that the driver creates.
// Both are removed when the object goes, unless the finished file was moved
// away. The reserved name is locked while the object lives; a later run
// removes both names once nobody holds it (RemoveLeftovers).
class CTempExportFile
{
public:
    CTempExportFile() = default;
    ~CTempExportFile() { Remove(); }
    CTempExportFile(const CTempExportFile&) = delete;
    CTempExportFile& operator=(const CTempExportFile&) = delete;

    // Reserves the names in the temporary folder (TMPDIR, or /tmp); false
    // with strError set, naming the folder, when it cannot.
    bool Create(const CString& strExtension, CString& strError);

    const CString& GetPath() const { return m_strPath; }

    // The file at GetPath has gone to its place; only the reserved name is
    // left to remove.
    void Release();

    void Remove() noexcept;

private:
    CString m_strReserved;
    CString m_strPath;
};
