// Nothing in the client draws with OpenGL: the widgets paint into raster
// backing stores and the pages go through Qt Quick's software scene graph.
// Yet the X platform plugin loads its GLX integration, and Mesa's software GL
// and LLVM with it (about 50 MB resident), as soon as anything asks whether
// OpenGL is there, as the web engine does when it starts.
#pragma once

namespace platform::ui {

// Before the Qt application is made: the X platform plugin loads no GL
// integration. A choice the user made in QT_XCB_GL_INTEGRATION stays.
void DeclineOpenGlIntegration();

} // namespace platform::ui
