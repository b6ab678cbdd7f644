#pragma once
// A loaded text and its edit box. A large loaded text is held once, by the
// window: its box, and the box's member, hold only its first lines, shown
// read-only, and a parse "from the box" reads the whole loaded text while
// the box still holds those lines. A text of at most
// CMultiLineEdit::kLargeText goes into the box whole, as it always has.

#include "framework/StringTypes.h"

class CDialogBase;

namespace loadedtext {

// Puts strLoaded into the box's member strEditText, and into the box (the
// multi-line edit box nBox of dlg) when there is one: whole, or, when
// large, its first lines only.
void PutInBox(const CDialogBase& dlg, int nBox, const CString& strLoaded, CString& strEditText);

// Whether the box's member holds the loaded text: the same text, or the
// first lines of a large one that PutInBox put there, with the box
// unchanged since.
bool BoxHolds(const CDialogBase& dlg, int nBox, const CString& strEditText,
              const CString& strLoaded);

// What a parse of the box's text reads: the whole loaded text while the
// box holds it (BoxHolds), else the box's member.
const CString& TextOfBox(const CDialogBase& dlg, int nBox, const CString& strEditText,
                         const CString& strLoaded);

} // namespace loadedtext
