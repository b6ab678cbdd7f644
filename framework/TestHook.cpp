#include "TestHook.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace testhook {

namespace {

struct CHook
{
    std::size_t nSignalAfter = 0; // 0: no signal
    int nSignal = SIGTERM;
    std::string strNoMemoryAt;
    std::uint64_t nShrinkTo = 0; // 0: no cut
    std::string strShrinkPath;
};

CHook Parse(const char* pszHook)
{
    CHook h;
    if (pszHook == nullptr)
        return h;
    const std::string strHook = pszHook;
    for (const auto& [pszName, nSignal] :
         {std::pair{"signal:", SIGTERM}, {"kill:", SIGKILL}, {"stop:", SIGSTOP}}) {
        const std::string strName = pszName;
        if (strHook.rfind(strName, 0) == 0) {
            h.nSignalAfter = std::strtoull(strHook.c_str() + strName.size(), nullptr, 10);
            h.nSignal = nSignal;
        }
    }
    if (strHook.rfind("nomem:", 0) == 0)
        h.strNoMemoryAt = strHook.substr(6);
    if (strHook.rfind("shrink:", 0) == 0) {
        // Only the one file named is ever cut, so that no stray variable can
        // cut a user's data.
        char* pszEnd = nullptr;
        h.nShrinkTo = std::strtoull(strHook.c_str() + 7, &pszEnd, 10);
        if (*pszEnd == ':' && pszEnd[1] != '\0')
            h.strShrinkPath = pszEnd + 1;
        else
            h.nShrinkTo = 0;
    }
    return h;
}

CHook& Hook()
{
#ifdef KORVANE_TEST_HOOKS
    static CHook hook = Parse(std::getenv("KORVANE_TEST_HOOK"));
#else
    static CHook hook; // a release build never reads the variable
#endif
    return hook;
}

std::atomic<std::size_t> g_nWritten{0};
std::atomic<bool> g_bShrunk{false};

} // namespace

void Set(const char* pszHook)
{
    Hook() = Parse(pszHook);
    g_nWritten = 0;
    g_bShrunk = false;
}

void Wrote(std::size_t nBytes)
{
    const std::size_t nAfter = Hook().nSignalAfter;
    if (nAfter == 0)
        return;
    const std::size_t nBefore = g_nWritten.fetch_add(nBytes);
    // A stopped run goes on once continued, and is not stopped again.
    if (nBefore + nBytes >= nAfter && (Hook().nSignal != SIGSTOP || nBefore < nAfter))
        std::raise(Hook().nSignal);
}

void Reached(const char* pszStep)
{
    if (!Hook().strNoMemoryAt.empty() && Hook().strNoMemoryAt == pszStep)
        throw std::bad_alloc();
}

void Reading(const char* pszPath, std::uint64_t nEnd)
{
    const std::uint64_t nTo = Hook().nShrinkTo;
    if (nTo == 0 || nEnd <= nTo || g_bShrunk.load() || Hook().strShrinkPath != pszPath)
        return;
    // Files no longer than the cut (a template beside the data) are left
    // as they are.
    struct stat st
    {};
    if (::stat(pszPath, &st) != 0 || static_cast<std::uint64_t>(st.st_size) <= nTo ||
        g_bShrunk.exchange(true))
        return;
    (void)::truncate(pszPath, static_cast<off_t>(nTo));
}

} // namespace testhook
