#pragma once
// A multi-line edit box: Enter inserts a line break, Tab moves the focus,
// lines are not wrapped. Its text is exchanged with CR LF line ends.
//
// A text document costs many times the text in memory and takes a long
// time to fill: a text of a hundred megabytes would hold the window for the
// better part of a minute. A text longer than kLargeText is therefore shown
// as its first lines (up to kShownPart bytes) with a note, read-only, while
// the box keeps the whole text and gives it back unchanged; a shorter text
// makes the box editable again. SetStartOf shows a large text the same way
// but keeps only the part shown, for a caller that holds the whole text.

#include "framework/StringTypes.h"

#include <QPlainTextEdit>

#include <string_view>

class CMultiLineEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit CMultiLineEdit(QWidget* pParent = nullptr);

    static constexpr size_t kLargeText = size_t{4} << 20;
    static constexpr size_t kShownPart = size_t{1} << 20;

    void SetText(const CString& text);
    // Shows text as SetText does; a text longer than kLargeText is shown in
    // part and only that part is kept: GetText then gives the part (the
    // text's first lines, whole lines only), and IsShowingStartOnly is true
    // until the box's text changes.
    void SetStartOf(std::string_view text);
    CString GetText() const;
    // Whether GetText would give this text: a large text is compared, not
    // copied, when the box is read back unchanged.
    bool HoldsText(const CString& text) const { return m_bHaveText && text == m_strShown; }
    // True while a large text is shown only in part.
    bool IsShowingPart() const { return m_bPart; }
    bool IsShowingStartOnly() const { return m_bHaveText && m_bStartOnly; }

private:
    // Shows text, in part when large; keeps the whole text, or with
    // bStartOnly the part shown.
    void Show(std::string_view text, bool bStartOnly);

    // The text last set, while nothing has changed it since.
    CString m_strShown;
    bool m_bHaveText = false;
    bool m_bSetting = false;
    bool m_bPart = false;
    bool m_bStartOnly = false;
};
