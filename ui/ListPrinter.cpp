/*
 * Drives one print job of a list through a print device. ChooseDevice takes a device from the
 * print dialog. PrintJob then creates the fonts, starts the document and runs PrintHeader and
 * FinishJob. PrintHeader measures the columns, lets FitToPage choose a scale and page count, and
 * draws the captions and title; PrintRows draws the rows. The steps share member state (device,
 * fonts, m_nY, m_sizeText, widths), so they must run in this order, and each path through PrintJob
 * ends in ReleaseJob.
 */
#include "ListPrinter.h"

#include "framework/ListCtrl.h"
#include "framework/Platform.h"
#include "framework/WorkProgress.h"

#include <algorithm>
#include <string>

namespace {
const char* const kTitleSample = "Width";
const char* const kEmptyCellSample = "E";
const char* const kFontFace = "Arial";
// Captions and cells are read as into a 256-byte buffer asked for at most
// 255 characters including the terminator: 254 bytes of text at most.
constexpr int kMeasureBuffer = 255;
} // namespace

CListPrinter::~CListPrinter() { ReleaseJob(); }

IPrintDevice::FontHandle CListPrinter::CreatePointFont(int nPoints)
{
    CFontSpec request;
    // A character height of nPoints at the printer's vertical resolution;
    // the division truncates toward zero.
    request.nHeight = -(nPoints * m_pDC->GetDeviceCaps(LOGPIXELSY) / 72);
    request.nWeight = 400;
    request.strFace = kFontFace;
    return m_pDC->CreateFont(request);
}

void CListPrinter::CreateFonts()
{
    m_fontTitle = CreatePointFont(kTitlePoints);
    m_fontText = CreatePointFont(kTextPoints);
    m_fontHeader = CreatePointFont(kHeaderPoints);
}

void CListPrinter::DeleteFonts()
{
    if (m_pDC == nullptr)
        return;
    for (IPrintDevice::FontHandle* pFont : {&m_fontTitle, &m_fontText, &m_fontHeader}) {
        // Zero marks a font never created; each handle is zeroed, so a second call deletes nothing
        // twice.
        if (*pFont != 0)
            m_pDC->DeleteFont(*pFont);
        *pFont = 0;
    }
}

void CListPrinter::ReleaseJob()
{
    // The fonts go first, while m_pDC still points at the device that made them; resetting
    // m_hPrinterDC then destroys the device itself.
    DeleteFonts();
    m_pColumnWidths.clear();
    m_pDC = nullptr;
    m_hPrinterDC.reset();
}

CString CListPrinter::FailureText(const CString& strWhat) const
{
    CString strText = "The list was not printed: " + strWhat + ".";
    // The device's reason exists only while a job holds it.
    const CString strReason = m_pDC != nullptr ? m_pDC->GetLastError() : CString();
    if (!strReason.empty())
        strText += "\n" + strReason;
    return strText;
}

bool CListPrinter::PrintList(const CListCtrl& list, const CString& strTitle)
{
    if (!ChooseDevice(list))
        return false;
    CString strFailure;
    // No progress is passed, so the job ends only as printed or failed.
    if (PrintJob(list, strTitle, nullptr, strFailure) == EPrintEnd::Printed)
        return true;
    platform::MessageBox().Show(strFailure, EMessageIcon::Exclamation);
    return false;
}

bool CListPrinter::ChooseDevice(const CListCtrl& list)
{
    if (list.GetItemCount() < 1)
        return false;
    m_hPrinterDC = platform::PrintDialog().Run();
    return m_hPrinterDC != nullptr;
}

