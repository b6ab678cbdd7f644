// The status line after Parse Data and the live preview in the data box.
#include "ui/MainDlg.h"

#include "MainDlgFixture.h"
#include "support/ListDump.h"
#include "support/TempDir.h"
#include "framework/qt/ElidedLabel.h"
#include "framework/qt/MultiLineEdit.h"
#include "res/Resource.h"
#include "ui/ParsePreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Read by records: a repeated line joined, a line skipped (5), a record
// dropped (lines 6-7, broken off by line 8, which begins the next).
const QString kRecordTemplate = "BEGIN <$$id$$>\n<$$*$$>value <$$v$$>\nEND";
const QString kRecordData = "BEGIN 1\nvalue a\nvalue b\nEND\nnoise\nBEGIN 2\nvalue c\nBEGIN 3\nEND";

// The sample template with a separator line shorter than the data's.
const QString kShortSeparatorTemplate = "Site:      <$$Site$$>\n"
                                        "Login:     <$$Login$$>\n"
                                        "Password:  <$$Password$$>\n"
                                        "Last used: <$$Last Used$$>\n"
                                        "Notes:     <$$Notes{$$ -~$$}$$>\n"
                                        "------------------------------\n";

class MainDlgReportTest : public CMainDlgFixture
{
protected:
    CMultiLineEdit* Edit(const char* pszName) { return Find<CMultiLineEdit>(pszName); }
    std::string Status() { return Find<CElidedLabel>("IDC_STATUS_TEXT")->text().toStdString(); }
    QPushButton* GoTo() { return Find<QPushButton>("IDC_BUTTON_GOTO_LINE"); }
    void UseTheBoxes() { Find<QCheckBox>("IDC_CHECK_PARSE_FROM_EDIT")->setChecked(true); }
    QCheckBox* SkipLines() { return Find<QCheckBox>("IDC_CHECK_SKIP_LINES"); }
    // The lines of the data box that carry a mark of that kind.
    std::vector<int> MarkedLines(CParsePreview::EMarkKind kind)
    {
        std::vector<int> lines;
        for (const QTextEdit::ExtraSelection& mark : Edit("IDC_EDIT_DATA")->extraSelections()) {
            if (mark.format.intProperty(CParsePreview::kMarkKind) == kind)
                lines.push_back(mark.cursor.blockNumber());
        }
        return lines;
    }
    // Waits until the preview shows the marks of the last change.
    void WaitForPreview()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_dlg.GetPreview()->IsPending(); }, 5000));
    }
    // The values marked in the data box, "text@line" each.
    std::vector<std::string> MarkedTexts()
    {
        std::vector<std::string> texts;
        for (const QTextEdit::ExtraSelection& mark : Edit("IDC_EDIT_DATA")->extraSelections()) {
            if (mark.format.intProperty(CParsePreview::kMarkKind) == CParsePreview::Value)
                texts.push_back(mark.cursor.selectedText().toStdString() + "@" +
                                std::to_string(mark.cursor.blockNumber()));
        }
        return texts;
    }
};

} // namespace

TEST_F(MainDlgReportTest, TheStatusLineTellsWhatAGoodParseDid)
{
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(GoTo()->isVisibleTo(&m_dlg));
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(Status(), "7 records (48 lines, 6 blank) from login_to_url.txt.");
    EXPECT_FALSE(GoTo()->isVisibleTo(&m_dlg));

    // From the boxes the source is the data box; a field that never matched
    // is named with the first line where it failed.
    UseTheBoxes();
    Edit("IDC_EDIT_TEMPLATE")->setPlainText("Site: <$$Site$$>\nLast Used: <$$Last Used$$>");
    Edit("IDC_EDIT_DATA")->setPlainText("Site: a\nLast used: 1\nSite: b\nLast used: 2");
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    // The lines that did not fit are counted, the first found with Go to
    // Line, and the hint names the switch that reads such data by records.
    EXPECT_EQ(Status(),
              "2 records (4 lines) from the data box. The field \"Last Used\" never "
              "matched (first at line 2). 2 lines did not fit their template lines; the first "
              "is line 2 (template line 2): the template expects \"Used:\" where the line has "
              "\"used: 1\". Parse > Skip Lines That Do Not Fit skips such lines and keeps "
              "whole records.");
    EXPECT_TRUE(GoTo()->isVisibleTo(&m_dlg));
    EXPECT_EQ(m_dlg.GetStatus().GetFaultLine(), 2u);
}

