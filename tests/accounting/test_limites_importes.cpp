// What the money, percentage and date fields of the expense and income dialog, the transfer
// window and the opening-balance dialog take: typed with the keyboard into the real windows,
// offscreen, over a real database; every message answered.
#include "AyudaContabilidad.h"
#include "CampoFecha.h"
#include "FormatoRegion.h"
#include "ReglasCuentasMvto.h"
#include "ReglasGastos.h"
#include "Respondedor.h"
#include "uAltaGastos.h"
#include "uModificaFecha.h"
#include "uTransferencias.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

// Which field gets the typed text; Transferencia goes to the transfer window, SaldoInicial to the
// opening-balance dialog, and every other value to the expense and income dialog. NombreCaso
// indexes its names by this order, so both must change together.
enum class Campo { Base, PorcentajeIva, PorcentajeIrpf, Total, Fecha, BaseIngreso, Transferencia, SaldoInicial };

struct Caso {
    Campo campo;
    const char* texto;
    const char* mensaje;     // the refusal; nullptr when the value is taken
    const char* guardado;    // taken: the amount stored (the base, the transfer, the balance)
};

using namespace FormatoRegion::Textos;
using TextosGastos::kPorcentajeIva;
using TextosGastos::kPorcentajeIrpf;
using TextosMovimientos::kImporteInvalido;
using TextosMovimientos::kSinImporte;

// guardado is always the stored base (EUROPRINCIPAL), not the typed field: {PorcentajeIva,
// "99,99"} stores "100" because the base was typed as 100. Money is typed with a comma and stored
// amounts are given with a dot for Money::of.
const Caso kCasos[] = {
    // The invoice's base, with 21 % VAT typed before it.
    {Campo::Base, "100,50", nullptr, "100.50"},
    {Campo::Base, "100,5055", kDineroDecimales, nullptr},
    {Campo::Base, "99999999999999", kDineroMaximo, nullptr},
    {Campo::Base, "800000000", nullptr, "800000000"},
    // Within the bound, but its total with VAT is not.
    {Campo::Base, "999999999,99", kDineroMaximo, nullptr},
    {Campo::PorcentajeIva, "99,99", nullptr, "100"},
    {Campo::PorcentajeIva, "1000", kPorcentajeIva, nullptr},
    {Campo::PorcentajeIva, "-21", kPorcentajeIva, nullptr},
    {Campo::PorcentajeIva, "21,555", kPorcentajeIva, nullptr},
    {Campo::PorcentajeIva, "abc", kPorcentajeIva, nullptr},
    {Campo::PorcentajeIrpf, "100", kPorcentajeIrpf, nullptr},
    {Campo::Total, "121,001", kDineroDecimales, nullptr},
    {Campo::Total, "130", nullptr, "100"},
    {Campo::Fecha, "30/12/1899", TextosGastos::kFechaInvalida, nullptr},
    {Campo::Fecha, "31/12/2024", nullptr, "100"},
    // An income is stored positive whatever sign is typed.
    {Campo::BaseIngreso, "-50", nullptr, "50"},
    {Campo::BaseIngreso, "300", nullptr, "300"},
    {Campo::BaseIngreso, "-1,234", kDineroDecimales, nullptr},
    // A transfer: whole cents and at most 1.000.000,00.
    {Campo::Transferencia, "0,001", kDineroDecimales, nullptr},
    {Campo::Transferencia, "12,345", kDineroDecimales, nullptr},
    {Campo::Transferencia, "900000000000000", TextosMovimientos::kMaximoTransferencia, nullptr},
    {Campo::Transferencia, "1000000,01", TextosMovimientos::kMaximoTransferencia, nullptr},
    {Campo::Transferencia, "abc", kSinImporte, nullptr},
    {Campo::Transferencia, "1000000", nullptr, "1000000"},
    // The opening balance of a bank account.
    {Campo::SaldoInicial, "abc", kImporteInvalido, nullptr},
    {Campo::SaldoInicial, "10,005", kDineroDecimales, nullptr},
    {Campo::SaldoInicial, "1000000000", kDineroMaximo, nullptr},
    {Campo::SaldoInicial, "-100,25", nullptr, "-100.25"},
};

// Select-all plus Backspace empties the field first, so it holds only `texto`. Typing key by key
// puts the text through the widget's own checks, as a user's typing would.
void teclear(QLineEdit* e, const char* texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, QString::fromUtf8(texto));
}

class LimitesImportes : public Contabilidad, public ::testing::WithParamInterface<Caso> {
protected:
    // The first message seen, and what was stored.
    QString primero(const Respondedor& r) { return r.numVistos() ? r.vistos().front().texto : QString(); }

