/*
 * Builds reproducible random parse cases from a seed. Next draws tags, an allowed set and a line
 * break from fixed tables, then builds a template of 1 to 4 lines of literal and placeholder
 * tokens. It writes 0 to 5 records of data by replaying those lines, with values in place of
 * placeholders and occasional noise lines and tokens. All draws come from the one mt19937 member,
 * so the same seed and the same call order give the same cases. HostRecord instead draws from a
 * generator the caller passes in.
 */
#pragma once
// Seeded random parse cases: templates, tags, character sets, line-break
// texts and data, with the corner cases where values or literal text hold
// conversion, percent or placeholder text.

#include "Quoted.h"
#include "framework/StringTypes.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

// strLineBreak is the break text the case names. The template and data that Next builds use their
// own CR LF and LF ends.
struct CParseCase
{
    CString strStart;
    CString strEnd;
    CString strAllowed;
    CString strLineBreak;
    CString strTemplate;
    CString strData;
};

class CParseCaseGenerator
{
public:
    // Seeding once makes every later Next result depend only on nSeed and the number of earlier
    // calls.
    explicit CParseCaseGenerator(unsigned nSeed) : m_rng(nSeed) {}

    CParseCase Next()
    {
        // Repeated entries weight the draw, so the default tags come up 3 times in 10.
        static const std::vector<std::pair<const char*, const char*>> kTags = {
            {"<$$", "$$>"}, {"<$$", "$$>"}, {"<$$", "$$>"}, {"[[", "]]"}, {"%", "s"},
            {"$$", "$$"},   {"", ">"},      {"<", ""},      {"{", "}"},   {"s<", ">"},
        };
        // The first entry appears twice, giving it 2 chances in 14.
        static const std::vector<const char*> kAllowed = {
            "0-9-a-z-A-Z-@-.-:-/-_",
            "0-9-a-z-A-Z-@-.-:-/-_",
            "",
            "^ ",
            "a-z%",
            "]x",
            " -~",
            "^,",
            "a-z<$>",
            "^",
            "]",
            "%[a]",
            "a-z-<-$",
            "0-9",
        };
        // CR LF is drawn 2 times in 5, and the empty break is one of the choices.
        static const std::vector<const char*> kBreaks = {"\r\n", "\r\n", "\n", ";", ""};
        CParseCase c;
        const auto& tags = Pick(kTags);
        c.strStart = tags.first;
        c.strEnd = tags.second;
        c.strAllowed = Pick(kAllowed);
        c.strLineBreak = Pick(kBreaks);

        const int nLines = Uniform(1, 4);
        std::vector<std::vector<std::string>>
            lines; // tokens; placeholders marked with a leading \x01
        for (int i = 0; i < nLines; ++i) {
            std::vector<std::string> tokens;
            const int nTokens = Uniform(0, 6);
            for (int t = 0; t < nTokens; ++t) {
                // One token in three is a literal and two in three are placeholders.
                if (Uniform(0, 2) == 0)
                    tokens.push_back(Literal());
                else
                    tokens.push_back("\x01" + Placeholder(c));
            }
            lines.push_back(tokens);
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            // Template lines are always joined with CR LF, whatever strLineBreak holds, and the
            // \x01 marker is stripped.
            if (i > 0)
                c.strTemplate += "\r\n";
            for (const std::string& token : lines[i])
                c.strTemplate += token[0] == '\x01' ? token.substr(1) : token;
        }
        // One time in ten the template gets a line holding a space before it and after it.
        if (Uniform(0, 9) == 0)
            c.strTemplate = " \r\n" + c.strTemplate + "\r\n ";

        const int nRecords = Uniform(0, 5);
        for (int r = 0; r < nRecords; ++r) {
            for (const std::vector<std::string>& tokens : lines) {
                // Each record replays every template line. A blank or whitespace-only line is put
                // first 1 time in 13, and the whole line becomes a literal 1 time in 16.
                if (Uniform(0, 12) == 0)
                    c.strData += Uniform(0, 1) ? "\r\n" : "  \t\r\n";
                if (Uniform(0, 15) == 0) {
                    c.strData += Literal() + "\r\n";
                    continue;
                }
                for (const std::string& token : tokens) {
                    if (token[0] == '\x01')
                        c.strData += Value(c, token.substr(1));
                    else
                        c.strData += Uniform(0, 20) == 0 ? Literal() : token;
                    if (Uniform(0, 25) == 0)
                        c.strData += " ";
                }
                c.strData += Uniform(0, 30) == 0 ? "\n" : "\r\n";
            }
        }
        return c;
    }

private:
    // A fresh distribution is made on each call, and both bounds are inclusive.
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    template <class T>
    const T& Pick(const std::vector<T>& items)
    {
        // The index runs from 0 to size - 1 inclusive.
        return items[static_cast<size_t>(Uniform(0, static_cast<int>(items.size()) - 1))];
    }

