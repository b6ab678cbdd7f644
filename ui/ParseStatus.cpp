#include "ParseStatus.h"

#include "framework/Platform.h"
#include "framework/qt/ElidedLabel.h"
#include "framework/qt/MultiLineEdit.h"
#include "framework/qt/QtString.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <string>

namespace {

// After a line walk in which lines did not fit: the switch that reads such
// data by records instead.
const char* const kSkipLinesHint =
    " Parse > Skip Lines That Do Not Fit skips such lines and keeps whole records.";

} // namespace

void CParseStatus::Attach(CElidedLabel* pText, QWidget* pGoTo, CMultiLineEdit* pData)
{
    m_pText = pText;
    m_pGoTo = pGoTo;
    m_pData = pData;
    Clear();
}

CString CParseStatus::Sentence(const CParseReport& report, bool bBoxesIgnored)
{
    // The reason a changed template seems to do nothing comes first, where
    // the line does not cut it off.
    CString strSentence = ReportSentence(report, GroupSeparator());
    if (!report.bRecords && report.nNotFitting > 0)
        strSentence += kSkipLinesHint;
    return bBoxesIgnored ? "Parsed the loaded files, not the edited boxes: " + strSentence
                         : strSentence;
}

CString CParseStatus::GroupSeparator()
{
    const CString strSeparator = FromQt(QLocale().groupSeparator());
    return strSeparator.empty() ? CString(",") : strSeparator;
}

void CParseStatus::Show(const CParseReport& report, bool bBoxesIgnored, bool bInBox)
{
    m_nFaultLine = bInBox ? report.FirstFaultLine() : 0;
    m_strSentence = Sentence(report, bBoxesIgnored);
    m_bStale = false;
    m_strNote.clear();
    m_strEvent.clear();
    ShowSentence();
}

void CParseStatus::Clear()
{
    m_nFaultLine = 0;
    m_strSentence.clear();
    m_bStale = false;
    m_strNote.clear();
    m_strEvent.clear();
    ShowSentence();
}

void CParseStatus::MarkStale(bool bDataReplaced)
{
    if (m_bQuiet || m_strSentence.empty())
        return;
    if (bDataReplaced)
        m_nFaultLine = 0;
    m_bStale = true;
    ShowSentence();
}

void CParseStatus::ShowSentence()
{
    if (m_pText != nullptr) {
        // What just happened, the note on the rows shown, then the run's
        // sentence.
        CString strText = m_strNote;
        if (!m_strSentence.empty())
            strText += (strText.empty() ? "" : " ") + m_strSentence + (m_bStale ? kStaleNote : "");
        if (!m_strEvent.empty())
            strText = m_strEvent + (strText.empty() ? "" : ". " + strText);
        m_pText->setText(ToQt(strText));
        // Greyed as a disabled label is, yet still showing its tooltip.
        QPalette palette;
        if (m_bStale) {
            palette = m_pText->palette();
            for (const auto group : {QPalette::Active, QPalette::Inactive})
                palette.setColor(group, m_pText->foregroundRole(),
                                 palette.color(QPalette::Disabled, m_pText->foregroundRole()));
        }
        m_pText->setPalette(palette);
    }
    if (m_pGoTo != nullptr)
        m_pGoTo->setVisible(m_nFaultLine > 0);
}

void CParseStatus::WatchInputs(const std::vector<QObject*>& inputs)
{
    const auto mark = [this] { MarkStale(false); };
    for (QObject* pInput : inputs) {
        if (pInput == nullptr || m_pText == nullptr)
            continue;
        if (auto* pEdit = qobject_cast<QPlainTextEdit*>(pInput))
            QObject::connect(pEdit, &QPlainTextEdit::textChanged, m_pText, mark);
        else if (auto* pLine = qobject_cast<QLineEdit*>(pInput))
            QObject::connect(pLine, &QLineEdit::textChanged, m_pText, mark);
        else if (auto* pCheck = qobject_cast<QCheckBox*>(pInput))
            QObject::connect(pCheck, &QCheckBox::toggled, m_pText, mark);
    }
}

CParseStatus::CQuiet::CQuiet(CParseStatus& status, bool bQuiet)
    : m_status(status), m_bWas(status.m_bQuiet)
{
    m_status.m_bQuiet = m_bWas || bQuiet;
}

CParseStatus::CQuiet::~CQuiet() { m_status.m_bQuiet = m_bWas; }

CString CParseStatus::GetText() const
{
    return m_pText != nullptr ? FromQt(m_pText->text()) : CString();
}

bool CParseStatus::GoToFaultLine()
{
    if (m_pData == nullptr || m_nFaultLine == 0)
        return false;
    // A large text is shown only as its first lines, and the note under
    // them is not one of its lines.
    const int nLines = m_pData->document()->blockCount() - (m_pData->IsShowingPart() ? 1 : 0);
    if (m_nFaultLine > static_cast<size_t>(nLines)) {
        platform::MessageBox().Show("Line " + std::to_string(m_nFaultLine) +
                                        " lies beyond the first " + std::to_string(nLines) +
                                        " lines that the data box shows.",
                                    EMessageIcon::Information);
        return false;
    }
    const QTextBlock block =
        m_pData->document()->findBlockByNumber(static_cast<int>(m_nFaultLine) - 1);
    // Selected from its end back to its start, so that a long line shows
    // its start.
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.setPosition(block.position(), QTextCursor::KeepAnchor);
    m_pData->setTextCursor(cursor);
    m_pData->centerCursor();
    m_pData->setFocus(Qt::OtherFocusReason);
    return true;
}

void CParseStatus::SetNote(const CString& strNote)
{
    m_strNote = strNote;
    ShowSentence();
}

void CParseStatus::ShowNote(const CString& strNote)
{
    m_strEvent = strNote;
    ShowSentence();
}
