// Benchmarks stop at the first error. Nobody answers a message box during a run, so any message
// (an error the program would show) ends the run at once, with its text on the error output and
// exit code 2; errors thrown while building a database or running a benchmark end it the same
// way. No figure comes from a broken run, and no run waits on a box. A benchmark that skips
// with an error ends the run with exit code 2 too.
//
// The small size: with the variable TV_BENCH_PEQUENO set (the tests run every benchmark so,
// see CMakeLists.txt) each benchmark runs once on a small database, its figures not read. A
// benchmark takes its sizes from Tamano(normal, pequeno) and its counts of iterations from
// Veces(normal).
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
#include <string>
#include <vector>

namespace fallo_rapido {

inline bool Pequeno() {
    static const bool p = std::getenv("TV_BENCH_PEQUENO") != nullptr;
    return p;
}
inline int Tamano(int normal, int pequeno) { return Pequeno() ? pequeno : normal; }
inline int Veces(int normal) { return Pequeno() ? 1 : normal; }
inline double Segundos(double normal) { return Pequeno() ? 0.001 : normal; }

// The console's report, remembering the first run that ended with an error.
class InformeConError : public benchmark::ConsoleReporter {
public:
    std::string error;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (r.error_occurred && error.empty()) error = r.benchmark_name() + ": " + r.error_message;
        benchmark::ConsoleReporter::ReportRuns(runs);
    }
};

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
    // At the small size a benchmark without its own count runs once too.
    static char minimo[] = "--benchmark_min_time=0.000001";
    std::vector<char*> args(argv, argv + argc);
    if (Pequeno()) args.insert(args.begin() + (argc > 0 ? 1 : 0), minimo);
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    InformeConError informe;
    SinErrores([&] { benchmark::RunSpecifiedBenchmarks(&informe); });
    if (!informe.error.empty()) Parar(QString::fromStdString(informe.error));
}

}  // namespace fallo_rapido
