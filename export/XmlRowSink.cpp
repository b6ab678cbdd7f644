/*
 * Writes a table as XML without keeping the whole document. BeginRows takes the header bytes from
 * a CXmlDataFile holding an empty ListData and cuts that element and the closing root off.
 * FormatRow builds each Row element as text. The ListData start tag, or the empty element, and the
 * closing root follow according to whether rows came. m_attributes, filled once in BeginRows,
 * fixes the attribute order of every row.
 */
#include "XmlRowSink.h"

#include "XmlDataFile.h"
#include "xml/XmlDocument.h"

#include <string>
#include <utility>

namespace {

// The tail of a document whose ListData is empty, as the document writes it; BeginRows cuts
// exactly these bytes off the full text.
constexpr std::string_view kEmptyList = "<ListData/>\r\n</dataroot>\r\n";
constexpr std::string_view kListStart = "<ListData>\r\n";
constexpr std::string_view kListEnd = "</ListData>\r\n</dataroot>\r\n";

} // namespace

bool CXmlRowSink::BeginRows(const std::vector<CTableColumn>& columns)
{
    // The image comes first, then one attribute per column, in order.
    m_attributes.clear();
    // Without columns m_attributes stays empty, so each row is a bare Row element.
    if (!columns.empty())
        m_attributes.push_back(CAttribute{"image", -1});
    std::vector<CString> titles;
    titles.reserve(columns.size());
    for (const CTableColumn& column : columns)
        titles.emplace_back(BoundedRead(column.strCaption));
    std::vector<CString> names = XmlAttributeNames(titles);
    for (size_t j = 0; j < names.size(); ++j)
        m_attributes.push_back(CAttribute{std::move(names[j]), static_cast<int>(j)});

    CXmlDataFile file;
    file.InitDocument("dataroot");
    CXmlDocument& doc = file.GetDocument();
    doc.EnterElement();
    doc.AddElement("ListData");
    const CString strEmpty = file.TakeDocumentText();
    // The document of a list without rows ends with its empty "ListData";
    // what comes before it starts every document.
    return Write(std::string_view(strEmpty).substr(0, strEmpty.size() - kEmptyList.size()));
}

void CXmlRowSink::FormatRow(CString& strOut, const std::string_view* pCells, int nImage) const
{
    strOut += "<Row";
    for (const CAttribute& attribute : m_attributes) {
        strOut += ' ';
        strOut += attribute.strName;
        strOut += "=\"";
        if (attribute.nColumn < 0) {
            // The image attribute holds the row's image index; any negative index is written as
            // -1.
            strOut += nImage < 0 ? CString("-1") : std::to_string(nImage);
        } else {
            const CString strValue =
                XmlAttributeValue(BoundedRead(pCells[static_cast<size_t>(attribute.nColumn)]));
            strOut += CXmlDocument::EscapeMarkup(strValue.c_str());
        }
        strOut += '"';
    }
    strOut += "/>\r\n";
}

bool CXmlRowSink::BeforeFirstRow(std::string_view& /*text*/) { return Write(kListStart); }

bool CXmlRowSink::EndRows() { return Write(HaveRows() ? kListEnd : kEmptyList) && Flush(); }
