// Benchmarks stop at the first error. Nobody answers a message box during a run, so any message
// (an error the program would show) ends the run at once, with its text on the error output and
// exit code 2; errors thrown while building a database or running a benchmark end it the same
// way. No figure comes from a broken run, and no run waits on a box.
#pragma once

#include "ErrorBD.h"
#include "umensajes.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace fallo_rapido {

inline QString& programa() {
    static QString p = "bench";
    return p;
}

[[noreturn]] inline void Parar(const QString& texto) {
    std::fprintf(stderr, "%s: run stopped: %s\n", programa().toLocal8Bit().constData(),
                 texto.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(2);
}

// Runs f; an ErrorBD or other exception that leaves it stops the run.
template <class F>
decltype(auto) SinErrores(F&& f) {
    try {
        return f();
    } catch (const ErrorBD& e) {
        Parar(e.mensaje());
    } catch (const std::exception& e) {
        Parar(QString::fromUtf8(e.what()));
    }
}

// Installs the responder that stops at any message, then runs the benchmarks named on the
// command line. The benchmark's main creates its QApplication first.
inline void EjecutarBenchmarks(int& argc, char** argv) {
    if (argc > 0) programa() = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName();
    InstalarRespondedorMensajes([](const QString& texto, int, int) -> int { Parar("message shown: " + texto); });
    benchmark::Initialize(&argc, argv);
    SinErrores([] { benchmark::RunSpecifiedBenchmarks(); });
}

}  // namespace fallo_rapido
