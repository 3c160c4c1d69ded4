#pragma once
// Mail tests: a database with one sender account, the office's key in the test folder, and
// the loopback SMTP server whose CA conexion.conf names (tests that want the system's roots
// alone write their own conexion.conf).
#include "BdPrueba.h"
#include "ReglasCorreo.h"
#include "Respondedor.h"
#include "ServidorCorreo.h"
#include "defines.h"
#include "moduloDatos.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMultiMap>
#include <QUrl>

inline QString U8(const char* s) { return QString::fromUtf8(s); }

// What the desktop's mail program reads from the arguments handed to it: one "mailto:" link,
// its recipients (split at ","), and its fields, each name with its values, decoded.
struct EnlaceEntregado {
    int argumentos = 0;
    bool enlace = false;   // the only argument is a mailto: link
    QStringList para;
    QMultiMap<QString, QString> campos;
    QStringList adjuntos() const { return campos.values("attach"); }
};
inline EnlaceEntregado LeerEnlaceEntregado(const QStringList& args) {
    EnlaceEntregado e;
    e.argumentos = int(args.size());
    if (args.size() != 1 || !args[0].startsWith("mailto:")) return e;
    e.enlace = true;
    const QString resto = args[0].mid(7);
    const qsizetype q = resto.indexOf('?');
    auto claro = [](const QString& v) { return QUrl::fromPercentEncoding(v.toLatin1()); };
    for (const QString& d : resto.left(q < 0 ? resto.size() : q).split(',', Qt::SkipEmptyParts)) e.para << claro(d);
    if (q >= 0) {
        // In the list's order (QMultiMap gives the values of a name last first).
        const QStringList partes = resto.mid(q + 1).split('&', Qt::SkipEmptyParts);
        for (auto it = partes.crbegin(); it != partes.crend(); ++it) {
            const qsizetype i = it->indexOf('=');
            e.campos.insert(claro(it->left(i)), i < 0 ? QString() : claro(it->mid(i + 1)));
        }
    }
    return e;
}

// Over any database fixture (BdPrueba, or the receipts' printing fixture).
template <class Base>
class ConCorreo : public Base {
protected:
    using Base::carpeta;
    using Base::commit;
    void SetUp() override {
        Base::SetUp();
        qunsetenv(kVariableClaveCorreoPrueba);
        CarpetaBase = carpeta();
        CarpetaPrograma = carpeta();
        UbicacionDatos = carpeta();
        nombrarCa(ServidorCorreo::ca());
    }
    void TearDown() override {
        InstalarLanzadorCorreoEscritorio(nullptr);
        Base::TearDown();
    }
    static constexpr const char* kVariableClaveCorreoPrueba = "TORNAVELA_CLAVE_CORREO";

    // conexion.conf naming (or not) the extra roots of the mail.
    void nombrarCa(const QString& ca) {
        QFile f(QDir(carpeta()).filePath("conexion.conf"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (!ca.isEmpty()) f.write("correo_ca=" + ca.toUtf8() + "\n");
    }

    // A sender account on the server (SERVIDOR_SAL "host:port"), password protected.
    CuentaMail cuenta(const ServidorCorreo& s, const QString& host = "localhost", const QString& clave = "secreto") {
        CuentaMail c;
        c.codigo = NuevoCodigoCuentaMail();
        c.nombre = U8("Administración Núñez");
        c.mail = "oficina@ejemplo.es";
        c.usuario = "usuario";
        c.clave = clave;
        c.servidorEnt = "pop.ejemplo.es";
        c.servidorSal = QString("%1:%2").arg(host).arg(s.puerto());
        auto q = dm->NuevaConsulta(
            "INSERT INTO CUENTASMAIL (CODIGO, NOMBREUSUARIO, MAIL, USUARIO, CONTRASENA, SERVIDOR_ENT, SERVIDOR_SAL, "
            "AUTENTIFICACION) VALUES (:C, :N, :M, :U, :P, :E, :S, 'N')");
        q->bind("C", c.codigo).bind("N", c.nombre).bind("M", c.mail).bind("U", c.usuario);
        q->bind("P", ProtegerClaveCorreo(clave, carpeta())).bind("E", c.servidorEnt).bind("S", c.servidorSal);
        q->execute();
        commit();
        return c;
    }

    // The part of a MIME tree at a path of child indexes.
    static QJsonObject parte(const QJsonObject& arbol, std::initializer_list<int> camino) {
        QJsonObject n = arbol;
        for (int i : camino) n = n["hijos"].toArray().at(i).toObject();
        return n;
    }
    static QStringList tipos(const QJsonObject& nodo) {
        QStringList l;
        for (const auto& h : nodo["hijos"].toArray()) l << h.toObject()["tipo"].toString();
        return l;
    }
    static QStringList rcpts(const QJsonObject& m) {
        QStringList l;
        for (const auto& r : m["rcpt_tos"].toArray()) l << r.toString();
        return l;
    }
};
using PruebaCorreo = ConCorreo<BdPrueba>;