    std::string Literal()
    {
        static const std::vector<std::string> kPieces = {
            "a",  "b", "x", " ", "  ", "\t",  ":",   ",",  "-", "Name:", "%",   "%%",       "%[a]",
            "%s", "<", "$", ">", "]",  "<$$", "$$>", "[[", "s", "{$$",   "$$}", "\xC3\xA9",
        };
        std::string text;
        const int n = Uniform(1, 3);
        for (int i = 0; i < n; ++i)
            text += Pick(kPieces);
        return text;
    }

    std::string Placeholder(const CParseCase& c)
    {
        static const std::vector<std::string> kNames = {"a", "b", "A", "id", "a b"};
        static const std::vector<std::string> kSets = {"",    "",     "",  "0-9", "^,",
                                                       " -~", "%a-z", "]", "^",   "a-z<$>"};
        // The name is wrapped in the case's own tags. A drawn set is added as {$$set$$}, and an
        // empty one 1 time in 21; tags <$$ $$>, name id and set 0-9 give <$$id{$$0-9$$}$$>.
        std::string ph = c.strStart + Pick(kNames);
        const std::string set = Pick(kSets);
        if (!set.empty() || Uniform(0, 20) == 0)
            ph += "{$$" + set + "$$}";
        return ph + c.strEnd;
    }

    std::string Value(const CParseCase& c, const std::string& ph)
    {
        static const std::vector<std::string> kValues = {
            "42",
            "ann",
            "x-y",
            "a b",
            "%[0-9-a-z-A-Z-@-.-:-/-_]",
            "%%",
            "%",
            "<$$a$$>",
            "$$>",
            "<",
            "a,b",
            "\xC3\xA9t\xC3\xA9",
            "",
            "]]",
            "%s",
            "<a>",
            "s",
            "$$",
            "{x}",
            "1.5",
        };
        // Cases 0 and 1 come up 1 time in 7 each. The other five results, 5 in 7, pick from the
        // table.
        switch (Uniform(0, 6)) {
        case 0:
            return ph; // the placeholder text itself
        case 1:
            // The value is built from the case's allowed set, so a value can look like a
            // placeholder's set.
            return "%[" + c.strAllowed + "]";
        default:
            return Pick(kValues);
        }
    }

    std::mt19937 m_rng;
};

inline std::string Describe(const CParseCase& c)
{
    const auto quote = QuotedForMessage;
    return "tags " + quote(c.strStart) + " " + quote(c.strEnd) + ", allowed " +
        quote(c.strAllowed) + ", break " + quote(c.strLineBreak) + "\ntemplate " +
        quote(c.strTemplate) + "\ndata " + quote(c.strData);
}

// Record i of a large host list for the template
// "Host: <$$host$$>", an optional blank line, "User: <$$user{$$^ $$}$$> id
// <$$id$$>", "-----": blank lines come at random, the user name ends with
// strNameEnd, and record nBreakAt has "=====" as its separator.
inline std::string HostRecord(std::mt19937& rng, int i, int nBreakAt,
                              const std::string& strNameEnd = "")
{
    // Draws from rng come in a fixed order, so a given generator state always gives the same
    // record.
    std::string record = "Host: h" + std::to_string(rng() % 100000) + ".example\r\n";
    // A whitespace-only line comes 1 time in 7, one empty line always follows, and a second empty
    // line comes 1 time in 5.
    if (rng() % 7 == 0)
        record += "   \r\n";
    record += "\r\n";
    if (rng() % 5 == 0)
        record += "\r\n";
    record += "User: name" + std::to_string(i) + strNameEnd + " id " + std::to_string(rng() % 999) +
        "\r\n";
    record += i == nBreakAt ? "=====\r\n" : "-----\r\n";
    return record;
}
