#pragma once
// Record-mode runs for the tests and the fuzz target: the engine's walk of a
// case as the plain reference gives it, the walk in pieces with its report,
// and both as text for comparisons.

#include "support/RandomRecordCase.h"
#include "support/ReferenceRecordWalk.h"
#include "engine/ParseReport.h"
#include "engine/ParseSettings.h"

#include <cstdint>
#include <string>

// A run as text: "columns:", one "row:" per row (cells joined by "|"),
// "skipped:" and one "dropped:" per dropped record as "first-last at break,
// template line n"; or "error: line n" for a template at fault.
std::string DumpRecordRun(const CReferenceRecordRun& run);

CParseSettings RecordSettings(const CRecordCase& c);

// The engine's walk of a case as one text, as the reference gives it.
CReferenceRecordRun EngineRecordRun(const CRecordCase& c);

// Every figure of a record-mode report.
std::string DumpRecordReport(const CParseReport& report);

// The rows and the report of a case's text walked in pieces of about
// nPieceSize bytes (0: one piece), each keeping at most nMarks marks (0:
// the walk's own number), rows formatted on the workers or taken as cells.
std::string RecordPieceDump(const CRecordCase& c, std::uint64_t nPieceSize, size_t nMarks,
                            bool bFormatter);

// The same for the data file at strPath, read in pieces of about
// nPieceSize bytes.
std::string RecordFileDump(const CRecordCase& c, const std::string& strPath,
                           std::uint64_t nPieceSize, bool bFormatter);
