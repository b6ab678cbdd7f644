#pragma once
// The main window's keyboard: the Tab order, the second key of Parse Data
// (Ctrl+R beside F5), and where Escape may close the window.
//
// Escape closes the window (asking first, as Close does) only from the
// list, a button or the window itself. In an edit box it does nothing to
// the window, so that a key meant to leave a box or an unfinished edit
// loses no work; nor while a menu is open or about to open (a mouse button
// held, the menu bar active), nor when it repeats because it was held down
// (the first press closed a menu, the repeats would close the window).

#include <QObject>

#include <vector>

class CDialogBase;
class QWidget;

class CWindowKeys final : public QObject
{
    Q_OBJECT

public:
    // Sets the Tab order, adds Ctrl+R to Parse Data and watches Escape; once
    // the window's controls are built.
    explicit CWindowKeys(CDialogBase& dlg);

    // The controls in Tab order, by id: the settings row, the template
    // group, the data group, Parse Data, the list and the status row.
    // Controls added later go into this list where they stand.
    static const std::vector<int>& TabOrder();
    // Chains the controls of TabOrder that the window has.
    static void SetTabOrder(CDialogBase& dlg);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Whether an Escape pressed now in pTarget is kept from the window.
    bool KeepsEscape(const QWidget* pTarget, bool bAutoRepeat) const;

    CDialogBase& m_dlg;
};
