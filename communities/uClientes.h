#pragma once
// The owners file of a community: the record of each owner (name, address, contact, bank
// account, language, notes) and the list of the community's owners.
#include "HijoM.h"

class EnlaceLista;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QTextEdit;
class EditorNotas;
class PaginaDocumentacion;
class PaginaPropiedades;
class PaginaRecibos;
class QPushButton;
class QTabWidget;
class QTableView;
class QUrl;

class TfrmClientes : public TfrmHijoM {
    Q_OBJECT
public:
    explicit TfrmClientes(QWidget* parent = nullptr);

    int semaforo = 0;   // 0 while the window opens; the data-change handler waits for 1

    QTabWidget* PageControl1 = nullptr;
    QWidget* tsDatos = nullptr;        // "  Datos  "
    QWidget* tsListado = nullptr;      // "Listado de Propietarios"
    QTabWidget* PageControl2 = nullptr;   // the owner's inner pages
    QWidget* tsObservaciones = nullptr;   // "Observaciones"
    QLineEdit *edCodigoCliente = nullptr, *edApeynom = nullptr, *edNif = nullptr, *edDirsigla = nullptr,
              *edDir = nullptr, *edDirnum = nullptr, *edDirpiso = nullptr, *edDirletra = nullptr, *edPob = nullptr,
              *edCp = nullptr, *edProvincia = nullptr, *edPais = nullptr, *edTel = nullptr, *edFax = nullptr,
              *edMail = nullptr, *edIban = nullptr, *edBanco = nullptr, *edSucursal = nullptr, *edCuenta1 = nullptr,
              *edCuenta2 = nullptr, *edCuenta3 = nullptr, *edIdZaguara = nullptr;
    QCheckBox* cbLopd = nullptr;
    QCheckBox* cbAgrupar = nullptr;    // "Agrupar todas sus propiedades en un mismo recibo"
    QComboBox* cbIdioma = nullptr;
    QPushButton *btnLetra = nullptr, *btnDireccionComunidad = nullptr, *btnMunicipio = nullptr,
                *btnCalculoIban = nullptr, *btnMail = nullptr;
    QTextEdit* edObservaciones = nullptr;     // rich text, stored as HTML
    EditorNotas* notas = nullptr;
    PaginaPropiedades* pgPropiedades = nullptr;       // "Listado de propiedades"
    PaginaRecibos* pgRecibos = nullptr;               // "Recibos Emitidos"
    PaginaDocumentacion* pgDocumentacion = nullptr;   // "Documentación adjunta"
    // The inner page on show read again for the current owner.
    void LeerPaginaPropietario();
    QTableView* cxGrid1 = nullptr;
    QMenu* menuBuscar = nullptr;
    QAction *aLocalizaPropietario = nullptr, *aLocalizaCualquiera = nullptr, *aLocalizaPropiedad = nullptr;
    QAction* bCambiarComunidad = nullptr;   // "Cambiar comunidad"
    // The listings menu of "Imprimir".
    QMenu* menuListados = nullptr;
    QAction *aListadoPropietarios = nullptr, *aAgrupadoPropietarios = nullptr, *aOrdenadoPropiedad = nullptr,
            *aExportarExcel = nullptr;
    // "Listado detallado en Microsoft Word": all owners, the selected one, the template's editor.
    QAction *aListadoWordTodos = nullptr, *aListadoWordPropietario = nullptr, *aEditarListadoWord = nullptr;
    // Its items (nothing on an empty owners list). ExportarExcel returns the file written.
    void ListadoPropietarios();
    void ListadoPropiedades(bool porPropiedad);
    void ListadoWord(bool soloSeleccionado);
    QString ExportarExcel();

    // Opens the owners of the community and moves to the owner of that key (0: the first).
    // The community becomes the current one; the caption "Propietarios " + its name.
    void AbrirComunidad(int comunidad, int propietario);
    // CambiarComunidadPropietarios.
    void CambiarComunidadPropietarios(int comunidad);
    // True when the owner may be saved (the first failure shown and focused).
    bool Validar();
    // The locate menu's moves, once a picker gave an owner key.
    bool IrAPropietario(int codigo);
    void LocalizarEnCualquierComunidad(int codigo);
    // AvisarPropietarioDuplicado (leaving the name while a new owner is inserted).
    void AvisarPropietarioDuplicado();
    // The buttons of the page once their pickers answered.
    void PonerLetraNif();
    void CopiarDireccionComunidad();
    void PonerMunicipio(const QString& provincia, const QString& municipio, const QString& pais);
    void PonerCuentaCalculada(const QString& iban, const QString& banco, const QString& sucursal, const QString& dc,
                              const QString& cuenta);
    // The mail button.
    void EnviarCorreo();

    void bInsertClick() override;
    void bPostClick() override;
    void bDeleteClick() override;

protected:
    void NuevaFila(DatasetEditable& ds) override;
    void DespuesDeInsertar() override;
    void DespuesDeCancelar() override;

private:
    void DatosCambiados();
    void LongitudCuenta3();
    void ListaDisponible(bool si);
    int comunidad_ = 0;
    EnlaceLista* enlaceIdioma_ = nullptr;
};

// The mailto address of a list of addresses separated by ";" (RFC 6068: percent-encoded,
// separated by commas); empty when the list holds none.
QUrl UrlCorreo(const QString& direcciones);

// The owners window of a community, modal, on the owner of that key (0: the first). With
// `porCodigo` the community's name is taken through DameNombreComunidad.
void AbrirPropietariosDe(int comunidad, int propietario, bool porCodigo);
