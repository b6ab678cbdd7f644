/*
 * Shows a live preview of a parse in the window's edit boxes. Each change to the template, the
 * data or a setting restarts a single-shot timer. When the timer fires, the boxes are read into a
 * snapshot and posted to a worker under a new generation number. The worker's result comes back on
 * the window's thread to Show, which keeps it only if its generation is still the newest, stores
 * it in m_marks and paints it as extra selections on the data and template boxes. Tooltips over
 * the data box, the template box and the list header are built from the same m_marks through an
 * event filter.
 */
#include "ParsePreview.h"

#include "framework/qt/MultiLineEdit.h"
#include "framework/qt/QtString.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTextBlock>
#include <QToolTip>

#include <array>

namespace {

// Translucent, so that the text keeps the palette's own colour and the
// box's background shows through: a light tint on a light box, a dark one
// on a dark box.
constexpr int kMarkAlpha = 96;
// The lines of a dropped record: a paler wash of the colour of the line
// that broke it off.
constexpr int kDroppedAlpha = 48;

// Tooltips are rich text, so that no caption or line is taken for markup.
QString Escaped(const CString& strText) { return ToQt(strText).toHtmlEscaped(); }

// "line 3" or "lines 3-5", numbered from 1 as the report numbers them.
QString LineRange(int nFirst, int nLast)
{
    return nFirst == nLast ? QStringLiteral("line %1").arg(nFirst + 1)
                           : QStringLiteral("lines %1-%2").arg(nFirst + 1).arg(nLast + 1);
}

// A mark across the whole width of a line.
QTextEdit::ExtraSelection LineMark(const QTextBlock& block, const QColor& color, int nAlpha,
                                   CParsePreview::EMarkKind kind)
{
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(block);
    QColor back = color;
    back.setAlpha(nAlpha);
    mark.format.setBackground(back);
    // FullWidthSelection paints the mark across the box's width rather than only under the
    // characters of the line.
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    mark.format.setProperty(CParsePreview::kMarkKind, kind);
    return mark;
}

} // namespace

CParsePreview::CParsePreview(const CSources& sources, QObject* pParent)
    : QObject(pParent), m_sources(sources),
      m_worker([this](unsigned nGeneration, CPreviewMarks marks) {
          // Back to the window's thread; a preview gone by then takes the
          // call with it.
          QMetaObject::invokeMethod(
              this,
              [this, nGeneration, marks = std::move(marks)]() mutable {
                  // Show compares the generation, so a result overtaken by a later Start, or
                  // arriving after the preview was switched off, is dropped there.
                  Show(nGeneration, std::move(marks));
              },
              Qt::QueuedConnection);
      })
{
    setObjectName(QStringLiteral("livePreview"));
    // Single-shot and restarted by each Schedule, so a burst of typing starts one parse kDelayMs
    // after the last change rather than one per keystroke.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &CParsePreview::Start);
    // Any source may be null: a missing box is simply not watched, and Snapshot reads it as empty
    // text or an unchecked box.
    for (CMultiLineEdit* pEdit : {m_sources.pTemplate, m_sources.pData}) {
        if (pEdit != nullptr)
            connect(pEdit, &QPlainTextEdit::textChanged, this, &CParsePreview::Schedule);
    }
    for (QLineEdit* pLine : {m_sources.pStartTag, m_sources.pEndTag, m_sources.pAllowedChars,
                             m_sources.pCrCl, m_sources.pJoin}) {
        if (pLine != nullptr)
            connect(pLine, &QLineEdit::textChanged, this, &CParsePreview::Schedule);
    }
    if (m_sources.pRecords != nullptr)
        connect(m_sources.pRecords, &QCheckBox::toggled, this, &CParsePreview::Schedule);
    if (m_sources.pData != nullptr) {
        // The value marks move with an edit of the data; the marks of whole
        // lines may no longer hold until the next preview says so.
        connect(m_sources.pData, &QPlainTextEdit::textChanged, this, &CParsePreview::DropLineMarks);
        // The filter goes on the viewport, the widget the pointer is over inside the scrolling
        // box, so its tooltip events reach eventFilter.
        m_sources.pData->viewport()->installEventFilter(this);
    }
    if (m_sources.pTemplate != nullptr)
        m_sources.pTemplate->viewport()->installEventFilter(this);
    if (m_sources.pHeader != nullptr)
        m_sources.pHeader->viewport()->installEventFilter(this);
    // The first preview runs kDelayMs after construction, without waiting for an edit.
    Schedule();
}

CParsePreview::~CParsePreview() = default;

