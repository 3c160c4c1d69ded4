#pragma once
// The program's main routine: locale, single-instance guard, splash, title, data module and
// main window, then the message loop.
int EjecutarTornaVela(int argc, char** argv);

