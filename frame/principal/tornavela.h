#pragma once
// The program's main routine: locale, single-instance guard, splash, title, data module and
// main window, then the message loop.
int EjecutarTornaVela(int argc, char** argv);


class QCoreApplication;
class Tmainform;

// Loads Qt's own Spanish texts (file, print and colour dialogs, standard buttons) from Qt's
// translations folder. False when they are not installed.
bool InstalarTraduccionesQt(QCoreApplication& app);

namespace Sesion {
// Closes every open modal window, the innermost first, as its own close does; a message
// dialog ends with the session end's answer (RespuestaFinDeSesion) and a window that refuses
// ends as by its cancel. Their exec() calls return once control is back in their loops.
void CerrarVentanasModales();
// The end of the session (desktop log-out, TERM): from now on messages are answered without a
// user (AvisarFinDeSesion), the modal windows close, and then, in the main loop, the main
// window closes as the user's close does (each window's own close handling runs) and the
// program ends even when a window would keep it open. A second call does nothing.
void TerminarSesion(Tmainform* principal);
}
