#pragma once
// The template as a document of the user's: the file it was loaded from or
// last saved to, and the text of the template box that the file holds, so
// that the window knows when the box holds edits that are not saved.

#include "framework/StringTypes.h"

class CTemplateDocument
{
public:
    // The box shows strBoxText, which strFile holds: it was just loaded from
    // or saved to that file. An empty strFile: the text is in no file of the
    // user's (a sample of the program's), so that Save asks for one.
    void SetSaved(const CString& strFile, const CString& strBoxText);
    const CString& GetFile() const { return m_strFile; }
    const CString& GetSavedText() const { return m_strSavedText; }
    bool IsModified(const CString& strBoxText) const { return strBoxText != m_strSavedText; }

    // The window's title: "name.txt - Korvane", "*name.txt - Korvane" while
    // the box holds edits; "Korvane" (or "*Korvane") without a file.
    CString Title(bool bModified) const;
    // The question before edits are lost: Save changes to the template
    // "name.txt"?
    CString SaveQuestion() const;

    // The bytes a box text is saved as, a user's text file: LF line ends,
    // and without the line end after the last line that loading adds again.
    static CString FileBytes(const CString& strBoxText);
    // The text Load Template gives for a file of these bytes (a file the
    // program wrote, valid UTF-8): lines that end in CR LF, leading line
    // ends dropped.
    static CString LoadedText(const CString& strFileBytes);

    // Writes strBoxText to strFile as FileBytes, replacing the file only by
    // a complete new one, and makes strFile the document's file. False, with
    // the file as it was and strError naming the file and the reason, when
    // it cannot be written.
    bool Save(const CString& strFile, const CString& strBoxText, CString& strError);

private:
    CString m_strFile;
    CString m_strSavedText;
};
