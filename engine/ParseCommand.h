#pragma once
// The road of one Parse Data run from the chosen texts to the result list.
// The window and the command-line program both go through it.

#include "ParseSettings.h"
#include "framework/StringTypes.h"

#include <string_view>

class CListCtrl;
class CWorkProgress;
struct CParseReport;

// Parses strData by strTemplate and writes the result into the list, whose
// rows the caller has already deleted. The columns are rebuilt only when the
// template differs from strLastTemplate, which then takes the template.
// Returns whether the walk reached the end of the data. The parse reads the
// data where it is, without a copy: the list gets copies of the values.
// pReport receives what the parse did.
// In record mode (settings.bRecords) the columns are those of the fields by
// caption, laid out on each run (strLastTemplate is emptied, so that the
// next run of the line walk lays out its own); a template that record mode
// cannot read leaves the list without rows and gives false, the report
// saying why.
// pProgress, when given, hears of the rows formed (of no known total) and
// may stop the parse: it then gives false without an exception, the list
// holding the rows formed so far.
bool RunParse(CListCtrl& list, const CParseSettings& settings, const CString& strTemplate,
              std::string_view strData, CString& strLastTemplate, CParseReport* pReport = nullptr,
              CWorkProgress* pProgress = nullptr);
