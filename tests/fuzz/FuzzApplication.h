// The Qt application of a fuzz target whose code needs an event loop (the
// sockets' notifiers) or widgets, made once before the first input.
#pragma once

namespace fuzz_application {

// Kept to the end of the process and never destroyed: at exit libFuzzer
// leaves through exit(), after which Qt's own globals may already be gone.
template <typename Application> void Start(int* argc, char*** argv)
{
    static Application* const application = new Application(*argc, *argv);
    (void)application;
}

} // namespace fuzz_application