CListPrinter::EPrintEnd CListPrinter::PrintJob(const CListCtrl& list, const CString& strTitle,
                                               CWorkProgress* pProgress, CString& strFailure)
{
    // Without a prior ChooseDevice the job fails and strFailure is left untouched.
    if (m_hPrinterDC == nullptr)
        return EPrintEnd::Failed;
    m_pDC = m_hPrinterDC.get();
    m_pProgress = pProgress;
    m_nY = kTop;
    m_nSpacing = kSpacing;
    CreateFonts();

    // A printer that refuses the job is reported: the user would otherwise
    // wait for pages that never come.
    EPrintEnd end = EPrintEnd::Failed;
    if (!m_pDC->StartDoc(kDocName)) {
        strFailure = FailureText("the printer did not start the document");
    } else if (!m_pDC->StartPage()) {
        strFailure = FailureText("the printer did not start the first page");
        // The document was started, so it is aborted rather than left open.
        m_pDC->AbortDoc();
    } else {
        m_nPageHeight = m_pDC->GetDeviceCaps(VERTRES);
        m_nDeviceHeight = m_nPageHeight;
        m_nPageWidth = m_pDC->GetDeviceCaps(HORZRES);
        m_nPage = 1;
        PrintHeader(list, strTitle);
        end = FinishJob(list, strFailure);
    }
    m_pProgress = nullptr;
    ReleaseJob();
    return end;
}

CListPrinter::EPrintEnd CListPrinter::FinishJob(const CListCtrl& list, CString& strFailure)
{
    if (!PrintRows(list)) {
        // PrintRows returns false both on a page failure and on a cancel at a page break; the
        // progress tells them apart, and a cancel leaves strFailure empty.
        const bool bCancelled = m_pProgress != nullptr && m_pProgress->IsCancelled();
        if (!bCancelled)
            strFailure = FailureText("the printer did not start a new page");
        m_pDC->AbortDoc();
        return bCancelled ? EPrintEnd::Cancelled : EPrintEnd::Failed;
    }
    // Only scaled jobs number their pages; this prints the last page's number.
    if (m_nPageCount > 0)
        PrintPageNumber();
    const bool bEnded = m_pDC->EndPage();
    // EndDoc is tried only when EndPage succeeded; when EndPage failed the document is aborted
    // instead.
    if (!bEnded || !m_pDC->EndDoc()) {
        strFailure = FailureText("the printer did not finish the document");
        if (!bEnded)
            m_pDC->AbortDoc();
        return EPrintEnd::Failed;
    }
    return EPrintEnd::Printed;
}

int CListPrinter::MeasureTitleBand()
{
    m_pDC->SelectFont(m_fontTitle);
    m_sizeText = m_pDC->GetTextExtent(kTitleSample);
    const int nTitleHeight = m_sizeText.cy;
    m_pDC->SelectFont(m_fontHeader);
    m_sizeText = m_pDC->GetTextExtent(kTitleSample);
    const int nHeaderHeight = m_sizeText.cy;
    // With a title 30 high, captions 20 high and spacing 5: 130 + 30 + 5 + 20 + 10 = 195.
    return kTop + nTitleHeight + m_nSpacing + nHeaderHeight + 2 * m_nSpacing;
}

int CListPrinter::MeasureColumn(int nCol, const CListCtrl& list)
{
    int nWidth = 0;
    m_pDC->SelectFont(m_fontHeader);
    m_sizeText = m_pDC->GetTextExtent(list.GetColumnCaption(nCol, kMeasureBuffer));
    if (m_sizeText.cx > nWidth)
        nWidth = m_sizeText.cx;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        m_pDC->SelectFont(m_fontText);
        CString strCell = list.GetItemTextBounded(i, nCol, kMeasureBuffer);
        // An empty cell counts as one letter's width, so a column with no text keeps some width.
        if (strCell.empty())
            strCell = kEmptyCellSample;
        m_sizeText = m_pDC->GetTextExtent(strCell);
        if (m_sizeText.cx > nWidth)
            nWidth = m_sizeText.cx;
    }
    // A caption 120 wide and a widest cell 200 wide give 230.
    return nWidth + kColumnPadding;
}

