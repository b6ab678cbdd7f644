/*
 * Writes a version 3 compound file with 512-byte sectors that holds one named stream whose size is
 * fixed in Begin. Begin works out the layout and writes the header, the FAT sectors, the DIFAT
 * sectors, a one-sector directory and, for a small stream, the mini FAT. Write then adds the
 * stream's bytes, and End checks their count and pads the data out to its last sector. Every byte
 * goes through Put, which gathers bytes in a 64 KiB buffer and writes any piece that large
 * straight to the file. The calls must come in the order Begin, Write as often as needed, then
 * End.
 */
#include "CompoundFileWriter.h"

#include "LittleEndian.h"
#include "framework/File.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniStreamCutoff = 4096;
// Each sector id takes 4 bytes, so one sector lists 128 of them.
constexpr std::uint32_t kIdsPerSector = kSectorSize / 4;
constexpr std::uint32_t kHeaderDifatIds = 109;
constexpr std::uint32_t kMaxNameChars = 31;
constexpr size_t kBufferSize = size_t{1} << 16;

// Header fields of a version 3 file.
const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::uint16_t kMinorVersion = 0x003E;
constexpr std::uint16_t kMajorVersion = 0x0003;
constexpr std::uint16_t kByteOrderMark = 0xFFFE;
constexpr std::uint16_t kSectorShift = 9;     // 512-byte sectors
constexpr std::uint16_t kMiniSectorShift = 6; // 64-byte mini sectors

// Markers in the allocation tables and the directory.
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Directory entry kinds and the red-black tree's colour.
constexpr std::uint8_t kUnusedEntry = 0;
constexpr std::uint8_t kStreamEntry = 2;
constexpr std::uint8_t kRootEntry = 5;
constexpr std::uint8_t kBlack = 1;

// Rounds up, for example CeilDiv(4097, 512) is 9; the result is cut to 32 bits.
std::uint32_t CeilDiv(std::uint64_t n, std::uint64_t d)
{
    return static_cast<std::uint32_t>((n + d - 1) / d);
}

// Where everything goes, in sectors after the header: the allocation table
// (FAT), the sectors that list FAT sectors beyond the header's 109 (DIFAT),
// the directory, the mini stream's allocation table, and the data.
struct CLayout
{
    bool bMini = false;
    std::uint32_t nMiniSectors = 0;
    std::uint32_t nMiniFatSectors = 0;
    std::uint32_t nDataSectors = 0;
    std::uint32_t nFatSectors = 0;
    std::uint32_t nDifatSectors = 0;

    // Sectors are numbered from 0 after the header: the FAT first, then the DIFAT, the one
    // directory sector, zero or one mini FAT sector, and then the data.
    std::uint32_t DirectorySector() const { return nFatSectors + nDifatSectors; }
    std::uint32_t MiniFatSector() const { return DirectorySector() + 1; }
    std::uint32_t FirstDataSector() const { return MiniFatSector() + nMiniFatSectors; }
    std::uint32_t SectorCount() const { return FirstDataSector() + nDataSectors; }

    // The FAT entry of sector i: what kind it is, or the next in its chain.
    std::uint32_t FatEntry(std::uint32_t i) const
    {
        if (i < nFatSectors)
            return kFatSector;
        if (i < DirectorySector())
            return kDifatSector;
        if (i >= SectorCount())
            return kFreeSector;
        // The directory and the mini FAT are one-sector chains, and the data sectors chain in a
        // row. With 1 FAT sector and 3 data sectors, sector 1 (the directory) ends its chain, 2
        // points to 3, 3 to 4, and 4 ends.
        if (i < FirstDataSector() || i + 1 == SectorCount())
            return kEndOfChain;
        return i + 1;
    }
};

