// The program's guard against an end it did not choose: a library that ends
// the process from inside (the browser engine's exit(1) when it cannot start)
// would otherwise run the program's static destructors behind its running
// threads, and the message layer they need is among the first to go. While
// the application still runs, the guard reports the exit to the hall where
// the link is still open, stops the communication thread within its limit
// and ends the process at once with the status the library gave.
#pragma once

// Once per process, after the application's start-up (its threads and the
// message layer exist by then, so they outlive the guard's own turn at exit).
void GuardLibraryExit();
