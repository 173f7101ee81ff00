// CUrlAction: a request a page makes with one of the program's schemes,
// recognised at the navigation and carried out once the navigation has
// been cancelled. "zelqold:" opens the address's http form in the browser
// itself, "zelqnew:" in the user's browser; both signed with the user's web
// signature, but only for a host the browser's allow-list vouches for.
#pragma once

#include "platform/base/Win32Types.h"

#include <string>

class CFixHtmlView;

class CUrlAction {
public:
    CUrlAction(std::string url, CFixHtmlView* browser);
    CUrlAction(const CUrlAction&) = delete;
    CUrlAction& operator=(const CUrlAction&) = delete;
    virtual ~CUrlAction();

    virtual BOOL IsOldScheme() const;
    virtual BOOL IsNewScheme() const;
    virtual BOOL IsBlank() const;
    virtual BOOL IsHttp() const;
    virtual BOOL IsAppScheme() const;
    // For an old- or new-scheme address, posts WM_URL_ACTION with the action
    // to the browser and returns TRUE: the browser then owns it (the caller
    // releases it). FALSE for any other address, or when the post fails.
    virtual BOOL PostToBrowser();
    // Carries the request out; TRUE.
    virtual BOOL Perform();
    // The address with everything before its first ':' replaced by "http";
    // "http" alone for an address without ':'.
    virtual std::string ToHttp() const;

    const std::string& Url() const { return m_url; }

private:
    bool HasScheme(const char* scheme) const;
    // Whether the http form may carry the signature, with a log line when not.
    bool MaySign(const std::string& httpUrl) const;

    std::string m_url;
    CFixHtmlView* m_browser;
};
