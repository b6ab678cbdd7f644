#pragma once
// A row sink that writes rows as text, one a line, cells joined by "|".

#include "framework/RowSink.h"

#include <string>
#include <string_view>
#include <vector>

// Rows as text, one a line, cells joined by "|"; formatted on the parse's
// threads, or taken one by one.
class CDumpSink final : public IRowSink, public IRowFormatter
{
public:
    explicit CDumpSink(std::string& strRows, bool bFormatter = true)
        : m_strRows(strRows), m_bFormatter(bFormatter)
    {}
    bool BeginRows(const std::vector<CTableColumn>& columns) override
    {
        m_nColumns = static_cast<int>(columns.size());
        return true;
    }
    bool AddRow(const std::string_view* pCells, int nImage) override
    {
        CString strRow;
        FormatRow(strRow, pCells, nImage);
        m_strRows += strRow;
        return true;
    }
    bool EndRows() override { return true; }
    const IRowFormatter* GetFormatter() const override { return m_bFormatter ? this : nullptr; }
    bool AddFormattedRows(std::string_view text) override
    {
        m_strRows.append(text);
        return true;
    }
    void FormatRow(CString& strOut, const std::string_view* pCells, int /*nImage*/) const override
    {
        for (int j = 0; j < m_nColumns; ++j) {
            if (j > 0)
                strOut += '|';
            strOut.append(pCells[j]);
        }
        strOut += '\n';
    }

private:
    std::string& m_strRows;
    bool m_bFormatter;
    int m_nColumns = 0;
};
