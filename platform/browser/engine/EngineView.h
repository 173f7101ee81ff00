// The engine's side of one web view: a Chromium page on the shared profile in
// a QWebEngineView, its navigations, loads and new-window requests told to
// the view's events.
#pragma once

#include "platform/browser/EngineInterface.h"

#include <memory>

class QWebEngineProfile;
class QWebEngineView;

namespace platform::browser::engine {

class EngineView final : public Page {
public:
    EngineView(QWidget& parent, QWebEngineProfile& profile, PageEvents& events);
    ~EngineView() override;
    EngineView(const EngineView&) = delete;
    EngineView& operator=(const EngineView&) = delete;

    QWidget& Widget() override;
    QWebEnginePage* EnginePage() override;
    void Load(const QUrl& url, const HeaderList& headers, const QByteArray* postData) override;
    void Stop() override;
    QUrl Url() const override;
    void RunScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void ReadText(std::function<void(const QString&)> done) override;

private:
    class HookedPage;

    // The page goes before the view that shows it.
    std::unique_ptr<QWebEngineView> m_view;
    std::unique_ptr<HookedPage> m_page;
};

} // namespace platform::browser::engine
