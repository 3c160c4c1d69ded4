#pragma once
// Helpers of the communities tests: statements, a community with types, properties and owners,
// and acting on a modal window once it shows.
#include "BdPrueba.h"
#include "DatasetEditable.h"
#include "defines.h"
#include <QApplication>
#include <QTimer>
#include <functional>

inline void Ejecutar(const QString& sql) { dm->NuevaConsulta(sql)->execute(); }

// Community 1 "SOL" (address CALLE MAYOR 12345 ...) and community 2 "LUNA", the owner 10
// (GARCIA ANA, account ES91 2100 0418 4502 0005 1332) of community 1 with properties 100 and
// 101 debited to that account, and one type per community.
inline void SembrarComunidad() {
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA, DIRSIGLA, DIR, DIRNUM, CP, POB, PROVINCIA) VALUES "
             "(1, 'SOL', 'S', 'CL', 'MAYOR', '12345', '28001', 'MADRID', 'MADRID')");
    Ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (2, 'LUNA', 'S')");
    Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 1, 'PISO')");
    Ejecutar("INSERT INTO TIPO_FINCA (CODIGO, CODCOMUNIDAD, DESCRIPCION) VALUES (1, 2, 'LOCAL')");
    Ejecutar("INSERT INTO CLIENTES (CODIGO, CODCOMUNIDAD, CODIGOCLIENTE, APEYNOM, DIRSIGLA, DIR, DIRNUM, POB, "
             "PROVINCIA, PAIS, IDIOMA, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, CUENTACONTA) "
             "VALUES (10, 1, 1, 'GARCIA ANA', 'CL', 'MAYOR', '1', 'MADRID', 'MADRID', 'ESPAÑA', 'Español', "
             "'ES91', '2100', '0418', '4502', '0005', '1332', '45', '0200051332', '4300010')");
    for (int k : {100, 101})
        Ejecutar(QString("INSERT INTO INMUEBLES (CODIGO, CODCOMUNIDAD, CODIGOFINCA, DEPARTAMENTO, CODTIPOFINCA, "
                         "CODCLIENTE, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA) VALUES "
                         "(%1, 1, %2, '1%2', 1, 10, 'ES91', '2100', '0418', '4502', '0005', '1332', '45', "
                         "'0200051332')").arg(k).arg(k - 99));
}

template <class T>
void CuandoAbra(std::function<void(T*)> f) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        T* w = nullptr;
        for (QWidget* v : QApplication::topLevelWidgets())
            if (auto* x = dynamic_cast<T*>(v); x && x->isVisible()) w = x;
        if (!w) return;
        t->stop();
        t->deleteLater();
        f(w);
    });
    t->start();
}

class BdComunidad : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        if (HasFatalFailure()) return;
        SembrarComunidad();
        commit();
        dm->CargarRegionEmpresa();
        PermisosUsuario = TRegistroPersonal{};
        CodigoComunidadActual = "1";
        NombreComunidadActual = "SOL";
    }
};
