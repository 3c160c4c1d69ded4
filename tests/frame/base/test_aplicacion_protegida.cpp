// The application object's guard: an error that escapes a window's action, inside the event
// loop, reaches the user as the program's message and the program goes on with the next event.
#include "AplicacionProtegida.h"
#include "BdPrueba.h"
#include "ErrorBD.h"
#include "ErrorRegla.h"
#include "Respondedor.h"
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

namespace {
QString T(const char* s) { return QString::fromUtf8(s); }
}

class AccionesProtegidas : public BdPrueba {};

TEST_F(AccionesProtegidas, UnErrorQueEscapaDeUnBotonSeAvisaYElProgramaSigue) {
    ASSERT_TRUE(dynamic_cast<AplicacionProtegida*>(QCoreApplication::instance()));
    // Held by another workstation: the update of this one meets the lock.
    ejecutar("INSERT INTO COMUNIDAD (CODIGO, NOMBRE, ACTIVA) VALUES (1, 'SOL', 'S')");
    commit();
    ejecutar("UPDATE COMUNIDAD SET NOMBRE = 'LUNA' WHERE CODIGO = 1", {}, otroPuesto());
    struct Caso {
        const char* nombre;
        std::function<void()> accion;
        QString mensaje;
    };
    const Caso casos[] = {
        {"base de datos", [this] { ejecutar("UPDATE COMUNIDAD SET NOMBRE = 'MAR' WHERE CODIGO = 1"); },
         T(TextosErrorBD::kBloqueo)},
        {"regla", [] { throw ErrorRegla("La regla no lo admite", 0); }, "La regla no lo admite"},
        {"otro error", [] { throw std::runtime_error("Fallo interno"); }, "Fallo interno"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Respondedor r;
        r.responder(mrOk);
        QPushButton b("Grabar");
        QObject::connect(&b, &QPushButton::clicked, &b, c.accion);
        b.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
        // Inside the application's own loop: the click, and then an event that comes after it.
        QEventLoop bucle;
        bool siguio = false;
        QTimer::singleShot(0, &b, [&] { QTest::mouseClick(&b, Qt::LeftButton); });
        QTimer::singleShot(0, &b, [&] {
            siguio = true;
            bucle.quit();
        });
        bucle.exec();
        EXPECT_TRUE(siguio);
        ASSERT_EQ(r.numVistos(), 1);
        EXPECT_TRUE(r.ultimo().texto.startsWith(c.mensaje)) << r.ultimo().texto.toStdString();
        EXPECT_EQ(r.ultimo().tipo, int(c.mensaje == "La regla no lo admite" ? 0 : tmError));
        EXPECT_TRUE(b.isVisible());
    }
    // Nothing was written here; the other workstation's change goes on.
    otroPuesto().transacion.commitRetaining();
    EXPECT_EQ(valor("SELECT NOMBRE FROM COMUNIDAD WHERE CODIGO = 1").toString().trimmed(), "LUNA");
}
