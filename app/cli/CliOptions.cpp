/*
 * Reads the korvane-cli command line against one table of option specs and writes the help text
 * from that same table. ParseCliArgs walks the arguments and looks up each name with FindOption.
 * It takes the value either inline after '=' or from the next argument, and hands it to the spec's
 * store function, which fills a CCliOptions member. Check then enforces the required inputs and a
 * known format key, unless --help or --version was given. CliHelp lays out each spec's names,
 * value and help text in aligned columns, then lists the save formats, exit statuses and examples.
 */
#include "CliOptions.h"

#include "export/SaveFormat.h"
#include "framework/ProductInfo.h"
#include "framework/StringUtil.h"

#include <iterator>

namespace {

// Shared by CliUsage for usage errors and by CliHelp as the first lines of the help.
const char* const kUsage =
    "usage: korvane-cli --template FILE --data FILE [--start-tag TEXT] [--end-tag TEXT]\n"
    "                   [--allowed-chars TEXT] [--crcl TEXT] [--records] [--join TEXT]\n"
    "                   [-o FILE | --output FILE] [--format KEY] [--header] [--raw-cells]\n"
    "                   [--replace] [--report[=json]] [--strict]\n"
    "       korvane-cli --help | --version\n";

// Value needs a value, given inline or as the next argument; Flag refuses an inline value;
// OptionalValue takes a value only inline after '=' and never consumes the next argument.
enum class EKind { Value, Flag, OptionalValue };

// Stores an option's value; false, with strError set, when it is not one.
using FStore = bool (*)(CCliOptions& options, const CString& strValue, CString& strError);

// One row per option; ParseCliArgs calls pStore with the value it found, which is empty for flags
// and for an OptionalValue given without '='.
struct COptionSpec
{
    const char* pszLong;
    const char* pszShort; // or null
    EKind kind;
    const char* pszValue; // the value's name in the help
    const char* pszHelp;
    FStore pStore;
};

// Both macros build captureless lambdas, which convert to FStore; SET assigns the value as given,
// FLAG ignores it and sets the member to true, and neither ever fails.
#define KORVANE_SET(member)                                                                        \
    [](CCliOptions& o, const CString& v, CString&) {                                               \
        o.member = v;                                                                              \
        return true;                                                                               \
    }
#define KORVANE_FLAG(member)                                                                       \
    [](CCliOptions& o, const CString&, CString&) {                                                 \
        o.member = true;                                                                           \
        return true;                                                                               \
    }

// Plain --report and --report= both arrive with an empty value and are stored as "text";
// --report=json is kept as it is; --report=xml sets an error and fails.
bool StoreReport(CCliOptions& options, const CString& strValue, CString& strError)
{
    if (!strValue.empty() && strValue != "text" && strValue != "json") {
        strError = "--report takes text or json, not '" + strValue + "'";
        return false;
    }
    options.strReport = strValue.empty() ? CString("text") : strValue;
    return true;
}

// The order of this array is the order of the help lines, and FindOption returns the first row
// whose long or short name matches.
const COptionSpec kOptions[] = {
    {"--template", nullptr, EKind::Value, "FILE",
     "the template file (required; - reads standard input)", KORVANE_SET(strTemplatePath)},
    {"--data", nullptr, EKind::Value, "FILE",
     "the data file (required; - reads standard input, as does a pipe)", KORVANE_SET(strDataPath)},
    {"--start-tag", nullptr, EKind::Value, "TEXT", "the placeholders' start tag (default <$$)",
     KORVANE_SET(settings.strStartTag)},
    {"--end-tag", nullptr, EKind::Value, "TEXT", "the placeholders' end tag (default $$>)",
     KORVANE_SET(settings.strEndTag)},
    {"--allowed-chars", nullptr, EKind::Value, "TEXT",
     "the characters a value may hold (default 0-9-a-z-A-Z-@-.-:-/-_)",
     KORVANE_SET(settings.strAllowedChars)},
    {"--crcl", nullptr, EKind::Value, "TEXT",
     "where the template is cut when field names are collected (default \\r\\n)",
     KORVANE_SET(settings.strCrCl)},
    {"--records", nullptr, EKind::Flag, nullptr,
     "record mode: skip lines that fit no template line, keep whole records only",
     KORVANE_FLAG(settings.bRecords)},
    {"--join", nullptr, EKind::Value, "TEXT",
     "record mode: between the values of a field captured more than once (default \", \")",
     KORVANE_SET(settings.strJoin)},
    {"--output", "-o", EKind::Value, "FILE",
     "write to FILE, replaced only when complete (default and -: standard output)",
     KORVANE_SET(strOutput)},
    {"--format", nullptr, EKind::Value, "KEY",
     "the output format (default: by the extension of -o, else TXT)", KORVANE_SET(strFormat)},
    {"--header", nullptr, EKind::Flag, nullptr, "put the column captions first (TXT and CSV)",
     KORVANE_FLAG(bHeader)},
    {"--raw-cells", nullptr, EKind::Flag, nullptr,
     "TXT, CSV: cells like =1+1 as they are, not as '=1+1", KORVANE_FLAG(bRawCells)},
    {"--replace", nullptr, EKind::Flag, nullptr,
     "start a new HTML report instead of adding to the one at -o", KORVANE_FLAG(bReplace)},
    {"--report", nullptr, EKind::OptionalValue, "json",
     "tell on standard error what the parse did (=json: as one JSON object)", &StoreReport},
    {"--strict", nullptr, EKind::Flag, nullptr,
     "exit 3 when the parse stopped, formed no row, or left lines or records out",
     KORVANE_FLAG(bStrict)},
    {"--help", "-h", EKind::Flag, nullptr, "show this help and exit", KORVANE_FLAG(bHelp)},
    {"--version", "-V", EKind::Flag, nullptr, "show the version and exit", KORVANE_FLAG(bVersion)},
};

#undef KORVANE_SET
#undef KORVANE_FLAG

// Exact, case-sensitive match on either name; because only "--" names are split at '=', an
// argument like "-o=x" is looked up whole and is reported as unknown.
const COptionSpec* FindOption(const CString& strName)
{
    for (const COptionSpec& option : kOptions) {
        if (strName == option.pszLong || (option.pszShort != nullptr && strName == option.pszShort))
            return &option;
    }
    return nullptr;
}

// Runs only after every argument has been stored; it changes options by upper-casing strFormat, so
// "csv" becomes "CSV" before IsFormatKey sees it.
bool Check(CCliOptions& options, CString& strError)
{
    if (options.strTemplatePath.empty() || options.strDataPath.empty()) {
        strError = "--template and --data are required";
        return false;
    }
    // Only one input can take standard input, since both would have to read the same stream.
    if (options.strTemplatePath == "-" && options.strDataPath == "-") {
        strError = "--template and --data cannot both read standard input";
        return false;
    }
    if (!options.strFormat.empty()) {
        options.strFormat = str::ToUpper(options.strFormat);
        if (!IsFormatKey(options.strFormat)) {
            strError = "unknown format '" + options.strFormat + "'";
            return false;
        }
    }
    return true;
}

} // namespace

