#pragma once
// The banner above the settings row, which folds away to give its height to
// the text boxes and the list: View > Banner hides it and shows it again,
// and it folds by itself while the window is too low for the template box
// to show kBoxLines lines beside it (a small screen, a high scale factor),
// coming back when there is room again unless the user hid it.

class CDialogBase;

class CBannerFold
{
public:
    static constexpr int kBoxLines = 6;

    // Takes pDlg's folding strips (the banner's) and the height below which
    // they fold from the box nBoxId and its font; the menu item nMenuId
    // shows whether the user wants the banner.
    void Attach(CDialogBase* pDlg, int nBoxId, int nMenuId);
    // The View > Banner command.
    void Toggle();
    // What the user chose; the banner may still be folded for want of room.
    bool IsWanted() const { return m_bWanted; }

private:
    CDialogBase* m_pDlg = nullptr;
    int m_nMenuId = 0;
    bool m_bWanted = true;
};
