#pragma once
// Helpers of the window tests: acting on a modal dialog once it is shown, and a few rows.
#include "BdPrueba.h"
#include <QApplication>
#include <QTimer>
#include <functional>

// Runs f on the first modal dialog of class T shown after this call (the call that opens it
// blocks in its own event loop, so the test acts from a timer).
template <class T>
void CuandoAbra(std::function<void(T*)> f) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible()) return;
        t->stop();
        t->deleteLater();
        f(w);
    });
    t->start();
}

inline void Ejecutar(const QString& sql) {
    auto q = dm->NuevaConsulta(sql);
    q->execute();
}

// Communities 1 SOL, 2 LUNA, 3 O'DONNELL, 21 SOLANA (active) and 12 MAR (inactive);
// owners of 1 and 2.
inline void SembrarComunidades() {
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA) VALUES (1, 'SOL', 'H1', 'S')");
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA) VALUES (2, 'LUNA', NULL, 'S')");
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA) VALUES (3, 'O''DONNELL', 'H3', 'S')");
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA) VALUES (12, 'MAR', 'H12', 'N')");
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, NIF, ACTIVA) VALUES (21, 'SOLANA', NULL, 'S')");
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, TEL, FAX, MAIL, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (101, 1, 1, 'GARCIA ANA', '910000001', '600111222', 'ana@correo.es', 'C', 'P', 'M', 'E')");
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, TEL, FAX, MAIL, DIR, POB, PROVINCIA, PAIS) "
             "VALUES (102, 1, 2, 'PEREZ LUIS', '910000002', NULL, 'LUIS@CORREO.ES', 'C', 'P', 'M', 'E')");
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) VALUES (201, 2, 1, 'LOPEZ EVA', 'C', 'P', 'M', 'E')");
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIR, POB, PROVINCIA, PAIS) VALUES (1201, 12, 1, 'RUIZ MAR', 'C', 'P', 'M', 'E')");
}
