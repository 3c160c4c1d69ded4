/*
 * The common message box with the invoice-register heading set after the base's Preparar, so it
 * replaces the base title; MostrarMensajeAeat tries the installed responder (given the text
 * without line breaks), then the end-of-session answer, then the modal dialog.
 */
#include "umensajesaeat.h"
#include "Pantalla.h"
#include <QLabel>

Tfrmmensajesaeat::Tfrmmensajesaeat(QWidget* parent) : TfrmMensajes(parent) {
    setObjectName("frmmensajesaeat");
}

void Tfrmmensajesaeat::Preparar(const QString& texto, int tipo, int botones) {
    TfrmMensajes::Preparar(texto, tipo, botones);
    lbTitulo->setText(QString::fromUtf8(kTituloMensajesAeat));
}

int MostrarMensajeAeat(const QString& texto, int tipo, int botones) {
    if (RespondedorMensajes r = RespondedorMensajesActual())
        return r(TfrmMensajes::TextoSinSaltos(texto), tipo, botones);
    if (FinDeSesion()) return RespuestaFinDeSesion(botones);
    Tfrmmensajesaeat dlg;
    dlg.Preparar(texto, tipo, botones);
    CentrarAntesDeMostrar(&dlg);
    return dlg.exec();
}
