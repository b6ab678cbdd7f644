#pragma once
// The live preview: while the template, the tags, Allowed Chars, CR/CL,
// Skip Lines That Do Not Fit, Join or the data box change, a copy of the
// first lines of the data box is parsed by the template box on a worker
// thread, a few hundred milliseconds after the last change, through the
// same engine as Parse Data. The data box marks each captured value in its
// field's colour and the line where the walk would stop; read by records,
// it greys the lines skipped and marks the records dropped, each with its
// reason in the line's tooltip, and the template box marks a line that
// record mode cannot read.
//
// The preview reads the boxes and nothing else, and writes only those marks
// and tooltips: the result list, the window's members and everything Parse
// Data and the other commands read stay as they are. A large text that the
// data box shows only in part is previewed on the part shown.

#include "PreviewWorker.h"

#include <QColor>
#include <QObject>
#include <QTextFormat>
#include <QTimer>

class CMultiLineEdit;
class QCheckBox;
class QHeaderView;
class QLineEdit;
class QPalette;

class CParsePreview final : public QObject
{
    Q_OBJECT

public:
    // The boxes the preview reads; the header of the result list shows the
    // colour of a field in its caption's tooltip.
    struct CSources
    {
        CMultiLineEdit* pTemplate = nullptr;
        CMultiLineEdit* pData = nullptr;
        QLineEdit* pStartTag = nullptr;
        QLineEdit* pEndTag = nullptr;
        QLineEdit* pAllowedChars = nullptr;
        QLineEdit* pCrCl = nullptr;
        QCheckBox* pRecords = nullptr; // Skip Lines That Do Not Fit
        QLineEdit* pJoin = nullptr;
        QHeaderView* pHeader = nullptr;
    };

    // What a mark of the text boxes shows; the marks carry it in the
    // property kMarkKind of their format.
    enum EMarkKind {
        Value = 0,   // a captured value, in its field's colour
        Stop = 1,    // the line where the line walk stops
        Skipped = 2, // a line that fitted no template line (record mode)
        Dropped = 3, // a line of a record that broke off (record mode)
        Break = 4,   // the line that broke a record off (record mode)
        BadLine = 5, // the template line that record mode cannot read
    };
    static constexpr int kMarkKind = QTextFormat::UserProperty;

    // The quiet time after the last change before a preview parse starts.
    static constexpr int kDelayMs = 300;

    explicit CParsePreview(const CSources& sources, QObject* pParent = nullptr);
    ~CParsePreview() override;
    CParsePreview(const CParsePreview&) = delete;
    CParsePreview& operator=(const CParsePreview&) = delete;

    // Off, the marks go and no parse starts; on, a preview follows at once.
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const { return m_bEnabled; }
    // True from a change until the marks of the parse it started are shown.
    bool IsPending() const { return m_bPending; }
    // The marks shown.
    const CPreviewMarks& Marks() const { return m_marks; }

    // The colours of the marks: readable under the text on light and dark
    // palettes alike.
    static QColor FieldColor(int nField);
    static QColor StopColor();
    // The text of a skipped line: between the text and the background of
    // the palette, nearer the text, so that it recedes but stays readable,
    // also on the red of a line that broke a record off.
    static QColor SkippedColor(const QPalette& palette);

signals:
    void MarksShown();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Schedule();
    void Start();
    void Show(unsigned nGeneration, CPreviewMarks marks);
    void ApplyMarks();
    void ApplyTemplateMark();
    // A data edit may mend what a line's mark tells until the next preview
    // says so: the marks of whole lines go, those of the values stay.
    void DropLineMarks();
    CPreviewInput Snapshot() const;
    QString DataToolTip(const QPoint& ptViewport) const;
    // What the marks of a data line tell, or the empty string.
    QString LineToolTip(int nLine) const;
    QString TemplateToolTip(const QPoint& ptViewport) const;
    QString HeaderToolTip(const QPoint& ptViewport) const;

    CSources m_sources;
    QTimer m_timer;
    bool m_bEnabled = true;
    bool m_bPending = false;
    unsigned m_nGeneration = 0; // of the latest parse started
    CPreviewMarks m_marks;
    CPreviewWorker m_worker; // last: joined before the rest goes
};
