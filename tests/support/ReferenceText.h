#pragma once
// The text operations of the plain references that check the engine's two
// walks: white space and trimming, search and replace, the first
// placeholder of a text, a placeholder's custom set and the scanset
// language. They share nothing with the engine.

#include <string>

namespace reference {

bool IsWhite(char c);
std::string Trim(const std::string& text);
// Every occurrence from left to right; the search goes on after the text
// put in, so that text is never searched again.
void ReplaceAll(std::string& text, const std::string& strOld, const std::string& strNew);
// From the first start tag to the end of the first end tag, when that end
// tag begins after the start tag. Both are searched from the beginning.
bool FirstPlaceholder(const std::string& text, const std::string& strStart,
                      const std::string& strEnd, std::string& strOut);
// The set between "{$$" and "$$}" in a placeholder, markers inside it
// dropped; empty when there is none.
std::string CustomSet(const std::string& ph);
// Reads the set text at pattern[p] (just after "%[") up to the "]" that
// closes it. False when no "]" closes it.
bool ReadSet(const std::string& pattern, size_t p, bool bMember[256]);

} // namespace reference
