// Opening a web address in the user's browser without holding up the
// user-interface thread: a short-lived worker opens it and posts its job
// back to the window that asked (WM_URL_OPENED), which frees it and tells
// the user when the page could not be opened.
#pragma once

#include "platform/base/Win32Types.h"

#include <memory>
#include <string>

struct UrlOpenJob {
    HWND window = 0; // gets WM_URL_OPENED; 0: nobody
    std::string address; // GBK, at most 1023 bytes
    bool opened = false; // set by the worker: the desktop's opener took the address

    static constexpr std::size_t kMaxAddressBytes = 1023;
    // How long the worker waits for the opener to end; one still running
    // then is taken to have opened the page in a browser it keeps open.
    static constexpr int kVerdictWaitMs = 5000;
};

// Starts the worker; false (the job dropped) when no thread could start.
bool StartUrlOpener(std::unique_ptr<UrlOpenJob> job);