CLayout MakeLayout(std::uint64_t nSize)
{
    CLayout layout;
    // A stream under 4096 bytes goes into the mini stream in 64-byte units. A 100-byte stream
    // gives 2 mini sectors, 1 mini FAT sector and 1 data sector. An empty stream gives zero of all
    // three.
    layout.bMini = nSize < kMiniStreamCutoff;
    if (layout.bMini) {
        layout.nMiniSectors = CeilDiv(nSize, kMiniSectorSize);
        layout.nMiniFatSectors = layout.nMiniSectors > 0 ? 1 : 0;
        layout.nDataSectors =
            CeilDiv(std::uint64_t{layout.nMiniSectors} * kMiniSectorSize, kSectorSize);
    } else {
        layout.nDataSectors = CeilDiv(nSize, kSectorSize);
    }
    // The FAT covers itself and the DIFAT, which grows with it.
    layout.nFatSectors = 1;
    // Adding FAT sectors adds sectors that the FAT must cover, so the count is raised until it
    // covers itself. With 200 data sectors, the first pass counts 202 sectors and needs 2 FAT
    // sectors; the second counts 203, which still needs 2. Each DIFAT sector lists 127 FAT sectors
    // plus a link.
    for (;;) {
        layout.nDifatSectors = layout.nFatSectors > kHeaderDifatIds
            ? CeilDiv(layout.nFatSectors - kHeaderDifatIds, kIdsPerSector - 1)
            : 0;
        const std::uint32_t nNeeded = CeilDiv(layout.SectorCount(), kIdsPerSector);
        if (nNeeded <= layout.nFatSectors)
            return layout;
        layout.nFatSectors = nNeeded;
    }
}

CString MakeHeader(const CLayout& layout)
{
    // The 76 bytes of fields plus 109 ids of 4 bytes fill exactly 512 bytes, so sector 0 starts at
    // offset 512.
    CString out(kSignature, 8);
    out.append(16, '\0'); // class id
    le::PutU16(out, kMinorVersion);
    le::PutU16(out, kMajorVersion);
    le::PutU16(out, kByteOrderMark);
    le::PutU16(out, kSectorShift);
    le::PutU16(out, kMiniSectorShift);
    out.append(6, '\0');
    le::PutU32(out, 0); // directory sectors: always 0 in version 3
    le::PutU32(out, layout.nFatSectors);
    le::PutU32(out, layout.DirectorySector());
    le::PutU32(out, 0); // transaction signature
    le::PutU32(out, kMiniStreamCutoff);
    le::PutU32(out, layout.nMiniFatSectors > 0 ? layout.MiniFatSector() : kEndOfChain);
    le::PutU32(out, layout.nMiniFatSectors);
    // The first DIFAT sector comes right after the FAT sectors.
    le::PutU32(out, layout.nDifatSectors > 0 ? layout.nFatSectors : kEndOfChain);
    le::PutU32(out, layout.nDifatSectors);
    // The FAT sectors come first, so their ids are simply 0, 1, 2 and so on.
    for (std::uint32_t i = 0; i < kHeaderDifatIds; ++i)
        le::PutU32(out, i < layout.nFatSectors ? i : kFreeSector);
    return out;
}

// Writes one 128-byte entry. Each name byte is widened to one UTF-16LE unit, and the name is
// padded to 64 bytes. The length counts bytes with the terminating null, so "Data" gives 10. No
// entry has siblings.
void PutEntry(CString& out, const CString& strName, std::uint8_t nType, std::uint32_t nChild,
              std::uint32_t nStart, std::uint64_t nSize)
{
    const size_t nAt = out.size();
    for (const char ch : strName)
        le::PutU16(out, static_cast<unsigned char>(ch));
    out.resize(nAt + 64, '\0');
    le::PutU16(out, strName.empty() ? 0 : static_cast<std::uint32_t>(strName.size() + 1) * 2);
    le::PutU8(out, nType);
    le::PutU8(out, nType == kUnusedEntry ? 0 : kBlack);
    le::PutU32(out, kNoStream); // left sibling
    le::PutU32(out, kNoStream); // right sibling
    le::PutU32(out, nChild);
    out.append(16 + 4 + 8 + 8, '\0'); // class id, state bits, creation and change times
    le::PutU32(out, nStart);
    le::PutU64(out, nSize);
}

CString MakeDirectory(const CLayout& layout, const CString& strName, std::uint64_t nSize)
{
    CString out;
    // The root's own stream is the mini stream, when there is one.
    const bool bMiniStream = layout.bMini && nSize > 0;
    // The root's child is entry 1, the stream.
    PutEntry(out, "Root Entry", kRootEntry, 1, bMiniStream ? layout.FirstDataSector() : kEndOfChain,
             bMiniStream ? std::uint64_t{layout.nMiniSectors} * kMiniSectorSize : 0);
    std::uint32_t nStart = layout.FirstDataSector();
    // A mini stream starts at mini sector 0, counted in mini-stream units, while an empty stream
    // has no chain.
    if (layout.bMini)
        nStart = nSize > 0 ? 0 : kEndOfChain;
    PutEntry(out, strName, kStreamEntry, kNoStream, nStart, nSize);
    // The remaining slots of the 512-byte sector, four entries in all, are filled with unused
    // entries.
    while (out.size() < kSectorSize)
        PutEntry(out, "", kUnusedEntry, kNoStream, 0, 0);
    return out;
}

} // namespace