TEST_F(MainDlgReportTest, AStopIsShownAndItsLineFoundInTheDataBox)
{
    UseTheBoxes();
    Edit("IDC_EDIT_TEMPLATE")->setPlainText(kShortSeparatorTemplate);
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(Status(),
              "Stopped at line 6 of the data after 1 record: the template's line 6 "
              "expects \"------------------------------\", the data has "
              "\"----------------------------------------\".");
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 1);
    ASSERT_TRUE(GoTo()->isVisibleTo(&m_dlg));
    // The line and its button share the row under the list, at any width.
    for (const int nWidth : {m_dlg.GetClient()->width(), m_dlg.GetClient()->minimumWidth()}) {
        m_dlg.resize(nWidth, m_dlg.height());
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_dlg.GetClient()->width() == nWidth; }));
        const QRect text = Find<CElidedLabel>("IDC_STATUS_TEXT")->geometry();
        EXPECT_FALSE(text.intersects(GoTo()->geometry())) << nWidth;
        EXPECT_TRUE(m_dlg.GetClient()->rect().contains(GoTo()->geometry())) << nWidth;
        EXPECT_GT(text.top(), m_dlg.GetDlgItem(IDC_LIST_RESULT)->geometry().bottom()) << nWidth;
    }

    QTest::mouseClick(GoTo(), Qt::LeftButton);
    CMultiLineEdit* pData = Edit("IDC_EDIT_DATA");
    EXPECT_EQ(pData->textCursor().blockNumber(), 5);
    EXPECT_EQ(pData->textCursor().selectedText(), QString(40, '-'));
    EXPECT_EQ(m_dlg.focusWidget(), pData);

    // A good parse afterwards takes the button away again.
    Edit("IDC_EDIT_TEMPLATE")
        ->setPlainText(
            QString(kShortSeparatorTemplate).replace(QString(30, '-'), QString(40, '-')));
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(Status().substr(0, 10), "7 records ");
    EXPECT_FALSE(GoTo()->isVisibleTo(&m_dlg));
}

TEST_F(MainDlgReportTest, EditedBoxesThatWereNotParsedAreNamed)
{
    // The check box is off: the loaded texts are parsed, not the boxes.
    Edit("IDC_EDIT_TEMPLATE")->setPlainText(kShortSeparatorTemplate);
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(Status(),
              "Parsed the loaded files, not the edited boxes: 7 records (48 lines, 6 "
              "blank) from login_to_url.txt.");

    // An edited data box: a stop of the loaded text has no line in it.
    CTempDir dir;
    m_fake.fileDialog.Answer(dir.Write("short.txt", kShortSeparatorTemplate.toStdString()));
    m_dlg.SendCommand(ID_FILE_LOADTEMPLATE);
    Edit("IDC_EDIT_DATA")->appendPlainText("one more line");
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(Status().substr(0, 59),
              "Parsed the loaded files, not the edited boxes: Stopped at l");
    EXPECT_FALSE(GoTo()->isVisibleTo(&m_dlg));
}

TEST_F(MainDlgReportTest, ThePreviewMarksEachValueAndTheStopAndLeavesTheListAlone)
{
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    const std::string strList = DumpList(m_dlg.GetList());
    const CString strLoaded = m_dlg.GetLoadedData();

    // The values are counted in the box's characters: "é" is one.
    Edit("IDC_EDIT_TEMPLATE")->setPlainText("Név: <$$n$$>\nTel: <$$t$$>\n--");
    Edit("IDC_EDIT_DATA")->setPlainText("Név: anna\nTel: 12\n--\n\nNév: bo\nTel: x\n-");
    WaitForPreview();
    const CPreviewMarks& marks = m_dlg.GetPreview()->Marks();
    ASSERT_EQ(marks.captions, (std::vector<CString>{"n", "t"}));
    ASSERT_EQ(marks.spans.size(), 4u);
    EXPECT_EQ(marks.spans[0].nStart, 5);
    EXPECT_EQ(marks.spans[0].nLength, 4);
    EXPECT_EQ(marks.spans[1].nField, 1);
    EXPECT_EQ(MarkedTexts(), (std::vector<std::string>{"anna@0", "12@1", "bo@4", "x@5"}));
    EXPECT_EQ(marks.nStopLine, 6);
    const QList<QTextEdit::ExtraSelection> selections = Edit("IDC_EDIT_DATA")->extraSelections();
    ASSERT_FALSE(selections.isEmpty());
    EXPECT_TRUE(selections[0].format.property(QTextFormat::FullWidthSelection).toBool());
    EXPECT_EQ(selections[0].cursor.blockNumber(), 6);
    EXPECT_EQ(selections[1].format.underlineColor(), CParsePreview::FieldColor(0));
    EXPECT_EQ(selections[2].format.underlineColor(), CParsePreview::FieldColor(1));

    // A setting counts too: with the tags changed nothing is a field.
    Find<QLineEdit>("IDC_EDIT_START_TAG")->setText("[[");
    WaitForPreview();
    EXPECT_TRUE(MarkedTexts().empty());

    // The list, its columns and the members are as Parse Data left them.
    EXPECT_EQ(DumpList(m_dlg.GetList()), strList);
    EXPECT_EQ(m_dlg.GetLoadedData(), strLoaded);
    EXPECT_EQ(m_dlg.GetStartTag(), "<$$");
    EXPECT_EQ(m_dlg.GetTemplateText().substr(0, 5), "Site:");
}

