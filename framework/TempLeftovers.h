#pragma once
// The names the program gives its temporary files, and the removal of the
// ones a killed run left behind.

#include "StringTypes.h"

// ".korvane-" and six letters or digits: the name of a temporary file
// beside its target, of one length whatever the target's name.
inline constexpr char kTempNamePrefix[] = ".korvane-";
inline constexpr int kTempNameRandom = 6;
// "MyE", six letters or digits and ".tmp": the name an export reserves in
// the temporary folder; its driver's files share the name before ".tmp".
inline constexpr char kExportNamePrefix[] = "MyE";
inline constexpr char kExportNameSuffix[] = ".tmp";

// Removes what killed runs left in strFolder ("" for the current folder):
// regular files of the current user, with a name of one of the forms above,
// that no live writer holds locked (a reserved export name takes the files
// of its driver with it). Each folder is looked at once a run, and only so
// far into a folder of very many files.
void RemoveLeftovers(const CString& strFolder);