// Arguments are read left to right; a repeated option overwrites the earlier value. On the first
// error it returns false, leaving options partly filled.
bool ParseCliArgs(const std::vector<std::string>& args, CCliOptions& options, CString& strError)
{
    for (size_t i = 0; i < args.size(); ++i) {
        CString strName = args[i];
        CString strValue;
        bool bInlineValue = false;
        const size_t nEquals = strName.find('=');
        // Only names starting with "--" are split at the first '=': "--start-tag=<<" gives the
        // name "--start-tag" and the value "<<", and "--join==" gives the value "=".
        if (strName.rfind("--", 0) == 0 && nEquals != CString::npos) {
            strValue = strName.substr(nEquals + 1);
            strName = strName.substr(0, nEquals);
            bInlineValue = true;
        }
        const COptionSpec* pSpec = FindOption(strName);
        if (pSpec == nullptr) {
            // The message quotes the whole argument, inline value included.
            strError = "unknown option '" + args[i] + "'";
            return false;
        }
        if (pSpec->kind == EKind::Flag && bInlineValue) {
            strError = "option '" + strName + "' takes no value";
            return false;
        }
        // The next argument is taken as the value even when it starts with '-', which is how
        // "--data -" reads standard input; i then skips past it.
        if (pSpec->kind == EKind::Value && !bInlineValue) {
            if (i + 1 >= args.size()) {
                strError = "option '" + strName + "' needs a value";
                return false;
            }
            strValue = args[++i];
        }
        if (!pSpec->pStore(options, strValue, strError))
            return false;
    }
    // --help or --version skips Check, so "--help" alone succeeds without --template or --data.
    return options.bHelp || options.bVersion || Check(options, strError);
}