QColor CParsePreview::FieldColor(int nField)
{
    static const std::array<QColor, 8> kColors = {
        QColor(0x3b, 0x82, 0xf6), QColor(0xf5, 0x9e, 0x0b), QColor(0x10, 0xb9, 0x81),
        QColor(0xd9, 0x46, 0xef), QColor(0x06, 0xb6, 0xd4), QColor(0xea, 0xb3, 0x08),
        QColor(0x8b, 0x5c, 0xf6), QColor(0x84, 0xcc, 0x16),
    };
    // Colours repeat every eight fields: field 9 takes the same colour as field 1.
    return kColors[static_cast<size_t>(nField) % kColors.size()];
}

QColor CParsePreview::StopColor() { return QColor(0xef, 0x44, 0x44); }

QColor CParsePreview::SkippedColor(const QPalette& palette)
{
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    // Three parts text to two parts background: black text (0) on a white box (255) gives (0 +
    // 510) / 5 = 102, a grey between the two, and a dark palette likewise lands between its own
    // text and base.
    const auto mix = [](int nText, int nBase) { return (3 * nText + 2 * nBase) / 5; };
    return QColor(mix(text.red(), base.red()), mix(text.green(), base.green()),
                  mix(text.blue(), base.blue()));
}

void CParsePreview::SetEnabled(bool bEnabled)
{
    // Setting the state it already has does nothing, so no extra parse is scheduled and the marks
    // stay.
    if (bEnabled == m_bEnabled)
        return;
    m_bEnabled = bEnabled;
    if (bEnabled) {
        Schedule();
        return;
    }
    // Stopping the timer keeps a scheduled parse from starting after the switch-off.
    m_timer.stop();
    // A parse under way is shown by no one.
    ++m_nGeneration;
    m_bPending = false;
    // Empty marks passed through ApplyMarks strip every preview highlight from the data box and
    // the template box.
    m_marks = CPreviewMarks();
    ApplyMarks();
}

void CParsePreview::Schedule()
{
    if (!m_bEnabled)
        return;
    // m_bPending stays set until a Show finds the timer idle, or the preview is switched off.
    m_bPending = true;
    // Starting a running timer restarts its interval.
    m_timer.start();
}

CPreviewInput CParsePreview::Snapshot() const
{
    CPreviewInput input;
    const auto textOf = [](const QLineEdit* pLine) {
        return pLine != nullptr ? FromQt(pLine->text()) : CString();
    };
    input.settings.strStartTag = textOf(m_sources.pStartTag);
    input.settings.strEndTag = textOf(m_sources.pEndTag);
    input.settings.strAllowedChars = textOf(m_sources.pAllowedChars);
    input.settings.strCrCl = textOf(m_sources.pCrCl);
    input.settings.bRecords = m_sources.pRecords != nullptr && m_sources.pRecords->isChecked();
    input.settings.strJoin = textOf(m_sources.pJoin);
    if (m_sources.pTemplate != nullptr)
        input.strTemplate = m_sources.pTemplate->GetText();
    if (m_sources.pData == nullptr)
        return input;
    // The lines as the box shows them; the note under a text shown in part
    // is not data.
    const QTextDocument* pDocument = m_sources.pData->document();
    // When the box shows only part of a long text, its last block is the note, so one block fewer
    // is read; bCut tells the parse the text was cut.
    const int nBlocks = pDocument->blockCount() - (m_sources.pData->IsShowingPart() ? 1 : 0);
    input.bCut = m_sources.pData->IsShowingPart();
    for (QTextBlock block = pDocument->firstBlock();
         block.isValid() && block.blockNumber() < nBlocks; block = block.next()) {
        const QByteArray line = block.text().toUtf8();
        // The snapshot takes no further lines once AddLine returns false.
        if (!input.AddLine(std::string_view(line.constData(), static_cast<size_t>(line.size()))))
            break;
    }
    return input;
}

void CParsePreview::Start()
{
    if (!m_bEnabled)
        return;
    // The generation is raised before posting, so the result of any earlier parse no longer
    // matches m_nGeneration in Show and is dropped.
    m_worker.Post(++m_nGeneration, Snapshot());
}

void CParsePreview::Show(unsigned nGeneration, CPreviewMarks marks)
{
    // A newer change has started a newer parse, or the preview was
    // switched off.
    if (nGeneration != m_nGeneration || !m_bEnabled)
        return;
    m_marks = std::move(marks);
    ApplyMarks();
    // An edit may have restarted the timer while this parse ran; then a newer preview is still to
    // come and the state stays pending.
    m_bPending = m_timer.isActive();
    emit MarksShown();
}

