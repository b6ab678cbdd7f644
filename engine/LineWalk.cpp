/*
 * Walks data lines cut at CR LF in step with the template lines, matching each handled line's
 * fields into a value list and, when asked, gathering stats for the report. WalkLines moves j
 * through the template lines cyclically and passes over blank data lines whose template line is
 * not blank. NoteMisses records, for each field name, the first line where it captured nothing.
 * NoteNotFitting refits a line that failed MatchLine with FitLine to learn why.
 */
#include "LineWalk.h"

#include "PatternScan.h"
#include "ValueList.h"
#include "framework/StringUtil.h"

using std::string_view;

void CWalkStats::Reset(size_t nNames)
{
    *this = CWalkStats();
    firstMiss.assign(nNames, 0);
    capturedOn.assign(nNames, 0);
    // Every name starts without a first miss, so NoteMisses keeps running until each name has had
    // one.
    nOpenMisses = nNames;
}

namespace {

// Notes the fields of the line that captured nothing, the first time each
// does; the values from nBefore on are those the line captured.
void NoteMisses(const CTemplateLine& line, const CValueList& values, size_t nBefore,
                CWalkStats& stats)
{
    // The names the line captured are marked with the line's number, so
    // that a line of many fields is walked through once.
    for (size_t i = nBefore; i < values.size(); ++i) {
        const auto n = static_cast<size_t>(values.NameIndexAt(i));
        // Indexes beyond the stats' vectors are ignored.
        if (n < stats.capturedOn.size())
            stats.capturedOn[n] = stats.nLines;
    }
    for (const int nName : line.names) {
        const auto n = static_cast<size_t>(nName);
        // A name is skipped if its miss is already noted, or if capturedOn equals nLines, meaning
        // this line captured it.
        if (n >= stats.firstMiss.size() || stats.firstMiss[n] != 0 ||
            stats.capturedOn[n] == stats.nLines)
            continue;
        stats.firstMiss[n] = stats.nLines;
        --stats.nOpenMisses;
    }
}

// Counts a line that did not fit, and tells why while the first ones are
// listed.
void NoteNotFitting(const CTemplateLine& line, size_t j, string_view D, CWalkStats& stats)
{
    ++stats.nNotFitting;
    if (stats.notFitting.size() >= kMaxNotesListed)
        return;
    CFitBreak brk;
    // The fit is redone under Lines rules only to learn the break; if it fits, no note is made,
    // though the line has already been counted.
    if (FitLine(line.fit, D, EFitRules::Lines, nullptr, &brk))
        return;
    stats.notFitting.push_back(CLineNote{stats.nLines, j + 1, FitBreakText(line.fit, D, brk)});
}

} // namespace

bool WalkLines(const std::vector<CTemplateLine>& lines, string_view data, size_t nPos,
               size_t nLastBreak, size_t& j, CValueList* pValues, size_t nDataStart,
               CWalkStats* pStats)
{
    const size_t nTemplateLines = lines.size();
    for (;;) {
        const size_t nBreak = str::FindCrLf(data, nPos);
        const string_view raw =
            data.substr(nPos, nBreak == string_view::npos ? string_view::npos : nBreak - nPos);
        const string_view D = TrimView(raw);
        const CTemplateLine& line = lines[j];
        const string_view T = line.strT;
        if (pStats != nullptr) {
            ++pStats->nLines;
            if (!D.empty()) {
                pStats->nLastFilled = pStats->nLines;
                pStats->nSkippedBeforeFilled = pStats->nSkipped;
            } else if (!T.empty()) {
                // A blank line counts as skipped only when its template line is not blank; a blank
                // line matched against a blank template line is not skipped.
                ++pStats->nSkipped;
            }
        }
        // A line is handled unless it is blank while its template line is not. Handled lines move
        // j on even when only counting, so a blank template line consumes a blank data line.
        if (!(D != T && D.empty())) {
            if (pValues == nullptr) {
                // counting only
            } else if (line.placeholders.IsEmpty()) {
                if (D != T) {
                    if (pStats != nullptr) {
                        pStats->bStopped = true;
                        pStats->nStopTemplateLine = j;
                        pStats->stopText = D;
                    }
                    return false;
                }
            } else {
                // The trimmed line's offset within data, shifted by nDataStart, so that values are
                // placed within the whole text.
                const size_t nLineOffset = nDataStart + static_cast<size_t>(D.data() - data.data());
                const size_t nBefore = pValues->size();
                const bool bFits =
                    MatchLine(line, D, nLineOffset, data.data() + data.size(), *pValues);
                // NoteMisses runs only while some name lacks a first miss and the line captured
                // fewer values than it has names, so a line that captures all its names skips it.
                if (pStats != nullptr && pStats->nOpenMisses > 0 &&
                    pValues->size() - nBefore < line.names.size())
                    NoteMisses(line, *pValues, nBefore, *pStats);
                if (pStats != nullptr && !bFits)
                    NoteNotFitting(line, j, D, *pStats);
            }
            j = j + 1 < nTemplateLines ? j + 1 : 0;
        }
        // The walk stops after the last line, or after the line that ends at nLastBreak; otherwise
        // nPos moves past the two CR LF bytes.
        if (nBreak == string_view::npos || nBreak == nLastBreak)
            break;
        nPos = nBreak + 2;
    }
    return true;
}
