#pragma once
// Seeded random record-mode cases: a template of a few lines of every kind
// (required, optional, repeated, own rows, alternatives, headers) and data
// written record by record from those lines, with the faults real text has:
// lines missing, repeated or out of order, noise and blank lines, values
// outside their set or empty, white space added or taken away, records cut
// short and a lone LF (or CR) inside a line. Now and then the template is at
// fault.

#include "Quoted.h"
#include "framework/StringTypes.h"

#include <random>
#include <string>
#include <utility>
#include <vector>

struct CRecordCase
{
    CString strStart;
    CString strEnd;
    CString strAllowed;
    CString strJoin;
    CString strTemplate;
    CString strData;
};

class CRecordCaseGenerator
{
public:
    explicit CRecordCaseGenerator(unsigned nSeed) : m_rng(nSeed) {}

    CRecordCase Next()
    {
        // Other tags than the default, an empty one among them (no
        // placeholders at all); other character sets, empty or unclosed ones
        // among them (fields that never fit).
        static const std::vector<std::pair<const char*, const char*>> kOtherTags = {
            {"[[", "]]"}, {"[[", "]]"}, {"[[", "]]"}, {"<", ">"},
            {"$$", "$$"}, {"{", "}"},   {"", "$$>"},
        };
        static const std::vector<const char*> kOtherAllowed = {"0-9", "^ ", "",   "a-z_-",
                                                               "]",   "^",  " -~"};
        static const std::vector<const char*> kJoins = {", ", ", ", ", ", ", ", "", "|"};
        CRecordCase c;
        const std::pair<const char*, const char*> tags =
            OneIn(4) ? Pick(kOtherTags) : std::make_pair("<$$", "$$>");
        c.strStart = tags.first;
        c.strEnd = tags.second;
        c.strAllowed = OneIn(5) ? Pick(kOtherAllowed) : "0-9-a-z-A-Z-@-.-:-/-_";
        c.strJoin = Pick(kJoins);

        std::vector<CLine> lines = MakeTemplate();
        c.strTemplate = RenderTemplate(c, lines);
        c.strData = MakeData(lines);
        return c;
    }

private:
    // A custom set ("" for Allowed Chars), values it takes whole, values it
    // does not, and the first bytes of literal text that end its values
    // (any for "*").
    struct CSetValues
    {
        const char* pszSet;
        std::vector<std::string> fits;
        std::vector<std::string> misfits;
        const char* pszStops;
    };

    static const std::vector<CSetValues>& Sets()
    {
        static const std::vector<CSetValues> kSets = {
            {"",
             {"42", "ann", "10.0.0.1/8", "aa:bb", "Gi0/1", "x_y", "a.b", "-"},
             {"a b", "a,b", "\xC3\xA9t\xC3\xA9", "(1)", "", "a|b"},
             " \t,]"},
            {"", {"7", "bob", "h1.example", "fe80::1/64"}, {"", "x y", "[x]"}, " \t,]"},
            {"0-9", {"0", "42", "65534"}, {"4a", "x", "", "-1"}, " \t,]:/;=-x"},
            {"^:", {"ab cd", "x", "/root", "a-b"}, {"a:b", ""}, ":"},
            {"^,", {"a b", "x:y", "q"}, {"a,b", ""}, ","},
            {"A-Z", {"S", "OK"}, {"s", "S1", ""}, " \t,]:/;=-x"},
            {"^ ", {"a:b", "x,y", "\xC3\xA9"}, {"a b", ""}, " \t"},
            {"]x-z", {"]", "x]y", "zz"}, {"a", "", "]a"}, " \t,:/;=-"},
            {"*", {"any text", "a - b", "x: y", "10:00", "", "a, b", "[1/0] via"}, {}, nullptr},
            {"*", {"one", "two words", "t\xC3\xA9"}, {}, nullptr},
        };
        return kSets;
    }

    struct CField
    {
        std::string strCaption;
        size_t nSet = 0; // in Sets()
    };