void CParsePreview::ApplyMarks()
{
    // The template box is painted first and on its own, so its error line shows even when there is
    // no data box.
    ApplyTemplateMark();
    CMultiLineEdit* pData = m_sources.pData;
    if (pData == nullptr)
        return;
    QList<QTextEdit::ExtraSelection> selections;
    const QTextDocument* pDocument = pData->document();
    const auto lineMark = [&](int nLine, const QColor& color, int nAlpha, EMarkKind kind) {
        const QTextBlock block = pDocument->findBlockByNumber(nLine);
        if (block.isValid())
            selections.append(LineMark(block, color, nAlpha, kind));
    };
    // The stop line and each break line get the full mark alpha; the lines of a dropped record get
    // the paler one.
    if (m_marks.nStopLine >= 0)
        lineMark(m_marks.nStopLine, StopColor(), kMarkAlpha, Stop);
    for (const CPreviewDrop& drop : m_marks.drops) {
        for (int nLine = drop.nFirstLine; nLine <= drop.nLastLine; ++nLine)
            lineMark(nLine, StopColor(), kDroppedAlpha, Dropped);
        if (drop.nBreakLine >= 0)
            lineMark(drop.nBreakLine, StopColor(), kMarkAlpha, Break);
    }
    const QColor skipped = SkippedColor(pData->palette());
    // Skipped lines are greyed in their text colour instead of given a background, from the start
    // of the line to its end.
    for (const CPreviewSkip& skip : m_marks.skipped) {
        const QTextBlock block = pDocument->findBlockByNumber(skip.nLine);
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        mark.format.setForeground(skipped);
        mark.format.setProperty(kMarkKind, Skipped);
        selections.append(mark);
    }
    QTextBlock block = pDocument->firstBlock();
    // A span on the same line as the one before reuses that block without a new lookup; a span
    // running past the end of its line is skipped rather than painted onto the next.
    for (const CPreviewSpan& span : m_marks.spans) {
        if (block.blockNumber() != span.nLine)
            block = pDocument->findBlockByNumber(span.nLine);
        if (!block.isValid() || span.nStart + span.nLength > block.length())
            continue;
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.cursor.setPosition(block.position() + span.nStart);
        mark.cursor.setPosition(block.position() + span.nStart + span.nLength,
                                QTextCursor::KeepAnchor);
        const QColor color = FieldColor(span.nField);
        QColor back = color;
        back.setAlpha(kMarkAlpha);
        mark.format.setBackground(back);
        mark.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        mark.format.setUnderlineColor(color);
        selections.append(mark);
    }
    // Replaces all of the data box's extra selections at once; an empty list clears them.
    pData->setExtraSelections(selections);
}

void CParsePreview::ApplyTemplateMark()
{
    CMultiLineEdit* pTemplate = m_sources.pTemplate;
    if (pTemplate == nullptr)
        return;
    QList<QTextEdit::ExtraSelection> selections;
    // With nTemplateErrorLine at -1 the block found is not valid, and the check below adds no
    // mark.
    const QTextBlock block = pTemplate->document()->findBlockByNumber(m_marks.nTemplateErrorLine);
    if (m_marks.nTemplateErrorLine >= 0 && block.isValid())
        selections.append(LineMark(block, StopColor(), kMarkAlpha, BadLine));
    // Only a change clears the marks: setting none on a box that has none
    // is skipped.
    if (!selections.isEmpty() || !pTemplate->extraSelections().isEmpty())
        pTemplate->setExtraSelections(selections);
}

void CParsePreview::DropLineMarks()
{
    // With no line marks to drop it returns without repainting, which would otherwise happen on
    // every change of the data box.
    if (m_marks.nStopLine < 0 && m_marks.skipped.empty() && m_marks.drops.empty())
        return;
    // The spans stay and are repainted at their stored line and column.
    m_marks.nStopLine = -1;
    m_marks.skipped.clear();
    m_marks.drops.clear();
    ApplyMarks();
}

