/*
 * The Qt side of the platform services: clipboard text through the application's clipboard, modal
 * message boxes titled with the product name and placed over the active window, a file dialog that
 * can put its own overwrite question, a web-address opener run as a child process, and the wait
 * cursor. InstallQtPlatform makes one static instance of each and registers it with the platform
 * module, so each lives for the rest of the run. Text passes between CString and QString only
 * through ToQt and FromQt.
 */
#include "QtPlatform.h"

#include "framework/qt/QtString.h"

#include "QtPrintDialog.h"

#include "framework/ProductInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

bool CQtClipboard::SetText(const CString& strText)
{
    QClipboard* pClipboard = QGuiApplication::clipboard();
    // Without a clipboard, SetText gives false and GetText below gives the empty string.
    if (pClipboard == nullptr)
        return false;
    pClipboard->setText(ToQt(strText));
    return true;
}

CString CQtClipboard::GetText() const
{
    QClipboard* pClipboard = QGuiApplication::clipboard();
    return pClipboard != nullptr ? FromQt(pClipboard->text()) : CString();
}

void CQtMessageBox::Show(const CString& strText, EMessageIcon icon)
{
    // Information is the starting value, so an icon that no case matches still gets an information
    // box.
    QMessageBox::Icon qIcon = QMessageBox::Information;
    switch (icon) {
    case EMessageIcon::Stop:
        qIcon = QMessageBox::Critical;
        break;
    case EMessageIcon::Exclamation:
        qIcon = QMessageBox::Warning;
        break;
    case EMessageIcon::Question:
        qIcon = QMessageBox::Question;
        break;
    case EMessageIcon::Information:
        qIcon = QMessageBox::Information;
        break;
    }
    QMessageBox box(qIcon, QString::fromUtf8(product::kName), ToQt(strText), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("messageBox"));
    // Selectable text lets the user copy a path or an address out of the box.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

bool CQtMessageBox::AskYesNo(const CString& strQuestion)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(product::kName), ToQt(strQuestion),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("questionBox"));
    // No is both the default and the escape button, so neither Enter nor Esc answers yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

EAddOrReplace CQtMessageBox::AskAddOrReplace(const CString& strQuestion)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(product::kName), ToQt(strQuestion),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("addOrReplaceBox"));
    QPushButton* pAdd = box.addButton(QStringLiteral("&Add"), QMessageBox::AcceptRole);
    pAdd->setObjectName(QStringLiteral("addButton"));
    QPushButton* pReplace = box.addButton(QStringLiteral("&Replace"), QMessageBox::DestructiveRole);
    pReplace->setObjectName(QStringLiteral("replaceButton"));
    QPushButton* pCancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(pAdd);
    box.setEscapeButton(pCancel);
    box.exec();
    // Any close other than Add or Replace, Esc included, counts as Cancel.
    if (box.clickedButton() == pAdd)
        return EAddOrReplace::Add;
    if (box.clickedButton() == pReplace)
        return EAddOrReplace::Replace;
    return EAddOrReplace::Cancel;
}