    // VAT is typed before the base so the total is known when the base is checked: 999999999,99 ×
    // 1.21 is about 1.21e9, which is refused as over the maximum though the base alone is within
    // it. A case's field is typed last, over the 21 and 100 already there.
    void factura(const Caso& c) {
        TfrmAltaGastos d(1);
        d.show();
        if (c.campo == Campo::BaseIngreso) d.cbTipo->setCurrentText(kTipoIngreso);
        QTest::keyClicks(d.edDescripcion, "LIMPIEZA");
        QTest::keyClicks(d.edCuenta, "6260000");
        teclear(d.edPorcentajeIva, "21");
        teclear(d.edBase, c.campo == Campo::Base || c.campo == Campo::BaseIngreso ? c.texto : "100");
        QWidget* ultimo = d.edBase;
        for (auto [campo, e] : {std::pair{Campo::PorcentajeIva, d.edPorcentajeIva},
                                std::pair{Campo::PorcentajeIrpf, d.edPorcentajeIrpf}, std::pair{Campo::Total, d.edTotal}})
            if (c.campo == campo) {
                teclear(e, c.texto);
                ultimo = e;
            }
        if (c.campo == Campo::Fecha) {
            auto* f = static_cast<CampoFecha*>(d.edFecha);
            f->setFocus();
            f->editor()->selectAll();
            QTest::keyClicks(f, c.texto);
            ultimo = f;
        }
        // Enter saves, from whichever field.
        QTest::keyClick(ultimo, Qt::Key_Return);
        // The dialog marks itself saved exactly when no refusal is expected.
        EXPECT_EQ(d.Grabado, c.mensaje == nullptr);
        // For an income typed as -50, EUROPRINCIPAL must be 50 and EUROIMPORTE positive and equal
        // to base + VAT − IRPF.
        if (c.guardado) {
            EXPECT_EQ(dinero("SELECT EUROPRINCIPAL FROM GASTOSINGRESOS WHERE CODIGO = :p1", {d.Datos.codigo}),
                      Money::of(c.guardado));
            // The stored amounts add up, positive for an income.
            EXPECT_EQ(contar("SELECT COUNT(*) FROM GASTOSINGRESOS WHERE CODIGO = :p1 AND EUROIMPORTE = "
                             "EUROPRINCIPAL + EUROIVA - EUROIRPF AND EUROIMPORTE > 0",
                             {d.Datos.codigo}),
                      1);
        }
    }

    // Destination index 1 is chosen before typing. The test later checks the balance of account 8.
    void transferencia(const Caso& c) {
        TfrmTransferencias w(1);
        w.show();
        w.cbDestino->setCurrentIndex(1);
        teclear(w.edImporte, c.texto);
        w.btnRealizar->click();
    }

    // Creates the opening-balance movement for account 7 before the dialog opens, because the
    // dialog edits an existing movement by its code.
    void saldoInicial(const Caso& c) {
        const int mv = CrearSaldoInicial(7, QDate(2024, 1, 1));
        TfrmModificaFecha w(mv, true, Money(), QDate(2024, 1, 1));
        w.show();
        teclear(w.edImporte, c.texto);
        w.btnAceptar->click();
    }
};

TEST_P(LimitesImportes, CadaCampoTomaSuComprobacion) {
    const Caso& c = GetParam();
    // Every message box is answered, so modal messages never block the offscreen run. Each one is
    // recorded for the checks below.
    Respondedor r;
    r.aceptarTodo();
    // Counted before the window runs, so a transfer's effect is the difference.
    const int antes = contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO");
    switch (c.campo) {
    case Campo::Transferencia:
        transferencia(c);
        break;
    case Campo::SaldoInicial:
        saldoInicial(c);
        break;
    default:
        factura(c);
    }
    // Only the first message is compared; a refusal may raise more after it.
    if (c.mensaje) {
        ASSERT_GE(r.numVistos(), 1);
        EXPECT_EQ(primero(r), T(c.mensaje));
    }
    if (c.campo == Campo::Transferencia) {
        // A taken transfer adds two movements and a refused one adds none.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM COMUN_CUENTASCLIENTEMVTO") - antes, c.mensaje ? 0 : 2);
        if (c.guardado)
            EXPECT_EQ(dinero("SELECT SALDO FROM COMUN_CUENTASCLIENTE WHERE CODIGO = 8"), Money::of(c.guardado));
    }
    // A refused value leaves the movement's amount at Money(), whatever was typed.
    if (c.campo == Campo::SaldoInicial)
        EXPECT_EQ(dinero("SELECT IMPORTE FROM COMUN_CUENTASCLIENTEMVTO WHERE TIPOMVTO = 'SALDO INICIAL'"),
                  c.guardado ? Money::of(c.guardado) : Money());
    // No accepted value may raise the invalid-date message. For example, typing into the base must
    // not upset the date field.
    if (!c.mensaje) EXPECT_FALSE(r.vio(T(TextosGastos::kFechaInvalida)));
}

// Names tests by field and position in kCasos, for example Transferencia_18 for "0,001". The index
// keeps names unique when one field has several cases.
std::string NombreCaso(const ::testing::TestParamInfo<Caso>& info) {
    static const char* const nombres[] = {"Base", "PorcentajeIva", "PorcentajeIrpf", "Total",
                                          "Fecha", "BaseIngreso", "Transferencia", "SaldoInicial"};
    return std::string(nombres[int(info.param.campo)]) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, LimitesImportes, ::testing::ValuesIn(kCasos), NombreCaso);

}  // namespace