bool CParsePreview::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // Only tooltip events are handled, and only while the preview is on; every other event goes on
    // unchanged.
    if (pEvent->type() != QEvent::ToolTip || !m_bEnabled)
        return QObject::eventFilter(pWatched, pEvent);
    const auto* pHelp = static_cast<QHelpEvent*>(pEvent);
    QString text;
    if (m_sources.pData != nullptr && pWatched == m_sources.pData->viewport())
        text = DataToolTip(pHelp->pos());
    else if (m_sources.pTemplate != nullptr && pWatched == m_sources.pTemplate->viewport())
        text = TemplateToolTip(pHelp->pos());
    else if (m_sources.pHeader != nullptr && pWatched == m_sources.pHeader->viewport())
        text = HeaderToolTip(pHelp->pos());
    // With no preview text the event passes on, so the widget's own handling of the tooltip still
    // applies.
    if (text.isEmpty())
        return QObject::eventFilter(pWatched, pEvent);
    QToolTip::showText(pHelp->globalPos(), text, qobject_cast<QWidget*>(pWatched));
    // Returning true consumes the event once the preview's tooltip is shown.
    return true;
}

QString CParsePreview::DataToolTip(const QPoint& ptViewport) const
{
    // A template that record mode cannot read gives no marks; the reason
    // is told wherever the pointer rests.
    if (m_marks.nTemplateErrorLine >= 0)
        return QStringLiteral("<qt>Preview: %1</qt>").arg(Escaped(m_marks.strSentence));
    const QTextCursor cursor = m_sources.pData->cursorForPosition(ptViewport);
    const int nLine = cursor.blockNumber();
    const int nColumn = cursor.positionInBlock();
    // A span covers columns nStart up to but not including nStart + nLength: one at 4 of length 3
    // answers for columns 4, 5 and 6; a field index with no caption gives no field note.
    for (const CPreviewSpan& span : m_marks.spans) {
        if (span.nLine == nLine && nColumn >= span.nStart && nColumn < span.nStart + span.nLength &&
            static_cast<size_t>(span.nField) < m_marks.captions.size())
            return QStringLiteral("<qt>Preview: a value of the field \"%1\"</qt>")
                .arg(Escaped(m_marks.captions[static_cast<size_t>(span.nField)]));
    }
    const QString text = LineToolTip(nLine);
    return text.isEmpty() ? text : QStringLiteral("<qt>%1</qt>").arg(text);
}

QString CParsePreview::LineToolTip(int nLine) const
{
    // The stop line is explained by the preview's sentence alone, without any drop or skip notes.
    if (nLine == m_marks.nStopLine)
        return QStringLiteral("Preview: %1").arg(Escaped(m_marks.strSentence));
    QStringList notes;
    for (const CPreviewDrop& drop : m_marks.drops) {
        // A drop note appears on every line of the record and on the line that broke it off; a
        // line may gather several notes, each on its own line of the tooltip.
        if ((nLine >= drop.nFirstLine && nLine <= drop.nLastLine) || nLine == drop.nBreakLine)
            notes << QStringLiteral("Preview: the record of %1 is dropped: %2.")
                         .arg(LineRange(drop.nFirstLine, drop.nLastLine), Escaped(drop.strReason));
    }
    for (const CPreviewSkip& skip : m_marks.skipped) {
        if (skip.nLine == nLine)
            notes << QStringLiteral("Preview: line %1 fits no template line and is skipped: %2.")
                         .arg(nLine + 1)
                         .arg(Escaped(skip.strReason));
    }
    return notes.join(QStringLiteral("<br>"));
}

QString CParsePreview::TemplateToolTip(const QPoint& ptViewport) const
{
    // Empty when the template has no error or the pointer rests on another line.
    if (m_marks.nTemplateErrorLine < 0 ||
        m_sources.pTemplate->cursorForPosition(ptViewport).blockNumber() !=
            m_marks.nTemplateErrorLine)
        return {};
    return QStringLiteral("<qt>Preview: %1</qt>").arg(Escaped(m_marks.strSentence));
}

QString CParsePreview::HeaderToolTip(const QPoint& ptViewport) const
{
    // logicalIndexAt gives -1 where no section is under the pointer.
    const int nSection = m_sources.pHeader->logicalIndexAt(ptViewport);
    if (nSection < 0 || m_sources.pHeader->model() == nullptr)
        return {};
    const CString strCaption =
        FromQt(m_sources.pHeader->model()->headerData(nSection, Qt::Horizontal).toString());
    // Columns are matched to fields by caption text: the first equal caption wins, and its index
    // picks the same colour FieldColor gives that field's values in the data box.
    for (size_t i = 0; i < m_marks.captions.size(); ++i) {
        if (m_marks.captions[i] != strCaption)
            continue;
        return QStringLiteral(
                   "<qt><span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>"
                   "&nbsp;%2: its values are marked in this colour in the data box</qt>")
            .arg(FieldColor(static_cast<int>(i)).name(), Escaped(strCaption));
    }
    return {};
}
