#pragma once

// Windows: attaches the test program to a console of its own, as the tool in
// a command window is attached to one, so that Ctrl+C can be pressed there;
// its standard handles stay what they were. The console Wine gives a program
// started from a script takes no events. Made on the first call, the console
// stays for the rest of the run (letting it go again ends the program's
// output under Wine). Returns whether the program has it.
bool AttachOwnConsole();
