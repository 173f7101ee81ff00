// What the application hands each pane of the frame when it makes it: the
// game's objects, the settings, the results pane, the watch and quit
// requests. A pane left without them (a test's own) acts as it does
// without an application.
#pragma once

class QuitRequests;
class ResultsPaneSource;
class PaneSettings;
class TableObjects;
class WatchRequests;

struct PanePorts {
    TableObjects* objects = nullptr;
    PaneSettings* settings = nullptr;
    ResultsPaneSource* results = nullptr;
    WatchRequests* watch = nullptr;
    QuitRequests* quit = nullptr;
};

// A pane that keeps the ports it was handed, beside its framework base.
class PaneWithPorts {
public:
    virtual ~PaneWithPorts() = default;

    virtual void SetPorts(const PanePorts& ports) { m_ports = ports; }
    const PanePorts& Ports() const { return m_ports; }

private:
    PanePorts m_ports;
};
