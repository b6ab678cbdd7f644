#pragma once
// The status line under the result list: what the last Parse Data did, in
// one sentence, and where the data has a fault (a stop, a line that did not
// fit, a record dropped) a button that shows its line in the data box.

#include "engine/ParseReport.h"
#include "framework/StringTypes.h"

class CElidedLabel;
class CMultiLineEdit;
class QWidget;

class CParseStatus
{
public:
    // The line and the button under the list, and the data box.
    void Attach(CElidedLabel* pText, QWidget* pGoTo, CMultiLineEdit* pData);

    // The sentence of a run: the report's, and after a line walk where
    // lines did not fit, where to switch to record mode. bBoxesIgnored: the
    // boxes were edited but the texts loaded from files were parsed.
    static CString Sentence(const CParseReport& report, bool bBoxesIgnored);

    // Shows the sentence of a run; bInBox: the data box holds the text that
    // was parsed, so that its lines are the report's.
    void Show(const CParseReport& report, bool bBoxesIgnored, bool bInBox);
    void Clear();
    CString GetText() const;
    // The data line of the report's first fault (from 1), or 0: the line
    // of a stop, of the first line that did not fit, of the break of the
    // first record dropped (CParseReport::FirstFaultLine).
    size_t GetFaultLine() const { return m_nFaultLine; }

    // Scrolls the data box to the line of the fault and selects it; false,
    // after a message, when the box does not show that line.
    bool GoToFaultLine();

    // A line of its own in place of a run's sentence ("Save cancelled"),
    // without a fault to go to.
    void ShowNote(const CString& strNote);

private:
    CElidedLabel* m_pText = nullptr;
    QWidget* m_pGoTo = nullptr;
    CMultiLineEdit* m_pData = nullptr;
    size_t m_nFaultLine = 0;
};
