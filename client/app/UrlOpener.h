// Opening a web address in the user's browser without holding up the
// user-interface thread: a short-lived worker opens it and posts its job
// back to the window that asked (WM_URL_OPENED), which frees it.
#pragma once

#include "platform/base/Win32Types.h"

#include <memory>
#include <string>

struct UrlOpenJob {
    HWND window = 0; // gets WM_URL_OPENED; 0: nobody
    std::string address; // GBK, at most 1023 bytes
    bool opened = false; // set by the worker

    static constexpr std::size_t kMaxAddressBytes = 1023;
};

// Starts the worker; false (the job dropped) when no thread could start.
bool StartUrlOpener(std::unique_ptr<UrlOpenJob> job);