    // A template line: its marker sign (0 for none), and literals[0]
    // fields[0] literals[1] ... with one literal more than fields.
    struct CLine
    {
        char cSign = 0;
        std::vector<std::string> literals;
        std::vector<CField> fields;
        std::string strFault; // text put in that makes the template refused
    };

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool OneIn(int n) { return Uniform(1, n) == 1; }
    template <class T>
    const T& Pick(const std::vector<T>& items)
    {
        return items[static_cast<size_t>(Uniform(0, static_cast<int>(items.size()) - 1))];
    }
    template <class T>
    void Shuffle(std::vector<T>& items)
    {
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1],
                      items[static_cast<size_t>(Uniform(0, static_cast<int>(i) - 1))]);
    }

    static bool IsAnyText(const CField& field)
    {
        return std::string(Sets()[field.nSet].pszSet) == "*";
    }

    char Sign(bool bFirst)
    {
        const int n = Uniform(0, 99);
        if (bFirst)
            return n < 60 ? '\0' : n < 72 ? '=' : n < 82 ? '?' : n < 94 ? '*' : '+';
        return n < 34 ? '\0' : n < 52 ? '?' : n < 66 ? '*' : n < 76 ? '+' : n < 90 ? '|' : '=';
    }

    CLine MakeLine(char cSign)
    {
        static const std::vector<std::string> kLiteralLines = {"-----",       "END",
                                                               "BEGIN x",     "Mac Address Table",
                                                               "=== end ===", "Total: 5 items",
                                                               "a <$$ b"};
        static const std::vector<std::string> kStarts = {
            "", "", "", "Name: ", "inet ", "[", "Total: ", "- ", "id=", "x ", "Vlan "};
        static const std::vector<std::string> kBetween = {
            " ", " ", " ", ": ", " - ", ",", "] ", " via ", "/", ":", "", "\t", " = ", " x ", ";"};
        static const std::vector<std::string> kEnds = {"", "", "", "", " end", "]", ";", " items"};
        static const std::vector<std::string> kCaptions = {"a", "b", "id", "name",
                                                           "v", "a", "b",  "_"};
        CLine line;
        line.cSign = cSign;
        // Lines of literal text alone; in the last a start tag that no end
        // tag follows is literal text too.
        if (OneIn(10)) {
            line.literals.push_back(Pick(kLiteralLines));
            return line;
        }
        line.literals.push_back(Pick(kStarts));
        const int nFields = Uniform(1, 3);
        for (int f = 0; f < nFields; ++f) {
            CField field;
            field.strCaption = Pick(kCaptions);
            field.nSet =
                OneIn(2) ? 0 : static_cast<size_t>(Uniform(0, static_cast<int>(Sets().size()) - 1));
            line.fields.push_back(field);
            std::string literal =
                Follow(field, f + 1 < nFields ? kBetween : kEnds, f + 1 == nFields);
            // Any text directly before another placeholder refuses the template.
            if (literal.empty() && f + 1 < nFields && IsAnyText(field))
                literal = " ";
            line.literals.push_back(literal);
        }
        return line;
    }

    // Mostly literal text that ends the field's values, so that most lines
    // can fit; now and then any.
    std::string Follow(const CField& field, const std::vector<std::string>& choices, bool bEnd)
    {
        const char* pszStops = Sets()[field.nSet].pszStops;
        for (int nTry = 0; nTry < 20 && pszStops != nullptr && !OneIn(12); ++nTry) {
            const std::string& literal = Pick(choices);
            if (literal.empty() ? bEnd
                                : std::string(pszStops).find(literal[0]) != std::string::npos)
                return literal;
        }
        return Pick(choices);
    }

    std::vector<CLine> MakeTemplate()
    {
        std::vector<CLine> lines;
        const int nLines = Uniform(1, 6);
        for (int i = 0; i < nLines; ++i)
            lines.push_back(MakeLine(Sign(i == 0)));
        if (OneIn(20)) {
            CLine& line = lines[static_cast<size_t>(Uniform(0, nLines - 1))];
            switch (Uniform(0, 3)) {
            case 0: // a marker alone on a line of its own
                lines.push_back(CLine());
                lines.back().cSign = '?';
                lines.back().strFault = " ";
                break;
            case 1: // a marker after the line's start
                line.strFault = std::string(1, "?*+|="[Uniform(0, 4)]);
                break;
            case 2: // "|" first
                lines[0].cSign = '|';
                break;
            default: // any text right before a placeholder
                line.strFault = "*";
                break;
            }
        }
        return lines;
    }

    std::string Placeholder(const CRecordCase& c, const CField& field)
    {
        // An empty custom set is no custom set: it stays in the caption.
        const std::string strSet = Sets()[field.nSet].pszSet;
        const bool bEmptySet = strSet.empty() && OneIn(25);
        return c.strStart + field.strCaption +
            (strSet.empty() && !bEmptySet ? "" : "{$$" + strSet + "$$}") + c.strEnd;
    }

    std::string RenderTemplate(const CRecordCase& c, const std::vector<CLine>& lines)
    {
        std::string strTemplate;
        for (size_t i = 0; i < lines.size(); ++i) {
            const CLine& line = lines[i];
            if (i > 0)
                strTemplate += "\r\n";
            if (OneIn(14))
                strTemplate += Pick(std::vector<std::string>{"", "  ", "\t"}) + "\r\n";
            std::string text = OneIn(8) ? " " : "";
            if (line.cSign != 0)
                text += c.strStart + line.cSign + c.strEnd + (OneIn(3) ? " " : "");
            for (size_t k = 0; k < line.literals.size(); ++k) {
                text += line.literals[k];
                if (k < line.fields.size())
                    text += Placeholder(c, line.fields[k]);
            }
            if (line.strFault == "*")
                text += c.strStart + "x{$$*$$}" + c.strEnd + c.strStart + "y" + c.strEnd;
            else if (!line.strFault.empty() && line.strFault != " ")
                text += " " + c.strStart + line.strFault + c.strEnd;
            strTemplate += text;
        }
        return strTemplate;
    }

    std::string Value(const CField& field)
    {
        const CSetValues& set = Sets()[field.nSet];
        if (set.misfits.empty() || !OneIn(12))
            return Pick(set.fits);
        return Pick(set.misfits);
    }

    // The literal as data: white space as in the template, more of it, or
    // none; now and then a byte of other text changed.
    std::string DataLiteral(const std::string& literal)
    {
        std::string out;
        size_t i = 0;
        while (i < literal.size()) {
            const bool bWhite = literal[i] == ' ' || literal[i] == '\t';
            size_t j = i;
            while (j < literal.size() && (literal[j] == ' ' || literal[j] == '\t') == bWhite)
                ++j;
            const std::string run = literal.substr(i, j - i);
            if (bWhite) {
                const int n = Uniform(0, 29);
                out += n < 25 ? run : n < 29 ? std::string(" \t ") : std::string();
            } else {
                out += OneIn(35) ? run + "x" : run;
            }
            i = j;
        }
        return out;
    }

    std::string DataLine(const CLine& line)
    {
        std::string out = OneIn(6) ? Pick(std::vector<std::string>{" ", "    ", "\t"}) : "";
        for (size_t k = 0; k < line.literals.size(); ++k) {
            out += DataLiteral(line.literals[k]);
            if (k < line.fields.size())
                out += Value(line.fields[k]);
        }
        if (OneIn(10))
            out += " ";
        if (OneIn(30))
            out.insert(static_cast<size_t>(Uniform(0, static_cast<int>(out.size()))),
                       OneIn(4) ? "\r" : "\n");
        return out;
    }

    std::string MakeData(const std::vector<CLine>& lines)
    {
        static const std::vector<std::string> kNoise = {
            "noise", "-----", "# comment", "Total 5", "x: y", "42", "END", "BEGIN 1", "a b c"};
        static const std::vector<std::string> kBlank = {"", "  ", "\t", " \t "};
        // Slots: a line and the "|" lines after it.
        std::vector<std::vector<const CLine*>> slots;
        for (const CLine& line : lines) {
            if (line.cSign == '|' && !slots.empty())
                slots.back().push_back(&line);
            else
                slots.push_back({&line});
        }
        auto render = [&](const std::vector<const CLine*>& slot) {
            return DataLine(
                *slot[static_cast<size_t>(Uniform(0, static_cast<int>(slot.size()) - 1))]);
        };

        const size_t nMaxLines = static_cast<size_t>(Uniform(0, 40));
        std::vector<std::string> data;
        auto emit = [&](std::string text) {
            if (OneIn(14))
                data.push_back(Pick(kBlank));
            if (OneIn(16))
                data.push_back(Pick(kNoise));
            if (OneIn(20))
                text = render(Pick(slots)); // a line of another kind
            data.push_back(text);
        };
        for (int nRecord = 0; data.size() < nMaxLines && nRecord < 60; ++nRecord) {
            const size_t nCut = OneIn(8)
                ? static_cast<size_t>(Uniform(0, static_cast<int>(slots.size()) - 1))
                : slots.size();
            for (size_t s = 0; s < slots.size() && s <= nCut; ++s) {
                const char cSign = slots[s][0]->cSign;
                if (cSign == '*' || cSign == '+') {
                    // The group of repeated slots: each 0-3 times, in any order.
                    std::vector<std::string> group;
                    for (; s < slots.size() &&
                         (slots[s][0]->cSign == '*' || slots[s][0]->cSign == '+');
                         ++s) {
                        for (int r = Uniform(0, 3); r > 0; --r)
                            group.push_back(render(slots[s]));
                    }
                    --s;
                    Shuffle(group);
                    for (std::string& text : group)
                        emit(text);
                } else if (cSign == '?' || cSign == '=' ? OneIn(2) : !OneIn(12)) {
                    emit(render(slots[s]));
                }
            }
        }
        if (data.size() > nMaxLines)
            data.resize(nMaxLines);
        std::string strData;
        for (size_t i = 0; i < data.size(); ++i)
            strData += (i > 0 ? "\r\n" : "") + data[i];
        if (!data.empty() && OneIn(2))
            strData += "\r\n";
        return strData;
    }

    std::mt19937 m_rng;
};

inline std::string Describe(const CRecordCase& c)
{
    const auto quote = QuotedForMessage;
    return "tags " + quote(c.strStart) + " " + quote(c.strEnd) + ", allowed " +
        quote(c.strAllowed) + ", join " + quote(c.strJoin) + "\ntemplate " + quote(c.strTemplate) +
        "\ndata " + quote(c.strData);
}
