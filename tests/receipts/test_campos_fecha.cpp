// The date fields of real dialogs, typed into through the window's focus chain: a short date
// taken on leaving with Tab, a whole date typed over the selection, and an impossible date that
// is told and keeps the focus.
#include "AyudaRemesas.h"
#include "CampoFecha.h"
#include "CuandoAbra.h"
#include "Respondedor.h"
#include "Teclado.h"
#include "uAltaRemesa.h"
#include "uDevolucion.h"
#include "uModSepa.h"
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace {

// Types into `campo` of the dialog T that `abrir` shows; `siguiente` is the widget that Tab
// leads to from it.
template <class T>
void ProbarTabulador(Respondedor& r, const std::function<void()>& abrir, CampoFecha* T::*campo,
                     const std::function<QWidget*(T*)>& siguiente) {
    bool probado = false;
    CuandoAbra<T>([&](T* d) {
        probado = true;
        ASSERT_TRUE(EsperarActiva(d));
        CampoFecha* c = d->*campo;
        c->setFocus(Qt::TabFocusReason);

        Escribir(d, "1/1/26");
        Pulsar(d, Qt::Key_Tab);
        EXPECT_EQ(c->fecha(), QDate(2026, 1, 1));
        EXPECT_EQ(c->text(), "01/01/2026");
        EXPECT_EQ(QApplication::focusWidget(), siguiente(d));

        // Back with Shift+Tab, the whole date selected again and replaced.
        Pulsar(d, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), c);
        Pulsar(d, Qt::Key_A, Qt::ControlModifier);
        Escribir(d, "31/12/2026");
        Pulsar(d, Qt::Key_Tab);
        EXPECT_EQ(c->fecha(), QDate(2026, 12, 31));
        EXPECT_EQ(QApplication::focusWidget(), siguiente(d));

        // An impossible date: the field's message, the focus stays and the date is kept.
        Pulsar(d, Qt::Key_Tab, Qt::ShiftModifier);
        Escribir(d, "29/02/2025");
        const int antes = r.numVistos();
        r.responder(mrOk);
        Pulsar(d, Qt::Key_Tab);
        ASSERT_EQ(r.numVistos(), antes + 1);
        EXPECT_EQ(r.ultimo().texto, QString::fromUtf8(CampoFecha::kFechaImposible).arg("29/02/2025"));
        EXPECT_EQ(QApplication::focusWidget(), c);
        EXPECT_EQ(c->fecha(), QDate(2026, 12, 31));
        d->reject();
    });
    abrir();
    EXPECT_TRUE(probado);
}

class CamposFecha : public Remesas {};

TEST_F(CamposFecha, TabuladorEnLosDialogosConFecha) {
    sembrar(1);
    cuentaCobro(1, 31);
    commit();
    Respondedor r;
    {
        SCOPED_TRACE("Alta nueva remesa");
        ProbarTabulador<TfrmAltaRemesa>(r, [] { AbrirAltaRemesa(1); }, &TfrmAltaRemesaBase::edFechaEmision,
                                        [](TfrmAltaRemesa* d) -> QWidget* { return d->edFechaCargo; });
    }
    {
        SCOPED_TRACE("Devolución del recibo");
        ProbarTabulador<TfrmDevolucion>(r, [] { PedirDevolucion(0, 1, 31, QDate(2024, 1, 1)); },
                                        &TfrmDevolucion::edtFecha,
                                        [](TfrmDevolucion* d) -> QWidget* { return d->edtMotivo; });
    }
    {
        SCOPED_TRACE("Modifica la Fecha");
        ProbarTabulador<TfrmModificaFechas>(r, [] { ModificarFechaCargo(0, QDate(), QDate(2024, 3, 5)); },
                                            &TfrmModificaFechas::edFechaCargo,
                                            [](TfrmModificaFechas* d) -> QWidget* { return d->btnAceptar; });
    }
}

}  // namespace
