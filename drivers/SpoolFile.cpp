/*
 * Implements CSpoolFile. Append counts bytes and gathers them in a buffer, which is written to the
 * anonymous descriptor whenever the next piece would not fit. ReadBack writes out what is still
 * buffered, then reads the file from offset 0 in buffer-sized pieces until a read returns nothing.
 */
#include "SpoolFile.h"

#include "framework/File.h"
#include "framework/TempFile.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

CSpoolFile::~CSpoolFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CSpoolFile::Open()
{
    // Without a name the file goes with its last descriptor, even when the
    // process is killed.
    CString strPath;
    const int fd = CreateAnonymousFile(strPath);
    // The folder is kept for the messages of this and later failures.
    m_strName = TempFolder();
    if (fd < 0)
        throw CFileException(m_strName, errno, "create a temporary file in");
    m_fd = fd;
    m_strBuffer.reserve(kBufferSize);
}

void CSpoolFile::Append(std::string_view bytes)
{
    // The count includes bytes still in the buffer.
    m_nSize += bytes.size();
    // A piece larger than kBufferSize is still appended whole, so the buffer can grow past its
    // reserve.
    if (m_strBuffer.size() + bytes.size() > kBufferSize)
        FlushBuffer();
    m_strBuffer.append(bytes);
}

void CSpoolFile::FlushBuffer()
{
    if (!WriteFully(m_fd, m_strBuffer.data(), m_strBuffer.size()))
        throw CFileException(m_strName, errno, "write a temporary file in");
    m_strBuffer.clear();
}

void CSpoolFile::ReadBack(const std::function<void(std::string_view)>& consume)
{
    FlushBuffer();
    std::vector<char> buffer(kBufferSize);
    std::uint64_t nAt = 0;
    for (;;) {
        // Reads at explicit offsets, so the descriptor's position does not matter.
        const ssize_t n = ReadFullyAt(m_fd, buffer.data(), buffer.size(), nAt);
        if (n < 0)
            throw CFileException(m_strName, errno, "read a temporary file in");
        if (n == 0)
            break;
        consume(std::string_view(buffer.data(), static_cast<size_t>(n)));
        nAt += static_cast<std::uint64_t>(n);
    }
}
