/*
 * Shows the user guide that sits beside a help file, in one help window that is reused and is not
 * modal. ShowHelp maps the help path to the guide's index page and reports a missing guide in a
 * message box. Otherwise it creates the window on first use, or moves it under the window that now
 * has the user's attention, and opens the contents. The viewer deletes the window when it is
 * destroyed.
 */
#include "HelpViewer.h"

#include "framework/Path.h"
#include "framework/qt/QtString.h"

#include "HelpWindow.h"

#include <QApplication>
#include <QFileInfo>

CHelpViewer::~CHelpViewer() { delete m_pWindow.data(); }

CHelpWindow* CHelpViewer::Window() const { return m_pWindow.data(); }

CString CHelpViewer::GuidePathFor(const CString& strHelpPath)
{
    // Tool.chm gives Tool-help/index.html in the same folder.
    return path::WithoutExtension(strHelpPath) + "-help/index.html";
}

bool CHelpViewer::ShowHelp(const CString& strHelpPath)
{
    const CString strGuide = GuidePathFor(strHelpPath);
    if (!QFileInfo(ToQt(strGuide)).isFile()) {
        platform::MessageBox().Show("The user guide was not found. It was looked for at " +
                                        strGuide + ".",
                                    EMessageIcon::Exclamation);
        return false;
    }

    // A modal window blocks every window outside its own family, so the help
    // window is made a child of the window that has the user's attention.
    QWidget* pOwner = QApplication::activeModalWidget();
    if (pOwner == nullptr)
        pOwner = QApplication::activeWindow();
    if (pOwner != nullptr && pOwner == m_pWindow.data())
        pOwner = m_pWindow->parentWidget();
    if (m_pWindow.isNull()) {
        m_pWindow = new CHelpWindow(pOwner);
    } else if (m_pWindow->parentWidget() != pOwner && pOwner != nullptr) {
        const QRect geometry = m_pWindow->geometry();
        m_pWindow->setParent(pOwner, Qt::Window);
        m_pWindow->setGeometry(geometry);
    }
    m_pWindow->OpenContents(strGuide);
    m_pWindow->show();
    m_pWindow->raise();
    m_pWindow->activateWindow();
    return true;
}