TEST_F(MainDlgReportTest, ThePreviewCanBeSwitchedOff)
{
    WaitForPreview();
    EXPECT_EQ(MarkedTexts().size(), 35u); // the samples: seven records of five values
    m_dlg.SendCommand(ID_VIEW_LIVEPREVIEW);
    EXPECT_FALSE(m_dlg.IsMenuItemChecked(ID_VIEW_LIVEPREVIEW));
    EXPECT_TRUE(Edit("IDC_EDIT_DATA")->extraSelections().isEmpty());
    Edit("IDC_EDIT_TEMPLATE")->setPlainText("Site: <$$Site$$>");
    EXPECT_FALSE(m_dlg.GetPreview()->IsPending());
    EXPECT_TRUE(Edit("IDC_EDIT_DATA")->extraSelections().isEmpty());

    m_dlg.SendCommand(ID_VIEW_LIVEPREVIEW);
    EXPECT_TRUE(m_dlg.IsMenuItemChecked(ID_VIEW_LIVEPREVIEW));
    WaitForPreview();
    EXPECT_EQ(MarkedTexts().size(), 7u);
}

TEST_F(MainDlgReportTest, ALargeTextIsPreviewedOnItsFirstLines)
{
    CString strData;
    while (strData.size() <= CMultiLineEdit::kLargeText)
        strData += "A: 1234567890\r\n";
    Edit("IDC_EDIT_DATA")->SetText(strData);
    ASSERT_TRUE(Edit("IDC_EDIT_DATA")->IsShowingPart());
    Edit("IDC_EDIT_TEMPLATE")->setPlainText("A: <$$a$$>");
    WaitForPreview();
    const CPreviewMarks& marks = m_dlg.GetPreview()->Marks();
    EXPECT_EQ(marks.spans.size(), CPreviewInput::kMaxLines);
    EXPECT_EQ(marks.spans.back().nLine, static_cast<int>(CPreviewInput::kMaxLines) - 1);
}

TEST_F(MainDlgReportTest, SkipLinesFromTheCheckBoxOrTheParseMenuGivesWholeRecords)
{
    // The check box and the item of the Parse menu are one setting.
    auto* pItem = m_dlg.GetMenuBar()->findChild<QAction*>("ID_PARSE_SKIPLINES");
    ASSERT_NE(pItem, nullptr);
    EXPECT_FALSE(SkipLines()->isChecked());
    EXPECT_FALSE(pItem->isChecked());
    QTest::mouseClick(SkipLines(), Qt::LeftButton, {}, QPoint(6, SkipLines()->height() / 2));
    EXPECT_TRUE(pItem->isChecked());
    pItem->trigger();
    EXPECT_FALSE(SkipLines()->isChecked());
    EXPECT_FALSE(pItem->isChecked());
    pItem->trigger();
    EXPECT_TRUE(SkipLines()->isChecked());
    EXPECT_TRUE(pItem->isChecked());

    UseTheBoxes();
    Edit("IDC_EDIT_TEMPLATE")->setPlainText(kRecordTemplate);
    Edit("IDC_EDIT_DATA")->setPlainText(kRecordData);
    Find<QLineEdit>("IDC_EDIT_JOIN")->setText("; ");
    m_dlg.GetMenuBar()->findChild<QAction*>("ID_PARSE_PARSEDATA")->trigger();
    EXPECT_EQ(DumpList(m_dlg.GetList()), "id|v\n1|a; b\n3|\n");
    EXPECT_EQ(Status(),
              "2 records from the data box; 1 line skipped; 1 record dropped, the first at "
              "lines 6-7: line 8 does not fit template line 3.");
    ASSERT_TRUE(GoTo()->isVisibleTo(&m_dlg));
    QTest::mouseClick(GoTo(), Qt::LeftButton);
    EXPECT_EQ(Edit("IDC_EDIT_DATA")->textCursor().selectedText(), "BEGIN 3");

    // A template that record mode cannot read: its line and why, no rows.
    Edit("IDC_EDIT_TEMPLATE")->setPlainText("<$$|$$>BEGIN <$$id$$>");
    m_dlg.SendCommand(IDC_BUTTON_PARSE);
    EXPECT_EQ(m_dlg.GetList().GetItemCount(), 0);
    EXPECT_EQ(Status(),
              "No records from the data box: template line 1 cannot be read by records: the "
              "first line cannot be an alternative (<$$|$$>): no line stands above it.");
    EXPECT_FALSE(GoTo()->isVisibleTo(&m_dlg));
}

