#pragma once
// Pieces the receipt printing and listing windows share (their empty-able date fields are the
// frame's CampoFechaVacia, with FechaDeCampo): an edit with
// its picker button, the community and owner pickers filling an edit, the status boxes with
// their pair rules, lists that ignore typing, and the date check with its message.
#include "CampoFecha.h"
#include "ReglasListados.h"
#include <QDate>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class DatosLista;

QWidget* ConBoton(QWidget* padre, QLineEdit* ed, const std::function<void()>& pulsar);
// The picker of communities (NOMBRE) / owners (APEYNOM; comunidad 0: of every active one)
// into the edit.
void ElegirComunidadEn(QLineEdit* ed);
void ElegirPropietarioEn(QLineEdit* ed, int comunidad = 0);
// An upper-case edit with its picker button.
QWidget* EditComunidad(QWidget* padre, QLineEdit*& ed, const char* nombre);
QWidget* EditPropietario(QWidget* padre, QLineEdit*& ed, const char* nombre, std::function<int()> comunidad = {});
// Typing in the list has no effect (the key is dropped); arrows and the mouse still choose.
void SinTeclear(QComboBox* cb);
// "La fecha incio debe ser menor o igual que la fecha hasta" when the end is before the start.
bool FechasCorrectas(const QDate& desde, const QDate& hasta);
// Writes the rows to a new file of the temporary folder with a name no other export gets
// (DameFicheroTemporal, extension "xlsx" or "html") and hands it to the desktop; when the
// desktop starts no application, "... Microsoft Excel." or "... Microsoft Explorer." (the file
// is still returned). Returns the file; empty (after the message) when it could not be written.
class FuenteInforme;
enum class FormatoRejilla;
QString ExportarATemporal(FuenteInforme& fuente, FormatoRejilla formato, const QString& titulo);
// The right-aligned "&Imprimir" / "&Cerrar" row of the listing dialogs; "&Cerrar" closes.
class QDialog;
class QHBoxLayout;
class QPushButton;
QHBoxLayout* FilaImprimirCerrar(QDialog* d, QPushButton*& imprimir, QPushButton*& cerrar);
// A read-only grid over a dataset.
QTableView* RejillaLectura(QWidget* padre, DatosLista* datos);

// The four status boxes and the judicial box: one box of each pair always stays checked;
// the judicial box checks the four others and disables them.
class CajasEstado : public QWidget {
    Q_OBJECT
public:
    explicit CajasEstado(QWidget* padre = nullptr);
    QCheckBox *chkCobrado, *chkPendiente, *chkDomiciliado, *chkNoDomiciliado, *chkJudi;
    EstadosRecibo estados() const;
};
