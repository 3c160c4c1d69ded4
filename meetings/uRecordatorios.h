#pragma once
// The agenda's reminder window: the reminders due, the chosen one's subject and start, and
// "&Ignorar", "Ignorar &todos", "&Abrir cita" and "&Recordar" with the snooze time. It only
// shows and asks: what the buttons do to the rows is its owner's (see ReglasRecordatorios).
#include "ReglasRecordatorios.h"
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class TfrmRecordatorios : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRecordatorios(QWidget* parent = nullptr);

    // The reminders due at `ahora`; the chosen ones stay chosen, else the first is.
    void mostrar(const QVector<ReglasRecordatorios::Recordatorio>& lista, const QDateTime& ahora);
    const QVector<ReglasRecordatorios::Recordatorio>& lista() const { return lista_; }
    QVector<ReglasRecordatorios::Recordatorio> elegidos() const;
    // Minutes of the snooze time chosen.
    int minutosAplazar() const;

    QLabel* lbAsunto;
    QLabel* lbInicio;
    QTreeWidget* tvLista;
    QPushButton *bIgnorarTodos, *bAbrir, *bIgnorar, *bRecordar;
    QComboBox* cbAplazar;

signals:
    void ignorar(const QVector<ReglasRecordatorios::Recordatorio>& r);
    void aplazar(const QVector<ReglasRecordatorios::Recordatorio>& r, int minutos);
    void abrir(const ReglasRecordatorios::Recordatorio& r);

private:
    void elegido();

    QVector<ReglasRecordatorios::Recordatorio> lista_;
};
