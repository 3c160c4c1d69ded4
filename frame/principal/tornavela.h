#pragma once
// The program's main routine: locale, single-instance guard, splash, title, data module and
// main window, then the message loop.
int EjecutarTornaVela(int argc, char** argv);

// Title of the application window and of its messages.
inline constexpr const char* kTituloAplicacion =
    "TornaVela - Gestión y administración de comunidades de propietarios";
