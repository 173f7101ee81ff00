// CAdvertHtmlCtrl: the advert pane's browser, the program's browser control
// that also knows whether the advert page has loaded: a failed or cancelled
// navigation marks it failed for good, and only a real page that finished
// loading before any failure marks it loaded.
#pragma once

#include "client/panes/AppHtmlCtrl.h"

#include <cstdint>

class CAdvertHtmlCtrl : public CAppHtmlCtrl {
public:
    explicit CAdvertHtmlCtrl(QWidget* parent = nullptr);

    void OnBeforeNavigate2(const platform::browser::NavigationRequest& request, BOOL* cancel) override;
    void OnDocumentComplete(const std::string& url) override;
    void OnNavigateError(const std::string& url, int errorCode) override;

    bool IsFailed() const { return m_failed != 0; }
    bool IsLoaded() const { return m_loaded != 0; }

private:
    std::int32_t m_failed = 0;
    std::int32_t m_loaded = 0;
};
