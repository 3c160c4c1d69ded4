/*
 * A search dialog over one community's batches, ordered by their text. FormShow hides every other
 * known column so the batch text is what is shown. DameCampo runs it and returns the chosen value.
 */
#include "uBuscaRemesa.h"

TfrmBuscaRemesa::TfrmBuscaRemesa(QWidget* parent) : TTfrmBuscar(parent) {
    setWindowTitle(QString::fromUtf8("Selección de Remesas"));
    // SELECT * brings every REMESAS column; the visible ones are cut down later in FormShow.
    qrybuscar->setSql(" SELECT * FROM REMESAS R WHERE CODCOMUNIDAD =:CODCOMUNIDAD ORDER BY TEXTOREMESA ");
    qrybuscar->setCampoClave("CODREMESAS");
}

void TfrmBuscaRemesa::FormShow() {
    CamposBuscar[0] = {"TEXTOREMESA", "Texto de la Remesa"};
    ModeloConsulta* o = qrybuscar->origen();
    o->setTitulo("TEXTOREMESA", "Texto de la Remesa");
    // These columns are hidden after the titles are set, leaving TEXTOREMESA as the visible column
    // among those named.
    for (const char* c : {"CODREMESAS", "CODCOMUNIDAD", "FECHAEMISION", "FECHACARGO", "NUMERORECIBOS", "EUROTOTAL",
                          "FALTA", "SOLOCONSUMOS", "PAGOAUTOMATICO", "APLICADO_DOMI", "MARCA"})
        o->setVisible(c, false);
    TTfrmBuscar::FormShow();
}

void TfrmBuscaRemesa::DameCampo(QString& campo, int comunidad, bool& aceptado) {
    TfrmBuscaRemesa f;
    f.qrybuscar->bind("CODCOMUNIDAD", comunidad);
    // aceptado is reset before the dialog runs, so a cancel or a failed read leaves it false.
    aceptado = false;
    f.exec();
    QString v;
    if (f.btnAceptar && f.ValorCampo(campo, v)) {
        aceptado = true;
        // The value read for the named column is trimmed before it is returned through campo.
        campo = v.trimmed();
    }
    // The query is closed once the value has been read.
    f.qrybuscar->close();
}