void CListPrinter::PrintHeader(const CListCtrl& list, const CString& strTitle)
{
    const int nBandBottom = MeasureTitleBand();
    const int nTop = nBandBottom + 3 * m_nSpacing;
    m_nY = nTop;

    // Every column is measured before anything is drawn, so that a grid too
    // wide for the page is scaled to it from the first line on.
    m_pColumnWidths.assign(static_cast<size_t>(list.GetColumnCount()), 0);
    // Starts as the caption font's height from MeasureTitleBand, which stays in use when the list
    // has no columns.
    int nLineHeight = m_sizeText.cy;
    int nGridRight = kLeft;
    for (int j = 0; j < list.GetColumnCount(); ++j) {
        const int w = MeasureColumn(j, list);
        if (static_cast<size_t>(j) >= m_pColumnWidths.size())
            m_pColumnWidths.resize(static_cast<size_t>(j) + 1, 0);
        m_pColumnWidths[static_cast<size_t>(j)] = w;
        // The last text measured is a cell, so this is the text font's line.
        nLineHeight = m_sizeText.cy;
        // Each column takes its width plus two spacings: widths 230 and 170 give 50 + 240 + 180 =
        // 470.
        nGridRight += w + 2 * m_nSpacing;
    }
    const int nHeaderBottom = nTop + 4 * m_nSpacing + nLineHeight;
    FitToPage(list, strTitle, nGridRight, nHeaderBottom);

    m_pDC->SetTextColor(kCaptionText);
    m_pDC->SetBkModeTransparent();
    int x = kLeft;
    for (size_t j = 0; j < m_pColumnWidths.size(); ++j) {
        const int w = m_pColumnWidths[j];
        const int nRight = x + w + 2 * m_nSpacing;
        m_pDC->Rectangle(CRect{x, nTop, nRight, nHeaderBottom});
        m_pDC->FillSolidRect(CRect{x + 2, nTop + 2, nRight - 2, nHeaderBottom - 2}, kCaptionFill);
        const CString strCaption = list.GetColumnCaption(static_cast<int>(j), kMeasureBuffer);
        m_pDC->SelectFont(m_fontText);
        m_pDC->DrawText(strCaption,
                        CRect{x + m_nSpacing, nTop + m_nSpacing, x + m_nSpacing + w,
                              nTop + 2 * m_nSpacing + nLineHeight},
                        DT_CENTER | DT_SINGLELINE);
        x = nRight;
    }
    m_nY = nHeaderBottom;

    m_pDC->Rectangle(CRect{kLeft, kTop, nGridRight, nBandBottom});

    m_pDC->SelectFont(m_fontTitle);
    // m_sizeText is left as the title's extent in the title font; PrintRows sizes its rows from
    // it, so nothing may be measured between here and PrintRows.
    m_sizeText = m_pDC->GetTextExtent(strTitle);
    m_pDC->SetTextColor(kTitleText);
    m_pDC->DrawText(strTitle,
                    CRect{kLeft, kTitleTextTop + m_nSpacing, nGridRight,
                          kTitleTextTop + m_nSpacing + m_sizeText.cy},
                    DT_CENTER | DT_SINGLELINE);
}