void CCompoundFileWriter::Begin(const CString& strName, std::uint64_t nSize)
{
    // The name's length is checked in bytes. The exception comes before anything is written.
    if (strName.empty() || strName.size() > kMaxNameChars || nSize > kMaxStreamSize)
        throw std::logic_error("CCompoundFileWriter::Begin: name or size out of range");
    const CLayout layout = MakeLayout(nSize);
    m_nStreamSize = nSize;
    m_nWritten = 0;
    // End pads up to this. For a mini stream it includes rounding to 64 bytes and then to 512
    // bytes, because the mini stream's bytes are the data sectors.
    m_nSectorBytes = std::uint64_t{layout.nDataSectors} * kSectorSize;
    m_strBuffer.clear();
    m_strBuffer.reserve(kBufferSize);

    Put(MakeHeader(layout));
    CString strSector;
    for (std::uint32_t nSector = 0; nSector < layout.nFatSectors; ++nSector) {
        strSector.clear();
        // Entry nSector * 128 + i; any id past the last sector comes out as free.
        for (std::uint32_t i = 0; i < kIdsPerSector; ++i)
            le::PutU32(strSector, layout.FatEntry(nSector * kIdsPerSector + i));
        Put(strSector);
    }
    for (std::uint32_t nSector = 0; nSector < layout.nDifatSectors; ++nSector) {
        strSector.clear();
        // 127 FAT ids, then the id of the next DIFAT sector (nFatSectors + nSector + 1), or end of
        // chain after the last one.
        for (std::uint32_t i = 0; i + 1 < kIdsPerSector; ++i) {
            const std::uint32_t nFat = kHeaderDifatIds + nSector * (kIdsPerSector - 1) + i;
            le::PutU32(strSector, nFat < layout.nFatSectors ? nFat : kFreeSector);
        }
        le::PutU32(strSector,
                   nSector + 1 < layout.nDifatSectors ? layout.nFatSectors + nSector + 1
                                                      : kEndOfChain);
        Put(strSector);
    }
    Put(MakeDirectory(layout, strName, nSize));
    // A stream under 4096 bytes has at most 64 mini sectors, so one sector of 128 entries chains
    // them all, 0 to 1 and onward, ending at the last.
    if (layout.nMiniFatSectors > 0) {
        strSector.clear();
        for (std::uint32_t i = 0; i < kIdsPerSector; ++i) {
            std::uint32_t nEntry = kFreeSector;
            if (i < layout.nMiniSectors)
                nEntry = i + 1 < layout.nMiniSectors ? i + 1 : kEndOfChain;
            le::PutU32(strSector, nEntry);
        }
        Put(strSector);
    }
}

void CCompoundFileWriter::Write(std::string_view bytes)
{
    // The count is checked only in End.
    m_nWritten += bytes.size();
    Put(bytes);
}

void CCompoundFileWriter::End()
{
    if (m_nWritten != m_nStreamSize)
        throw std::logic_error("CCompoundFileWriter::End: the stream is not of the size given");
    // For a 100-byte stream this writes 412 zero bytes.
    Put(CString(static_cast<size_t>(m_nSectorBytes - m_nWritten), '\0'));
    Flush();
}

void CCompoundFileWriter::Put(std::string_view bytes)
{
    // Flushing first keeps the order of bytes when a large piece then goes straight to the file.
    if (m_strBuffer.size() + bytes.size() > kBufferSize)
        Flush();
    if (bytes.size() >= kBufferSize)
        m_file.Write(bytes.data(), bytes.size());
    else
        m_strBuffer.append(bytes);
}

// Writes whatever is buffered, which may be nothing.
void CCompoundFileWriter::Flush()
{
    m_file.Write(m_strBuffer.data(), m_strBuffer.size());
    m_strBuffer.clear();
}
