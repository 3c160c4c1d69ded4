#pragma once
// Shared by the record-editor tests: a referenced parent/child pair of tables with a key
// procedure, and a record window of each kind built on them as a descendant would.
#include "BdPrueba.h"
#include "DatasetEditable.h"
#include "HijoM.h"
#include "Respondedor.h"
#include "uHijo3.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QVBoxLayout>

namespace prueba_editores {

inline QString T(const char* s) { return TfrmMensajes::TextoSinSaltos(QString::fromUtf8(s)); }

class BdEditores : public BdPrueba {
protected:
    void SetUp() override {
        BdPrueba::SetUp();
        dm->datos.ejecutarDirecto(
            "create table PADRE (ID integer not null primary key, NOMBRE varchar(40) not null, "
            "IMPORTE numeric(18,4), ACTIVO char(1) default 'N', FECHA date)");
        dm->datos.ejecutarDirecto(
            "create table HIJO (ID integer not null primary key, PADRE integer references PADRE(ID))");
        dm->datos.ejecutarDirecto("create sequence GEN_PADRE");
        dm->datos.ejecutarDirecto("create procedure COD_PADRE returns (CODIGO integer) as "
                                  "begin CODIGO = gen_id(GEN_PADRE, 1); end");
        commit();
        fila(1, "UNO", "10");
        fila(2, "DOS", "20");
        fila(3, "TRES", "30");
        Consulta(dm->datos, dm->transacion, "insert into HIJO (ID, PADRE) values (1, 2)").execute();
        dm->datos.ejecutarDirecto("alter sequence GEN_PADRE restart with 100");
        commit();
    }
    void fila(int id, const char* nombre, const char* importe) {
        Consulta q(dm->datos, dm->transacion, "insert into PADRE (ID, NOMBRE, IMPORTE) values (:i, :n, :m)");
        q.bind("i", id).bind("n", QString::fromUtf8(nombre)).bind("m", QVariant::fromValue(Money::of(importe))).execute();
    }
    // What another workstation sees (only what has been committed).
    QVariant otroVe(const QString& sql) {
        Tdm& o = otroPuesto();
        o.transacion.commitRetaining();   // a fresh snapshot
        Consulta q(o.datos, o.transacion, sql);
        return q.abrirPrimera() ? q.campo(0).toVariant() : QVariant();
    }
    int cuenta(const QString& sql) { return valor(sql).toInt(); }
};

inline void prepararPadre(DatasetEditable& ds) {
    ds.setSelectSql("select * from PADRE order by ID");
    ds.setInsertSql("insert into PADRE (ID, NOMBRE, IMPORTE, ACTIVO, FECHA) values (:ID, :NOMBRE, :IMPORTE, :ACTIVO, :FECHA)");
    ds.setModifySql("update PADRE set ID = :ID, NOMBRE = :NOMBRE, IMPORTE = :IMPORTE, ACTIVO = :ACTIVO, "
                    "FECHA = :FECHA where ID = :OLD_ID");
    ds.setDeleteSql("delete from PADRE where ID = :OLD_ID");
    ds.setCampoClave("ID");
}

// A record window as the descendants write them: controls on Panel3 bound to fields, a check,
// defaults for a new row.
class TfrmPadre : public TfrmHijoM {
public:
    TfrmPadre() {
        setWindowTitle("Padres");
        auto* l = new QVBoxLayout(Panel3);
        edId = dsDatos->texto(new QLineEdit(Panel3), "ID");
        edNombre = dsDatos->texto(new QLineEdit(Panel3), "NOMBRE", EnlaceCampos::Caso::Mayusculas);
        edImporte = dsDatos->dinero(new QLineEdit(Panel3), "IMPORTE");
        cbActivo = dsDatos->casilla(new QCheckBox("Activo", Panel3), "ACTIVO");
        edFecha = dsDatos->fecha(new QDateEdit(Panel3), "FECHA");
        for (QWidget* w : std::initializer_list<QWidget*>{edId, edNombre, edImporte, cbActivo, edFecha}) l->addWidget(w);
        prepararPadre(*qryDatos);
        AbrirDatos();
    }
    QLineEdit* edId;
    QLineEdit* edNombre;
    QLineEdit* edImporte;
    QCheckBox* cbActivo;
    QDateEdit* edFecha;
    int grabados = 0;

protected:
    QVector<ErrorCampo> Comprobar() override {
        QVector<ErrorCampo> r;
        if (qryDatos->valor("NOMBRE").toString().trimmed().isEmpty())
            r.push_back({"NOMBRE", "Debe indicar el nombre", tmError});
        return r;
    }
    void NuevaFila(DatasetEditable& ds) override {
        ds.setValor("ID", QVariant(qlonglong(NuevaClave(dm->datos, dm->transacion, "COD_PADRE"))));
        ds.setValor("ACTIVO", "N");
    }
    void DespuesDeGrabar() override { ++grabados; }
};

// The grid editor of the same table, its keys from COD_PADRE.
class TfrmPadres3 : public TfrmHijo3 {
public:
    TfrmPadres3() {
        setWindowTitle("Padres");
        prepararPadre(*qryDatos);
        spCodigo = "COD_PADRE";
        setCampoCodigo("ID");
        AgregarColumna("ID", "Codigo", ModeloDataset::Tipo::Auto, true);
        AgregarColumna("NOMBRE", "Descripcion");
        AgregarColumna("IMPORTE", "Importe", ModeloDataset::Tipo::Dinero);
        AbrirDatos();
    }
protected:
    void DespuesDeInsertar() override { EditarEnRejilla("NOMBRE"); }
};

}  // namespace prueba_editores
