#pragma once
// The XML document of a table, written as its rows come: a declaration, the
// root "dataroot" with the file-information block, and one "Row" per row
// under "ListData", its cells as attributes named after the column titles
// (at most 255 bytes of each, as the list is read), led by the row's image.
// Every column has an attribute of its own (XmlAttributeNames): a title
// whose name an earlier column or the image has gets a suffix. The bytes
// are those that CXmlDataFile and CXmlDocument build for the same rows;
// lines end with CR LF.

#include "TextRowSink.h"
#include "framework/RowSink.h"
#include "framework/StringTypes.h"

#include <string_view>
#include <vector>

class ISink;

class CXmlRowSink final : public CTextRowSink
{
public:
    explicit CXmlRowSink(ISink& target) : CTextRowSink(target) {}

    bool BeginRows(const std::vector<CTableColumn>& columns) override;
    bool EndRows() override;
    void FormatRow(CString& strOut, const std::string_view* pCells, int nImage) const override;

private:
    struct CAttribute
    {
        CString strName;
        int nColumn = -1; // the column whose value it holds; -1 for the image
    };

    bool BeforeFirstRow(std::string_view& text) override;

    std::vector<CAttribute> m_attributes;
};
