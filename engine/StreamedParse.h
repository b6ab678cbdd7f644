#pragma once
// The parse of a data text for a caller that takes the rows once and in
// order: the command-line program writing any format, and the window
// filling its list. The text is parsed in pieces on several threads and the
// rows of each piece are handed on when they are ready instead of being
// stored, so a large file costs a few pieces' memory.

#include "ParseReport.h"
#include "ParseSettings.h"
#include "framework/RowSink.h"
#include "framework/StringTypes.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CListCtrl;
class CRecordTemplate;
class IParseTrace;

// The rows are those RunParse leaves in a list fresh from InitResultList
// (with an empty strLastTemplate), for the text that CLineArray::LoadJoined
// reads from the file, or for the text given.
class CStreamedParse
{
public:
    CStreamedParse(const CParseSettings& settings, const CString& strTemplate);
    ~CStreamedParse();
    CStreamedParse(const CStreamedParse&) = delete;
    CStreamedParse& operator=(const CStreamedParse&) = delete;

    // Record mode cannot read every template: then the run gives no rows,
    // and this says which template line is at fault and why.
    bool HasTemplateError() const { return m_nTemplateErrorLine != 0; }
    size_t GetTemplateErrorLine() const { return m_nTemplateErrorLine; }
    const CString& GetTemplateError() const { return m_strTemplateError; }
    // The whole message, naming the template as strName.
    CString TemplateErrorText(const CString& strName) const;
    // The report of a run with a template at fault.
    CParseReport TemplateErrorReport() const;

    // A template in which the tags form no placeholder (it is empty, a tag
    // is empty, the tags are the same, a start tag is never closed): the
    // warning every report of a run carries, naming the tags; else empty.
    const CString& GetWarning() const { return m_strWarning; }

    // The columns of a list fresh from InitResultList after the run.
    const std::vector<CTableColumn>& GetColumns() const { return m_columns; }
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // Gives a list fresh from InitResultList the columns of that run.
    void FillColumns(CListCtrl& list) const;
    // The size of the pieces the text is read in (for tests; about half a
    // megabyte by default).
    void SetPieceSize(std::uint64_t nSize) { m_nPieceSize = nSize; }
    // Record mode, for tests: the marks a piece keeps (see RecordPieces.h)
    // and the lines a record may have.
    void SetRecordLimits(size_t nMarks, size_t nRecordLines)
    {
        m_nMaxMarks = nMarks;
        m_nMaxRecordLines = nRecordLines;
    }

    // Parses the data file into the sink: BeginRows with GetColumns, the
    // rows, EndRows. False when the file cannot be read (strError names it
    // and the reason) or the sink refused a step (strError is the sink's
    // error). A sink that throws a CUserException ends the run with that
    // exception; any other exception ends it with a message naming the file.
    // pReport receives what the parse did.
    bool Run(const CString& strDataPath, IRowSink& sink, CString& strError,
             CParseReport* pReport = nullptr) const;

    // The rows of a text in memory, of nColumns cells each (the columns of
    // the list they go to), into the sink; BeginRows and EndRows are the
    // caller's. The text must stay as it is during the run. pTrace, for a
    // view of the text, hears where each value lies (the text is then
    // parsed as one piece).
    bool RunText(std::string_view text, int nColumns, IRowSink& sink, CString& strError,
                 CParseReport* pReport = nullptr, IParseTrace* pTrace = nullptr) const;

private:
    // The file at strDataPath, named strName in messages.
    bool RunFile(const CString& strDataPath, const CString& strName, IRowSink& sink,
                 CString& strError, CParseReport* pReport) const;
    bool RunStream(int fd, const CString& strName, IRowSink& sink, CString& strError,
                   CParseReport* pReport) const;
    // BeginRows, the rows parse gives with the run's matcher, output and
    // report, EndRows when it gives Done; pReport receives the report.
    // A template record mode cannot read: true, with the error and the
    // report set.
    bool RefusesTemplate(CString& strError, CParseReport* pReport) const;
    template <typename FParse>
    bool RunRows(IRowSink& sink, CString& strError, CParseReport* pReport,
                 const FParse& parse) const;

    CParseSettings m_settings;
    CString m_strTemplate;
    std::unique_ptr<CRecordTemplate> m_pRecords; // record mode's reading of the template
    size_t m_nTemplateErrorLine = 0;
    CString m_strTemplateError;
    CString m_strWarning;
    std::vector<CTableColumn> m_columns;
    std::uint64_t m_nPieceSize = std::uint64_t{512} << 10;
    size_t m_nMaxMarks = 0;       // 0: the walk's own
    size_t m_nMaxRecordLines = 0; // 0: the walk's own
};
