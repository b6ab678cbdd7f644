#include "LoadedText.h"

#include "framework/Memory.h"
#include "framework/qt/DialogBase.h"
#include "framework/qt/MultiLineEdit.h"

namespace loadedtext {

void PutInBox(const CDialogBase& dlg, int nBox, const CString& strLoaded, CString& strEditText)
{
    // A second and a third copy of a file of a hundred megabytes (the
    // member and the box's own) would cost more than the parsed list.
    auto* pBox = qobject_cast<CMultiLineEdit*>(dlg.GetDlgItem(nBox));
    if (pBox == nullptr || strLoaded.size() <= CMultiLineEdit::kLargeText) {
        mem::AssignLarge(strEditText, strLoaded);
        return;
    }
    pBox->SetStartOf(strLoaded);
    strEditText = pBox->GetText();
}

bool BoxHolds(const CDialogBase& dlg, int nBox, const CString& strEditText,
              const CString& strLoaded)
{
    if (strEditText == strLoaded)
        return true;
    const auto* pBox = qobject_cast<const CMultiLineEdit*>(dlg.GetDlgItem(nBox));
    return pBox != nullptr && pBox->IsShowingStartOnly() && pBox->HoldsText(strEditText) &&
        strEditText.size() < strLoaded.size() &&
        strLoaded.compare(0, strEditText.size(), strEditText) == 0;
}

const CString& TextOfBox(const CDialogBase& dlg, int nBox, const CString& strEditText,
                         const CString& strLoaded)
{
    return BoxHolds(dlg, nBox, strEditText, strLoaded) ? strLoaded : strEditText;
}

} // namespace loadedtext
