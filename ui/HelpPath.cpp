/*
 * Builds the help file's path from the executable's, under the shared-files path: Tool.exe becomes
 * Tool.chm.
 */
#include "HelpPath.h"

#include "framework/Path.h"
#include "framework/Platform.h"
#include "framework/StringUtil.h"

CString HelpPathFor(const CString& strExecutable)
{
    CString strPath = path::WithoutExtension(strExecutable) + ".HLP";
    str::ReplaceAll(strPath, ".HLP", ".chm");
    return strPath;
}

CString ProgramHelpPath()
{
    return HelpPathFor(platform::SharedFilesPathFor(platform::GetModuleFileName()));
}
