#pragma once
// The texts of a list as the save formats' row sinks write them into a
// string, its rows sent by SendListRows as every export sends them.

#include "export/DelimitedFormat.h"
#include "export/SaveFormat.h"
#include "framework/ListCtrl.h"
#include "framework/ListRows.h"
#include "framework/Sink.h"

// What a format writes to a stream (the clipboard, standard output): tab
// and CSV text with LF line ends and the cells as they are.
inline CString FormatText(const CListCtrl& list, ESaveFormat format, bool bHeader = false)
{
    CStringSink sink;
    CExportTarget target;
    target.pStream = &sink;
    target.bHeader = bHeader;
    target.bRawCells = true;
    SendListRows(list, *MakeFormatSink(format, target));
    return sink.GetText();
}

inline CString TabText(const CListCtrl& list) { return FormatText(list, ESaveFormat::Txt); }
inline CString CsvText(const CListCtrl& list) { return FormatText(list, ESaveFormat::Csv); }
inline CString XmlText(const CListCtrl& list) { return FormatText(list, ESaveFormat::Xml); }

// The column captions as the first line of tab ('\t') or CSV (',') text.
inline CString HeaderLine(const CListCtrl& list, char chSeparator)
{
    const CString strText =
        FormatText(list, chSeparator == ',' ? ESaveFormat::Csv : ESaveFormat::Txt, true);
    return strText.substr(0, strText.find('\n') + 1);
}

// Tab or CSV text into a sink; text mode writes each LF as CR LF, as files
// have it. False when the sink fails.
inline bool WriteDelimited(const CListCtrl& list, char chSeparator, bool bHeader, bool bTextMode,
                           ISink& sink)
{
    CDelimitedSink rows(sink, CDelimitedFormat(chSeparator, bTextMode), bHeader, false);
    return SendListRows(list, rows);
}
