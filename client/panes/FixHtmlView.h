// CFixHtmlView: the HTML view that can keep its pages to the hall's list of
// web hosts. With the host filter on, every navigation of the page and of its
// frames to an address the list does not vouch for is cancelled; the list
// file is read anew at every navigation. A page's request for a new window
// passes the same test and opens in the user's browser, never in a second
// window of ours.
//
// It is a window in the system's sense: its handle takes posted messages
// (WM_DESTROY ends the window), and as a view it deletes itself once its
// window has gone.
#pragma once

#include "platform/base/Win32Types.h"
#include "platform/browser/WebView.h"
#include "platform/messages/MessageTarget.h"

#include <cstddef>
#include <string>
#include <vector>

class CFixHtmlView : public platform::browser::WebView, public platform::MessageTarget {
public:
    explicit CFixHtmlView(QWidget* parent = nullptr);
    ~CFixHtmlView() override;

    // The navigation event: the page is about to load the request's address.
    // Setting *cancel stops it. Here: it goes on when the host filter is off
    // or IsHostAllowed accepts the address.
    virtual void OnBeforeNavigate2(const platform::browser::NavigationRequest& request, BOOL* cancel);
    // TRUE for "javascript:" addresses (without reading the file) and for
    // addresses whose host the allow-list vouches for.
    virtual BOOL IsHostAllowed(const std::string& url);
    // Reads the allow-list file (deciphered with the allow-list key of
    // "keys.ini") into the list; the number of entries, 0 when the file
    // cannot be read.
    virtual int LoadAllowList(std::vector<std::string>& list);

    // Loads an address in this view. Flags and target frame have no meaning
    // for this view and are ignored. Headers: "Name: value" lines separated
    // by CR LF; post data of postLength bytes (its string length when 0)
    // makes the request a POST; none without post data.
    void Navigate(const std::string& url, DWORD flags = 0, const char* targetFrame = nullptr,
        const char* headers = nullptr, const void* postData = nullptr, std::size_t postLength = 0);

    void EnableHostFilter(BOOL enable) { m_hostFilter = enable; }
    BOOL IsHostFilterEnabled() const { return m_hostFilter; }
    void SetAllowListFile(const std::string& path) { m_allowListFile = path; }
    const std::string& AllowListFile() const { return m_allowListFile; }

    // Ends the window (WM_DESTROY): it stops loading, hides and takes no
    // message from then on.
    void DestroyWindow();
    bool IsWindowDestroyed() const { return m_destroyed; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Opens an http or https address in the user's browser, signed by the
    // hall when asked (through the application; without one, unsigned).
    static void OpenOutside(const std::string& url, BOOL sign);

protected:
    // WM_DESTROY: the view's destruction, which ends with PostNcDestroy.
    virtual void OnDestroy();
    // After the window has gone: a view deletes itself.
    virtual void PostNcDestroy();
    // Ends the window itself: stops the page and hides.
    void DestroyPlainWindow();

private:
    bool OnBeforeNavigate(const platform::browser::NavigationRequest& request) final;
    void OnNewWindow(const std::string& url) final;

    BOOL m_hostFilter = FALSE;
    std::string m_allowListFile;
    bool m_destroyed = false;
};