const char* CliUsage() { return kUsage; }

// Builds the help from kOptions and SaveFormats, so a new option or format appears here without
// any further change.
CString CliHelp()
{
    CString strHelp = kUsage;
    strHelp += "\nTurns text into a table: the template's lines mirror the lines of the data,\n"
               "with a placeholder such as <$$email$$> for each field.\n\nOptions:\n";
    for (const COptionSpec& option : kOptions) {
        CString strLeft = "  ";
        // A short name such as "-o, " takes four characters; options without one get four spaces,
        // so every long name starts in the same column.
        strLeft += option.pszShort != nullptr ? CString(option.pszShort) + ", " : CString("    ");
        strLeft += option.pszLong;
        if (option.kind == EKind::Value)
            strLeft += CString(" ") + option.pszValue;
        else if (option.kind == EKind::OptionalValue)
            strLeft += CString("[=") + option.pszValue + "]";
        // The help starts in one column, on the next line after a long name.
        constexpr size_t kHelpColumn = 26;
        // For example, "      --allowed-chars TEXT" is 2+4+15+5 = 26 characters, which reaches the
        // column, so a line break is added and the help text starts at column 26 of the next line.
        if (strLeft.size() >= kHelpColumn)
            strLeft += "\n";
        // After a line break, the string grows by 26 spaces past the '\n'; otherwise it is padded
        // to 26, e.g. "  -o, --output FILE" (19 characters) gains 7 spaces.
        strLeft.resize(strLeft.back() == '\n' ? strLeft.size() + kHelpColumn : kHelpColumn, ' ');
        strHelp += strLeft + option.pszHelp + "\n";
    }
    strHelp += "\nFormats (KEY, extension):\n";
    // Each line gives the key padded to 10 columns and then the extension; a format that cannot
    // stream gets a note at column 18 saying it needs -o FILE.
    for (const CSaveFormatInfo& info : SaveFormats()) {
        CString strLine = CString("  ") + info.pszKey;
        strLine.resize(10, ' ');
        strLine += CString(".") + info.pszExtension;
        if (!info.bStreams) {
            strLine.resize(18, ' ');
            strLine += "(needs -o FILE)";
        }
        strHelp += strLine + "\n";
    }
    strHelp += "\nExit status: 0 success; 1 a file cannot be read or written; 2 a usage error,\n"
               "or a template that record mode cannot read; 3 with --strict, the parse stopped\n"
               "before the end of the data or formed no row, a line with placeholders did not\n"
               "fit its template line, the template has no placeholder, or (--records) a record\n"
               "was dropped.\n"
               "\nExamples:\n"
               "  korvane-cli --template t.txt --data log.txt --header -o table.csv\n"
               "  journalctl -o short | korvane-cli --template t.txt --data - --report --strict\n"
               "  korvane-cli --records --template history.txt --data /var/log/apt/history.log\n";
    return strHelp;
}

// One line: the command name, then the product name in parentheses and the version.
CString CliVersion()
{
    return CString("korvane-cli (") + product::kName + ") " + product::kVersion + "\n";
}
