#pragma once
// The status line under the result list: what the last Parse Data did, in
// one sentence, and where the data has a fault (a stop, a line that did not
// fit, a record dropped) a button that shows its line in the data box.

#include "engine/ParseReport.h"
#include "framework/StringTypes.h"

#include <vector>

class CElidedLabel;
class CMultiLineEdit;
class QObject;
class QWidget;

class CParseStatus
{
public:
    // The line and the button under the list, and the data box.
    void Attach(CElidedLabel* pText, QWidget* pGoTo, CMultiLineEdit* pData);

    // The sentence of a run: the report's, with its counts grouped by the
    // locale's thousands separator (GroupSeparator), and after a line walk
    // where lines did not fit, where to switch to record mode.
    // bBoxesIgnored: the boxes were edited but the texts loaded from files
    // were parsed.
    static CString Sentence(const CParseReport& report, bool bBoxesIgnored);
    // The locale's thousands separator; "," where the locale has none.
    static CString GroupSeparator();

    // Shows the sentence of a run; bInBox: the data box holds the text that
    // was parsed, so that its lines are the report's.
    void Show(const CParseReport& report, bool bBoxesIgnored, bool bInBox);
    void Clear();
    CString GetText() const;
    // The data line of the report's first fault (from 1), or 0: the line
    // of a stop, of the first line that did not fit, of the break of the
    // first record dropped (CParseReport::FirstFaultLine).
    size_t GetFaultLine() const { return m_nFaultLine; }

    // A note on the rows shown (a filter's count), put before the sentence
    // of the last run, which stays; an empty note takes the last one away.
    // The next Show or Clear drops it.
    void SetNote(const CString& strNote);

    // Scrolls the data box to the line of the fault and selects it; false,
    // after a message, when the box does not show that line.
    bool GoToFaultLine();

    // The inputs of a run (edit boxes, line edits, check boxes): a change in
    // one of them after a run marks the line out of date (MarkStale). An
    // edit leaves the data's lines where they were, so that the fault's
    // line can still be shown.
    void WatchInputs(const std::vector<QObject*>& inputs);
    // The texts or settings changed after the run shown: the sentence is
    // kept, greyed, with kStaleNote after it. bDataReplaced: other data was
    // loaded, so that the fault's line no longer names a line of it (Go to
    // Line goes). Nothing happens while no sentence is shown, or while a
    // CQuiet lives.
    void MarkStale(bool bDataReplaced);
    bool IsStale() const { return m_bStale; }
    static constexpr const char* kStaleNote = " (before the last edits)";

    // While it lives, changes of the inputs do not count: the window writes
    // its members into the controls.
    class CQuiet
    {
    public:
        CQuiet(CParseStatus& status, bool bQuiet);
        ~CQuiet();
        CQuiet(const CQuiet&) = delete;
        CQuiet& operator=(const CQuiet&) = delete;

    private:
        CParseStatus& m_status;
        bool m_bWas;
    };
    // What just happened ("Save cancelled"), put before the note and the
    // sentence of the last run, which stay; the next Show or Clear drops it.
    void ShowNote(const CString& strNote);

private:
    // Shows the sentence, as it is or as out of date.
    void ShowSentence();

    CElidedLabel* m_pText = nullptr;
    QWidget* m_pGoTo = nullptr;
    CMultiLineEdit* m_pData = nullptr;
    size_t m_nFaultLine = 0;
    CString m_strSentence;
    bool m_bStale = false;
    bool m_bQuiet = false;
    CString m_strNote;
    CString m_strEvent;
};
