#include "TestHook.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace testhook {

namespace {

struct CHook
{
    std::size_t nSignalAfter = 0; // 0: no signal
    int nSignal = SIGTERM;
    std::string strNoMemoryAt;
};

const CHook& Hook()
{
    static const CHook hook = []() {
        CHook h;
        const char* pszHook = std::getenv("KORVANE_TEST_HOOK");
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
        return h;
    }();
    return hook;
}

std::atomic<std::size_t> g_nWritten{0};

} // namespace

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

} // namespace testhook