ESaveDiscard CQtMessageBox::AskSaveDiscard(const CString& strQuestion)
{
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(product::kName), ToQt(strQuestion),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("saveDiscardBox"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    // exec gives the standard button pressed; any other value, such as Esc's Cancel, counts as
    // Cancel.
    switch (box.exec()) {
    case QMessageBox::Save:
        return ESaveDiscard::Save;
    case QMessageBox::Discard:
        return ESaveDiscard::Discard;
    default:
        return ESaveDiscard::Cancel;
    }
}

bool CQtFileDialog::AgreeToReplace(const QString& strPath, const CFileDialogRequest& request)
{
    const QFileInfo file(strPath);
    // Only an existing file can be replaced, so a missing one needs no question.
    if (!file.exists())
        return true;
    // suffix() is the part after the last dot, compared without case: with "csv" listed,
    // "Report.CSV" is replaced unasked.
    for (const CString& strExt : request.unpromptedExtensions) {
        if (file.suffix().compare(ToQt(strExt), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const CString& strFile : request.unpromptedFiles) {
        // The chosen file exists here, so its canonical path is not empty. An entry whose
        // canonical path is empty (a missing file) therefore never matches it.
        if (!strFile.empty() &&
            QFileInfo(ToQt(strFile)).canonicalFilePath() == file.canonicalFilePath())
            return true;
    }
    return platform::MessageBox().AskYesNo("\"" + FromQt(file.fileName()) +
                                           "\" already exists. Replace it?");
}

CFileDialogResult CQtFileDialog::Run(const CFileDialogRequest& request)
{
    QStringList filters;
    // Each filter becomes one entry. A pattern is appended only when the description does not
    // already end with it in parentheses: "Text (*.txt)" with "*.txt" stays as it is, and "Text"
    // becomes "Text (*.txt)".
    for (const CFileFilter& filter : ParseFileFilter(request.strFilter)) {
        QString entry = ToQt(filter.strDescription);
        // Qt reads the patterns from the parentheses at the end of an entry.
        const QString pattern = ToQt(filter.strPattern);
        if (!pattern.isEmpty() &&
            !entry.endsWith(QStringLiteral("(") + pattern + QStringLiteral(")")))
            entry += QStringLiteral(" (") + pattern + QStringLiteral(")");
        filters << entry;
    }
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("fileDialog"));
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Qt asks about every existing file or none; the caller asks about the
    // files of some extensions itself, so the question is put here.
    const bool bAskHere = request.bOverwritePrompt &&
        (!request.unpromptedExtensions.empty() || !request.unpromptedFiles.empty());
    // Qt's own question is turned off when no question is wanted, or when AgreeToReplace puts it
    // instead.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.bOverwritePrompt || bAskHere);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // A directory opens as itself. A file path opens its folder and selects the file when the file
    // exists.
    if (!request.strInitialDir.empty()) {
        const QFileInfo start(ToQt(request.strInitialDir));
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else {
            dialog.setDirectory(start.absolutePath());
            if (start.exists())
                dialog.selectFile(start.fileName());
        }
    }
    CFileDialogResult result;
    // A refused replacement opens the dialog again so another name can be chosen. A cancel returns
    // the result as it was constructed.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return result;
        if (!bAskHere || AgreeToReplace(dialog.selectedFiles().first(), request))
            break;
    }
    result.bOk = true;
    result.strPath = FromQt(dialog.selectedFiles().first());
    const qsizetype nIndex = filters.indexOf(dialog.selectedNameFilter());
    // The index starts at 1; a filter not found in the list, as when there are no filters, gives
    // 1. The second of three filters gives 2.
    result.nFilterIndex = nIndex < 0 ? 1 : static_cast<int>(nIndex) + 1;
    return result;
}

CQtWebBrowser::CQtWebBrowser(QString strOpener) : m_strOpener(std::move(strOpener)) {}

void CQtWebBrowser::ReportNoBrowser(const CString& strUrl)
{
    platform::MessageBox().Show("No web browser could be started to open the page. Its "
                                "address, to copy into a browser:\n\n" +
                                    strUrl,
                                EMessageIcon::Information);
}

bool CQtWebBrowser::OpenUrl(const CString& strUrl)
{
    // The opener is searched for on the executable path; when it is not found, Qt's desktop
    // services open the address.
    const QString opener = QStandardPaths::findExecutable(m_strOpener);
    if (opener.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(strUrl))))
            return true;
        ReportNoBrowser(strUrl);
        return false;
    }
    // The opener runs until the browser it starts has taken the address
    // (or, for a browser it starts anew, until that browser ends); its exit
    // status is the only word of a failure. It writes nowhere, so that a
    // browser it leaves running never writes to a closed pipe.
    auto* pProcess = new QProcess(QCoreApplication::instance());
    pProcess->setProgram(opener);
    pProcess->setArguments({ToQt(strUrl)});
    pProcess->setStandardInputFile(QProcess::nullDevice());
    pProcess->setStandardOutputFile(QProcess::nullDevice());
    pProcess->setStandardErrorFile(QProcess::nullDevice());
    // The count rises before start, so that each later decrement, in the handler or on a failed
    // start, balances it.
    ++m_nRunning;
    QObject::connect(pProcess, &QProcess::finished, pProcess,
                     [this, pProcess, strUrl](int nExitCode, QProcess::ExitStatus status) {
                         --m_nRunning;
                         pProcess->deleteLater();
                         if (status != QProcess::NormalExit || nExitCode != 0)
                             ReportNoBrowser(strUrl);
                     });
    pProcess->start();
    // waitForStarted blocks until the process has started or failed. A process that fails to start
    // is never finished, so the count and the deletion are undone here.
    if (!pProcess->waitForStarted()) {
        --m_nRunning;
        pProcess->deleteLater();
        ReportNoBrowser(strUrl);
        return false;
    }
    return true;
}

// Qt stacks override cursors, so each Begin needs exactly one End for the cursor to come back.
void CQtBusyIndicator::Begin() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CQtBusyIndicator::End() { QApplication::restoreOverrideCursor(); }

void InstallQtPlatform()
{
    // The services are static locals, made on the first call and kept to the end of the run, so
    // the registered pointers stay valid. A second call registers the same objects again.
    static CQtBusyIndicator busy;
    platform::SetBusyIndicator(&busy);
    static CQtClipboard clipboard;
    static CQtMessageBox messageBox;
    static CQtFileDialog fileDialog;
    static CQtWebBrowser browser;
    platform::SetClipboard(&clipboard);
    platform::SetMessageBox(&messageBox);
    platform::SetFileDialog(&fileDialog);
    platform::SetWebBrowser(&browser);
    static CQtPrintDialog printDialog;
    platform::SetPrintDialog(&printDialog);
}
