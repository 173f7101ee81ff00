// One navigation the page is about to make, as the before-navigate hook sees it.
#pragma once

#include <string>

namespace platform::browser {

struct NavigationRequest {
    enum class Kind {
        LinkClicked,
        Typed, // a navigation the program asked for (WebView::Navigate)
        FormSubmitted,
        BackForward,
        Reload,
        Redirect,
        Other, // a sub-frame's source, a script's location change, ...
    };

    std::string url; // the address in its encoded (ASCII) form
    bool mainFrame = true; // false: a sub-frame of the page
    Kind kind = Kind::Other;
};

} // namespace platform::browser