TEST_F(MainDlgReportTest, ThePreviewByRecordsGreysSkippedLinesAndMarksDroppedRecords)
{
    Edit("IDC_EDIT_TEMPLATE")->setPlainText(kRecordTemplate);
    Edit("IDC_EDIT_DATA")->setPlainText(kRecordData);
    WaitForPreview();
    // Read line by line, the walk stops at the third line.
    EXPECT_EQ(m_dlg.GetPreview()->Marks().nStopLine, 2);
    EXPECT_TRUE(MarkedLines(CParsePreview::Skipped).empty());

    // The check box alone starts a new preview, and so does the join box.
    SkipLines()->setChecked(true);
    EXPECT_TRUE(m_dlg.GetPreview()->IsPending());
    WaitForPreview();
    Find<QLineEdit>("IDC_EDIT_JOIN")->setText(" + ");
    EXPECT_TRUE(m_dlg.GetPreview()->IsPending());
    WaitForPreview();
    const CPreviewMarks& marks = m_dlg.GetPreview()->Marks();
    EXPECT_EQ(marks.nStopLine, -1);
    // The values of the dropped record (lines 5 and 6 from 0) are not marked.
    EXPECT_EQ(MarkedTexts(), (std::vector<std::string>{"1@0", "a@1", "b@2", "3@7"}));
    EXPECT_EQ(MarkedLines(CParsePreview::Skipped), std::vector<int>{4});
    EXPECT_EQ(MarkedLines(CParsePreview::Dropped), (std::vector<int>{5, 6}));
    EXPECT_EQ(MarkedLines(CParsePreview::Break), std::vector<int>{7});
    ASSERT_EQ(marks.skipped.size(), 1u);
    EXPECT_EQ(marks.skipped[0].strReason,
              "the template expects \"BEGIN\" where the line has \"noise\"");
    ASSERT_EQ(marks.drops.size(), 1u);
    EXPECT_EQ(marks.drops[0].strReason, "line 8 does not fit template line 3");
    for (const QTextEdit::ExtraSelection& mark : Edit("IDC_EDIT_DATA")->extraSelections()) {
        if (mark.format.intProperty(CParsePreview::kMarkKind) == CParsePreview::Skipped) {
            EXPECT_EQ(mark.cursor.selectedText(), "noise");
            EXPECT_EQ(mark.format.foreground().color(),
                      CParsePreview::SkippedColor(Edit("IDC_EDIT_DATA")->palette()));
        }
    }

    // A line's tooltip tells why it is marked.
    CMultiLineEdit* pData = Edit("IDC_EDIT_DATA");
    const auto toolTipAt = [pData](int nLine) {
        const QTextBlock block = pData->document()->findBlockByNumber(nLine);
        const QPoint pos = pData->cursorRect(QTextCursor(block)).center() + QPoint(2, 0);
        QHelpEvent help(QEvent::ToolTip, pos, pData->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(pData->viewport(), &help);
        return QToolTip::text().toStdString();
    };
    EXPECT_EQ(toolTipAt(4),
              "<qt>Preview: line 5 fits no template line and is skipped: the "
              "template expects &quot;BEGIN&quot; where the line has "
              "&quot;noise&quot;.</qt>");
    EXPECT_EQ(toolTipAt(5),
              "<qt>Preview: the record of lines 6-7 is dropped: line 8 does not "
              "fit template line 3.</qt>");
    EXPECT_EQ(toolTipAt(7), toolTipAt(5));
    QToolTip::hideText();

    // A template that record mode cannot read marks its line in the
    // template box, and the preview's sentence says why.
    Edit("IDC_EDIT_TEMPLATE")->setPlainText("BEGIN <$$id$$>\n<$$|$$>");
    WaitForPreview();
    EXPECT_EQ(marks.nTemplateErrorLine, 1);
    EXPECT_EQ(marks.strSentence,
              "No records: template line 2 cannot be read by records: the line marker <$$|$$> "
              "stands alone; the text of the line it marks must follow it.");
    EXPECT_TRUE(Edit("IDC_EDIT_DATA")->extraSelections().isEmpty());
    const QList<QTextEdit::ExtraSelection> bad = Edit("IDC_EDIT_TEMPLATE")->extraSelections();
    ASSERT_EQ(bad.size(), 1);
    EXPECT_EQ(bad[0].cursor.blockNumber(), 1);
    EXPECT_EQ(bad[0].format.intProperty(CParsePreview::kMarkKind), CParsePreview::BadLine);
}
