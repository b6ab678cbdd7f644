/*
 * Gathers bytes into a buffer and passes each full buffer to a target sink, either at once or on a
 * background thread while the next buffer fills. A write failure is sticky: once m_bFailed is set,
 * later buffers are cleared without being written and every call returns false. The atomic file
 * sink keeps a failure message for GetError, and WriteFileAtomically runs Open, Write and Commit
 * in that order on one such sink.
 */
#include "Sink.h"

#include "StringUtil.h"

#include <cerrno>

CBufferedSink::CBufferedSink(ISink& target, bool bTextMode, size_t nBuffer, bool bBackground)
    : m_target(target), m_bTextMode(bTextMode), m_nBuffer(nBuffer), m_bBackground(bBackground)
{
    // Write appends a whole piece before it checks the size, and text mode adds a CR for each LF,
    // so the buffer can grow past nBuffer; the slack is one eighth plus 16 bytes.
    m_strBuffer.reserve(nBuffer + nBuffer / 8 + 16);
}

CBufferedSink::~CBufferedSink() { WaitForWriter(); }

void CBufferedSink::WaitForWriter()
{
    // The future is valid only after a background write has started; get() makes it invalid again,
    // so a second wait returns at once.
    if (m_writing.valid() && !m_writing.get())
        m_bFailed = true;
}

bool CBufferedSink::HandOver()
{
    // The background thread must finish with m_strWriting before the swap below replaces it.
    WaitForWriter();
    if (!m_bFailed && !m_strBuffer.empty()) {
        if (m_bBackground) {
            m_strWriting.swap(m_strBuffer);
            m_writing =
                std::async(std::launch::async, [this] { return m_target.Write(m_strWriting); });
        } else {
            m_bFailed = !m_target.Write(m_strBuffer);
        }
    }
    m_strBuffer.clear();
    // After the swap this buffer is the one the thread wrote, which may have less room, so the
    // room is reserved again.
    if (m_strBuffer.capacity() < m_nBuffer)
        m_strBuffer.reserve(m_nBuffer + m_nBuffer / 8 + 16);
    return !m_bFailed;
}

bool CBufferedSink::Write(std::string_view bytes)
{
    if (m_bTextMode)
        str::AppendTextMode(m_strBuffer, bytes);
    else
        m_strBuffer.append(bytes);
    return m_strBuffer.size() < m_nBuffer || HandOver();
}

bool CBufferedSink::Flush()
{
    HandOver();
    WaitForWriter();
    return !m_bFailed;
}

bool CAtomicFileSink::Keep(const CFileStatus& status)
{
    // A call after a failure ("not open") leaves the failure's message.
    if (!status && (m_strError.empty() || status.GetErrno() != EBADF))
        m_strError = status.GetMessage();
    return static_cast<bool>(status);
}

bool WriteFileAtomically(const CString& strPath, std::string_view bytes, CString& strError)
{
    CAtomicFileSink sink(strPath);
    // Each step runs only if the one before succeeded.
    if (!sink.Open() || !sink.Write(bytes) || !sink.Commit()) {
        strError = sink.GetError();
        return false;
    }
    return true;
}