void CListPrinter::FitToPage(const CListCtrl& list, const CString& strTitle, int nGridRight,
                             int nHeaderBottom)
{
    m_dScale = 1.0;
    m_nPageCount = 0;
    // A grid that fits, or a device that reports no width, prints at scale 1 with unnumbered
    // pages.
    if (m_nPageWidth <= 0 || nGridRight <= m_nPageWidth)
        return;
    // The grid shrinks about the title's top left corner until its right
    // edge keeps the left margin from the page's edge.
    const int nRoom = std::max(m_nPageWidth - 2 * kLeft, m_nPageWidth / 2);
    // On a page 4800 wide, nRoom = max(4700, 2400) = 4700, and a grid reaching 5925 gives 4700 /
    // 5875 = 0.8.
    m_dScale = static_cast<double>(nRoom) / (nGridRight - kLeft);
    m_pDC->SetScale(m_dScale, kLeft, kTop);

    // The page number's band at the foot of each page, drawn unscaled; the
    // rows end above it. Page heights below are in the grid's own measure.
    m_pDC->SelectFont(m_fontText);
    m_nFooterHeight = m_pDC->GetTextExtent(PageNumberText(1, 1)).cy + 2 * m_nSpacing;
    // The rows' bottom in grid units: with a device height of 6600, a footer of 60 and scale 0.8,
    // this gives 130 + int(6410 / 0.8) = 8142.
    m_nPageHeight = kTop + static_cast<int>((m_nDeviceHeight - m_nFooterHeight - kTop) / m_dScale);
    m_pDC->SelectFont(m_fontTitle);
    // The same row height as PrintRows uses, since m_sizeText there holds this very extent of the
    // title.
    const int nRowHeight = 4 * m_nSpacing + m_pDC->GetTextExtent(strTitle).cy;
    // The rows break as PrintRows breaks them.
    m_nPageCount = 1;
    int y = nHeaderBottom;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (y + nRowHeight > m_nPageHeight) {
            ++m_nPageCount;
            y = kTop;
        }
        y += nRowHeight;
    }
}

CString CListPrinter::PageNumberText(int nPage, int nPages)
{
    return "Page " + std::to_string(nPage) + " of " + std::to_string(nPages);
}

void CListPrinter::PrintPageNumber()
{
    // Scale 1 about the origin, so the number lands in device pixels at the page's real foot; the
    // grid's scale is set again after it.
    m_pDC->SetScale(1.0, 0, 0);
    m_pDC->SelectFont(m_fontText);
    m_pDC->SetTextColor(kCellText);
    m_pDC->DrawText(PageNumberText(m_nPage, m_nPageCount),
                    CRect{kLeft, m_nDeviceHeight - m_nFooterHeight + m_nSpacing,
                          m_nPageWidth - kLeft, m_nDeviceHeight},
                    DT_CENTER | DT_SINGLELINE);
    m_pDC->SetScale(m_dScale, kLeft, kTop);
}

bool CListPrinter::PrintRows(const CListCtrl& list)
{
    m_pDC->SelectFont(m_fontText);
    m_pDC->SetTextColor(kCellText);
    // m_sizeText still holds the title's extent in the title font, so the
    // rows are as tall as a title line plus four spacings.
    const int nRowHeight = 4 * m_nSpacing + m_sizeText.cy;
    if (m_pProgress != nullptr)
        m_pProgress->SetTotal(static_cast<std::uint64_t>(list.GetItemCount()));
    for (int i = 0; i < list.GetItemCount(); ++i) {
        if (m_nY + nRowHeight > m_nPageHeight) {
            if (m_pProgress != nullptr) {
                // A cancel is checked only at page breaks, before the finished page is closed.
                if (m_pProgress->IsCancelled())
                    return false;
                m_pProgress->SetDone(static_cast<std::uint64_t>(i));
            }
            if (m_nPageCount > 0)
                PrintPageNumber();
            if (!m_pDC->EndPage() || !m_pDC->StartPage())
                return false;
            ++m_nPage;
            m_nY = kTop;
        }
        int x = kLeft;
        for (int j = 0; j < list.GetColumnCount(); ++j) {
            const int w = static_cast<size_t>(j) < m_pColumnWidths.size()
                ? m_pColumnWidths[static_cast<size_t>(j)]
                : kColumnPadding;
            // Each cell is boxed at its column's width plus two spacings, and rows share edges
            // because m_nY advances by exactly nRowHeight.
            m_pDC->Rectangle(CRect{x, m_nY, x + w + 2 * m_nSpacing, m_nY + nRowHeight});
            m_pDC->DrawText(list.GetItemText(i, j),
                            CRect{x + m_nSpacing, m_nY + m_nSpacing, x + m_nSpacing + w,
                                  m_nY + 2 * m_nSpacing + m_sizeText.cy},
                            DT_LEFT | DT_SINGLELINE);
            x += w + 2 * m_nSpacing;
        }
        m_nY += nRowHeight;
    }
    return true;
}
