#pragma once
// A second workstation's work on a thread of its own, for the races where the first one holds
// its transaction open: the test goes on once that work has ended, or once the engine shows it
// running inside a given procedure (waiting there for the first one's lock), whichever comes
// first. The engine's monitoring tables are read from a connection of their own, each look in
// a transaction of its own (their contents are fixed for a transaction).
#include "Conexion.h"
#include "Consulta.h"
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class HiloEnEspera {
public:
    // `base`: the connection string of the database both workstations use.
    HiloEnEspera(const QString& base, const QString& procedimiento, std::function<void()> trabajo)
        : fin_(std::make_shared<std::atomic<bool>>(false)) {
        auto fin = fin_;
        hilo_ = std::thread([fin, t = std::move(trabajo)] {
            t();
            fin->store(true);
        });
        BaseDatos mon;
        mon.setCadena(base);
        mon.conectar();
        while (!fin_->load()) {
            Transaccion tr({&mon});
            tr.iniciar();
            Consulta q(mon, tr, "SELECT COUNT(*) FROM MON$CALL_STACK WHERE MON$OBJECT_NAME = :P");
            q.bind("P", procedimiento);
            const bool dentro = q.abrirPrimera() && q.campo(0).asInt() > 0;
            q.close();
            tr.commit();
            if (dentro) {
                esperaba_ = true;
                break;
            }
            std::this_thread::yield();
        }
        mon.desconectar();
    }
    ~HiloEnEspera() { terminar(); }
    HiloEnEspera(const HiloEnEspera&) = delete;
    HiloEnEspera& operator=(const HiloEnEspera&) = delete;

    // True when the work was seen inside the procedure before it ended.
    bool esperaba() const { return esperaba_; }
    // Waits for the work to end.
    void terminar() {
        if (hilo_.joinable()) hilo_.join();
    }

private:
    std::shared_ptr<std::atomic<bool>> fin_;
    std::thread hilo_;
    bool esperaba_ = false;
};
